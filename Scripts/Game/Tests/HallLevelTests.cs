using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using WidgetTests;
using Object = TavroEngine.Object;

namespace TavroGameTests
{
    /// The hall level of the player's data build, loaded beside a message hub
    /// as the player loads it: every button of its screens can be found by
    /// the event camera's ray, the menu bars carry labelled buttons for
    /// screens the level registers, and a click that reaches the hall's
    /// matches button through the camera opens the match list, which closes
    /// back to the hall.
    [TestGroup("HallLevel")]
    public class HallLevelTests : HallLevelFixture
    {
        // The file of the data build's resources and the text table's ID in it.
        const string DataAssets = "sharedassets0.assets";
        const int TextsAsset = 6351;

        /// The level's components of the type, active or not.
        List<T> AllInLevel<T>() where T : Component
        {
            var found = new List<T>();
            foreach (Object o in Resources.FindObjectsOfTypeAll(typeof(T)))
            {
                T c = o as T;
                if (roots.Brought(c)) found.Add(c);
            }
            return found;
        }

        static string PathOf(Transform t)
        {
            string path = t.name;
            for (Transform up = t.parent; up != null; up = up.parent) path = up.name + "/" + path;
            return path;
        }

        /// Every object the player clicks, presses or types into: wired relays,
        /// message buttons, toggles, sliders and text fields.
        List<GameObject> Controls()
        {
            var controls = new List<GameObject>();
            foreach (WidgetEventRelay relay in AllInLevel<WidgetEventRelay>())
                if (relay.clickHandler != null || relay.pressHandler != null || relay.selectHandler != null)
                    controls.Add(relay.gameObject);
            foreach (EventMessageSender b in AllInLevel<EventMessageSender>()) controls.Add(b.gameObject);
            foreach (CheckMarkToggle b in AllInLevel<CheckMarkToggle>()) controls.Add(b.gameObject);
            foreach (SliderControl b in AllInLevel<SliderControl>()) controls.Add(b.gameObject);
            foreach (TextInputField b in AllInLevel<TextInputField>()) controls.Add(b.gameObject);
            return controls;
        }

        [Test]
        public void EveryControlHasABoxTheEventCameraFinds()
        {
            List<GameObject> controls = Controls();
            Assert.IsTrue(controls.Count > 100, "the lobby's screens are wired: " + controls.Count);
            var faults = new List<string>();
            foreach (GameObject go in controls)
            {
                BoxCollider box = go.collider as BoxCollider;
                if (box == null)
                {
                    faults.Add(PathOf(go.transform) + " has no box");
                    continue;
                }
                // A hidden screen with a transition is shrunk to nothing; its
                // buttons are measured at the size they show at.
                Vector3 scale = Vector3.one;
                for (Transform t = go.transform; t != null; t = t.parent)
                {
                    if (t.GetComponent<ScreenTransition>() != null) continue;
                    Vector3 own = t.localScale;
                    scale = new Vector3(scale.x * own.x, scale.y * own.y, scale.z * own.z);
                }
                Vector3 size = new Vector3(box.size.x * scale.x, box.size.y * scale.y, box.size.z * scale.z);
                if (Mathf.Abs(size.x) < 4f || Mathf.Abs(size.y) < 4f) faults.Add(PathOf(go.transform) + " has a box of " + size);
            }
            Assert.AreEqual(0, faults.Count, string.Join("\n", faults.ToArray()));
        }

        [Test]
        public void TheMenuBarsLabelTheirButtonsAndOpenRegisteredScreens()
        {
            for (int n = 1; n <= 9; n++)
            {
                if (n == 7) continue;
                string name = MenuBarNames.ScreenOf(n);
                Assert.IsNotNull(ScreenBase.Find(name), "button " + n + " opens \"" + name + "\", a screen of the level");
            }
            Assert.AreEqual(SoundSettingsScreen.ScreenName, MenuBarNames.ScreenOf(5));
            foreach (string barName in new[] { LobbyMenuBar.ScreenName, DesktopMenuBar.ScreenName })
            {
                Transform bar = ScreenBase.Find(barName).transform.Find(MenuBarNames.Bar);
                Assert.IsNotNull(bar, barName);
                int labelled = 0;
                foreach (Transform button in bar)
                {
                    if (button.GetComponent<TextLabelWidget>() != null || !button.name.StartsWith("Button") && button.name != MenuBarNames.Quit)
                        continue;
                    TextLabelWidget[] labels = button.gameObject.GetComponentsInTree<TextLabelWidget>(true);
                    Assert.IsTrue(labels.Length == 1 && labels[0].Text != "", barName + "/" + button.name + " has a label");
                    labelled++;
                }
                Assert.AreEqual(barName == LobbyMenuBar.ScreenName ? 10 : 7, labelled, barName);
            }
            // On the device only the lobby menu bar is live: the desktop bar's handle stays hidden.
            Assert.IsFalse(ScreenBase.Find(DesktopMenuBar.ScreenName).transform.Find(MenuBarNames.Handle).gameObject.activeSelf);
        }

        [Test]
        public void TheHandlePullsTheLobbyMenuOutAndPutsItAwayAndButtonFiveOpensTheSoundSettings()
        {
            LobbyMenuBar menu = (LobbyMenuBar)ScreenBase.Find(LobbyMenuBar.ScreenName);
            Assert.IsFalse(menu.handle.activeSelf, "the handle waits for the lobby");
            MessageLogic.HandleGameLoginResult(1, GameState.seats[0]);
            Assert.IsTrue(menu.handle.activeSelf);
            Assert.AreEqual(0f, menu.bar.localPosition.y, "put away");
            menu.handle.SendMessage(UICamera.NotifyClick, SendMessageOptions.DontRequireReceiver);
            BehaviourHost.RunFrames(30, 0.02f);
            Assert.IsTrue(menu.bar.localPosition.y < -40f, "pulled out: " + menu.bar.localPosition.y);
            ScreenBuilder.Click(menu.button5);
            Assert.IsTrue(ScreenBase.Find(SoundSettingsScreen.ScreenName).isShown, "button 5: the sound settings");
            menu.handle.SendMessage(MenuBarNames.PutAwayMessage, SendMessageOptions.RequireReceiver);
            BehaviourHost.RunFrames(30, 0.02f);
            Assert.AreEqual(0f, menu.bar.localPosition.y, "put away again");
        }

        /// A press and release at the middle of the object's box, through the
        /// event camera's ray as the player's finger arrives.
        static void ClickThroughCamera(GameObject target, string what)
        {
            Assert.IsNotNull(target, what);
            Assert.IsNotNull(target.collider, what + " has a box");
            Camera camera = UICamera.HandlerCamera();
            Vector3 at = camera.WorldToScreenPoint(target.collider.bounds.center);
            RaycastHit hit;
            Assert.IsTrue(UICamera.Raycast(at, out hit), "the ray at " + what + " finds a box: " + at + " " + target.collider.bounds + " " + target.collider.enabled + " " + target.activeInHierarchy);
            Assert.AreEqual(PathOf(target.transform), PathOf(hit.collider.transform), "the ray at " + what);
            WidgetHost.Touch(0, 0, at.x, at.y);
            EventScene.Step();
            WidgetHost.Touch(0, 3, at.x, at.y);
            EventScene.Step();
            BehaviourHost.RunFrames(2, 0.02f);
        }

        static void CloseKeyboard()
        {
            TouchScreenKeyboard closer = TouchScreenKeyboard.Open("");
            closer.active = false;
            closer.Destroy();
            UICamera.SetSelection(null);
        }

