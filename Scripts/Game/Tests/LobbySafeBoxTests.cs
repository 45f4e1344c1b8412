using System;
using System.Collections.Generic;
using System.IO;
using System.Text;
using TavroEngine;
using TavroTest;
using TavroTestServer;

namespace TavroGameTests
{
    /// The safe box with its four panels, the hub and a recording server:
    /// the requests 2/31 carry digests only.
    [TestGroup("LobbySafeBox")]
    public class LobbySafeBoxTests
    {
        LobbyFixture lobby;
        ScriptedServer server;
        SafeBoxScreen box;
        GameObject root;
        SafeUnlockPanel unlock;
        SafePasswordPanel change;
        SafeDepositPanel deposit;
        SafeWithdrawPanel withdraw;

        [SetUp]
        public void SetUp()
        {
            lobby = new LobbyFixture();
            server = lobby.Hub.ConnectRecorder();
            SafeBoxScreen.PasswordDigest = "";
            SafeBoxScreen.LastWalletAmount = SafeBoxScreen.LastSafeAmount = 0;
            SafeDepositPanel.depositUnit = 1000000;
            root = lobby.Root("Safe Box");
            GameObject u = lobby.Child(root, SafeBoxScreen.UnlockPanelName);
            lobby.Part<TextInputField>(u, SafeUnlockPanel.InputName);
            lobby.Label(u, SafeUnlockPanel.ErrorName);
            lobby.Label(u, SafeUnlockPanel.HintName);
            lobby.Child(u, SafeUnlockPanel.SubmitName);
            unlock = u.AddComponent<SafeUnlockPanel>();
            GameObject c = lobby.Child(root, SafeBoxScreen.Tab1PanelName);
            foreach (string name in new[] { SafePasswordPanel.OldName, SafePasswordPanel.NewName, SafePasswordPanel.ConfirmName })
                lobby.Part<TextInputField>(c, name);
            lobby.Label(c, SafePasswordPanel.MessageName);
            lobby.Child(c, SafePasswordPanel.SubmitName);
            change = c.AddComponent<SafePasswordPanel>();
            deposit = MoneyPanel<SafeDepositPanel>(SafeBoxScreen.Tab2PanelName);
            withdraw = MoneyPanel<SafeWithdrawPanel>(SafeBoxScreen.Tab3PanelName);
            for (int i = 1; i <= 3; i++)
            {
                GameObject tab = lobby.Child(root, SafeBoxScreen.TabPrefix + i);
                lobby.Part<SpriteWidget>(tab, "Check");
                CheckMarkToggle toggle = tab.AddComponent<CheckMarkToggle>();
                toggle.checkMark = tab.transform.Find("Check").GetComponent<UIWidget>();
                toggle.checkedAtStart = false;
            }
            lobby.Child(root, SafeBoxScreen.CloseButtonName);
            box = root.AddComponent<SafeBoxScreen>();
            // Every panel starts once, as the scene's first frame does.
            lobby.Hub.Frames(1);
            box.ApplyVisibility(true, true);
        }

        T MoneyPanel<T>(string name) where T : SafeMoneyPanel
        {
            GameObject p = lobby.Child(root, name);
            foreach (string label in new[] { SafeMoneyPanel.WalletName, SafeMoneyPanel.SafeName, SafeMoneyPanel.MessageName })
                lobby.Label(p, label);
            lobby.Part<TextInputField>(p, SafeMoneyPanel.AmountName);
            lobby.Child(p, SafeMoneyPanel.SubmitName);
            return p.AddComponent<T>();
        }

        [TearDown]
        public void TearDown()
        {
            lobby.Dispose();
            SafeBoxScreen.PasswordDigest = "";
        }

        List<WirePacket> SafeRequests(int count)
        {
            Assert.IsTrue(server.WaitForReceived(count, 5000), count + " requests arrived: " + HubFixture.Requests(server));
            lobby.Hub.RunFor(50);
            return server.Received.FindAll(p => p.Command == 2 && p.SubCommand == 31);
        }

        static byte[] SafeBody(int type, string current, string fresh, long amount)
        {
            return new BodyWriter().U8(type).Text(current, 32).Text(fresh, 32).I64(amount).ToArray();
        }

        void Answer(int type, int result, long wallet, long safe)
        {
            lobby.Hub.Deliver(2, 31, new BodyWriter().U8(type).U8(result).I64(wallet).I64(safe));
        }

        void Unlock(string password)
        {
            SafeUnlockPanel.passwordInput.SetText(password);
            LobbyFixture.Click(unlock.submitButton);
            Answer(1, 0, 3000000, 400000);
        }

