using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using TavroTestServer;

namespace TavroGameTests
{
    /// The item screens: buy, code, server-confirmed item and item detail,
    /// with their requests byte-exact against a recording server.
    [TestGroup("ScreenCatalog")]
    public class ItemScreenTests
    {
        HubFixture hub;
        ScreenFixture f;
        ScriptedServer server;

        [SetUp]
        public void SetUp()
        {
            hub = new HubFixture();
            f = new ScreenFixture();
            server = hub.ConnectRecorder();
            WebRequests.Items.Clear();
            DownloadHelper.Reset();
        }

        [TearDown]
        public void TearDown()
        {
            f.Dispose();
            foreach (string n in new[] { ItemBuyScreen.ScreenName, "Item Code", ServerItemScreen.ScreenName, ItemDetailScreen.ScreenName, CatalogScreen.ScreenName })
                ScreenBase.Screens.Remove(n);
            WebRequests.Items.Clear();
            MessageLogic.IsBusy = false;
            DownloadHelper.Reset();
            DownloadHelper.Host = null;
            hub.Dispose();
        }

        static string Hex(byte[] b) { return BitConverter.ToString(b); }

        WirePacket Request(string name)
        {
            HubFixture.SpinUntil(() => HubFixture.Requests(server).Contains(name), 5000);
            foreach (WirePacket p in server.Received)
                if (p.Command + "/" + p.SubCommand == name) return p;
            Assert.Fail("no request " + name + " among " + HubFixture.Requests(server));
            return null;
        }

        ItemBuyScreen BuyScreen()
        {
            return ScreenBuilder.Screen<ItemBuyScreen>(f, ItemBuyScreen.ScreenName, go =>
            {
                for (int i = 0; i < 3; i++)
                {
                    GameObject slot = ScreenBuilder.Child(go, ItemBuyScreen.SlotPrefix + i);
                    ScreenBuilder.Sprite(slot, "Back");
                    ScreenBuilder.Child(slot, "Buy");
                    ScreenBuilder.Label(ScreenBuilder.Child(slot, "Quantity"), "Quantity Label", "数量");
                    ScreenBuilder.Label(slot, "Total");
                    ScreenBuilder.Label(slot, "Unit");
                    ScreenBuilder.Label(slot, "Name");
                }
            });
        }

        [Test]
        public void BuyQuantitiesCycleWithinTheirLimitsAndGoOutAsShown()
        {
            WebItem pack = new WebItem { id = 31, name = "金币包", price = 2500000000L, maxQuantity = 3, currencyKind = 1 };
            WebRequests.Items.Add(pack);
            WebRequests.Items.Add(new WebItem { id = 32, name = "礼包", price = 5, maxQuantity = 0 });
            GameState.seats[0].SetAmount(1, 10000000000L);
            GameState.seats[0].SetAmount(0, 10);
            ItemBuyScreen screen = BuyScreen();
            screen.ApplyVisibility(true, false);
            Assert.IsFalse(ItemBuyScreen.SlotObject(2).active, "no third item: its slot is hidden");
            Assert.AreEqual("1=2500000000", ItemBuyScreen.Quantity(0) + "=" + ItemBuyScreen.Total(0).Text,
                            "the slot starts at one item, its total");
            Assert.AreEqual(TextTable.CurrencyName(1) + "," + TextTable.CurrencyName(0),
                            ItemBuyScreen.Unit(0).Text + "," + ItemBuyScreen.Unit(1).Text, "each total in its item's currency");
            Assert.IsFalse(string.IsNullOrEmpty(ItemBuyScreen.Unit(0).Text), "the currency has a name");
            TextLabelWidget caption = ItemBuyScreen.QuantityButton(0).transform.Find("Quantity Label").GetComponent<TextLabelWidget>();
            List<string> seen = new List<string>();
            for (int k = 0; k < 4; k++)
            {
                ScreenBuilder.Click(ItemBuyScreen.QuantityButton(0));
                seen.Add(ItemBuyScreen.Quantity(0) + "=" + ItemBuyScreen.Total(0).Text);
            }
            // Every click changes the total: the first steps past the one
            // item already shown.
            Assert.AreEqual("2=5000000000,3=7500000000,1=2500000000,2=5000000000", string.Join(",", seen.ToArray()),
                            "the total shows the quantity chosen, with no overflow");
            Assert.AreEqual("数量", caption.Text, "the quantity button keeps its caption");
            ScreenBuilder.Click(ItemBuyScreen.QuantityButton(1));
            Assert.AreEqual("1=5", ItemBuyScreen.Quantity(1) + "=" + ItemBuyScreen.Total(1).Text, "a maximum of 0 counts as 1");
            Assert.AreEqual(255, ItemBuyScreen.Limit(new WebItem { maxQuantity = 1000 }));

            ScreenBuilder.Click(ItemBuyScreen.BuyButton(0));
            WirePacket p = Request("2/11");
            Assert.AreEqual(Hex(new BodyWriter().U8(1).I32(31).I32(0).U8(0).U8(0).I32(0).U8(2).I32(0).ToArray()), Hex(p.Body));
            Assert.IsTrue(MessageLogic.IsBusy);
            ScreenBuilder.Click(ItemBuyScreen.BuyButton(0));
            Assert.AreEqual(TextTable.Field(45), PanelSwitcher.Text, "one purchase at a time");
        }