        void EnterLobby()
        {
            MessageLogic.HandleGameLoginResult(1, GameState.seats[0]);
            MessageLogic.Phase = 3;
            ScreenBase.SetScreenVisible(HallController.HallScreenName, true);
            PanelSwitcher.Hide();
            BehaviourHost.RunFrames(2, 0.02f);
        }

        /// The lobby with the chat log's buttons (聊天, 记录) shown, as signing in leaves it.
        ScreenBase EnterLobbyWithChatLog()
        {
            EnterLobby();
            ScreenBase.SetScreenVisible("Chat Log", true);
            BehaviourHost.RunFrames(1, 0.02f);
            return ScreenBase.Find("Chat Log");
        }

        [Test]
        public void TheChatOpensAndClosesFromItsButtonAndAClickOnItsInputOpensTheKeyboard()
        {
            ScreenBase log = EnterLobbyWithChatLog();
            GameObject toggle = log.transform.Find(ChatLogScreen.InputButtonName).gameObject;
            try
            {
                ClickThroughCamera(toggle, "聊天");
                ChatScreen chat = ChatScreen.instance;
                Assert.IsTrue(chat.isShown, "聊天 opens the chat");
                ClickThroughCamera(chat.input.gameObject, "the chat input");
                Assert.IsTrue(TouchScreenKeyboard.visible, "a click on the chat input opens the keyboard");
                ClickThroughCamera(toggle, "聊天 again");
                Assert.IsFalse(chat.isShown, "聊天 closes the chat again");
                Assert.IsFalse(TouchScreenKeyboard.visible, "and its keyboard");
            }
            finally
            {
                CloseKeyboard();
            }
        }

        // 短语 opens the phrase list above the chat bar, clear of it and
        // inside the window: it opened over the bar's middle, on 发送.
        [Test]
        public void ThePhraseListOpensAboveTheChatBarWithoutCoveringIt()
        {
            ScreenBase log = EnterLobbyWithChatLog();
            // The player's phrases (the host reads no text tables).
            TextTable.RecordC = new TextRecordC();
            foreach (string p in new[] { "快点吧，等得花儿都谢了！", "大家好，很高兴见到各位！", "不要走，决战到天亮！" })
                TextTable.RecordC.phrases.Add(new PhraseEntry { phraseText = p, voiceName = "v" });
            try
            {
                ClickThroughCamera(log.transform.Find(ChatLogScreen.InputButtonName).gameObject, "聊天");
                ChatScreen chat = ChatScreen.instance;
                ChatScreen.phraseList.items.Clear();
                ClickThroughCamera(chat.phraseButton, "短语");
                PopupList phrases = ChatScreen.phraseList;
                Assert.IsTrue(phrases.IsOpen, "短语 opens the phrase list");
                // Past the list's growing in.
                BehaviourHost.RunFrames(20, 0.02f);
                Transform root = chat.transform.parent;
                Bounds list = KitTools.GetRelativeWidgetBounds(root, phrases.ListBackground.transform);
                Bounds bar = new Bounds(Vector3.zero, Vector3.zero);
                bool first = true;
                foreach (UIWidget w in chat.gameObject.GetComponentsInTree<UIWidget>())
                {
                    // The bar's drawn widgets: the hidden warning label is none.
                    if (w.transform.IsChildOf(phrases.ListRoot.transform) || !w.enabled || !w.gameObject.activeInHierarchy) continue;
                    Bounds b = KitTools.GetRelativeWidgetBounds(root, w.transform);
                    if (first) bar = b;
                    else bar.GrowToInclude(b);
                    first = false;
                }
                Assert.IsTrue(list.min.y >= bar.max.y - 0.5f, "the list " + list + " stands above the bar " + bar);
                Assert.IsTrue(list.min.x >= bar.min.x && list.max.x <= bar.max.x, "the list " + list + " within the bar's width " + bar);
            }
            finally
            {
                CloseKeyboard();
                TextTable.Load();
            }
        }

        [Test]
        public void AClickOnTheItemCodeFieldOpensTheKeyboard()
        {
            EnterLobby();
            ScreenBase.SetScreenVisible("Item Code", true);
            BehaviourHost.RunFrames(1, 0.02f);
            try
            {
                CloseKeyboard();
                ClickThroughCamera(ItemCodeScreen.CodeInput.gameObject, "the item code field");
                Assert.IsTrue(TouchScreenKeyboard.visible, "a click on the code field opens the keyboard");
            }
            finally
            {
                CloseKeyboard();
            }
        }

        /// Every screen the hall's menu bar and the profile open closes back to
        /// the hall from its own button in the top right corner.
        [Test]
        public void EveryLobbyScreenClosesBackToTheHallFromItsCornerButton()
        {
            EnterLobby();
            string[][] screens =
            {
                new[] { SoundSettingsScreen.ScreenName, "Close Button" },
                new[] { "Profile", "Close Button" }, new[] { "Safe Box", "Close Button" }, new[] { ItemBuyScreen.ScreenName, "Close" },
                new[] { "Item Code", "Close" }, new[] { "Item Detail", "Close" }, new[] { "Server Item", "Close" },
            };
            foreach (string[] entry in screens)
            {
                ScreenBase.SetScreenVisible(entry[0], true);
                BehaviourHost.RunFrames(2, 0.02f);
                ScreenBase screen = ScreenBase.Find(entry[0]);
                Assert.IsTrue(screen != null && screen.isShown, entry[0]);
                Transform close = screen.transform.Find(entry[1]);
                Assert.IsNotNull(close, entry[0] + " has its " + entry[1]);
                ClickThroughCamera(close.gameObject, entry[0] + "'s " + entry[1]);
                BehaviourHost.RunFrames(30, 0.02f);
                Assert.IsFalse(screen.isShown, entry[0] + "'s " + entry[1] + " closes it");
                Assert.IsTrue(ScreenBase.Find(HallController.HallScreenName).isShown, entry[0] + ": back to the hall");
            }
        }

        /// The game's text table as the data build made it (the test host's
        /// resources have none); TextTable.Load puts the host's back.
        static void LoadGameTexts()
        {
            TextAsset texts = WidgetHost.LoadDataAsset(DataAssets, TextsAsset) as TextAsset;
            Assert.IsNotNull(texts, "the data build's text table");
            TextTable.Apply(TableText.Parse<TextRecord>(texts.text, "Tables/Texts"));
        }

        /// The local services' catalogue in the level's catalogue, with the
        /// game's text table: every item a tab lists is titled on the screen
        /// its cell opens with that tab's name (推荐, the first tab, features
        /// items of the others).
        [Test]
        public void EveryCatalogueItemIsTitledWithTheTabThatListsIt()
        {
            EnterLobby();
            LoadGameTexts();
            TavroTestServer.WebServices web = hub.Own(new TavroTestServer.WebServices());
            Assert.IsTrue(DownloadHelper.ReadCatalog(TavroTestServer.ShopCatalog.Document(web)), "the catalogue is read");
            var titles = new List<string>();
            int items = 0;
            try
            {
                for (int t = 2; t <= 4; t++)
                {
                    for (int k = 0; k < CatalogScreen.CellCount; k++)
                    {
                        ScreenBase.SetScreenVisible(CatalogScreen.ScreenName, true);
                        BehaviourHost.RunFrames(2, 0.02f);
                        Transform tab = ScreenBase.Find(CatalogScreen.ScreenName).transform.Find(CatalogScreen.TabGroupName + "/" + CatalogScreen.TabPrefix + t);
                        Assert.IsNotNull(tab, "tab " + t);
                        string tabName = tab.Find(CatalogScreen.TabPrefix + t + " Label").GetComponent<TextLabelWidget>().Text;
                        ClickThroughCamera(tab.gameObject, "the tab " + tabName);
                        CatalogCell cell = CatalogScreen.Cell(k);
                        if (cell == null || cell.item == null || !cell.gameObject.activeInHierarchy) continue;
                        CatalogItem item = cell.item;
                        ClickThroughCamera(cell.gameObject, "the cell of " + item.name);
                        bool confirmed = item.paymentKind == DownloadHelper.ServerConfirmedKind;
                        ScreenBase shown = ScreenBase.Find(confirmed ? ServerItemScreen.ScreenName : ItemDetailScreen.ScreenName);
                        Assert.IsTrue(shown.isShown, item.name + " opens its screen");
                        string title = shown.transform.Find(confirmed ? "Title" : "Tab").GetComponent<TextLabelWidget>().Text;
                        if (title != tabName) titles.Add(item.name + " under " + tabName + " is titled " + title);
                        items++;
                        shown.ApplyVisibility(false, false);
                    }
                }
            }
            finally
            {
                ScreenBase.Find(CatalogScreen.ScreenName).ApplyVisibility(false, false);
                DownloadHelper.Reset();
                TextTable.Load();
            }
            Assert.AreEqual(TavroTestServer.ShopCatalog.ItemIds.Length, items, "every item is listed once, in a tab of its own");
            Assert.AreEqual("", string.Join("; ", titles.ToArray()));
        }

