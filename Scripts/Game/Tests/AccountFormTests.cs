using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using TavroTestServer;
using Assert = TavroTest.Assert;

namespace TavroGameTests
{
    /// The account forms, the avatar picker and the registration with a
    /// verification code against the loopback web services.
    [TestGroup("ScreenAccounts")]
    public class AccountFormTests
    {
        HubFixture hub;
        SignInFixture f;
        WebServices web;

        const string Phone = "13800138000";

        [SetUp]
        public void SetUp()
        {
            hub = new HubFixture();
            f = new SignInFixture();
            web = new WebServices();
            GameConfigTable.AccountRequestAddress = web.Address(WebServices.AccountPath);
            GameConfigTable.CodeCheckAddress = web.Address(WebServices.CodeCheckPath);
            GameConfigTable.NameCheckAddress = web.Address(WebServices.NameCheckPath);
            GameConfigTable.VerificationCodeAddress = web.Address(WebServices.VerificationPath);
            GameConfigTable.SettingsRequestAddress = web.Address(WebServices.SettingsPath);
            // Open codes live for the process; each test starts before a name check.
            RegistrationForm.codesEnabled = false;
        }

        [TearDown]
        public void TearDown()
        {
            f.Dispose();
            web.Dispose();
            hub.Dispose();
        }

        GameObject FormObject(bool withCode, GameObject root = null)
        {
            if (root == null) root = f.Root(withCode ? "Registration" : "Account Form");
            f.Input(root, AccountFormRules.NameInputName);
            if (withCode) f.Input(root, RegistrationForm.CodeInputName);
            f.Input(root, AccountFormRules.PasswordInputName);
            f.Input(root, AccountFormRules.ConfirmInputName);
            f.Input(root, AccountFormRules.NicknameInputName);
            for (int i = 1; i <= (withCode ? 6 : 5); i++) f.Label(root, AccountFormRules.HintPrefix + i);
            f.Child(root, AccountFormRules.SubmitButtonName);
            if (withCode)
            {
                f.Label(root, RegistrationForm.StatusLabelName);
                f.Child(root, RegistrationForm.CodeButtonName).AddComponent<SpriteWidget>();
            }
            return root;
        }

        T Form<T>() where T : AccountForm
        {
            T form = FormObject(false).AddComponent<T>();
            hub.Frames(1);
            return form;
        }

        static string Hints(TextLabelWidget[] hints)
        {
            List<string> texts = new List<string>();
            foreach (TextLabelWidget h in hints) texts.Add(SignInFixture.Text(h));
            return string.Join(",", texts.ToArray());
        }

        static void Fill(TextInputField name, TextInputField pass, TextInputField again, TextInputField nick,
                         string a, string b, string c, string d)
        {
            name.SetText(a);
            pass.SetText(b);
            again.SetText(c);
            nick.SetText(d);
        }

        [Test]
        public void LeavingAnInputShowsItsRule()
        {
            AccountForm form = Form<AccountForm>();
            // input (0 name, 1 password, 2 again, 3 nickname), text, password, hints afterwards
            object[,] cases =
            {
                { 0, "abcd", "", "f22,,,," }, { 0, new string('a', 31), "", "f22,,,," }, { 0, "_abcde", "", "f20,,,," },
                { 0, "ab cde", "", "f20,,,," }, { 1, "12345", "", ",f25,,," }, { 1, " 123456", "", ",f35,,," },
                { 2, "123", "123456", ",,f26,," }, { 2, "123456", "123456", ",,,," }, { 3, "abcd", "", ",,,f24," },
                { 3, "1abcde", "", ",,,f23," },
            };
            TextInputField[] inputs = { form.nameInput, form.passwordInput, form.confirmInput, form.nicknameInput };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                for (int h = 0; h < 5; h++) form.SetHint(h, "", false);
                form.passwordInput.SetText((string)cases[i, 2]);
                TextInputField input = inputs[(int)cases[i, 0]];
                input.SetText((string)cases[i, 1]);
                SignInFixture.Leave(input);
                Assert.AreEqual((string)cases[i, 3], Hints(form.hints), "case " + i);
            }
            Assert.AreEqual(0, web.Received.Count, "no check of an invalid name");
        }