        [Test]
        public void EveryShowStartsTheSlotsOverAtOneItemShownAndSent()
        {
            WebRequests.Items.Add(new WebItem { id = 31, name = "金币包", price = 6, maxQuantity = 5 });
            GameState.seats[0].SetAmount(0, 1000);
            ItemBuyScreen screen = BuyScreen();
            screen.ApplyVisibility(true, false);
            for (int k = 0; k < 5 && ItemBuyScreen.Quantity(0) != 3; k++) ScreenBuilder.Click(ItemBuyScreen.QuantityButton(0));
            Assert.AreEqual("3=18", ItemBuyScreen.Quantity(0) + "=" + ItemBuyScreen.Total(0).Text);
            ScreenBuilder.Click(ItemBuyScreen.BuyButton(0));
            Assert.AreEqual(Hex(new BodyWriter().U8(1).I32(31).I32(0).U8(0).U8(0).I32(0).U8(3).I32(0).ToArray()), Hex(Request("2/11").Body),
                            "the quantity chosen goes out");
            // The verdict; the player closes the screen and opens it again.
            hub.Deliver(new WirePacket(3, 1, new BodyWriter().U8(2).Bytes(System.Text.Encoding.UTF8.GetBytes("购买成功"))));
            Assert.IsFalse(ItemBuyScreen.AwaitingResult);
            screen.ApplyVisibility(false, false);
            screen.ApplyVisibility(true, false);
            Assert.AreEqual("1=6", ItemBuyScreen.Quantity(0) + "=" + ItemBuyScreen.Total(0).Text, "a new show starts at one item");
            ScreenBuilder.Click(ItemBuyScreen.BuyButton(0));
            Predicate<WirePacket> buy = q => q.Command == 2 && q.SubCommand == 11;
            HubFixture.SpinUntil(() => server.Received.FindAll(buy).Count >= 2, 5000);
            List<WirePacket> buys = server.Received.FindAll(buy);
            Assert.AreEqual(2, buys.Count, "a second purchase");
            Assert.AreEqual(Hex(new BodyWriter().U8(1).I32(31).I32(0).U8(0).U8(0).I32(0).U8(1).I32(0).ToArray()), Hex(buys[1].Body),
                            "and sends the one item it shows");
        }

        [Test]
        public void AServerNoticeIsToldBeforeTheItemBuyScreenWasEverShown()
        {
            // The game server announces a store purchase's credit so; the
            // player may never have opened the item buy screen.
            ScreenBuilder.Screen<ItemBuyScreen>(f, ItemBuyScreen.ScreenName, go => { });
            const string credit = "充值成功：6 元购得 3万金币";
            hub.Deliver(new WirePacket(3, 1, new BodyWriter().U8(2).Bytes(System.Text.Encoding.UTF8.GetBytes(credit))));
            Assert.AreEqual(credit, PanelSwitcher.Text);
        }

        ItemCodeScreen CodeScreen()
        {
            ItemCodeScreen screen = ScreenBuilder.Screen<ItemCodeScreen>(f, "Item Code", go =>
            {
                foreach (string n in new[] { "Close", "Query", "Redeem" }) ScreenBuilder.Child(go, n);
                ScreenBuilder.Child(go, "Code").AddComponent<TextInputField>();
                ScreenBuilder.Label(go, "Result", "{count}个{name}：{text}");
            });
            screen.ApplyVisibility(true, false);
            return screen;
        }