        /// Both item screens title an item of each list 0 to 3 with the name
        /// of the tab that shows that list (the game's text table, the
        /// level's tab labels): the server-confirmed item's screen named the
        /// list before it, and a list-0 item of the detail read 礼包.
        [Test]
        public void BothItemScreensTitleEveryListWithItsTab()
        {
            EnterLobby();
            LoadGameTexts();
            var wrong = new List<string>();
            try
            {
                ScreenBase.SetScreenVisible(CatalogScreen.ScreenName, true);
                BehaviourHost.RunFrames(2, 0.02f);
                Transform tabs = ScreenBase.Find(CatalogScreen.ScreenName).transform.Find(CatalogScreen.TabGroupName);
                Assert.IsNotNull(tabs, "the catalogue's tabs");
                var shown = new List<int>();
                for (int t = 1; t <= 4; t++)
                {
                    int list = CatalogScreen.TabList(t - 1);
                    shown.Add(list);
                    string tabName = tabs.Find(CatalogScreen.TabPrefix + t + "/" + CatalogScreen.TabPrefix + t + " Label")
                                         .GetComponent<TextLabelWidget>().Text;
                    var cases = new[]
                    {
                        new { kind = 0, screen = ItemDetailScreen.ScreenName, label = "Tab" },
                        new { kind = DownloadHelper.ServerConfirmedKind, screen = ServerItemScreen.ScreenName, label = "Title" },
                    };
                    foreach (var c in cases)
                    {
                        var item = new CatalogItem { itemId = 40 + list, name = "list " + list, paymentKind = c.kind, listIndex = list };
                        if (c.kind == 0) ItemDetailScreen.ShowItem(item);
                        else ServerItemScreen.ShowItem(item);
                        ScreenBase screen = ScreenBase.Find(c.screen);
                        string title = screen.transform.Find(c.label).GetComponent<TextLabelWidget>().Text;
                        if (title != tabName) wrong.Add(c.screen + " titles list " + list + " " + title + ", its tab is " + tabName);
                        screen.ApplyVisibility(false, false);
                    }
                }
                shown.Sort();
                Assert.AreEqual("0,1,2,3", string.Join(",", shown.ConvertAll(l => l.ToString()).ToArray()), "one tab per list");
            }
            finally
            {
                ScreenBase.Find(CatalogScreen.ScreenName).ApplyVisibility(false, false);
                TextTable.Load();
            }
            Assert.AreEqual("", string.Join("; ", wrong.ToArray()));
        }

        /// A form of the item detail that is not filled in right names the
        /// field that is wrong, as the form captions it.
        [Test]
        public void TheItemDetailFormsNameTheFieldThatIsWrong()
        {
            EnterLobby();
            LoadGameTexts();
            // (payment kind, the texts typed, the input whose caption the message names)
            var cases = new[]
            {
                new { kind = 1, typed = new string[0], named = 1 },
                new { kind = 1, typed = new[] { "wang@example.com", "wang@example.org" }, named = 1 },
                new { kind = 2, typed = new string[0], named = 1 },
                new { kind = 3, typed = new string[0], named = 1 },
                new { kind = 3, typed = new[] { "王伟" }, named = 2 },
                new { kind = 3, typed = new[] { "王伟", "wang@example.com" }, named = 3 },
                new { kind = 3, typed = new[] { "王伟", "wang@example.com", "北京市朝阳路88号" }, named = 4 },
            };
            ScreenBase detail = null;
            try
            {
                // The captions the empty inputs show (a typed text takes their place).
                ItemDetailScreen.ShowItem(new CatalogItem { itemId = 9, name = "麻将桌布", paymentKind = 0, listIndex = 3 });
                BehaviourHost.RunFrames(2, 0.02f);
                detail = ScreenBase.Find(ItemDetailScreen.ScreenName);
                var captions = new Dictionary<string, string>();
                foreach (var c in cases)
                {
                    string input = "Form " + c.kind + "/Input " + c.named + "/Input " + c.named + " Text";
                    if (!captions.ContainsKey(input)) captions[input] = detail.transform.Find(input).GetComponent<TextLabelWidget>().Text;
                }
                foreach (var c in cases)
                {
                    CatalogItem item = new CatalogItem { itemId = 9, name = "麻将桌布", price = 5, currencyKind = 5, paymentKind = c.kind, listIndex = 3 };
                    ItemDetailScreen.ShowItem(item);
                    BehaviourHost.RunFrames(2, 0.02f);
                    Transform form = detail.transform.Find("Form " + c.kind);
                    for (int i = 0; i < c.typed.Length; i++)
                        form.Find("Input " + (i + 1)).GetComponent<TextInputField>().SetText(c.typed[i]);
                    ClickThroughCamera(detail.transform.Find("Buy").gameObject, "购买");
                    string caption = captions["Form " + c.kind + "/Input " + c.named + "/Input " + c.named + " Text"];
                    string message = ItemDetailScreen.FormMessage(c.kind).Text;
                    Assert.IsFalse(string.IsNullOrEmpty(caption), "form " + c.kind + " captions input " + c.named);
                    Assert.IsTrue(message.Contains(caption), "form " + c.kind + " with " + c.typed.Length + " texts: \"" + message +
                                                              "\" names no " + caption);
                }
            }
            finally
            {
                if (detail != null) detail.ApplyVisibility(false, false);
                TextTable.Load();
            }
        }

        /// The delivery form takes an address of at least 8 characters: an
        /// address left empty and one too short ("北京市") are both answered
        /// with the message that asks for the address in detail, which names
        /// the field; one long enough passes on to the post code. The short
        /// one was told to fill in an address it had filled in.
        [Test]
        public void TheDeliveryFormAsksForTheAddressInDetail()
        {
            EnterLobby();
            LoadGameTexts();
            // (the address typed, whether the form's message is the address's)
            var cases = new[]
            {
                new { address = "", refused = true },
                new { address = "北京市", refused = true },
                new { address = "北京市朝阳路8号", refused = false },
            };
            ScreenBase detail = null;
            try
            {
                foreach (var c in cases)
                {
                    CatalogItem item = new CatalogItem { itemId = 9, name = "麻将桌布", price = 5, currencyKind = 5, paymentKind = 3, listIndex = 3 };
                    ItemDetailScreen.ShowItem(item);
                    BehaviourHost.RunFrames(2, 0.02f);
                    detail = ScreenBase.Find(ItemDetailScreen.ScreenName);
                    Transform form = detail.transform.Find("Form 3");
                    string caption = form.Find("Input 3/Input 3 Text").GetComponent<TextLabelWidget>().Text;
                    string[] typed = { "王伟", "wang@example.com", c.address };
                    for (int i = 0; i < typed.Length; i++)
                        form.Find("Input " + (i + 1)).GetComponent<TextInputField>().SetText(typed[i]);
                    ClickThroughCamera(detail.transform.Find("Buy").gameObject, "购买");
                    string message = ItemDetailScreen.FormMessage(3).Text;
                    string what = "the address \"" + c.address + "\": \"" + message + "\"";
                    if (!c.refused)
                    {
                        Assert.AreEqual(TextTable.Field(107), message, what + " goes on to the post code");
                        continue;
                    }
                    Assert.AreEqual(TextTable.Field(106), message, what);
                    Assert.IsTrue(message.Contains(caption), what + " names the field " + caption);
                    Assert.IsTrue(message.Contains("详细") && message.Contains("8"), what + " asks for the address in detail");
                }
            }
            finally
            {
                if (detail != null) detail.ApplyVisibility(false, false);
                TextTable.Load();
            }
        }

