using System.Collections.Generic;
using System.Text;
using RenderingApiTests;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    [TestGroup("WidgetLocale")]
    public class StringLookupTests
    {
        ControlFixture fixture;

        [SetUp]
        public void SetUp() { fixture = new ControlFixture(); }

        [TearDown]
        public void TearDown() { fixture.Dispose(); }

        TextAsset Language(string name, string text)
        {
            TextAsset asset = fixture.widgets.Keep(RenderingHost.MakeTextAsset(Encoding.UTF8.GetBytes(text)));
            asset.name = name;
            return asset;
        }

        StringLookup Lookup(params TextAsset[] assets)
        {
            StringLookup lookup = fixture.Make("lookup").AddComponent<StringLookup>();
            lookup.languageAssets = assets;
            return lookup;
        }

        [Test]
        public void TheReaderSkipsBlankLinesAndSplitsAtTheFirstEqualsSign()
        {
            TextByteReader lines = new TextByteReader(Encoding.UTF8.GetBytes("\n\n first\r\nsec\u0001ond\n\u4e2d\u6587"));
            Assert.AreEqual(" first", lines.ReadLine());
            Assert.AreEqual("sec\u0001ond", lines.ReadLine(), "control bytes inside a line stay");
            Assert.AreEqual("\u4e2d\u6587", lines.ReadLine());
            Assert.IsNull(lines.ReadLine());
            Assert.IsFalse(lines.CanRead);
            Assert.IsNull(new TextByteReader((byte[])null).ReadLine());

            StringLookup lookup = Lookup(Language("English",
                "title=Hello\r\n\r\ncount = 3\na=b=c\nno separator\n=no key\nno value=\n"));
            Assert.AreEqual("English", lookup.ActiveLanguage);
            // key, translation
            string[,] cases =
            {
                { "title", "Hello" }, { "count", "3" }, { "a", "b=c" }, { "missing", "missing" },
                { "no separator", "no separator" }, { "no value", "no value" },
            };
            for (int i = 0; i < cases.GetLength(0); i++)
                Assert.AreEqual(cases[i, 1], lookup.Translate(cases[i, 0]), cases[i, 0]);
        }

        [Test]
        public void TheLanguageComesFromTheSettingsTheStartingLanguageOrTheFirstAsset()
        {
            TextAsset english = Language("English", "k=en");
            TextAsset deutsch = Language("Deutsch", "k=de");
            // saved language, starting language, chosen language
            string[,] cases =
            {
                { "Deutsch", "English", "Deutsch" },
                { "", "Deutsch", "Deutsch" },
                { "", "", "English" },
            };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                if (cases[i, 0] == "")
                    PlayerPrefs.DeleteKey(StringLookup.kLanguageKey);
                else
                    PlayerPrefs.SetString(StringLookup.kLanguageKey, cases[i, 0]);
                StringLookup lookup = Lookup(english, deutsch);
                lookup.initialLanguage = cases[i, 1];
                Assert.AreEqual(cases[i, 2], lookup.ActiveLanguage, "case " + i);
                Assert.AreEqual(cases[i, 2] == "English" ? "en" : "de", lookup.Translate("k"));
                Assert.AreEqual(cases[i, 2], PlayerPrefs.GetString(StringLookup.kLanguageKey), "remembered");
                Object.DestroyImmediate(lookup.gameObject);
            }

            // A language the assets lack comes from the resources; an unknown one empties the table.
            CoreApiHost.AddResource("Francais", Language("Francais", "k=fr"));
            StringLookup last = Lookup(english);
            last.ActiveLanguage = "Francais";
            Assert.AreEqual("fr", last.Translate("k"));
            last.ActiveLanguage = "Klingon";
            Assert.AreEqual("k", last.Translate("k"));
            Assert.AreEqual("Francais", last.ActiveLanguage, "the old name stays");
            Assert.IsFalse(PlayerPrefs.HasKey(StringLookup.kLanguageKey), "and the saved choice is forgotten");
        }

        [Test]
        public void LabelsAndSpritesAreTranslatedAgainWhenTheLanguageChanges()
        {
            PlayerPrefs.DeleteKey(StringLookup.kLanguageKey);
            TextAsset english = Language("English", "greeting=Hello\nbanner=banner_en");
            TextAsset deutsch = Language("Deutsch", "greeting=Hallo\nbanner=banner_de");
            StringLookup lookup = Lookup(english, deutsch);
            Assert.AreEqual(lookup, StringLookup.Instance);
            TestLabel label = fixture.Widget<TestLabel>("label");
            label.SetText("greeting");
            LocalizedWidgetContent text = label.gameObject.AddComponent<LocalizedWidgetContent>();
            TestSprite sprite = fixture.Widget<TestSprite>("sprite");
            sprite.gameObject.AddComponent<LocalizedWidgetContent>().key = "banner";
            GameObject bare = fixture.Make("bare");
            LocalizedWidgetContent nothing = bare.AddComponent<LocalizedWidgetContent>();
            ControlFixture.Frame();
            Assert.AreEqual("Hello", label.Text);
            Assert.AreEqual("greeting", text.key, "the scene text became the key");
            Assert.AreEqual("banner_en", sprite.spriteName);
            Assert.AreEqual(1, sprite.snaps);
            Assert.IsNotNull(nothing);

            lookup.ActiveLanguage = "Deutsch";
            Assert.AreEqual("Hallo", label.Text, "the same key translated again");
            Assert.AreEqual("banner_de", sprite.spriteName);
            lookup.ActiveLanguage = "Deutsch";
            Assert.AreEqual(2, sprite.snaps, "the current language changes nothing");

            // Disabled while the language changes: translated as soon as it is back.
            label.gameObject.active = false;
            lookup.ActiveLanguage = "English";
            Assert.AreEqual("Hallo", label.Text);
            label.gameObject.active = true;
            Assert.AreEqual("Hello", label.Text);
            text.enabled = false;
            text.enabled = true;
            Assert.AreEqual("Hello", label.Text);
        }
    }
}
