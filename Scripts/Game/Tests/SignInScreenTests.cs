using System;
using System.Collections.Generic;
using System.IO;
using TavroEngine;
using TavroTest;
using TavroTestServer;
using Assert = TavroTest.Assert;

namespace TavroGameTests
{
    /// The sign-in screen against the loopback login and game servers and
    /// the loopback web services: its checks, the hub's results, the saved
    /// and the guest sign-in.
    [TestGroup("ScreenSignIn")]
    public class SignInScreenTests
    {
        HubFixture hub;
        SignInFixture f;
        WebServices web;
        SignInScreen screen;
        GameObject root;

        [SetUp]
        public void SetUp()
        {
            hub = new HubFixture();
            f = new SignInFixture();
            web = new WebServices();
            GameConfigTable.AccountRequestAddress = web.Address(WebServices.AccountPath);
            GameConfigTable.GuestAccountAddress = web.Address(WebServices.GuestPath);
            root = f.Root("Sign In");
            f.Input(root, SignInScreen.AccountInputName);
            f.Input(root, SignInScreen.PasswordInputName);
            f.Label(root, SignInScreen.StatusLabelName);
            GameObject toggle = f.Child(root, SignInScreen.PasswordToggleName);
            toggle.AddComponent<CheckMarkToggle>();
            foreach (string name in new[] { SignInScreen.CloseButtonName, SignInScreen.SignInButtonName,
                                            SignInScreen.RegisterButtonName, SignInScreen.QuickButtonName,
                                            SignInScreen.WebButtonName, SignInScreen.HelpButtonName })
                f.Child(root, name);
        }

        [TearDown]
        public void TearDown()
        {
            f.Dispose();
            web.Dispose();
            hub.Dispose();
        }

        /// Opens the screen; with nothing saved its start fetches a guest
        /// (answered with nothing here), which is waited for so that it
        /// cannot take an answer a test scripts afterwards.
        void Open(bool startFetch = true)
        {
            screen = root.AddComponent<SignInScreen>();
            hub.Frames(1);
            if (!startFetch) return;
            hub.RunUntil(() => web.ReceivedAt(WebServices.GuestPath).Count == 1, "the start-up guest request");
            hub.RunFor(200);
        }

        SignInServers Servers(Action<SignInServers> setUp = null)
        {
            SignInServers servers = hub.Own(new SignInServers());
            if (setUp != null) setUp(servers);
            servers.Start();
            ConnectionSettings.LoginPort = servers.LoginPort;
            return servers;
        }

        static string Status() { return SignInFixture.Text(SignInScreen.statusLabel); }

        void Type(string account, string password)
        {
            SignInScreen.accountInput.SetText(account);
            SignInScreen.passwordInput.SetText(password);
        }

        [Test]
        public void TheInputsAreCheckedInOrderBeforeAnySignIn()
        {
            Open();
            TextRecord t = TextTable.Texts;
            object[,] cases =
            {
                { "   ", "123456", t.signInEmptyAccount }, { "", "", t.signInEmptyAccount },
                { "player", "", t.signInEmptyPassword }, { "ab", "", t.signInEmptyPassword },
                { "ab", "123456", t.signInBadAccount }, { "a b c", "123456", t.signInBadAccount },
                { "player", "12345", t.signInBadPassword }, { "player", new string('x', 31), t.signInBadPassword },
            };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                Type((string)cases[i, 0], (string)cases[i, 1]);
                SignInFixture.Click(root.transform.Find(SignInScreen.SignInButtonName).gameObject);
                Assert.AreEqual((string)cases[i, 2], Status(), "'" + cases[i, 0] + "' / '" + cases[i, 1] + "'");
                Assert.AreEqual(0, MessageLogic.Phase, "no sign-in for case " + i);
            }
        }