        /// The server-confirmed item's forms say what each field takes: every
        /// field shows a hint while it is empty and a caption on its row at
        /// its left, the confirm panel's check code has a hint beside it,
        /// and its value is named for the code it is. The confirm panel's
        /// three fields were bare boxes and its code stood alone.
        [Test]
        public void TheServerItemsFieldsSayWhatTheyTake()
        {
            EnterLobby();
            ServerItemScreen.ShowItem(new CatalogItem { itemId = 107, name = "绑定手机送金币", paymentKind = 4, listIndex = 1 });
            BehaviourHost.RunFrames(2, 0.02f);
            ScreenBase screen = ScreenBase.Find(ServerItemScreen.ScreenName);
            try
            {
                var faults = new List<string>();
                // The confirm panel, then the number panel's form.
                ServerItemScreen.ShowConfirmPanel(true);
                BehaviourHost.RunFrames(1, 0.02f);
                CheckFields(screen.transform.Find("Confirm"), faults);
                Transform code = screen.transform.Find("Confirm/Code");
                if (!LabelBesides(code, 1f)) faults.Add("the confirm panel's check code stands alone");
                // The value typed twice is the code the panel's tab names:
                // captioned 号码, it invited a mobile number, and every
                // eleven-digit one was out of the value's range.
                string taken = screen.transform.Find("Confirm Tab/Confirm Tab Label").GetComponent<TextLabelWidget>().Text;
                foreach (string field in new[] { "Value", "Repeat" })
                {
                    Transform input = screen.transform.Find("Confirm/" + field);
                    string hint = input.GetComponent<TextInputField>().HintText;
                    string caption = screen.transform.Find("Confirm/" + field + " Caption").GetComponent<TextLabelWidget>().Text;
                    if (!hint.Contains(taken) || !caption.Contains(taken))
                        faults.Add("the confirm panel's " + field + " (\"" + caption + "\", \"" + hint + "\") does not say it takes the " + taken);
                }
                ServerItemScreen.ShowNumberPanel(true);
                ServerItemScreen.ShowNumberForm();
                BehaviourHost.RunFrames(1, 0.02f);
                CheckFields(screen.transform.Find("Number/Form"), faults);
                Assert.AreEqual("", string.Join("\n", faults.ToArray()));
            }
            finally
            {
                screen.ApplyVisibility(false, false);
            }
        }

        /// The item detail's three forms caption each field on its row at its
        /// left, as the other forms do, and the captions stay once the fields
        /// are typed into: the delivery form's four fields (and the two of
        /// each other form) had only their hints, which a typed text
        /// replaces.
        [Test]
        public void TheItemDetailFormsCaptionEveryFieldOnceTypedInto()
        {
            EnterLobby();
            ScreenBase detail = null;
            try
            {
                var faults = new List<string>();
                for (int kind = 1; kind <= 3; kind++)
                {
                    ItemDetailScreen.ShowItem(new CatalogItem { itemId = 9, name = "麻将桌布", price = 5, currencyKind = 5, paymentKind = kind, listIndex = 3 });
                    BehaviourHost.RunFrames(2, 0.02f);
                    detail = ScreenBase.Find(ItemDetailScreen.ScreenName);
                    Transform form = detail.transform.Find("Form " + kind);
                    foreach (TextInputField field in form.gameObject.GetComponentsInTree<TextInputField>()) field.SetText("北京市朝阳路88号");
                    BehaviourHost.RunFrames(1, 0.02f);
                    CheckFields(form, faults);
                }
                Assert.AreEqual("", string.Join("\n", faults.ToArray()));
            }
            finally
            {
                if (detail != null) detail.ApplyVisibility(false, false);
            }
        }

        /// Each field of the panel shows a hint while empty and has a caption at its left.
        static void CheckFields(Transform panel, List<string> faults)
        {
            TextInputField[] fields = panel.gameObject.GetComponentsInTree<TextInputField>();
            if (fields.Length == 0) faults.Add(PathOf(panel) + " shows no field");
            foreach (TextInputField field in fields)
            {
                string path = PathOf(field.transform);
                if (string.IsNullOrEmpty(field.HintText.Trim())) faults.Add(path + " shows no hint while empty");
                if (!LabelBesides(field.transform, -1f)) faults.Add(path + " has no caption at its left");
            }
        }

        /// A label beside the part in its panel, on its row, wholly at its
        /// left (side below 0) or right, that says something.
        static bool LabelBesides(Transform part, float side)
        {
            Transform panel = part.parent;
            Bounds own = KitTools.GetRelativeWidgetBounds(panel, part);
            foreach (TextLabelWidget l in panel.gameObject.GetComponentsInTree<TextLabelWidget>())
            {
                if (l.transform.parent != panel || l.transform == part || l.Text.Trim().Length == 0) continue;
                Bounds b = KitTools.GetRelativeWidgetBounds(panel, l.transform);
                if (Mathf.Abs(b.center.y - own.center.y) > 5f) continue;
                if (side < 0f ? b.max.x <= own.min.x : b.min.x >= own.max.x) return true;
            }
            return false;
        }

        /// The message panel is modal: under a notice a click on a screen's
        /// button beside it reaches the panel's box, not the button.
        [Test]
        public void UnderANoticeAClickBesideItReachesNothing()
        {
            EnterLobby();
            ScreenBase.SetScreenVisible(ItemBuyScreen.ScreenName, true);
            BehaviourHost.RunFrames(2, 0.02f);
            ScreenBase buy = ScreenBase.Find(ItemBuyScreen.ScreenName);
            GameObject close = buy.transform.Find("Close").gameObject;
            try
            {
                PanelSwitcher.ShowNotice("购买成功", null);
                BehaviourHost.RunFrames(1, 0.02f);
                Camera camera = UICamera.HandlerCamera();
                Vector3 at = camera.WorldToScreenPoint(close.collider.bounds.center);
                RaycastHit hit;
                Assert.IsTrue(UICamera.Raycast(at, out hit), "the ray at 关闭 finds a box");
                Assert.AreEqual("Message Blocker", hit.collider.gameObject.name, "the ray at 关闭 under the notice");
                WidgetHost.Touch(0, 0, at.x, at.y);
                EventScene.Step();
                WidgetHost.Touch(0, 3, at.x, at.y);
                EventScene.Step();
                BehaviourHost.RunFrames(30, 0.02f);
                Assert.IsTrue(buy.isShown, "Item Buy stays under the notice");
                Assert.IsTrue(PanelSwitcher.IsShown, "and so does the notice");
                ClickThroughCamera(GameObject.Find("Message Ok"), "the notice's 确定");
                Assert.IsFalse(PanelSwitcher.IsShown, "its button closes the notice");
                ClickThroughCamera(close, "关闭 once the notice is gone");
                BehaviourHost.RunFrames(30, 0.02f);
                Assert.IsFalse(buy.isShown, "then 关闭 closes Item Buy");
            }
            finally
            {
                PanelSwitcher.Hide();
                buy.ApplyVisibility(false, false);
            }
        }

