using System;
using System.IO;
using RenderingApiTests;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    /// The data build's example scenes, loaded as the level loader loads
    /// a streamed level (the inventory and the controls alone, the chat beside what is there),
    /// their first frame drawn on the headless device by the scene's own
    /// camera and read back. A failing test writes the frame it
    /// saw as a PNG beside the test run.
    [TestGroup("WidgetExampleScenes")]
    public class ExampleSceneImageTests
    {
        const int kWidth = 480;
        const int kHeight = 320;
        const float kTolerance = 10f / 255f;

        RenderTexture target;
        Texture2D frame;
        Camera camera;
        int savedWidth, savedHeight;

        [SetUp]
        public void SetUp()
        {
            // The screen the scenes are drawn for: their pixel camera and anchors follow it.
            savedWidth = Screen.width;
            savedHeight = Screen.height;
            RenderingHost.SetWindowSize(kWidth, kHeight);
            BakedAssets.RegisterShaders();
            target = new RenderTexture(kWidth, kHeight, 16);
            frame = new Texture2D(kWidth, kHeight, TextureFormat.RGBA32, false);
        }

        [TearDown]
        public void TearDown()
        {
            if (camera != null)
                camera.targetTexture = null;
            RenderTexture.active = null;
            Object.DestroyImmediate(target);
            Object.DestroyImmediate(frame);
            InvSlotBase.draggedItem = null;
            // The scene's objects go with the test.
            foreach (Object o in Object.FindObjectsOfType(typeof(GameObject)))
            {
                GameObject go = o as GameObject;
                if (go != null && go.transform.parent == null)
                    Object.DestroyImmediate(go);
            }
            BehaviourHost.RunFrames(1, 0.02f);
            RenderingHost.SetWindowSize(savedWidth, savedHeight);
        }

        // A single load replaces what was there before, as the player loads a
        // downloaded level; an additive one adds the scene to it.
        void LoadAndDraw(string file, string name, bool single)
        {
            Assert.IsTrue(WidgetHost.OfferScene(file, name), "the data build made \"" + file + "\"");
            GameObject before = new GameObject("Before The Load");
            if (single)
                Application.LoadLevel(name);
            else
                Application.LoadLevelAdditive(name);
            // The level is in place at the next frame; its scripts start, then the panels fill.
            BehaviourHost.RunFrames(3, 0.02f);
            Assert.AreEqual(single, before == null, "the earlier scene goes with a single load only");
            GameObject go = GameObject.Find("Example Camera");
            Assert.IsTrue(go != null, "the scene's camera");
            camera = go.camera;
            camera.targetTexture = target;
            camera.Render();
            RenderTexture.active = target;
            frame.ReadPixels(new Rect(0, 0, kWidth, kHeight), 0, 0, false);
            frame.Apply();
            RenderTexture.active = null;
        }

        // The pixel covering the world unit square to the right of and above (x, y).
        Color At(float x, float y) { return frame.GetPixel((int)(x + kWidth / 2), (int)(y + kHeight / 2)); }

        static bool Near(Color a, Color b)
        {
            return Mathf.Abs(a.r - b.r) <= kTolerance && Mathf.Abs(a.g - b.g) <= kTolerance && Mathf.Abs(a.b - b.b) <= kTolerance;
        }

        void Expect(string test, string what, Color expected, Color seen)
        {
            if (!Near(expected, seen))
                Keep(test);
            Assert.IsTrue(Near(expected, seen), what + ": expected " + expected + ", saw " + seen);
        }

        void Keep(string test)
        {
            string path = Path.Combine(Environment.CurrentDirectory, "WidgetExampleScenes-" + test + ".png");
            File.WriteAllBytes(path, frame.EncodeToPNG());
        }

        static Color Rgb(int r, int g, int b) { return new Color(r / 255f, g / 255f, b / 255f, 1); }

        [Test]
        public void TheInventoryScenesFirstFrame()
        {
            LoadAndDraw("example inventory", "Inventory Example", true);
            InvEquipmentRack rack = GameObject.Find("Character").GetComponent<InvEquipmentRack>();
            InvItem sword = rack.GetItem(InvSlotKind.Weapon);
            Assert.IsTrue(sword != null && sword.Name().EndsWith(" Sword"), "the listed starter equipped the sword");
            Assert.IsTrue(sword.itemRank >= 10 && sword.itemRank <= 20, "a level of its template's range");
            Assert.IsTrue(GameObject.Find("Character").GetComponent<InvEquipListed>() == null, "the starter is gone");
            InvStorageGrid grid = GameObject.Find("Storage").GetComponent<InvStorageGrid>();
            Assert.AreEqual(6, grid.GetComponentsInTree<InvGridSlot>().Length, "the grid laid out its cells");

            Color red = Rgb(220, 40, 40), white = Rgb(250, 250, 250), light = Rgb(30, 82, 150);
            Color clear = new Color(0.1f, 0.1f, 0.15f, 1);
            // world point, expected colour
            object[][] points =
            {
                new object[] { new Vector2(-236, 156), clear, "outside the backdrop" },
                new object[] { new Vector2(-176, 54), red, "the sword's icon, first square" },
                new object[] { new Vector2(-166, 54), white, "the sword's icon, second square" },
                new object[] { new Vector2(-170, -50), white, "the empty body slot keeps its own icon" },
            };
            foreach (object[] p in points)
            {
                Vector2 at = (Vector2)p[0];
                Expect("Inventory", (string)p[2], (Color)p[1], At(at.x, at.y));
            }
            for (int row = 0; row < 2; row++)
            {
                for (int column = 0; column < 3; column++)
                {
                    float x = -64 + 64 * column, y = 56 - 64 * row;
                    Expect("Inventory", "cell " + row + "," + column + "'s icon", white, At(x, y));
                    Expect("Inventory", "cell " + row + "," + column + "'s back", light, At(x + 14, y + 14));
                }
            }
            Assert.AreEqual(160f, camera.orthographicSize, "the pixel camera: half the screen's height");
            Vector3 title = GameObject.Find("Title").transform.position;
            Assert.IsTrue((title - new Vector3(-210, 128, 0)).magnitude < 1e-3f, "the title is anchored to the top-left corner: " + title);
            InvItemTooltip tooltip = GameObject.Find("Tooltip").GetComponent<InvItemTooltip>();
            Assert.AreEqual(0f, tooltip.CurrentAlpha, "the tooltip starts hidden");
        }

        [Test]
        public void TheChatScenesFirstFrame()
        {
            LoadAndDraw("example chat", "Chat Example", false);
            ScrollingTextList list = GameObject.Find("Chat List").GetComponent<ScrollingTextList>();
            Assert.AreEqual(30, list.Entries.Count, "the sample lines");
            PopupList colours = GameObject.Find("Colours").GetComponent<PopupList>();
            Assert.AreEqual("Magenta", colours.Selection);
            Assert.AreEqual(LanguagePicker.kSelectedMessage, GameObject.Find("Language").GetComponent<PopupList>().messageName);

            Expect("Chat", "the swatch takes the chosen colour", new Color(1, 0, 1, 1), At(190, 0));
            Expect("Chat", "outside the window", new Color(0.1f, 0.1f, 0.15f, 1), At(-236, 156));
            // The list's lines against the window's plain middle beside them.
            Color plain = At(130, 100);
            int inked = 0;
            for (int y = -60; y < 120; y++)
            {
                for (int x = -210; x < 120; x++)
                {
                    Color c = At(x, y);
                    if (Mathf.Abs(c.r - plain.r) > 0.2f || Mathf.Abs(c.g - plain.g) > 0.2f || Mathf.Abs(c.b - plain.b) > 0.2f)
                        inked++;
                }
            }
            if (inked < 500)
                Keep("Chat");
            Assert.IsTrue(inked >= 500, "the list shows its lines: " + inked + " pixels");

            // The texture widget shows the whole atlas page: the packed sprites, not the clear colour.
            TextureWidget page = GameObject.Find("Atlas Page").GetComponent<TextureWidget>();
            Assert.IsTrue(page.GetTexture() != null, "the atlas material's texture");
            int drawn = 0;
            for (int y = -138; y < -92; y++)
            {
                for (int x = 167; x < 213; x++)
                {
                    if (!Near(At(x, y), new Color(0.1f, 0.1f, 0.15f, 1)))
                        drawn++;
                }
            }
            if (drawn < 200)
                Keep("Chat");
            Assert.IsTrue(drawn >= 200, "the atlas page is drawn: " + drawn + " pixels");
        }
    
        [Test]
        public void TheControlsSceneLaysOutItsButtonsThatReactAndLeadToTheOtherExamplesAndBack()
        {
            LoadAndDraw("example controls", "Controls Example", true);
            // The table puts the buttons two to a row, left column first, rows downwards.
            Vector3 sound = GameObject.Find("Button Sound").transform.position;
            Vector3 nudge = GameObject.Find("Button Nudge").transform.position;
            Vector3 turn = GameObject.Find("Button Turn").transform.position;
            Assert.IsTrue(Mathf.Abs(sound.y - nudge.y) < 1e-3f && nudge.x > sound.x + 90, "one row: " + sound + " " + nudge);
            Assert.IsTrue(Mathf.Abs(sound.x - turn.x) < 1e-3f && turn.y < sound.y - 40, "the next row: " + turn);
            Color clear = new Color(0.1f, 0.1f, 0.15f, 1);
            Assert.IsFalse(Near(clear, At(sound.x, sound.y)), "the clipped list draws its first button");
            Expect("Controls", "outside the list", clear, At(-236, -156));
            Assert.AreEqual(3, GameObject.Find("Idler").GetComponent<Animation>().GetClipCount(), "the idler's clips");
            Assert.IsTrue(GameObject.Find("Idler").GetComponent<IdleBreaks>() != null, "two break clips keep the idler's breaks");

            ClockHost.Hold();
            try
            {
                // A press moves the nudge button by its offset, a release brings it back.
                Transform nudged = GameObject.Find("Button Nudge").transform;
                Vector3 rest = nudged.localPosition;
                ControlFixture.Notify(nudged.gameObject, UICamera.NotifyPress, true);
                ControlFixture.Frames(20, 0.02f);
                Assert.IsTrue((nudged.localPosition - (rest + new Vector3(2, -2, 0))).magnitude < 1e-3f, "pressed: " + nudged.localPosition);
                ControlFixture.Notify(nudged.gameObject, UICamera.NotifyPress, false);
                ControlFixture.Frames(20, 0.02f);
                Assert.IsTrue((nudged.localPosition - rest).magnitude < 1e-3f, "released: " + nudged.localPosition);

                // The chat button's click loads the chat example in place of this one.
                Assert.IsTrue(WidgetHost.OfferScene("example chat", "ChatExample"), "the data build made \"example chat\"");
                ControlFixture.Notify(GameObject.Find("Button Chat"), UICamera.NotifyClick);
                ControlFixture.Frames(3, 0.02f);
                Assert.IsTrue(GameObject.Find("Chat List") != null, "the chat example is loaded");
                Assert.IsTrue(GameObject.Find("Button Table") == null, "the controls went with the load");
                // And the chat's own button leads back.
                Assert.IsTrue(WidgetHost.OfferScene("example controls", "ControlsExample"));
                ControlFixture.Notify(GameObject.Find("Controls Button"), UICamera.NotifyClick);
                ControlFixture.Frames(3, 0.02f);
                Assert.IsTrue(GameObject.Find("Button Table") != null && GameObject.Find("Chat List") == null,
                              "the controls example is back");
            }
            finally
            {
                ClockHost.Release();
            }
        }

        // A world point of the scene as a screen point: the pixel camera's
        // centre is the screen's centre.
        static Vector2 ScreenOf(Vector3 world) { return new Vector2(world.x + kWidth / 2, world.y + kHeight / 2); }

        static void DragAlong(EventScene events, Vector2 from, Vector2 to, int steps)
        {
            events.Down(from.x, from.y);
            for (int i = 1; i <= steps; i++)
            {
                Vector2 p = from + (to - from) * ((float)i / steps);
                events.Move(p.x, p.y);
            }
        }

        [Test]
        public void TheControlsScenesSliderScrollBarDragTileAndRememberBoxWorkUnderThePointer()
        {
            LoadAndDraw("example controls", "Controls Example", true);
            using (EventScene events = new EventScene())
            {
                // A tap a quarter along the slider sets it to a quarter, and the
                // swatch beside it takes the colour between red and yellow.
                SliderControl slider = GameObject.Find("Tint Slider").GetComponent<SliderControl>();
                UIWidget swatch = GameObject.Find("Tint Swatch").GetComponent<UIWidget>();
                Assert.IsTrue(Near(new Color(1f, 0.9215686f, 0.0156863f, 1f), swatch.color), "yellow at the start's half: " + swatch.color);
                Vector2 quarter = ScreenOf(slider.transform.position + new Vector3(110 * 0.25f, 0, 0));
                events.Tap(quarter.x, quarter.y);
                Assert.IsTrue(Mathf.Abs(slider.Value - 0.25f) < 0.02f, "the slider's value: " + slider.Value);
                Assert.IsTrue(Near(new Color(1f, 0.46f, 0.008f, 1f), swatch.color), "the tint at a quarter: " + swatch.color);

                // The strip is wider than its clip: the bar's thumb is shorter than
                // its track, and dragging it past the track's end shows the strip's far end.
                UIScrollBar bar = GameObject.Find("Strip Bar").GetComponent<UIScrollBar>();
                Transform strip = GameObject.Find("Strip").transform;
                Assert.IsTrue(bar.BarSize > 0.5f && bar.BarSize < 0.8f, "the thumb's share: " + bar.BarSize);
                Assert.AreEqual(0f, bar.Value, "the strip starts at its near end");
                float start = strip.localPosition.x;
                Transform thumb = GameObject.Find("Strip Bar Thumb").transform;
                Vector2 grab = ScreenOf(thumb.position + new Vector3(thumb.localScale.x * 0.5f, 0, 0));
                // The thumb keeps its length and stays under the pointer on the way.
                float length = thumb.localScale.x;
                DragAlong(events, grab, grab + new Vector2(36, 0), 3);
                Assert.IsTrue(Mathf.Abs(thumb.localScale.x - length) < 1f, "the thumb's length: " + thumb.localScale.x);
                Assert.IsTrue(Mathf.Abs(bar.Value - 36f / (200f - length)) < 0.02f, "the thumb under the pointer: " + bar.Value);
                Vector2 past = grab + new Vector2(200, 0);
                for (int i = 1; i <= 5; i++)
                    events.Move(grab.x + 36 + (200 - 36) * i / 5f, grab.y);
                events.Up(past.x, past.y);
                Assert.IsTrue(bar.Value > 0.99f, "the thumb at the end: " + bar.Value);
                float moved = start - strip.localPosition.x;
                Assert.IsTrue(Mathf.Abs(moved - 112f) < 2f, "the strip moved left by its overflow: " + moved);

                // The tile follows the pointer while it is held down.
                Transform tile = GameObject.Find("Drag Tile").transform;
                Vector3 rest = tile.position;
                DragAlong(events, ScreenOf(rest), ScreenOf(rest) + new Vector2(-60, 30), 6);
                Vector3 offset = tile.position - rest;
                Assert.IsTrue(Mathf.Abs(offset.x + 60) < 1f && Mathf.Abs(offset.y - 30) < 1f && Mathf.Abs(offset.z) < 1e-3f,
                              "the tile under the pointer: " + offset);
                Vector2 end = ScreenOf(rest) + new Vector2(-60, 30);
                events.Up(end.x, end.y);

                // The box's note shows exactly while the box is checked (the box
                // starts as its saved choice left it).
                GameObject remember = GameObject.Find("Remember Box");
                CheckMarkToggle toggle = remember.GetComponent<CheckMarkToggle>();
                GameObject note = remember.GetComponent<ToggleObjectSwitch>().target;
                Assert.IsTrue(note != null && note.name == "Remember Box Note", "the switch shows the box's note");
                bool saved = toggle.IsChecked();
                Vector2 box = ScreenOf(remember.transform.position);
                // Two taps: the other state, then the saved one back.
                for (int taps = 0; taps <= 2; taps++)
                {
                    bool state = taps == 1 ? !saved : saved;
                    Assert.AreEqual(state, toggle.IsChecked(), "the box's state after " + taps + " taps");
                    Assert.AreEqual(state, note.activeInHierarchy, "the note follows the box after " + taps + " taps");
                    if (taps < 2)
                        events.Tap(box.x, box.y);
                }
            }
        }

        [Test]
        public void TheControlsScenesFlipBookTurnsItsFramesUntilItsPlayBoxIsClearedBesideItsTweenedStars()
        {
            LoadAndDraw("example controls", "Controls Example", true);
            // The tiled strip repeats its star across its width.
            Color clear = new Color(0.1f, 0.1f, 0.15f, 1);
            int left = 0, right = 0;
            for (int y = 16; y < 36; y++)
            {
                for (int x = 175; x < 235; x++)
                {
                    if (!Near(clear, At(x, y)))
                    {
                        if (x < 205)
                            left++;
                        else
                            right++;
                    }
                }
            }
            if (left < 60 || right < 60)
                Keep("Stars");
            Assert.IsTrue(left >= 60 && right >= 60, "a star on each half of the strip: " + left + ", " + right + " pixels");

            using (EventScene events = new EventScene())
            {
                GameObject book = GameObject.Find("Flip Book");
                SpriteWidget page = book.GetComponent<SpriteWidget>();
                SpriteFrameAnimation flip = book.GetComponent<SpriteFrameAnimation>();
                Assert.AreEqual(6, flip.FrameNames.Count, "the rank sprites are the frames");
                Assert.IsTrue(page.SpriteName.StartsWith("rank_"), page.SpriteName);
                // At four frames a second the pages turn; the book rocks
                // between its two turns, the stars' colour pulses (both on the
                // real clock, stepped here with the frames).
                var seen = new System.Collections.Generic.HashSet<string>();
                float lowest = 0f, highest = 0f;
                UIWidget stars = GameObject.Find("Star Strip").GetComponent<UIWidget>();
                Color tint = stars.color;
                bool tinted = false;
                ClockHost.Hold();
                try
                {
                    for (int i = 0; i < 50; i++)
                    {
                        ClockHost.Advance(0.02);
                        BehaviourHost.RunFrames(1, 0.02f);
                        seen.Add(page.SpriteName);
                        float z = book.transform.localEulerAngles.z;
                        z = z > 180f ? z - 360f : z;
                        lowest = Mathf.Min(lowest, z);
                        highest = Mathf.Max(highest, z);
                        tinted |= !Near(tint, stars.color);
                    }
                }
                finally
                {
                    ClockHost.Release();
                }
                Assert.IsTrue(seen.Count >= 3, "the pages turned: " + seen.Count);
                Assert.IsTrue(lowest >= -15.01f && highest <= 15.01f && highest - lowest > 15f,
                              "the book rocks within its turns: " + lowest + " to " + highest);
                Assert.IsTrue(tinted, "the stars' colour pulses: " + stars.color);

                // Clearing the Play box stops the pages; checking it again starts them.
                Vector2 box = ScreenOf(GameObject.Find("Play Box").transform.position);
                events.Tap(box.x, box.y);
                Assert.IsFalse(flip.enabled, "the box's switch stopped the book");
                string held = page.SpriteName;
                BehaviourHost.RunFrames(30, 0.02f);
                Assert.AreEqual(held, page.SpriteName, "the page stays while stopped");
                events.Tap(box.x, box.y);
                Assert.IsTrue(flip.enabled, "and started it again");
            }
        }

        [Test]
        public void TheControlsScenesGliderTakesEachPlacementBetweenItsTwoMarks()
        {
            LoadAndDraw("example controls", "Controls Example", true);
            Transform glider = GameObject.Find("Glider").transform;
            Transform from = GameObject.Find("Glide From").transform, to = GameObject.Find("Glide To").transform;
            float farthest = 0f, turn = 0f;
            ClockHost.Hold();
            try
            {
                // Two seconds each way, stepped on the real clock.
                for (int i = 0; i < 100; i++)
                {
                    ClockHost.Advance(0.02);
                    BehaviourHost.RunFrames(1, 0.02f);
                    float t = (glider.position.x - from.position.x) / (to.position.x - from.position.x);
                    farthest = Mathf.Max(farthest, t);
                    turn = Mathf.Max(turn, glider.localEulerAngles.z);
                    Vector3 p = from.position * (1f - t) + to.position * t;
                    Vector3 scale = from.localScale * (1f - t) + to.localScale * t;
                    Assert.IsTrue((glider.position - p).magnitude < 0.01f, "on the line between the marks: " + glider.position);
                    Assert.IsTrue((glider.localScale - scale).magnitude < 0.01f, "the scale between the marks': " + glider.localScale);
                }
            }
            finally
            {
                ClockHost.Release();
            }
            Assert.IsTrue(farthest > 0.9f, "the glider reaches the far mark: " + farthest);
            Assert.IsTrue(turn > 40f && turn <= 45.01f, "and turns with it: " + turn);
        }
}
}