        [Test]
        public void AnAccountInCapitalsSignsInLowerCasedWithThePasswordAsTyped()
        {
            SignInServers servers = Servers();
            Open();
            Type("  PLAYER ", " pass word ");
            SignInFixture.Click(root.transform.Find(SignInScreen.SignInButtonName).gameObject);
            Assert.AreEqual(TextTable.Texts.signInProgress, Status());
            Assert.IsTrue(BusySpinner.spinning || BusySpinner.instance == null);
            hub.RunUntil(() => MessageLogic.Phase == 3, "the game server's yes");
            BodyReader r = servers.LoginServer.Received[0].Reader();
            Assert.AreEqual("player", r.Text(32));
            Assert.AreEqual(ServerDigest.Salted(" pass word "), r.Text(32), "the password with its edge spaces");
            Assert.AreEqual("", Status(), "answer 2/1 empties the status");
        }

        [Test]
        public void ASignInWhoseServerClosesStopsTheSpinnerSaysWhyAndMayBeTriedAgain()
        {
            SignInServers servers = Servers(s => s.LoginScript = new ServerScript().Expect(1, 1).Close());
            Open();
            Type("player", "123456");
            SignInFixture.Click(root.transform.Find(SignInScreen.SignInButtonName).gameObject);
            Assert.AreEqual(TextTable.Texts.signInProgress, Status());
            hub.RunUntil(() => MessageLogic.Phase == 100, "the failed sign-in");
            hub.Frames(2);
            Assert.AreEqual(TextTable.Texts.signInConnectionEnded, Status());
            Assert.IsFalse(BusySpinner.spinning, "the spinner stops");
            int attempts = servers.LoginServer.Received.Count;
            SignInFixture.Click(root.transform.Find(SignInScreen.SignInButtonName).gameObject);
            Assert.AreEqual(TextTable.Texts.signInProgress, Status(), "the button signs in again");
            hub.RunUntil(() => servers.LoginServer.Received.Count > attempts, "the second attempt's request");
        }

        [Test]
        public void TheHubsSignInCodesShowTheirTexts()
        {
            Open();
            Player p = GameState.seats[0];
            SignInScreen.statusLabel.SetText("before");
            MessageLogic.HandleLoginResult(5, p, "");
            Assert.AreEqual(TextTable.Texts.signInFailed, Status(), "code 5");
            SignInScreen.statusLabel.SetText("before");
            MessageLogic.HandleLoginResult(6, p, "");
            Assert.AreEqual(TextTable.Texts.signInFailed, Status(), "code 6");
            // A code the client does not know ends the wait with a general reason.
            foreach (int code in new[] { 9, 0 })
            {
                BusySpinner.Show();
                MessageLogic.HandleLoginResult(code, p, "");
                Assert.AreEqual(TextTable.Texts.signInUnknownAnswer, Status(), "code " + code);
                Assert.IsFalse(BusySpinner.spinning, "code " + code + " stops the spinner");
            }
            foreach (int code in new[] { 7, 100, 4 })
            {
                SignInScreen.statusLabel.SetText("before");
                MessageLogic.HandleLoginResult(code, p, "m");
                Assert.AreEqual("before", Status(), "code " + code);
                PanelSwitcher.CloseDialog();
            }
            MessageLogic.Logout();
            // Code 3 asks once; confirming forces the next sign-in, whose code 3
            // says signed in elsewhere instead of asking again.
            MessageLogic.FollowUpOnCode3 = false;
            MessageLogic.HandleLoginResult(3, p, "");
            Assert.IsTrue(PanelSwitcher.IsShown && PanelSwitcher.IsChoice, "the force question");
            Assert.AreEqual(TextTable.Texts.signInForceQuestion, PanelSwitcher.Text);
            PanelSwitcher.OnCancelClicked(null);
            Assert.IsFalse(MessageLogic.FollowUpOnCode3, "cancel clears the force flag");
            MessageLogic.HandleLoginResult(3, p, "");
            PanelSwitcher.OnConfirmClicked(null);
            Assert.IsTrue(MessageLogic.FollowUpOnCode3, "confirm sets the force flag");
            int shown = PanelSwitcher.ShowCount;
            MessageLogic.HandleLoginResult(3, p, "");
            Assert.AreEqual(TextTable.Texts.signInElsewhere, Status());
            Assert.AreEqual(shown, PanelSwitcher.ShowCount, "no second question");
        }