        /// Once open, the safe box's tabs are one radio group: a click on a tab
        /// shows its panel and unticks the tab that was ticked.
        [Test]
        public void TheSafeBoxTabsSwitchItsPanelsOnceItIsOpen()
        {
            EnterLobby();
            ScreenBase.SetScreenVisible("Safe Box", true);
            BehaviourHost.RunFrames(2, 0.02f);
            ScreenBase safe = ScreenBase.Find("Safe Box");
            try
            {
                SafeBoxScreen.PasswordDigest = new string('a', 32);
                SafeBoxScreen.Unlocked();
                BehaviourHost.RunFrames(2, 0.02f);
                Assert.IsTrue(SafeBoxScreen.panelTab2.activeSelf, "the deposit panel after opening");
                CheckMarkToggle deposit = safe.transform.Find(SafeBoxScreen.TabPrefix + 2).GetComponent<CheckMarkToggle>();
                Assert.IsTrue(deposit.IsChecked());
                ClickThroughCamera(safe.transform.Find(SafeBoxScreen.TabPrefix + 3).gameObject, "the withdraw tab");
                Assert.IsTrue(SafeBoxScreen.panelTab3.activeSelf, "the withdraw tab shows its panel");
                Assert.IsFalse(SafeBoxScreen.panelTab2.activeSelf, "alone");
                Assert.IsFalse(deposit.IsChecked(), "and unticks the deposit tab");
                ClickThroughCamera(safe.transform.Find(SafeBoxScreen.TabPrefix + 1).gameObject, "the password tab");
                Assert.IsTrue(SafeBoxScreen.panelTab1.activeSelf, "the password tab shows its panel");
            }
            finally
            {
                safe.ApplyVisibility(false, false);
            }
        }

        /// The sound settings change by the player's clicks: a channel's off
        /// mark switches it, a click on its slider sets its volume there.
        [Test]
        public void TheSoundSettingsChangeByClicksOnTheirSwitchesAndSliders()
        {
            EnterLobby();
            SoundSettingsScreen.ResetSettings();
            ScreenBase.SetScreenVisible(SoundSettingsScreen.ScreenName, true);
            BehaviourHost.RunFrames(2, 0.02f);
            var screen = (SoundSettingsScreen)ScreenBase.Find(SoundSettingsScreen.ScreenName);
            var relayed = new List<string>();
            Action<int, bool, float> heard = (channel, on, volume) => relayed.Add(channel + (on ? " on " : " off ") + volume);
            MessageLogic.OnRelayC += heard;
            try
            {
                ClickThroughCamera(screen.transform.Find(SoundSettingsScreen.OffMarkPrefix + 2).gameObject, "sound 2's switch");
                Assert.IsFalse(SoundSettingsScreen.Channel2On, "a click on the switch turns sound 2 off");
                ClickThroughCamera(screen.transform.Find(SoundSettingsScreen.OffMarkPrefix + 2).gameObject, "sound 2's switch again");
                Assert.IsTrue(SoundSettingsScreen.Channel2On, "and on again");
                ClickThroughCamera(screen.channel1Slider.gameObject, "sound 1's slider");
                Assert.IsTrue(Mathf.Abs(SoundSettingsScreen.Channel1Volume - 0.5f) < 0.05f,
                              "a click in the slider's middle: half the volume, not " + SoundSettingsScreen.Channel1Volume);
                Assert.AreEqual("2 off 1,2 on 1,1 on " + SoundSettingsScreen.Channel1Volume, string.Join(",", relayed.ToArray()),
                                "every change reaches the sound manager's relay");
            }
            finally
            {
                MessageLogic.OnRelayC -= heard;
                SoundSettingsScreen.ResetSettings();
            }
        }

        /// The shop and the catalogue close from the top right corner, where
        /// every other lobby screen has its 关闭.
        [Test]
        public void TheShopAndTheCatalogueCloseFromTheirOwnCloseButtons()
        {
            EnterLobby();
            foreach (string name in new[] { ShopScreen.ScreenName, CatalogScreen.ScreenName })
            {
                ScreenBase.SetScreenVisible(name, true);
                BehaviourHost.RunFrames(2, 0.02f);
                ScreenBase screen = ScreenBase.Find(name);
                Assert.IsTrue(screen.isShown, name);
                Transform close = screen.transform.Find("Close");
                Assert.AreEqual(new Vector3(380f, 230f, 0f), close.localPosition, name + "'s 关闭 in the corner");
                ClickThroughCamera(close.gameObject, name + "'s 关闭");
                Assert.IsFalse(screen.isShown, name + "'s 关闭 closes it");
                Assert.IsTrue(ScreenBase.Find(HallController.HallScreenName).isShown, "back to the hall");
            }
        }

        /// The hall's strips, which stay up beside the lobby's screens.
        static readonly string[] Strips = { "Chat", "Chat Log", "Marquee", "Match Ticker", "State Ticker", "Play Reward" };

        /// A widget's extent in world space: x from, x to, y from, y to.
        static float[] Area(UIWidget w)
        {
            Vector3 c = w.transform.position;
            Vector3 size = w.transform.lossyScale;
            return new[] { c.x - size.x * 0.5f, c.x + size.x * 0.5f, c.y - size.y * 0.5f, c.y + size.y * 0.5f };
        }

        static string Text(float[] a) { return "(" + a[0] + ".." + a[1] + ", " + a[2] + ".." + a[3] + ")"; }

        [Test]
        public void TheOpenChatLogStaysInsideTheHallAndCoversNoneOfItsButtons()
        {
            ScreenBase log = EnterLobbyWithChatLog();
            Assert.IsNotNull(log);
            var named = new Dictionary<string, UIWidget>();
            foreach (UIWidget w in AllInLevel<UIWidget>()) named[w.name] = w;
            float[] back = Area(named["Chat Log Back"]);
            float[] hall = Area(named["Hall Background"]);
            Assert.IsTrue(back[0] >= hall[0] && back[1] <= hall[1] && back[2] >= hall[2] && back[3] <= hall[3],
                          "the log " + Text(back) + " inside the hall " + Text(hall));
            foreach (string button in new[] { "Hall Rooms Back", "Hall Matches Back", "Chat Input Button Back", "Chat Log Toggle Back" })
            {
                float[] b = Area(named[button]);
                bool overlaps = back[0] < b[1] && b[0] < back[1] && back[2] < b[3] && b[2] < back[3];
                Assert.IsFalse(overlaps, "the log " + Text(back) + " covers " + button + " " + Text(b));
            }
        }

        [Test]
        public void TheMatchDetailGivesItsPrizeTableRoomForFourPlacesAndItsEnd()
        {
            // Four places and the break after the last make five lines of
            // the prize label's size, hanging from the label's point when it
            // is pinned at its top, centred on it otherwise.
            var labels = new Dictionary<string, TextLabelWidget>();
            foreach (TextLabelWidget w in AllInLevel<TextLabelWidget>())
                if (w.transform.parent != null && w.transform.parent.name == "Match Detail") labels[w.name] = w;
            TextLabelWidget prize = labels["Prize"];
            float height = 5 * prize.transform.localScale.y;
            float y = prize.transform.localPosition.y;
            bool pinnedAtTop = prize.pivot == WidgetPivot.TopLeft || prize.pivot == WidgetPivot.Top
                               || prize.pivot == WidgetPivot.TopRight;
            float top = pinnedAtTop ? y : y + height * 0.5f;
            float bottom = top - height;
            foreach (string other in new[] { "Players", "Start" })
            {
                TextLabelWidget w = labels[other];
                float half = w.transform.localScale.y * 0.5f;
                float at = w.transform.localPosition.y;
                Assert.IsTrue(at - half >= top || at + half <= bottom,
                              other + " at " + at + " reaches into the prize table from " + top + " to " + bottom);
            }
        }