        [Test]
        public void ItemCodesAreLookedUpAndRedeemed()
        {
            CodeScreen();
            WebRequests.Items.Add(new WebItem { id = 9, name = "喇叭", price = 10 });
            var inputs = new[] { "0", "-5", "12a", "abc" };
            foreach (string text in inputs)
            {
                ItemCodeScreen.CodeInput.SetText(text);
                ScreenBuilder.Click(ItemCodeScreen.instance.transform.Find("Query").gameObject);
            }
            hub.RunFor(100);
            Assert.AreEqual("", HubFixture.Requests(server), "bad codes send nothing");
            Assert.AreEqual("", ItemCodeScreen.CodeInput.inputText, "a non-number clears the input");
            ItemCodeScreen.CodeInput.SetText("123456");
            ScreenBuilder.Click(ItemCodeScreen.instance.transform.Find("Redeem").gameObject);
            Assert.AreEqual(Hex(new BodyWriter().I32(123456).U8(1).ToArray()), Hex(Request("2/13").Body));

            hub.Deliver(2, 13, new BodyWriter().U8(1).I32(9).I32(0).I32(0).I32(3).U8(0).Bytes(System.Text.Encoding.UTF8.GetBytes("三天")));
            Assert.AreEqual("3个喇叭：三天", ItemCodeScreen.ResultLabel.Text);
            string log = HubFixture.Log(() => hub.Deliver(2, 13, new BodyWriter().U8(1).I32(9).I32(0)));
            Assert.IsTrue(log.Contains("answer 2/13 is dropped: its body holds 9 bytes, its fields need 18"), log);
            Assert.AreEqual("3个喇叭：三天", ItemCodeScreen.ResultLabel.Text, "a short answer changes nothing");

            GameState.tableValueB = 77;
            hub.Deliver(2, 13, new BodyWriter().U8(1).I32(9).I32(0).I32(77).I32(1).U8(1));
            Assert.IsFalse(ItemCodeScreen.instance.isShown, "the purchase made: the screen closes");
        }

        [Test]
        public void ARedeemedItemIsBoughtWithoutLeavingTheRoomThePlayerWaitsIn()
        {
            // Signed up for a match, the player waits in its room in the hall.
            CodeScreen();
            WebRequests.Items.Add(new WebItem { id = 9, name = "喇叭", price = 10 });
            GameState.seats[0].SetAmount(0, 100);
            WebRequests.currentRoom.roomId = 3;
            WebRequests.currentRoom.matchId = 501;
            ItemCodeScreen.CodeInput.SetText("888888");
            ScreenBuilder.Click(ItemCodeScreen.instance.transform.Find("Redeem").gameObject);
            Request("2/13");
            hub.Deliver(2, 13, new BodyWriter().U8(1).I32(9).I32(0).I32(55).I32(1).U8(1));
            Assert.IsTrue(server.WaitForReceived(2, 5000), "the purchase");
            hub.RunFor(100);
            Assert.AreEqual("2/13 2/11", HubFixture.Requests(server), "the purchase alone: no leave of the room first");
            Assert.AreEqual(Hex(new BodyWriter().U8(1).I32(9).I32(0).U8(0).U8(0).I32(0).U8(0).I32(55).ToArray()),
                            Hex(server.Received[1].Body), "the item, no quantity, the redemption's reference");
            Assert.AreEqual(3, WebRequests.currentRoom.roomId, "still in the room");
        }

        ServerItemScreen ServerItem()
        {
            ServerItemScreen screen = ScreenBuilder.Screen<ServerItemScreen>(f, ServerItemScreen.ScreenName, go =>
            {
                foreach (string n in new[] { "Name", "Title", "Price", "Description", "Balance" }) ScreenBuilder.Label(go, n);
                GameObject confirm = ScreenBuilder.Child(go, "Confirm");
                foreach (string n in new[] { "Value", "Repeat", "Code Input" }) ScreenBuilder.Child(confirm, n).AddComponent<TextInputField>();
                ScreenBuilder.Label(confirm, "Code");
                ScreenBuilder.Label(confirm, "Result");
                ScreenBuilder.Label(confirm, "Reward", "获得{n}");
                ScreenBuilder.Label(confirm, "Error");
                GameObject number = ScreenBuilder.Child(go, "Number");
                ScreenBuilder.Label(number, "Hint");
                ScreenBuilder.Label(number, "Result", "号码{n}");
                GameObject form = ScreenBuilder.Child(number, "Form");
                foreach (string n in new[] { "Number", "Code Input" }) ScreenBuilder.Child(form, n).AddComponent<TextInputField>();
                ScreenBuilder.Label(form, "Code", "点击获取");
                ScreenBuilder.Label(form, "Info");
                ScreenBuilder.Label(form, "Error");
                ScreenBuilder.Label(form, "Info Texts", "a|余额{n}|b|请输入");
            });
            return screen;
        }