        [Test]
        public void TheSavedSignInFillsTheInputsFromTheProtectedStoreAndSignsInQuickly()
        {
            SignInServers servers = Servers();
            Player.SaveLoginSlot(GameConfigTable.Config.profileKey, "saved", "hidden-words", 0);
            Open(false);
            string log = HubFixture.Log(() =>
            {
                MessageLogic.LoadSavedLogin();
                hub.Frames(2);
            });
            Assert.AreEqual("saved", SignInScreen.accountInput.inputText);
            Assert.AreEqual(MessageDate.SaltedMd5("hidden-words"), SignInScreen.passwordInput.inputText,
                            "the saved login holds the password's digest");
            Assert.IsFalse(log.Contains("hidden-words"), "the password is never logged");
            Assert.IsFalse(File.ReadAllText(hub.PrefsPath).Contains("hidden-words"), "nor in the saved settings");
            Assert.AreEqual(0, web.Received.Count, "nothing saved: no guest fetch");

            SignInFixture.Click(root.transform.Find(SignInScreen.QuickButtonName).gameObject);
            hub.RunUntil(() => MessageLogic.Phase == 3, "the saved sign-in");
            Assert.AreEqual("saved", servers.LoginServer.Received[0].Reader().Text(32));
        }

        [Test]
        public void TheSavedDigestInThePasswordInputSignsInWithTheButton()
        {
            SignInServers servers = Servers();
            Player.SaveLoginSlot(GameConfigTable.Config.profileKey, "saved", "hidden-words", 0);
            Open(false);
            MessageLogic.LoadSavedLogin();
            hub.Frames(2);
            SignInFixture.Click(root.transform.Find(SignInScreen.SignInButtonName).gameObject);
            hub.RunUntil(() => MessageLogic.Phase == 3, "the sign-in with the saved digest");
            BodyReader r = servers.LoginServer.Received[0].Reader();
            Assert.AreEqual("saved", r.Text(32));
            Assert.AreEqual(MessageDate.SaltedMd5("hidden-words"), r.Text(32), "the digest goes out as it is");
        }

        [Test]
        public void ThePasswordToggleStartsHiddenAndIsSavedOnSignIn()
        {
            Assert.IsFalse(SignInScreen.LoadToggle(7), "a missing setting counts as off: hidden");
            TextLabelWidget shown = f.Label(root.transform.Find(SignInScreen.PasswordInputName).gameObject, "Text");
            Open();
            Assert.IsTrue(screen.hasPasswordToggle);
            Assert.IsFalse(SignInScreen.passwordToggle.IsChecked());
            Assert.IsTrue(SignInScreen.passwordInput.hideInput, "hidden while off");
            SignInScreen.passwordInput.SetText("typed-words");
            Assert.IsTrue(shown.MaskText, "a filled password is masked");
            SignInScreen.passwordToggle.SetChecked(true);
            screen.OnPasswordToggleClicked(null);
            Assert.IsFalse(SignInScreen.passwordInput.hideInput, "shown while on");
            Assert.IsFalse(shown.MaskText, "and drawn in the clear");
            MessageLogic.HandleGameLoginResult(1, GameState.seats[0]);
            Assert.IsTrue(SignInScreen.LoadToggle(GameConfigTable.Config.profileKey), "saved on answer 2/1");
        }

        void Fetch(Action<object, int> completion)
        {
            int before = web.Received.Count;
            screen.StartGuestFetch(completion);
            hub.RunUntil(() => web.Received.Count > before, "the guest request");
            hub.RunFor(300);
        }