        // The match's badge in the detail panel stands clear of the list's
        // 关闭, its tabs and its sign-up button: it covered 关闭's lower
        // left corner.
        [Test]
        public void TheMatchDetailsBadgeCoversNoButtonOfTheMatchList()
        {
            SpriteWidget icon = null;
            var buttons = new List<SpriteWidget>();
            foreach (SpriteWidget w in AllInLevel<SpriteWidget>())
            {
                string path = PathOf(w.transform);
                if (!path.Contains("/Match List/")) continue;
                if (w.transform.parent.name == "Match Detail" && w.name == "Icon") icon = w;
                else if (w.name == "Close" || w.name.StartsWith("Tab ") || w.name == "Sign Up") buttons.Add(w);
            }
            Assert.IsNotNull(icon, "the detail panel's badge");
            Assert.IsTrue(buttons.Count >= 7, "关闭, the tabs and the sign-up button: " + buttons.Count);
            float[] badge = Area(icon);
            foreach (SpriteWidget b in buttons)
            {
                float[] a = Area(b);
                bool overlaps = badge[0] < a[1] && a[0] < badge[1] && badge[2] < a[3] && a[2] < badge[3];
                Assert.IsFalse(overlaps, "the badge " + Text(badge) + " covers " + PathOf(b.transform) + " " + Text(a));
            }
        }

        [Test]
        public void ThePopupsButtonsAreDrawnOverTheirBackgrounds()
        {
            // popup, its background, its button
            string[][] cases =
            {
                new[] { "Daily Reward", "Daily Background", "Ok Button" },
                new[] { "Table Reward", "Table Reward Background", "Ok Button" },
                new[] { "Award Notice", "Award Background", "Close Button" },
                new[] { "Message Panel", "Message Background", "Message Ok" },
            };
            List<UIWidget> widgets = AllInLevel<UIWidget>();
            foreach (string[] c in cases)
            {
                UIWidget background = null;
                var button = new List<UIWidget>();
                foreach (UIWidget w in widgets)
                {
                    if (w.name == c[1] && w.transform.parent != null && w.transform.parent.name == c[0]) background = w;
                    Transform up = w.transform.parent;
                    if (up != null && up.name == c[2] && up.parent != null && up.parent.name == c[0]) button.Add(w);
                }
                Assert.IsNotNull(background, c[1]);
                Assert.AreEqual(2, button.Count, c[0] + "'s " + c[2] + ": its back and its caption");
                foreach (UIWidget w in button)
                    Assert.IsTrue(w.GetDepth() > background.GetDepth(),
                                  PathOf(w.transform) + " (depth " + w.GetDepth() + ") lies under " + c[1] + " (depth " + background.GetDepth() + ")");
            }
        }

        /// The lobby's screens that cover the hall (a backdrop of the hall's size).
        List<ScreenBase> FullWindowScreens(List<UIWidget> widgets)
        {
            var covering = new List<ScreenBase>();
            foreach (ScreenBase screen in AllInLevel<ScreenBase>())
            {
                if (screen.name == HallController.HallScreenName) continue;
                foreach (UIWidget w in widgets)
                {
                    Vector3 size = w.transform.lossyScale;
                    if (w.transform.IsChildOf(screen.transform) && size.x >= 900f && size.y >= 560f)
                    {
                        covering.Add(screen);
                        break;
                    }
                }
            }
            Assert.IsTrue(covering.Count >= 10, "the lobby's full-window screens: " + covering.Count);
            return covering;
        }

        [Test]
        public void EveryFullWindowScreenIsDrawnInFrontOfTheHallsStrips()
        {
            // The interface camera (looking along +z) draws the panels' batches
            // far to near: a screen covers a strip only when all of it lies
            // nearer than all of the strip.
            List<UIWidget> widgets = AllInLevel<UIWidget>();
            List<ScreenBase> covering = FullWindowScreens(widgets);
            var strips = new List<Transform>();
            foreach (Transform t in AllInLevel<Transform>())
                if (Array.IndexOf(Strips, t.name) >= 0 && t.parent != null && t.parent.name == "Interface Root") strips.Add(t);
            Assert.AreEqual(Strips.Length, strips.Count, "the hall's strips");
            var faults = new List<string>();
            foreach (Transform strip in strips)
            {
                string name = strip.name;
                float stripNearest = float.MaxValue;
                foreach (UIWidget w in widgets)
                    if (w.transform.IsChildOf(strip)) stripNearest = Mathf.Min(stripNearest, w.transform.position.z);
                Assert.IsTrue(stripNearest < float.MaxValue, name + " has widgets");
                foreach (ScreenBase screen in covering)
                {
                    float screenFarthest = float.MinValue;
                    foreach (UIWidget w in widgets)
                        if (w.transform.IsChildOf(screen.transform))
                            screenFarthest = Mathf.Max(screenFarthest, w.transform.position.z);
                    if (screenFarthest >= stripNearest)
                        faults.Add(name + " (z " + stripNearest + ") is drawn over " + screen.name + " (z " + screenFarthest + ")");
                }
            }
            Assert.AreEqual(0, faults.Count, string.Join("\n", faults.ToArray()));
            // In front of the hall itself, though.
            float hallNearest = float.MaxValue;
            foreach (UIWidget w in widgets)
                if (w.transform.IsChildOf(ScreenBase.Find(HallController.HallScreenName).transform))
                    hallNearest = Mathf.Min(hallNearest, w.transform.position.z);
            foreach (Transform strip in strips)
                foreach (UIWidget w in widgets)
                    if (w.transform.IsChildOf(strip))
                        Assert.IsTrue(w.transform.position.z < hallNearest, PathOf(w.transform) + " lies behind the hall");
        }

        // A reward's summary rises over the hall for a second after its popup
        // has gone; a screen opened meanwhile covers it as it covers the
        // hall's strips. Its labels were drawn by a panel made for them at the
        // interface's root, at the screens' own depth, so the text crossed
        // the room list and the profile.
        [Test]
        public void AFloatingTextRisesBetweenTheHallAndTheScreensOverIt()
        {
            List<UIWidget> widgets = AllInLevel<UIWidget>();
            List<ScreenBase> covering = FullWindowScreens(widgets);
            ScreenBase.SetScreenVisible(HallController.RoomListName, true);
            GameObject flying = FloatingText.Show("签到奖励 15金币", Color.white, Color.white);
            Assert.IsNotNull(flying, "the hall's floating text");
            BehaviourHost.RunFrames(10, 0.02f);
            Assert.IsTrue(flying != null && flying.activeInHierarchy, "still in flight");
            WidgetPanel panel = WidgetPanel.FindFor(flying.transform, false);
            Assert.IsNotNull(panel, "a panel draws the flying text");
            // The panel's batches stand at the panel's place.
            float at = panel.transform.position.z;
            Assert.IsTrue(flying.transform.position.z >= at - 0.5f, "the text lies in its panel's depth");
            var faults = new List<string>();
            foreach (ScreenBase screen in covering)
            {
                WidgetPanel own = WidgetPanel.FindFor(screen.transform, false);
                float farthest = float.MinValue;
                foreach (UIWidget w in widgets)
                    if (w.transform.IsChildOf(screen.transform)) farthest = Mathf.Max(farthest, w.transform.position.z);
                if (own == panel || farthest >= at || (own != null && own.transform.position.z >= at))
                    faults.Add("the floating text (z " + at + ") is drawn over " + screen.name + " (z " + farthest + ")");
            }
            Assert.AreEqual(0, faults.Count, string.Join("\n", faults.ToArray()));
            WidgetPanel hall = WidgetPanel.FindFor(ScreenBase.Find(HallController.HallScreenName).transform, false);
            Assert.IsTrue(hall != panel && hall.transform.position.z > at, "the floating text lies in front of the hall");
        }