        [Test]
        public void TheUnlockPanelTakesSixToThirtyCharacters()
        {
            // The change panel sets up to 30: the unlock panel must take as many.
            var cases = new[] { new { n = 5, ok = false }, new { n = 6, ok = true }, new { n = 20, ok = true },
                                new { n = 21, ok = true }, new { n = 30, ok = true }, new { n = 31, ok = false },
                                new { n = 0, ok = false } };
            int sent = 0;
            foreach (var c in cases)
            {
                SafeUnlockPanel.passwordInput.SetText(new string('k', c.n) + "  ");
                LobbyFixture.Click(unlock.submitButton);
                Assert.AreEqual(!c.ok, unlock.errorLabel.enabled, c.n + " characters");
                Assert.AreEqual(new string('k', c.n) + "  ", SafeUnlockPanel.passwordInput.inputText,
                                c.n + " characters: a refusal keeps the typed text");
                if (c.ok) sent++;
            }
            List<WirePacket> requests = SafeRequests(sent);
            Assert.AreEqual(sent, requests.Count);
            Assert.AreEqual(BitConverter.ToString(SafeBody(1, MessageDate.SaltedMd5(new string('k', 21)), "", 0)),
                            BitConverter.ToString(requests[2].Body), "the trimmed password's digest, nothing else");
            Assert.AreEqual(1 + 32 + 32 + 8, requests[0].Body.Length);
        }

        [Test]
        public void UnlockingOpensTheSecondTabAndHidingForgetsTheDigest()
        {
            const string password = "my-safe-password-of-25ch";
            Assert.IsFalse(unlock.errorLabel.enabled, "no wrong-password line before a try");
            string log = HubFixture.Log(() =>
            {
                SafeUnlockPanel.passwordInput.SetText(password);
                LobbyFixture.Click(unlock.submitButton);
                Answer(1, 7, 0, 0);
            });
            Assert.IsTrue(unlock.errorLabel.enabled, "a refused password shows the error");
            Assert.AreEqual(password, SafeUnlockPanel.passwordInput.inputText, "the server's refusal keeps the typed text");
            Assert.AreEqual("", SafeBoxScreen.PasswordDigest);
            Assert.IsFalse(deposit.gameObject.active);

            log += HubFixture.Log(() => Answer(1, 0, 3000000, 400000));
            Assert.AreEqual(MessageDate.SaltedMd5(password), SafeBoxScreen.PasswordDigest);
            Assert.AreEqual("", SafeUnlockPanel.passwordInput.inputText, "the input is emptied");
            Assert.IsTrue(deposit.gameObject.active && !unlock.gameObject.active && !change.gameObject.active);
            GameObject tab2 = root.transform.Find(SafeBoxScreen.TabPrefix + 2).gameObject;
            Assert.IsTrue(tab2.active && tab2.GetComponent<CheckMarkToggle>().IsChecked(), "the second tab is ticked");
            lobby.Hub.Frames(1);
            Assert.AreEqual("3000000", deposit.walletLabel.text, "the unlock answer's amounts reach the panels");
            Assert.AreEqual(400000L, withdraw.safeAmount, "also the one not open yet");

            box.OnTab3(true);
            Assert.IsTrue(withdraw.gameObject.active && !deposit.gameObject.active);
            box.ApplyVisibility(false, false);
            Assert.AreEqual("", SafeBoxScreen.PasswordDigest, "hiding locks the box");
            box.ApplyVisibility(true, true);
            Assert.IsTrue(unlock.gameObject.active && !tab2.active, "shown again: locked, tabs hidden");
            box.OnTab2(true);
            Assert.IsFalse(deposit.gameObject.active, "no tab opens while locked");

            Assert.AreEqual(1, SafeRequests(1).Count, "one request, refused then accepted");
            foreach (WirePacket p in server.Received)
                Assert.IsFalse(Encoding.UTF8.GetString(p.Body).Contains(password), "no clear password on the wire");
            Assert.IsFalse(log.Contains(password), "nor in the log");
            PlayerPrefs.Save();
            string prefs = File.Exists(lobby.Hub.PrefsPath) ? File.ReadAllText(lobby.Hub.PrefsPath) : "";
            Assert.IsFalse(prefs.Contains(password) || prefs.Contains(MessageDate.SaltedMd5(password)),
                           "nor in the saved settings");
        }

        /// The box hands its companion flag on at every call, also a hide of
        /// the box that is hidden already (its group hiding it).
        [Test]
        public void TheCompanionFollowsTheFlagAtEveryCall()
        {
            PlainScreen menu = lobby.Root(HallController.CompanionScreenName).AddComponent<PlainScreen>();
            box.ApplyVisibility(false, false);
            Assert.IsFalse(menu.isShown, "hidden without its companion");
            box.ApplyVisibility(false, true);
            Assert.IsFalse(box.isShown, "the box stays hidden");
            Assert.IsTrue(menu.isShown, "hidden by its group with the companion flag");
            box.ApplyVisibility(true, false);
            Assert.IsFalse(menu.isShown, "shown without its companion");
            box.ApplyVisibility(true, true);
            Assert.IsTrue(menu.isShown, "shown with its companion");
        }