        [Test]
        public void ASeededCheckCodeSourceDrawsTheCodesATourWorksOut()
        {
            // The values the tour's own copy of the generator gives for these
            // seeds: a change of the generator must change both.
            ServerItem();
            string saved = Environment.GetEnvironmentVariable(CheckCodeSource.SeedVariable);
            try
            {
                var cases = new[]
                {
                    new { seed = "20261217", codes = new[] { "702983", "650710", "121179" }, error = false },
                    new { seed = "4294967295", codes = new[] { "353983" }, error = false },
                    new { seed = "0", codes = new string[0], error = true },
                    new { seed = "-5", codes = new string[0], error = true },
                    new { seed = "4294967296", codes = new string[0], error = true },
                    new { seed = "12ab", codes = new string[0], error = true },
                };
                foreach (var c in cases)
                {
                    Environment.SetEnvironmentVariable(CheckCodeSource.SeedVariable, c.seed);
                    CheckCodeSource.Reset();
                    string log = HubFixture.Log(() => ServerItemScreen.ShowConfirmPanel(true));
                    Assert.AreEqual(c.error, log.Contains("CheckCodeSource: " + CheckCodeSource.SeedVariable + " '" + c.seed +
                                                          "' is no number"), c.seed + ": " + log);
                    string first = ServerItemScreen.ConfirmCode.Text;
                    Assert.AreEqual(6, first.Length, c.seed);
                    for (int i = 0; i < c.codes.Length; i++)
                    {
                        if (i > 0) ServerItemScreen.ResetConfirmPanel();
                        Assert.AreEqual(c.codes[i], ServerItemScreen.ConfirmCode.Text, c.seed + " code " + i);
                    }
                }
            }
            finally
            {
                Environment.SetEnvironmentVariable(CheckCodeSource.SeedVariable, saved);
                CheckCodeSource.Reset();
            }
        }