        // On the device a password field left by a click elsewhere puts its
        // keyboard away, which completes the edit. The safe took that for a
        // try: a short entry answered "密码错误，请重新输入。" (still there when
        // the safe opened next), and a whole one was sent, again with 确定.
        [Test]
        public void LeavingTheSafeBoxPasswordFieldIsNoTry()
        {
            TavroTestServer.ScriptedServer server = hub.ConnectRecorder();
            EnterLobby();
            Func<int> sent = () => LobbyFixture.RequestsOf(server, 2, 31).Count;
            try
            {
                ScreenBase.SetScreenVisible("Safe Box", true);
                BehaviourHost.RunFrames(2, 0.02f);
                TextInputField field = SafeUnlockPanel.passwordInput;
                Assert.IsTrue(field != null && field.gameObject.activeInHierarchy, "the safe box asks for its password");
                SafeUnlockPanel unlock = field.transform.parent.GetComponent<SafeUnlockPanel>();
                Transform box = ScreenBase.Find("Safe Box").transform;
                // (what is typed, where the next click goes, whether that click tries the entry, the requests then)
                var cases = new[]
                {
                    new { typed = "abc", to = "Safe Background", tries = false, requests = 0 },
                    new { typed = "123456", to = "Safe Background", tries = false, requests = 0 },
                    new { typed = "abc", to = "Close Button", tries = false, requests = 0 },
                    new { typed = "abc", to = "Unlock Panel/Submit Button", tries = true, requests = 0 },
                    new { typed = "123456", to = "Unlock Panel/Submit Button", tries = true, requests = 1 },
                };
                foreach (var c in cases)
                {
                    string what = "\"" + c.typed + "\" then " + c.to;
                    ScreenBase.SetScreenVisible("Safe Box", true);
                    BehaviourHost.RunFrames(2, 0.02f);
                    Assert.IsFalse(unlock.errorLabel.enabled, what + ": the safe opens without a verdict");
                    field.SetText("");
                    ClickThroughCamera(field.gameObject, "the password field");
                    Assert.IsTrue(TouchScreenKeyboard.visible, what + ": the keyboard opens");
                    CoreApiHost.TypeText(c.typed);
                    BehaviourHost.RunFrames(2, 0.02f);
                    int before = sent();
                    ClickThroughCamera(box.Find(c.to).gameObject, c.to);
                    hub.RunFor(200);
                    Assert.AreEqual(c.requests, sent() - before, what + ": the unlock requests");
                    Assert.AreEqual(c.tries && c.requests == 0, unlock.errorLabel.enabled, what + ": the wrong-password line");
                    ScreenBase.SetScreenVisible("Safe Box", false);
                    BehaviourHost.RunFrames(2, 0.02f);
                }
            }
            finally
            {
                CloseKeyboard();
            }
        }

        // 领奖 lights at thirty minutes of presence: the button itself shows
        // it, not its caption alone (the panel's ready effect was missing).
        [Test]
        public void ThePlayRewardButtonLooksReadyAtThirtyMinutes()
        {
            PlayRewardScreen panel = null;
            foreach (PlayRewardScreen p in AllInLevel<PlayRewardScreen>()) panel = p;
            Assert.IsNotNull(panel, "the hall's play reward panel");
            ScreenBase.SetScreenVisible(PlayRewardScreen.ScreenName, true);
            BehaviourHost.RunFrames(2, 0.02f);
            Assert.IsNotNull(panel.readyEffect, "the reward button carries its ready effect");
            Assert.IsFalse(panel.readyEffect.enabled, "idle before the thirty minutes");
            Transform button = panel.rewardButton.transform;
            Transform back = button.Find("Reward Button Back");
            Assert.IsNotNull(back, "the button's box");
            ClockHost.Hold();
            try
            {
                var idle = new List<Vector3>();
                for (int i = 0; i < 20; i++)
                {
                    ClockHost.Advance(0.05);
                    BehaviourHost.RunFrames(1, 0.02f);
                    idle.Add(back.lossyScale);
                }
                while (panel.seconds < PlayRewardScreen.PresenceSeconds) panel.Tick();
                Assert.IsTrue(panel.rewardButton.IsEnabled && panel.readyEffect.enabled, "ready at thirty minutes");
                bool differs = true;
                var seen = new HashSet<string>();
                for (int i = 0; i < 40; i++)
                {
                    ClockHost.Advance(0.05);
                    BehaviourHost.RunFrames(1, 0.02f);
                    Vector3 now = back.lossyScale;
                    seen.Add(now.ToString());
                    if (now == idle[0]) differs = false;
                }
                Assert.IsTrue(idle.TrueForAll(v => v == idle[0]), "the idle button stands still");
                Assert.IsTrue(differs, "the lit button never looks as the idle one (" + idle[0] + ")");
                Assert.IsTrue(seen.Count > 5, "and it moves: " + string.Join(" ", new List<string>(seen).ToArray()));
            }
            finally
            {
                ClockHost.Release();
            }
        }

        [Test]
        public void AClickWhereAScreenCoversTheChatsButtonsDoesNotReachThem()
        {
            ScreenBase log = EnterLobbyWithChatLog();
            Camera camera = UICamera.HandlerCamera();
            foreach (string name in new[] { HallController.RoomListName, "Sound Settings", "Profile", "Shop" })
            {
                ScreenBase.SetScreenVisible(name, true);
                BehaviourHost.RunFrames(2, 0.02f);
                ScreenBase screen = ScreenBase.Find(name);
                Assert.IsTrue(screen.isShown, name + " is open");
                foreach (string button in new[] { ChatLogScreen.InputButtonName, ChatLogScreen.ToggleButtonName })
                {
                    Transform chat = log.transform.Find(button);
                    Vector3 at = camera.WorldToScreenPoint(chat.collider.bounds.center);
                    RaycastHit hit;
                    if (UICamera.Raycast(at, out hit))
                        Assert.IsFalse(hit.collider.transform.IsChildOf(log.transform),
                                       "a click on " + name + " reaches the chat's " + button);
                }
                ScreenBase.SetScreenVisible(name, false);
            }
        }

        [Test]
        public void ASettlementWithoutATableShowsTheStateTickerInTheHallUntilThePlaceIsLeft()
        {
            EnterLobby();
            new GameObject("Table Level Switch").AddComponent<TableLevelSwitch>();
            hub.ConnectRecorder();
            BehaviourHost.RunFrames(2, 0.02f);
            var ticker = (StateTicker)ScreenBase.Find("State Ticker");
            Assert.IsNotNull(ticker, "the hall's state ticker");
            Assert.IsFalse(ticker.Shown);
            // Placed at the final place of a match, table 0, with the prize and the score.
            string log = HubFixture.Log(() =>
            {
                hub.Deliver(3, 1, new TavroTestServer.BodyWriter().U8(1).U8(6).U8(2).I32(0).I32(5000).I32(2970));
                BehaviourHost.RunFrames(2, 0.02f);
            });
            Assert.IsTrue(ticker.Shown && ticker.gameObject.active, "the ticker shows");
            Assert.AreEqual("比赛奖励5000金币已到账", ticker.tickerLabel.Text);
            Assert.IsFalse(log.Contains("loading level"), "no table to load: " + log);
            Assert.IsTrue(ScreenBase.Find(HallController.HallScreenName).isShown, "the hall stays");
            hub.RunSeconds(5f);
            Assert.AreEqual(TextTable.Field(36) + StateTicker.Separator + "2970", ticker.tickerLabel.Text);
            // Back without a place and with no value: the ticker goes at its next turn.
            hub.Deliver(TavroTestServer.HallSession.WaitingForMatch());
            Assert.IsTrue(ticker.Shown, "until its turn");
            hub.RunSeconds(5f);
            Assert.IsFalse(ticker.Shown || ticker.gameObject.active, "put away");
        }