        [Test]
        public void TheNoticeOfAnswer35OpensTheBox()
        {
            box.ApplyVisibility(false, false);
            SafeUnlockPanel.hintLabel.enabled = false;
            Player local = GameState.seats[0];
            lobby.Hub.Deliver(3, 5, new BodyWriter().I32(3).U8(0).U8(0).I64(0).U8(0).I32(0).I32(0)
                                                     .I32(local.DisplayUserId()).Zeros(120));
            Assert.IsTrue(box.isShown && unlock.gameObject.active, "the box opens locked");
            Assert.IsTrue(SafeUnlockPanel.hintLabel.enabled, "with its hint");
            Answer(1, 0, 1, 2);
            Assert.IsFalse(SafeUnlockPanel.hintLabel.enabled);
        }

        [Test]
        public void PasswordChanges()
        {
            int[,] codes = { };
            string[,] checks =
            {
                { "12345", "abcdef", "abcdef", "1" }, { "123456", "abc", "abc", "2" },
                { "123456", "abcdef", "abc", "3" }, { "123456", "abcdef", "abcdeg", "4" },
                { "123456", "123456", "123456", "5" }, { "123456", new string('n', 30), new string('n', 30), "0" },
            };
            for (int i = 0; i < checks.GetLength(0); i++)
                Assert.AreEqual(int.Parse(checks[i, 3]), SafePasswordPanel.Check(checks[i, 0], checks[i, 1], checks[i, 2]),
                                "case " + i);
            Assert.AreEqual(0, codes.Length);

            Unlock("old-password");
            box.OnTab1(true);
            Action<string, string, string> submit = (old, fresh, confirm) =>
            {
                SafePasswordPanel.oldPasswordInput.SetText(old);
                change.newPasswordInput.SetText(fresh);
                change.confirmInput.SetText(confirm);
                LobbyFixture.Click(change.submitButton);
            };
            submit("old-password", "old-password", "old-password");
            Assert.AreEqual(TextTable.Field(129), change.messageLabel.text);
            submit("wrong-password", "new-password", "new-password");
            Assert.AreEqual(TextTable.Field(126), change.messageLabel.text, "the old password is checked by its digest");
            submit("old-password", "new-password", "new-password");
            Assert.IsFalse(change.messageLabel.enabled);
            Assert.AreEqual("", change.confirmInput.inputText, "the inputs are cleared");
            Answer(2, 0, 0, 0);
            Assert.AreEqual(MessageDate.SaltedMd5("new-password"), SafeBoxScreen.PasswordDigest);
            Assert.AreEqual(TextTable.Field(125), change.messageLabel.text);

            List<WirePacket> requests = SafeRequests(2);
            Assert.AreEqual(2, requests.Count, "refusals send nothing");
            Assert.AreEqual(BitConverter.ToString(SafeBody(2, MessageDate.SaltedMd5("old-password"),
                                                           MessageDate.SaltedMd5("new-password"), 0)),
                            BitConverter.ToString(requests[1].Body));
        }

        [Test]
        public void DepositsInWholeUnits()
        {
            Unlock("safe-password");
            lobby.Hub.Frames(1);
            var cases = new[]
            {
                new { text = "abc", field = 123, sent = false }, new { text = "99999999999999999999", field = 123, sent = false },
                new { text = "0", field = 124, sent = false }, new { text = "-1000000", field = 124, sent = false },
                new { text = "4000000", field = 124, sent = false }, new { text = "1500000", field = 130, sent = false },
                new { text = " 2000000 ", field = 0, sent = true },
            };
            foreach (var c in cases)
            {
                SafeDepositPanel.amountInput.SetText(c.text);
                LobbyFixture.Click(deposit.submitButton);
                if (c.field == 130)
                    Assert.AreEqual(SafeDepositPanel.UnitText(), deposit.messageLabel.text, c.text);
                else if (c.field != 0)
                    Assert.AreEqual(TextTable.Field(c.field), deposit.messageLabel.text, c.text);
                Assert.AreEqual(!c.sent, deposit.messageLabel.enabled, c.text);
                Assert.AreEqual(c.sent ? "" : c.text, SafeDepositPanel.amountInput.inputText, c.text + ": the input");
            }
            Assert.IsTrue(SafeDepositPanel.UnitText().StartsWith(TextTable.Field(130).Replace(SafeDepositPanel.UnitPlaceholder, "1")) ||
                          !TextTable.Field(130).Contains(SafeDepositPanel.UnitPlaceholder));
            Answer(3, 0, 1000000, 2400000);
            Assert.AreEqual(TextTable.Field(121), deposit.messageLabel.text);
            Assert.AreEqual("2400000", deposit.safeLabel.text);
            Answer(3, 2, 0, 0);
            Assert.AreEqual(TextTable.Field(122), deposit.messageLabel.text);
            List<WirePacket> requests = SafeRequests(3);
            Assert.AreEqual(2, requests.Count);
            Assert.AreEqual(BitConverter.ToString(SafeBody(3, MessageDate.SaltedMd5("safe-password"), "", 2000000)),
                            BitConverter.ToString(requests[1].Body));
            Assert.AreEqual("3/5", server.Received[server.Received.Count - 1].Command + "/" +
                                   server.Received[server.Received.Count - 1].SubCommand, "an accepted deposit asks for the record");
        }