        [Test]
        public void ConfirmedItemsCheckTheirDigitsAndSendExactRequests()
        {
            ServerItem();
            ServerItemScreen.ShowItem(new CatalogItem { name = "话费", listIndex = 1, price = 50, paymentKind = 4 });
            ServerItemScreen.ShowConfirmPanel(true);
            string code = ServerItemScreen.ConfirmCode.Text;
            Assert.AreEqual(6, code.Length);
            var cases = new[]
            {
                new { value = "12", repeat = "12", code = "x", field = 112 },
                new { value = "12", repeat = "13", code = code, field = 113 },
                new { value = "1a", repeat = "1a", code = code, field = 113 },
                new { value = "2147483648", repeat = "2147483648", code = code, field = 114 },
                new { value = "99999999999999999999999", repeat = "99999999999999999999999", code = code, field = 113 },
                new { value = "999999999999999999", repeat = "999999999999999999", code = code, field = 114 },
            };
            foreach (var c in cases)
            {
                ServerItemScreen.ConfirmValue.SetText(c.value);
                ServerItemScreen.ConfirmRepeat.SetText(c.repeat);
                ServerItemScreen.ConfirmCodeInput.SetText(c.code);
                ServerItemScreen.OnConfirmSubmit();
                Assert.AreEqual(TextTable.Field(c.field), ServerItemScreen.ConfirmError.Text, c.value);
            }
            Assert.AreEqual("", HubFixture.Requests(server));
            ServerItemScreen.ConfirmValue.SetText("2147483647");
            ServerItemScreen.ConfirmRepeat.SetText("2147483647");
            ServerItemScreen.ConfirmCodeInput.SetText(code);
            ServerItemScreen.OnConfirmSubmit();
            Assert.AreEqual(Hex(new BodyWriter().U8(1).U8(0).I32(2147483647).I32(ServerItemScreen.DefaultCode).ToArray()),
                            Hex(Request("2/70").Body));

            hub.Deliver(2, 70, new BodyWriter().U8(1).U32(0).U32(0).U8(3).U32(500).Bytes(System.Text.Encoding.UTF8.GetBytes("成功")));
            Assert.AreEqual("获得500" + TextTable.Lookup(TextTable.TextList1, 3), ServerItemScreen.ConfirmReward.Text);
            string log = HubFixture.Log(() => hub.Deliver(2, 70, new BodyWriter().U8(1).U32(0)));
            Assert.IsTrue(log.Contains("answer 2/70 is dropped: its body holds 5 bytes, its fields need 14"), log);

            // The number form: the 9-digit rule and the answers.
            ServerItemScreen.ShowNumberPanel(true);
            ServerItemScreen.NumberInput.SetText("17791714");
            ServerItemScreen.NumberCodeInput.SetText("123");
            var suggested = new System.Collections.Generic.HashSet<string>();
            for (int i = 0; i < 20; i++)
            {
                ServerItemScreen.ShowNumberForm();
                string n = ServerItemScreen.NumberInput.inputText;
                int v;
                Assert.IsTrue(n.Length == 8 && int.TryParse(n, out v) && v >= 10000000 && v <= 99999998, "suggested " + n);
                Assert.AreEqual("", ServerItemScreen.NumberCodeInput.inputText);
                suggested.Add(n);
            }
            Assert.IsTrue(suggested.Count > 1, "each opening suggests a new number");
            Assert.IsFalse(ServerItemScreen.NumberForm.transform.Find("Info Texts").GetComponent<TextLabelWidget>().enabled,
                           "the label of the info texts is not drawn over the form");
            Assert.AreEqual("请输入", ServerItemScreen.NumberInfo.Text);
            ServerItemScreen.NumberInput.SetText("123456789");
            ServerItemScreen.NumberCodeInput.SetText("111111");
            ServerItemScreen.OnNumberSubmit();
            Assert.AreEqual(Hex(new BodyWriter().U8(2).I32(123456789).I32(111111).ToArray()), Hex(Request("2/71").Body));
            ServerItemScreen.NumberInput.SetText("12345678");
            ServerItemScreen.NumberCodeInput.SetText("99999999999");
            ServerItemScreen.OnNumberSubmit();
            Assert.AreEqual("", ServerItemScreen.NumberCodeInput.inputText, "a code too long gives a fresh form");
            hub.Deliver(2, 71, new BodyWriter().U8(1).U8(2).U8(1).U8(0).U32(88));
            Assert.AreEqual("号码88", ServerItemScreen.NumberResult.Text);
            // A refusal keeps the server's own words in the information line
            // of the fresh form, for either kind.
            foreach (byte kind in new byte[] { 1, 2 })
            {
                ServerItemScreen.NumberInput.SetText("1");
                hub.Deliver(2, 71, new BodyWriter().U8(0).U8(kind).Bytes(System.Text.Encoding.UTF8.GetBytes("号码已被占用")));
                Assert.AreEqual("号码已被占用", ServerItemScreen.NumberInfo.Text, "kind " + kind);
                Assert.IsTrue(ServerItemScreen.NumberInfo.enabled);
                Assert.AreEqual(8, ServerItemScreen.NumberInput.inputText.Length, "a fresh suggested number");
            }
            string shortLog = HubFixture.Log(() => hub.Deliver(2, 71, new BodyWriter().U8(1).U8(1).U8(1)));
            Assert.IsTrue(shortLog.Contains("answer 2/71 is dropped: its body holds 3 bytes, its fields need 8"), shortLog);
        }

        ItemDetailScreen Detail()
        {
            return ScreenBuilder.Screen<ItemDetailScreen>(f, ItemDetailScreen.ScreenName, go =>
            {
                foreach (string n in new[] { "Name", "Tab", "Price", "Description", "Balance", "Result" }) ScreenBuilder.Label(go, n);
                ScreenBuilder.Child(go, "Buy");
                int[] counts = { 2, 2, 4 };
                for (int form = 1; form <= 3; form++)
                {
                    GameObject panel = ScreenBuilder.Child(go, "Form " + form);
                    for (int i = 1; i <= counts[form - 1]; i++) ScreenBuilder.Child(panel, "Input " + i).AddComponent<TextInputField>();
                    ScreenBuilder.Label(panel, "Message");
                }
            });
        }

        static void Type(int form, params string[] texts)
        {
            for (int i = 0; i < texts.Length; i++) ItemDetailScreen.Input(form, i).SetText(texts[i]);
        }