        [Test]
        public void OnlyAGuestAnswerOfSixParsingPiecesFillsTheInputs()
        {
            Open();
            web.Standing(WebServices.AccountPath, WebAnswer.Text("0"));
            string[] refused = { "g1|n|1|2|pw1234", "g1|n|1|2|pw1234|0|x", "g1|n|one|2|pw1234|0", "g1|n|1|2|pw1234|zero" };
            foreach (string answer in refused)
            {
                SignInScreen.accountInput.SetText("kept");
                web.Script(WebServices.GuestPath, WebAnswer.Text(answer));
                string log = HubFixture.Log(() => Fetch(screen.FillGuest));
                Assert.AreEqual("kept", SignInScreen.accountInput.inputText, answer);
                Assert.IsTrue(log.Contains("guest answer"), "a log line for " + answer + ": " + log);
                Assert.AreEqual(0, web.ReceivedAt(WebServices.AccountPath).Count, "no account request for " + answer);
            }
            web.Script(WebServices.GuestPath, WebAnswer.Text("guest77|Guest|3|4|pw7777|5"));
            Fetch(screen.FillGuest);
            Assert.AreEqual("guest77|pw7777|5", SignInScreen.accountInput.inputText + "|" +
                                                 SignInScreen.passwordInput.inputText + "|" + screen.guestKind);
            WebServiceRequest request = web.ReceivedAt(WebServices.AccountPath)[0];
            Assert.AreEqual("guest77|Guest|5|4", request.Field("account") + "|" + request.Field("nickname") + "|" +
                                                  request.Field("channel") + "|" + request.Field("sex"));
            Assert.AreEqual("", web.Refusals);
            WebServiceRequest guest = web.ReceivedAt(WebServices.GuestPath)[web.ReceivedAt(WebServices.GuestPath).Count - 1];
            Assert.AreEqual("8|258", guest.Field("platform") + "|" + guest.Field("channel"));
        }

        [Test]
        public void QuickSignInWithoutASavedAccountSignsInAsANewGuest()
        {
            SignInServers servers = Servers();
            Open();
            web.Standing(WebServices.AccountPath, WebAnswer.Text("0"));
            web.Script(WebServices.GuestPath, WebAnswer.Text("guest42|Guest|0|0|pw4242|0"));
            SignInFixture.Click(root.transform.Find(SignInScreen.QuickButtonName).gameObject);
            hub.RunUntil(() => MessageLogic.Phase == 3, "the guest's sign-in", 10000);
            BodyReader r = servers.LoginServer.Received[0].Reader();
            Assert.AreEqual("guest42", r.Text(32));
            Assert.AreEqual(ServerDigest.Salted("pw4242"), r.Text(32));
        }

        [Test]
        public void TheHelpSheetClosesBackToTheSignInAndStaysShutWithoutItsText()
        {
            GameObject group = f.Root("Help Test Group");
            GameObject help = root.transform.Find(SignInScreen.HelpButtonName).gameObject;
            GameObject sheetRoot = f.Root(InfoSheetScreen.ScreenName);
            for (int i = 1; i <= 7; i++) f.Label(sheetRoot, InfoSheetScreen.LabelPrefix + i);
            GameObject close = f.Child(sheetRoot, InfoSheetScreen.CloseName);
            InfoSheetScreen sheet = sheetRoot.AddComponent<InfoSheetScreen>();
            sheet.group = group;
            Open();
            screen.group = group;
            screen.ApplyVisibility(true, true);

            // The test host's resources hold no help text: nothing opens.
            SignInFixture.Click(help);
            Assert.IsFalse(sheet.isShown, "no help without its text");
            Assert.IsTrue(screen.isShown, "the sign-in screen stays");

            InfoSheetRecord record = new InfoSheetRecord { text1 = "游戏说明", text7 = "文明游戏" };
            sheet.Show(record);
            Assert.IsTrue(sheet.isShown);
            Assert.IsFalse(screen.isShown, "the sheet takes the sign-in screen's place in its group");
            Assert.AreEqual("游戏说明|文明游戏", SignInFixture.Text(sheet.labels[0]) + "|" + SignInFixture.Text(sheet.labels[6]));

            SignInFixture.Click(close);
            Assert.IsFalse(sheet.isShown);
            Assert.IsTrue(screen.isShown, "closed back to the sign-in screen, not an empty window");
        }
    }
}