        [Test]
        public void TheSecondFormTakesALeadingUnderscore()
        {
            AccountFormB form = Form<AccountFormB>();
            form.nameInput.SetText("_abcde");
            SignInFixture.Leave(form.nameInput);
            Assert.AreEqual(",,,,", Hints(form.hints));
            hub.RunUntil(() => web.ReceivedAt(WebServices.CodeCheckPath).Count == 1, "the name check");
            Assert.AreEqual("_abcde", web.ReceivedAt(WebServices.CodeCheckPath)[0].Field("account"));
        }

        [Test]
        public void TheAnswerTablesSetTheirHints()
        {
            AccountForm form = Form<AccountForm>();
            // code, register, name check, nickname check
            object[,] cases =
            {
                { -1, ",,,,f33", ",,,,f33", ",,,,f33" }, { 1, ",,,,f28", ",,,,f28", ",,,,f28" },
                { 2, "f20,,,,", "f20,,,,", ",,,,f33" }, { 3, "f30,,,,", "f30,,,,", ",,,,f33" },
                { 4, ",,,f31,", ",,,,f33", ",,,f31," }, { 5, ",,,f32,", ",,,,f33", ",,,f32," },
                { 9, ",,,,f33", ",,,,f33", ",,,,f33" },
            };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                int code = (int)cases[i, 0];
                Action<Reg_Type, int>[] answers = { form.OnRegisterAnswer, form.OnNameChecked, form.OnNicknameChecked };
                for (int a = 0; a < 3; a++)
                {
                    for (int h = 0; h < 5; h++) form.SetHint(h, "", false);
                    answers[a](Reg_Type.Modify, code);
                    Assert.AreEqual((string)cases[i, a + 1], Hints(form.hints), "code " + code + " answer " + a);
                }
            }
        }

        [Test]
        public void SubmitChecksInOrderAndRegistersThePasswordAsTyped()
        {
            AccountForm form = Form<AccountForm>();
            Fill(form.nameInput, form.passwordInput, form.confirmInput, form.nicknameInput, "abcd", "1", "2", "x");
            form.Submit(null);
            Assert.AreEqual("f22,,,,", Hints(form.hints), "the name first");
            Fill(form.nameInput, form.passwordInput, form.confirmInput, form.nicknameInput, "Player1", "secret1", "secret2", "x");
            form.SetHint(0, "", false);
            form.Submit(null);
            Assert.AreEqual(",,f26,,", Hints(form.hints), "the mismatch after both passwords passed");
            Fill(form.nameInput, form.passwordInput, form.confirmInput, form.nicknameInput, " Player1 ", "secret1", "secret1", " Nick1 ");
            form.SetHint(2, "", false);
            web.Script(WebServices.AccountPath, WebAnswer.Text("2"));
            form.Submit(null);
            hub.RunUntil(() => SignInFixture.Text(form.hints[0]) == "f20", "the refusal");
            WebServiceRequest r = web.ReceivedAt(WebServices.AccountPath)[0];
            Assert.AreEqual("player1|Nick1|" + WebServices.Salted("secret1") + "|2|1",
                            r.Field("account") + "|" + r.Field("nickname") + "|" + r.Field("password") + "|" +
                            r.Field("kind") + "|" + r.Field("sex"));
            Assert.AreEqual("", web.Refusals);
        }

        GameObject Picker(GameObject parent = null)
        {
            GameObject root = parent == null ? f.Root("Avatar Picker") : f.Child(parent, "Avatar Picker");
            f.Child(root, AvatarPicker.PreviewName).AddComponent<SpriteWidget>();
            foreach (string name in new[] { AvatarPicker.PreviousName, AvatarPicker.NextName, AvatarPicker.Kind1Name,
                                            AvatarPicker.Kind2Name, AvatarPicker.OkName })
                f.Child(root, name);
            root.AddComponent<AvatarPicker>();
            return root;
        }

        [Test]
        public void ThePickerWalksTheAvatarsAndARefusedSubmissionLeavesItBusy()
        {
            GameObject picker = Picker();
            AvatarPicker.Show("player1", "secret1", "Nick1", "0");
            AvatarPicker.OnPrevious(null);
            Assert.AreEqual("Avatar A5", AvatarPicker.CurrentSprite, "previous from the first");
            AvatarPicker.OnNext(null);
            Assert.AreEqual("Avatar A1", AvatarPicker.CurrentSprite, "next from the fifth");
            AvatarPicker.OnKind2(null);
            AvatarPicker.OnNext(null);
            AvatarPicker.OnNext(null);
            Assert.AreEqual("Avatar B3", AvatarPicker.CurrentSprite);

            web.Script(WebServices.SettingsPath, WebAnswer.Fail(500), WebAnswer.Text("0"));
            AvatarPicker.OnOk(null);
            Assert.AreEqual(3, AvatarPicker.avatarIndex, "the index becomes the avatar's number");
            hub.RunUntilLogged("AvatarPicker: the avatar was not taken", "the refusal");
            Assert.IsTrue(AvatarPicker.busy, "a refusal leaves the picker busy");
            AvatarPicker.OnOk(null);
            hub.RunFor(200);
            Assert.AreEqual(1, web.ReceivedAt(WebServices.SettingsPath).Count, "OK does nothing after a refusal");
            Assert.AreEqual(3, AvatarPicker.avatarIndex);

            // The picker's scene loaded again takes a new submission.
            TavroEngine.Object.DestroyImmediate(picker);
            Picker();
            Assert.IsFalse(AvatarPicker.busy);
            AvatarPicker.Show("player1", "secret1", "Nick1", "0");
            AvatarPicker.OnKind2(null);
            AvatarPicker.OnNext(null);
            AvatarPicker.OnNext(null);
            SignInServers servers = hub.Own(new SignInServers());
            servers.Start();
            ConnectionSettings.LoginPort = servers.LoginPort;
            AvatarPicker.OnOk(null);
            hub.RunUntil(() => MessageLogic.Phase == 3, "the new account's sign-in");
            Assert.IsFalse(AvatarPicker.busy, "the accepted avatar ends the submission");
            List<WebServiceRequest> sent = web.ReceivedAt(WebServices.SettingsPath);
            Assert.AreEqual(2, sent.Count);
            foreach (WebServiceRequest r in sent)
                Assert.AreEqual("player1|0|2|3", r.Field("account") + "|" + r.Field("channel") + "|" + r.Field("kind") +
                                                 "|" + r.Field("sex"), "kind 2, number 3");
            Assert.AreEqual("player1", servers.LoginServer.Received[0].Reader().Text(32));
            Assert.AreEqual("", web.Refusals);
        }

        [Test]
        public void ThePickerStandsAloneWhicheverFormRegistered()
        {
            // The account entry as the scene holds it: an account form on the
            // default panel, the registration with a code on the first
            // option's panel, the other account form on the second's, the
            // picker. A form registers with none, one or both options shown.
            var cases = new[]
            {
                new { options = new int[0], via = 0 },
                new { options = new[] { 1 }, via = 1 },
                new { options = new[] { 1, 2 }, via = 2 },
                new { options = new[] { 2, 1 }, via = 1 },
            };
            foreach (var c in cases)
            {
                string name = "options " + string.Join("+", Array.ConvertAll(c.options, o => o.ToString())) + ", form " + c.via;
                GameObject entry = f.Root("Account Entry");
                GameObject standard = FormObject(false, f.Child(entry, AccountEntryScreen.DefaultPanelName));
                standard.AddComponent<WidgetPanel>();
                AccountForm standardForm = standard.AddComponent<AccountForm>();
                GameObject first = FormObject(true, f.Child(entry, AccountEntryScreen.FirstPanelName));
                first.AddComponent<WidgetPanel>();
                RegistrationForm registration = first.AddComponent<RegistrationForm>();
                GameObject second = FormObject(false, f.Child(entry, AccountEntryScreen.SecondPanelName));
                second.AddComponent<WidgetPanel>();
                AccountForm secondForm = second.AddComponent<AccountFormB>();
                f.Child(entry, AccountEntryScreen.FirstOptionName).AddComponent<CheckMarkToggle>();
                f.Child(entry, AccountEntryScreen.SecondOptionName).AddComponent<CheckMarkToggle>();
                f.Child(entry, AccountEntryScreen.HallButtonName);
                f.Child(entry, AccountEntryScreen.CloseButtonName);
                GameObject picker = Picker(entry);
                AccountEntryScreen screen = entry.AddComponent<AccountEntryScreen>();
                hub.Frames(1);
                screen.ApplyVisibility(true, true);
                foreach (int option in c.options)
                {
                    if (option == 1) screen.ShowFirstPanel(true);
                    else screen.ShowSecondPanel(true);
                }
                web.Script(WebServices.AccountPath, WebAnswer.Text("0"));
                if (c.via == 1)
                {
                    Fill(RegistrationForm.nameInput, RegistrationForm.passwordInput, RegistrationForm.confirmInput,
                         RegistrationForm.nicknameInput, Phone, "secret2", "secret2", "Player8");
                    RegistrationForm.codeInput.SetText("654321");
                    web.Script(WebServices.VerificationPath, WebAnswer.Text(WebServices.VerificationAnswer("654321", Phone)));
                    registration.Submit(null);
                }
                else
                {
                    AccountForm form = c.via == 0 ? standardForm : secondForm;
                    Fill(form.nameInput, form.passwordInput, form.confirmInput, form.nicknameInput, "wangwei88", "secret2",
                         "secret2", "Player8");
                    form.Submit(null);
                }
                hub.RunUntil(() => picker.active, name + ": the picker");
                Assert.AreEqual("False False False", standard.active + " " + first.active + " " + second.active,
                                name + ": no panel under the picker (default, first, second)");
                TavroEngine.Object.DestroyImmediate(entry);
                hub.Frames(1);
            }
            Assert.AreEqual("", web.Refusals);
        }

        RegistrationForm Registration()
        {
            RegistrationForm form = FormObject(true).AddComponent<RegistrationForm>();
            hub.Frames(1);
            return form;
        }

        [Test]
        public void TheCodeButtonOpensAfterTheNameCheckAndCountsDownSixtySeconds()
        {
            RegistrationForm form = Registration();
            RegistrationForm.nameInput.SetText(Phone);
            form.OnGetCode(null);
            Assert.AreEqual(0, web.Received.Count, "closed until the name passed its check");
            web.Script(WebServices.CodeCheckPath, WebAnswer.Text("0"));
            SignInFixture.Leave(RegistrationForm.nameInput);
            hub.RunUntil(() => RegistrationForm.codesEnabled, "the name check");
            Assert.AreEqual(1f, RegistrationForm.ButtonColor.r, "white again");

            web.Script(WebServices.VerificationPath, WebAnswer.Text(WebServices.VerificationAnswer("654321", Phone)));
            form.OnGetCode(null);
            form.OnGetCode(null);
            hub.RunUntil(() => SignInFixture.Text(RegistrationForm.hints[5]) == "f17", "the code answer");
            Assert.AreEqual(1, web.ReceivedAt(WebServices.VerificationPath).Count, "a second request is ignored");
            Assert.IsTrue(RegistrationForm.statusLabel.enabled);
            Assert.IsTrue(Math.Abs(RegistrationForm.ButtonColor.r - 100 / 255f) < 1e-4f, "grey while counting");
            hub.RunSeconds(1.1f);
            Assert.AreEqual("59f87", SignInFixture.Text(RegistrationForm.statusLabel));
            Assert.IsFalse(SignInFixture.Text(RegistrationForm.statusLabel).Contains("654321"), "the code stays hidden");
            hub.RunSeconds(60f);
            Assert.IsFalse(RegistrationForm.statusLabel.enabled, "the countdown ended");
            Assert.AreEqual(1f, RegistrationForm.ButtonColor.r);

            // A failed request opens the button again at once.
            web.Script(WebServices.VerificationPath, WebAnswer.Fail(500), WebAnswer.Text(WebServices.VerificationAnswer("111111", Phone)));
            form.OnGetCode(null);
            hub.RunUntil(() => SignInFixture.Text(RegistrationForm.hints[5]) == "f16", "the failure");
            form.OnGetCode(null);
            hub.RunUntil(() => web.ReceivedAt(WebServices.VerificationPath).Count == 3, "the retry");
        }

        /// Codes opened by a name check stay open for the process: the form
        /// of a hall loaded again asks for a code without a new check.
        [Test]
        public void OpenCodesOutliveTheForm()
        {
            RegistrationForm form = Registration();
            RegistrationForm.nameInput.SetText(Phone);
            web.Script(WebServices.CodeCheckPath, WebAnswer.Text("0"));
            SignInFixture.Leave(RegistrationForm.nameInput);
            hub.RunUntil(() => RegistrationForm.codesEnabled, "the name check");
            TavroEngine.Object.DestroyImmediate(form.gameObject);
            Assert.IsTrue(RegistrationForm.codesEnabled, "the form's end keeps the codes open");

            form = Registration();
            RegistrationForm.Reset();
            RegistrationForm.nameInput.SetText(Phone);
            web.Script(WebServices.VerificationPath, WebAnswer.Text(WebServices.VerificationAnswer("654321", Phone)));
            form.OnGetCode(null);
            hub.RunUntil(() => SignInFixture.Text(RegistrationForm.hints[5]) == "f17", "the code answer");
            Assert.AreEqual(1, web.ReceivedAt(WebServices.CodeCheckPath).Count, "no second name check");
            Assert.AreEqual(1, web.ReceivedAt(WebServices.VerificationPath).Count);
        }

        [Test]
        public void AWrongCodeShowsInTheCodeHintAndARightOneGoesToThePicker()
        {
            Picker();
            AvatarPicker.Hide();
            RegistrationForm form = Registration();
            Fill(RegistrationForm.nameInput, RegistrationForm.passwordInput, RegistrationForm.confirmInput,
                 RegistrationForm.nicknameInput, Phone, "secret1", "secret1", "Nick1");
            RegistrationForm.codeInput.SetText("000000");
            web.Script(WebServices.VerificationPath, WebAnswer.Text(WebServices.VerificationAnswer("654321", Phone)));
            form.Submit(null);
            hub.RunUntil(() => SignInFixture.Text(RegistrationForm.hints[5]) == "f27", "the wrong code");
            Assert.AreEqual(0, web.ReceivedAt(WebServices.AccountPath).Count, "no account request");

            RegistrationForm.codeInput.SetText(" 654321 ");
            web.Script(WebServices.VerificationPath, WebAnswer.Text(WebServices.VerificationAnswer("654321", Phone)));
            web.Script(WebServices.AccountPath, WebAnswer.Text("0"));
            form.Submit(null);
            hub.RunUntil(() => AvatarPicker.pickerObject.active, "the picker");
            Assert.IsFalse(form.gameObject.active, "the form is closed");
            Assert.AreEqual(Phone, AvatarPicker.pendingAccount);
            Assert.AreEqual("", web.Refusals);
        }
    }
}