        [Test]
        public void WithdrawRules()
        {
            // amount, in safe, asked (or -1), refusal
            long[,] cases =
            {
                { 300000, 400000, 400000, 0 }, { 300000, 600000, -1, 133 }, { 600000, 600000, 600000, 0 },
                { 700000, 600000, -1, 119 }, { 500000, 500000, 500000, 0 }, { 100, 0, -1, 119 },
                // A non-positive amount is refused before the small safe turns it into the whole safe.
                { 0, 400000, -1, 119 }, { -5, 400000, -1, 119 }, { -5, 900000, -1, 119 },
            };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                int refusal;
                long asked = SafeWithdrawPanel.Decide(cases[i, 0], cases[i, 1], out refusal);
                string name = cases[i, 0] + " from " + cases[i, 1];
                Assert.AreEqual(cases[i, 2], asked, name);
                Assert.AreEqual((int)cases[i, 3], refusal, name);
            }

            Unlock("safe-password");
            lobby.Hub.Frames(1);
            box.OnTab3(true);
            var submits = new[] { new { text = "x1", field = 120, kept = false }, new { text = "0", field = 119, kept = true },
                                  new { text = "300000", field = 0, kept = false } };
            foreach (var c in submits)
            {
                SafeWithdrawPanel.amountInput.SetText(c.text);
                LobbyFixture.Click(withdraw.submitButton);
                Assert.AreEqual(c.kept ? c.text : "", SafeWithdrawPanel.amountInput.inputText, c.text + ": the input");
                Assert.AreEqual(c.field != 0, withdraw.messageLabel.enabled, c.text + ": the message");
                if (c.field != 0) Assert.AreEqual(TextTable.Field(c.field), withdraw.messageLabel.text, c.text);
            }
            Answer(4, 3, 0, 0);
            Assert.AreEqual(TextTable.Field(119), withdraw.messageLabel.text);
            Answer(4, 0, 3400000, 0);
            Assert.AreEqual(TextTable.Field(118), withdraw.messageLabel.text);
            Assert.AreEqual("3400000", deposit.walletLabel.text, "both money panels follow");
            List<WirePacket> requests = SafeRequests(3);
            Assert.AreEqual(2, requests.Count, "only the valid amount went out");
            Assert.AreEqual(BitConverter.ToString(SafeBody(4, MessageDate.SaltedMd5("safe-password"), "", 400000)),
                            BitConverter.ToString(requests[1].Body), "a small safe is emptied at once");
        }

        [Test]
        public void GuardsRefuseLowIdsAndMatches()
        {
            Unlock("safe-password");
            lobby.Hub.Frames(1);
            GameState.seats[0].userId = 100000;
            SafeDepositPanel.amountInput.SetText("1000000");
            LobbyFixture.Click(deposit.submitButton);
            Assert.AreEqual(TextTable.Field(131), deposit.messageLabel.text);
            GameState.seats[0].userId = 100001;
            MessageLogic.InMatchTable = true;
            LobbyFixture.Click(deposit.submitButton);
            Assert.AreEqual(TextTable.Field(132), deposit.messageLabel.text);
            Assert.AreEqual(1, SafeRequests(1).Count, "only the unlock went out");
        }

        [Test]
        public void UnitTexts()
        {
            var cases = new[]
            {
                new { v = 123456789L, text = "1" + TextTable.NumberUnits[8] }, new { v = 9999L, text = "9" + TextTable.NumberUnits[3] },
                new { v = 10000L, text = "1" + TextTable.NumberUnits[4] }, new { v = 1000000L, text = "100" + TextTable.NumberUnits[4] },
                new { v = 999L, text = "999" }, new { v = 0L, text = "" }, new { v = -5L, text = "" },
            };
            foreach (var c in cases) Assert.AreEqual(c.text, SafeBoxScreen.FormatUnits(c.v), c.v.ToString());
        }
    }
}