        [Test]
        public void ItemFormsStoreTheProfileOnlyWhenValid()
        {
            Detail();
            GameState.seats[0].SetAmount(0, 0);
            ItemDetailScreen.ShowItem(new CatalogItem { itemId = 1, paymentKind = 1, price = 10 });
            Assert.IsTrue(ItemDetailScreen.Panel(1).active && !ItemDetailScreen.Panel(2).active, "form 1 only");
            Type(1, "a@b.cn", "a@c.cn");
            ItemDetailScreen.OnBuyClicked(null);
            Assert.AreEqual(TextTable.Field(100), ItemDetailScreen.FormMessage(1).Text);
            Assert.AreEqual("", DownloadHelper.Profile[1], "nothing is stored");

            ItemDetailScreen.ShowItem(new CatalogItem { itemId = 2, paymentKind = 3, price = 10, currencyKind = 0 });
            Type(3, "张", "a@b.cn", "北京市朝阳区一号路", "100000");
            ItemDetailScreen.OnBuyClicked(null);
            Assert.AreEqual(TextTable.Field(104), ItemDetailScreen.FormMessage(3).Text, "a one-character name");
            Type(3, "张三", "a@b.cn", "北京市朝阳区一号路", "100000");
            ItemDetailScreen.OnBuyClicked(null);
            Assert.AreEqual("a@b.cn", DownloadHelper.Profile[5], "the form is stored");
            Assert.AreEqual("张三,a@b.cn,北京市朝阳区一号路,100000",
                            string.Join(",", new[] { DownloadHelper.Profile[2], DownloadHelper.Profile[5], DownloadHelper.Profile[4],
                                                     DownloadHelper.Profile[3] }));
            Assert.AreEqual(TextTable.Field(103).Replace(ItemDetailScreen.UnitPlaceholder, TextTable.CurrencyName(0)),
                            ItemDetailScreen.ResultLabel.Text, "then refused as unaffordable");
            Assert.IsFalse(ItemDetailScreen.Busy);
        }

        /// The item detail shows an item's icon in its own copy of its
        /// picture's material, the scene's material keeping its texture; a
        /// picture drawn from an atlas is never written.
        [Test]
        public void TheItemDetailDrawsTheIconIntoItsOwnMaterialOnly()
        {
            Texture2D placeholder = new Texture2D(2, 2), page = new Texture2D(2, 2), icon = new Texture2D(4, 4);
            CatalogItem item = new CatalogItem { itemId = 3, name = "金币礼包", price = 6, icon = icon };
            foreach (bool fromAtlas in new[] { true, false })
            {
                Material scene = new Material(RenderingApiTests.Shaders.Tinted);
                scene.mainTexture = fromAtlas ? page : placeholder;
                UIWidget picture = null;
                ItemDetailScreen screen = ScreenBuilder.Screen<ItemDetailScreen>(f, ItemDetailScreen.ScreenName, go =>
                {
                    foreach (string n in new[] { "Name", "Tab", "Price", "Description", "Balance", "Result" }) ScreenBuilder.Label(go, n);
                    ScreenBuilder.Child(go, "Buy");
                    if (fromAtlas)
                        picture = ScreenBuilder.Sprite(go, "Picture");
                    else
                        picture = ScreenBuilder.Child(go, "Picture").AddComponent<TextureWidget>();
                    picture.SetMaterial(scene);
                });
                ItemDetailScreen.ShowItem(item);
                Assert.AreEqual(fromAtlas ? page : placeholder, scene.mainTexture, "the scene's material keeps its texture");
                if (!fromAtlas)
                {
                    Assert.IsTrue(picture.GetMaterial() != scene, "the detail draws into a copy");
                    Assert.AreEqual(icon, picture.GetMaterial().mainTexture);
                    ItemDetailScreen.ShowItem(new CatalogItem { itemId = 4, name = "道具", price = 1 });
                    Assert.AreEqual(placeholder, picture.GetMaterial().mainTexture, "no icon: the scene's texture");
                }
                TavroEngine.Object.DestroyImmediate(screen.gameObject);
                ScreenBase.Screens.Remove(ItemDetailScreen.ScreenName);
            }
        }