        [Test]
        public void ATableLevelThatCannotBeLoadedIsToldTheSeatIsLeftAndTheHallStays()
        {
            EnterLobby();
            // A level the engine refuses, as it refuses one whose files are
            // damaged: the hall is not replaced.
            TableLevelSwitch tableSwitch = new GameObject("Table Level Switch").AddComponent<TableLevelSwitch>();
            tableSwitch.tableLevel = "Damaged Table Under Test";
            TavroTestServer.ScriptedServer server = hub.ConnectRecorder();
            BehaviourHost.RunFrames(2, 0.02f);
            string log = HubFixture.Log(() =>
            {
                // Seated at table 7.
                hub.Deliver(3, 1, new TavroTestServer.BodyWriter().U8(1).U8(1).U8(2).I32(7).I32(1).I32(12));
                BehaviourHost.RunFrames(TableLevelSwitch.TableLoadFrames + 2, 0.02f);
            });
            Assert.IsTrue(PanelSwitcher.IsShown, "the player is told: " + log);
            Assert.AreEqual(TextTable.Texts.tableLevelFailed, PanelSwitcher.Text);
            TavroTestServer.WirePacket leave = HubFixture.WaitForRequest(server, 0);
            Assert.AreEqual("3/1", leave.Command + "/" + leave.SubCommand, HubFixture.Requests(server));
            TavroTestServer.BodyReader r = leave.Reader();
            Assert.AreEqual("2 7", r.U8() + " " + r.I32(), "the seat at table 7 is left");
            Assert.IsTrue(ScreenBase.Find(HallController.HallScreenName) != null, "the hall is still there");
            Assert.IsTrue(log.Contains("could not be loaded"), log);
            // The server's answer to the leave takes the player off the table;
            // a later seat tries the table level again.
            hub.Deliver(3, 1, new TavroTestServer.BodyWriter().U8(1).U8(2).U8(0).I32(0).I32(0).I32(0));
            PanelSwitcher.Hide();
            hub.Deliver(3, 1, new TavroTestServer.BodyWriter().U8(1).U8(1).U8(2).I32(8).I32(1).I32(12));
            BehaviourHost.RunFrames(TableLevelSwitch.TableLoadFrames + 2, 0.02f);
            Assert.IsTrue(PanelSwitcher.IsShown, "told again");
            HubFixture.WaitForRequest(server, 1);
        }

        [Test]
        public void TheChatLogOpensFromItsButtonWithItsBackAndLinesDrawn()
        {
            ScreenBase log = EnterLobbyWithChatLog();
            ChatLogScreen.logList.AddLine("【甲】说：你好");
            ClickThroughCamera(log.transform.Find(ChatLogScreen.ToggleButtonName).gameObject, "记录");
            WidgetPanel panel = ChatLogScreen.logPanel;
            Assert.IsTrue(panel.gameObject.active && panel.enabled, "记录 opens the log");
            Assert.AreEqual(2, panel.DrawCalls.Count, "the log's back and its lines");
            foreach (DrawCallBuilder d in panel.DrawCalls) Assert.IsTrue(d.Mesh.vertexCount > 0, "each batch has quads");
            ClickThroughCamera(log.transform.Find(ChatLogScreen.ToggleButtonName).gameObject, "记录 again");
            Assert.IsFalse(panel.gameObject.active, "记录 closes the log again");
        }

        // Lines that come in while the log is open show beside the earlier
        // ones, broken at the log's width: the list's box was fitted to its
        // empty label, which made the log one line of one character.
        [Test]
        public void TheOpenLogShowsTheLinesThatComeInBrokenAtItsWidth()
        {
            ScreenBase log = EnterLobbyWithChatLog();
            ChatLogScreen.ForgetSession();
            ChatLogScreen.AppendChat(3, 1, 255, 0, "【甲】说：一");
            ClickThroughCamera(log.transform.Find(ChatLogScreen.ToggleButtonName).gameObject, "记录");
            BehaviourHost.RunFrames(2, 0.02f);
            ChatLogScreen.AppendChat(3, 1, 255, 0, "【乙】说：二");
            string longLine = "【丙】说：" + new string('长', 40);
            ChatLogScreen.AppendChat(3, 1, 255, 0, longLine);
            BehaviourHost.RunFrames(2, 0.02f);
            ScrollingTextList list = ChatLogScreen.logList;
            string[] shown = list.textLabel.text.Split('\n');
            Assert.AreEqual("【甲】说：一", shown[0], "the first line: " + list.textLabel.text);
            Assert.AreEqual("【乙】说：二", shown[1], "a line that came in while the log was open");
            Assert.IsTrue(shown.Length >= 4, "the long line is broken in lines: " + list.textLabel.text);
            Assert.AreEqual(longLine, string.Join("", shown, 2, shown.Length - 2), "the long line, whole");
            float unit = list.textLabel.CachedTransform().localScale.x;
            for (int i = 2; i < shown.Length; i++)
                Assert.AreEqual(shown[i], list.textLabel.Font.BreakIntoLines(shown[i], list.maxWidth / unit, true, true),
                                "line " + i + " fits the log's width " + list.maxWidth);
            Assert.IsTrue(list.maxWidth >= 300f, "the log's width is its panel's: " + list.maxWidth);
        }

        [Test]
        public void AClickOnTheMatchesButtonOpensTheMatchListThatClosesBackToTheHall()
        {
            NetDataCache.listsLoaded = true;
            NetDataCache.matchesKind2.Add(new GameMatchInfo());
            MessageLogic.Phase = 3;
            ScreenBase.SetScreenVisible(HallController.HallScreenName, true);
            PanelSwitcher.Hide();
            BehaviourHost.RunFrames(1, 0.02f);
            Transform button = ScreenBase.Find(HallController.HallScreenName).transform.Find("Hall Matches Button");
            Assert.IsNotNull(button, "the hall's matches button");
            Camera camera = UICamera.HandlerCamera();
            Assert.IsNotNull(camera, "the level's interface camera handles input");
            Vector3 at = camera.WorldToScreenPoint(button.collider.bounds.center);
            RaycastHit hit;
            Assert.IsTrue(UICamera.Raycast(at, out hit) && hit.collider.gameObject == button.gameObject,
                          "the ray at the button finds it");
            string log = HubFixture.Log(() =>
            {
                WidgetHost.Touch(0, 0, at.x, at.y);
                EventScene.Step();
                WidgetHost.Touch(0, 3, at.x, at.y);
                EventScene.Step();
            });
            ScreenBase list = ScreenBase.Find(HallController.MatchListName);
            Assert.IsTrue(list.isShown, "the match list is shown: " + log);
            Assert.IsFalse(ScreenBase.Find(HallController.HallScreenName).isShown, "in place of the hall");
            ScreenBase.SetScreenVisible(HallController.MatchListName, false);
            BehaviourHost.RunFrames(1, 0.02f);
            Assert.IsTrue(ScreenBase.Find(HallController.HallScreenName).isShown, "closed back to the hall");
        }
    }
}