        /// A cell draws its item's picture into its own copy of the picture's
        /// material; a picture drawn from a shared atlas material is never
        /// written, so no other widget of the atlas changes.
        [Test]
        public void ACellDrawsPicturesIntoItsOwnMaterialOnly()
        {
            Texture2D placeholder = new Texture2D(2, 2), page = new Texture2D(2, 2), icon = new Texture2D(4, 4);
            Material shared = new Material(RenderingApiTests.Shaders.Tinted);
            shared.mainTexture = page;
            Material plain = new Material(RenderingApiTests.Shaders.Tinted);
            plain.mainTexture = placeholder;
            DownloadHelper.Host = hub.Hub;
            CatalogItem item = new CatalogItem { itemId = 3, name = "金币礼包", price = 6, icon = icon };

            GameObject atlasCell = f.Keep(new GameObject("Atlas Cell"));
            SpriteWidget sprite = ScreenBuilder.Sprite(atlasCell, "Picture");
            sprite.SetMaterial(shared);
            ScreenBuilder.Label(atlasCell, "Price");
            ScreenBuilder.Label(atlasCell, "Name");
            CatalogCell first = atlasCell.AddComponent<CatalogCell>();
            first.SetItem(item);
            Assert.AreEqual(page, shared.mainTexture, "the atlas keeps its page");
            Assert.AreEqual(shared, sprite.GetMaterial());

            GameObject ownCell = f.Keep(new GameObject("Own Cell"));
            TextureWidget picture = ScreenBuilder.Child(ownCell, "Picture").AddComponent<TextureWidget>();
            picture.SetMaterial(plain);
            ScreenBuilder.Label(ownCell, "Price");
            ScreenBuilder.Label(ownCell, "Name");
            CatalogCell second = ownCell.AddComponent<CatalogCell>();
            second.SetItem(item);
            Assert.IsTrue(picture.GetMaterial() != plain, "the cell draws into a copy");
            Assert.AreEqual(icon, picture.GetMaterial().mainTexture);
            Assert.AreEqual(placeholder, plain.mainTexture, "the scene's material keeps its texture");
            item.icon = null;
            second.SetItem(null);
            second.SetItem(new CatalogItem { itemId = 4, name = "道具", price = 1 });
            Assert.AreEqual(placeholder, picture.GetMaterial().mainTexture, "no picture yet: the placeholder");
            Assert.AreEqual("道具", second.nameLabel.Text);
        }

        [Test]
        public void TheCatalogueShowsSixItemsAPageInFourTabs()
        {
            DownloadHelper.Host = hub.Hub;
            CatalogScreen screen = ScreenBuilder.Screen<CatalogScreen>(f, CatalogScreen.ScreenName, go =>
            {
                for (int i = 1; i <= 6; i++)
                {
                    GameObject cell = ScreenBuilder.Child(go, CatalogScreen.CellPrefix + i);
                    ScreenBuilder.Label(cell, "Price");
                    ScreenBuilder.Label(cell, "Name");
                    cell.AddComponent<CatalogCell>();
                }
                ScreenBuilder.Label(go, "Page");
                foreach (string n in new[] { "Prev", "Next", "Close" }) ScreenBuilder.Child(go, n);
                GameObject tabs = ScreenBuilder.Child(go, CatalogScreen.TabGroupName);
                for (int i = 1; i <= 4; i++) ScreenBuilder.Child(tabs, CatalogScreen.TabPrefix + i);
            });
            Assert.AreEqual(2, CatalogScreen.CurrentTab, "the screen starts on list 2");
            for (int i = 0; i < 13; i++)
                DownloadHelper.ItemLists[1].Add(new CatalogItem { itemId = i, name = "物品" + i, price = i, icon = null });
            DownloadHelper.CatalogLoaded = true;
            CatalogItem.ImageBase = "http://127.0.0.1:9/";
            Assert.AreEqual(3, CatalogScreen.PageCount(1));
            Assert.AreEqual(1, CatalogScreen.PageCount(0), "an empty list has one page");
            int[] tabLists = new int[4];
            Transform tabRoot = screen.transform.Find(CatalogScreen.TabGroupName);
            for (int i = 0; i < 4; i++)
            {
                ScreenBuilder.Click(tabRoot.Find(CatalogScreen.TabPrefix + (i + 1)).gameObject);
                tabLists[i] = CatalogScreen.CurrentTab;
            }
            Assert.AreEqual("0,3,1,2", string.Join(",", Array.ConvertAll(tabLists, t => t.ToString())));
            CatalogScreen.SetTab(1);
            GameObject next = screen.transform.Find("Next").gameObject;
            ScreenBuilder.Click(next);
            ScreenBuilder.Click(next);
            ScreenBuilder.Click(next);
            Assert.AreEqual(2, CatalogScreen.CurrentPage, "the last page stops the paging");
            Assert.AreEqual(12, CatalogScreen.Cell(0).item.itemId);
            for (int i = 1; i < 6; i++) Assert.IsNull(CatalogScreen.Cell(i).item, "cell " + i + " is empty");
            Assert.AreEqual("物品12", CatalogScreen.Cell(0).nameLabel.Text, "the name while the picture is missing");
            CatalogScreen.SetTab(3);
            for (int i = 0; i < 6; i++) Assert.IsNull(CatalogScreen.Cell(i).item, "a shorter list on a high page");
        }

        /// The tab buttons are a radio group: the one of the list shown
        /// looks chosen when the screen opens, and a click moves the choice.
        [Test]
        public void TheTabOfTheShownListLooksChosen()
        {
            CheckMarkToggle[] toggles = new CheckMarkToggle[4];
            CatalogScreen screen = ScreenBuilder.Screen<CatalogScreen>(f, CatalogScreen.ScreenName, go =>
            {
                GameObject tabs = ScreenBuilder.Child(go, CatalogScreen.TabGroupName);
                for (int i = 0; i < 4; i++)
                {
                    GameObject tab = ScreenBuilder.Child(tabs, CatalogScreen.TabPrefix + (i + 1));
                    toggles[i] = tab.AddComponent<CheckMarkToggle>();
                    toggles[i].checkMark = ScreenBuilder.Sprite(tab, "Selected");
                    toggles[i].radioGroupRoot = tabs.transform;
                    toggles[i].checkedAtStart = false;
                    toggles[i].eventFunction = "";
                }
                tabs.AddComponent<CatalogTabGroup>();
            });
            Func<string> chosen = () => string.Join(",", Array.ConvertAll(toggles, t => t.IsChecked() ? "1" : "0"));
            screen.ApplyVisibility(true, false);
            hub.Frames(1);
            Assert.AreEqual("0,0,0,1", chosen(), "the screen opens on list 2, the fourth tab's");
            toggles[1].gameObject.SendMessage(UICamera.NotifyClick, SendMessageOptions.RequireReceiver);
            Assert.AreEqual(3, CatalogScreen.CurrentTab);
            Assert.AreEqual("0,1,0,0", chosen(), "the clicked tab");
            toggles[1].gameObject.SendMessage(UICamera.NotifyClick, SendMessageOptions.RequireReceiver);
            Assert.AreEqual("0,1,0,0", chosen(), "a second click keeps it chosen");
            screen.ApplyVisibility(false, false);
            CatalogScreen.SetTab(1);
            screen.ApplyVisibility(true, false);
            Assert.AreEqual("0,0,1,0", chosen(), "opened again on list 1, the third tab's");
        }

        [Test]
        public void AFailedPurchaseEndsTheItemDetailsWait()
        {
            ItemDetailScreen screen = ScreenBuilder.Screen<ItemDetailScreen>(f, ItemDetailScreen.ScreenName, go =>
            {
                foreach (string n in new[] { "Name", "Tab", "Price", "Description", "Balance", "Result" }) ScreenBuilder.Label(go, n);
                ScreenBuilder.Child(go, "Buy");
            });
            WebServices web = hub.Own(new WebServices());
            web.Clock = () => MessageLogic.ServerClock;
            DownloadHelper.Host = hub.Hub;
            GameConfigTable.PurchaseAddresses = new[] { web.Address(WebServices.ShopPurchasePath) };
            web.Script(WebServices.ShopPurchasePath, WebAnswer.Fail(500), WebAnswer.Text("<result code=\"9\" amount=\"0\"/>"));
            ItemDetailScreen.ShowItem(new CatalogItem { itemId = 5, name = "手机", listIndex = 3, paymentKind = 0 });
            Assert.IsTrue(screen.isShown);
            ItemDetailScreen.OnBuyClicked(null);
            Assert.IsTrue(ItemDetailScreen.Busy);
            hub.RunUntil(() => !ItemDetailScreen.Busy, "the failed purchase's answer");
            Assert.AreEqual(TextTable.Field(109), ItemDetailScreen.ResultLabel.Text);
            // A second later: the services take each signed form once.
            MessageLogic.ServerClock++;
            ItemDetailScreen.OnBuyClicked(null);
            Assert.IsTrue(ItemDetailScreen.Busy, "the next purchase may start");
            hub.RunUntil(() => !ItemDetailScreen.Busy, "the second answer");
            Assert.AreEqual(TextTable.Field(111), ItemDetailScreen.ResultLabel.Text, "code 9 for an item of list 3");
            GameConfigTable.PurchaseAddresses = new string[0];
        }
    }
}
