using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.Text;
using System.Threading;
using TavroEngine;
using TavroTest;
using TavroTestServer;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace TavroGameTests
{
    /// The behaviour the account tests start their request coroutines on.
    public class WebRequestHost : MonoBehaviour
    {
    }

    /// The account service's requests against the loopback web services:
    /// forms and signatures, answer codes, the verification step, a slow answer,
    /// and the text checks of the account screens.
    [TestGroup("WebAccount")]
    public class WebAccountTests
    {
        WebServices services;
        GameObject hostObject;
        WebRequestHost host;
        List<string> results;

        const string Phone = "13800138000";

        [SetUp]
        public void SetUp()
        {
            services = new WebServices();
            GameConfigTable.AccountRequestAddress = services.Address(WebServices.AccountPath);
            GameConfigTable.CodeCheckAddress = services.Address(WebServices.CodeCheckPath);
            GameConfigTable.NameCheckAddress = services.Address(WebServices.NameCheckPath);
            GameConfigTable.VerificationCodeAddress = services.Address(WebServices.VerificationPath);
            GameConfigTable.SettingsRequestAddress = services.Address(WebServices.SettingsPath);
            GameConfigTable.Config = new ConfigRecord();
            GameConfigTable.Config.screenValue = 7;
            hostObject = new GameObject("web requests");
            host = hostObject.AddComponent<WebRequestHost>();
            results = new List<string>();
        }

        [TearDown]
        public void TearDown()
        {
            Object.DestroyImmediate(hostObject);
            services.Dispose();
        }

        RequestCallback Record()
        {
            return (mode, code) => results.Add((int)mode + " " + code);
        }

        CodeCallback RecordCode()
        {
            return (mode, code, account, text) => results.Add((int)mode + " " + code + " " + account + " '" + text + "'");
        }

        /// Runs the request until it called back or timeoutMs passed.
        void Run(IEnumerator request, int timeoutMs = 5000)
        {
            int before = results.Count;
            host.StartCoroutine(request);
            Stopwatch clock = Stopwatch.StartNew();
            while (results.Count == before && clock.ElapsedMilliseconds < timeoutMs)
            {
                BehaviourHost.RunFrames(1, 0.02f);
                Thread.Sleep(1);
            }
        }

        /// Runs frames for a while: for tasks that end without a callback.
        static void RunFor(int milliseconds)
        {
            Stopwatch clock = Stopwatch.StartNew();
            while (clock.ElapsedMilliseconds < milliseconds)
            {
                BehaviourHost.RunFrames(1, 0.02f);
                Thread.Sleep(1);
            }
        }

        static string Fields(WebServiceRequest r)
        {
            List<string> pairs = new List<string>();
            foreach (var f in r.Fields) pairs.Add(f.Key + "=" + f.Value);
            return string.Join("&", pairs.ToArray());
        }

        string Last()
        {
            return results.Count > 0 ? results[results.Count - 1] : "(no callback)";
        }

        [Test]
        public void EachRequestPostsItsFieldsInOrderWithTheirSignature()
        {
            string h = WebServices.Salted("pa55 word");
            var cases = new[]
            {
                new { request = WebRequests.RequestAccount(Reg_Type.Modify, "player_1", "pa55 word", "Bob", 3, -4, 1, "", Record()),
                      path = WebServices.AccountPath,
                      fields = "account=player_1&nickname=Bob&channel=3&password=" + h + "&kind=-4&sex=1&sign=" +
                               WebServices.Salted("player_1" + "3" + h + "-4" + "1") },
                new { request = WebRequests.RequestAccountCheck(Reg_Type.Bind, null, "player_1", 12, Record()),
                      path = WebServices.CodeCheckPath,
                      fields = "account=player_1&channel=12&sign=" + WebServices.Salted("player_112") },
                new { request = WebRequests.RequestVerificationCode(Phone, 2, RecordCode()),
                      path = WebServices.VerificationPath,
                      fields = "mobile=" + Phone + "&channel=7&step=2&sign=" + WebServices.Salted(Phone + "72") },
                new { request = WebRequests.RequestNameCheck(Reg_Type.Register, "Bob Two", null, Record()),
                      path = WebServices.NameCheckPath,
                      fields = "nickname=Bob Two" },
                new { request = WebRequests.RequestAccountValues("player_1", 1, 0, -2, null, null, Record()),
                      path = WebServices.SettingsPath,
                      fields = "account=player_1&channel=1&kind=0&sex=-2&sign=" + WebServices.Salted("player_110-2") },
            };
            foreach (var c in cases)
            {
                int before = services.ReceivedAt(c.path).Count;
                string log = BehaviourHost.Capture(() => Run(c.request));
                List<WebServiceRequest> got = services.ReceivedAt(c.path);
                Assert.AreEqual(before + 1, got.Count, c.path + ": one request");
                Assert.AreEqual(c.fields, Fields(got[got.Count - 1]), c.path);
                Assert.AreEqual("application/x-www-form-urlencoded", got[got.Count - 1].ContentType, c.path);
                // Nothing of the form is logged: neither names nor the digest.
                Assert.IsFalse(log.Contains("player_1") || log.Contains(h) || log.Contains(Phone), log);
            }
            Assert.AreEqual("", services.Refusals);
            Assert.AreEqual(cases.Length, results.Count, string.Join(" | ", results.ToArray()));
        }

        [Test]
        public void AnswersMapToTheirCodes()
        {
            Func<IEnumerator> account = () => WebRequests.RequestAccount(Reg_Type.Modify, "acc", "pw", "n", 1, 2, 3, "", Record());
            Func<IEnumerator> check = () => WebRequests.RequestAccountCheck(Reg_Type.Bind, null, "acc", 1, Record());
            Func<IEnumerator> name = () => WebRequests.RequestNameCheck(Reg_Type.Register, "name", null, Record());
            Func<IEnumerator> values = () => WebRequests.RequestAccountValues("acc", 1, 2, 3, null, null, Record());
            var cases = new[]
            {
                new { path = WebServices.AccountPath, start = account, answer = WebAnswer.Text("0"), result = "2 0" },
                new { path = WebServices.AccountPath, start = account, answer = WebAnswer.Text(" 5\r\n"), result = "2 5" },
                new { path = WebServices.AccountPath, start = account, answer = WebAnswer.Text("6"), result = "2 -1" },
                new { path = WebServices.AccountPath, start = account, answer = WebAnswer.Text("   "), result = "2 -1" },
                new { path = WebServices.AccountPath, start = account, answer = WebAnswer.Fail(500), result = "2 -1" },
                new { path = WebServices.CodeCheckPath, start = check, answer = WebAnswer.Text("3"), result = "3 3" },
                new { path = WebServices.CodeCheckPath, start = check, answer = WebAnswer.Text("4"), result = "3 -1" },
                new { path = WebServices.NameCheckPath, start = name, answer = WebAnswer.Text("1"), result = "1 1" },
                new { path = WebServices.NameCheckPath, start = name, answer = WebAnswer.Text("2"), result = "1 -1" },
                new { path = WebServices.NameCheckPath, start = name, answer = WebAnswer.Text("3"), result = "1 -1" },
                new { path = WebServices.NameCheckPath, start = name, answer = WebAnswer.Text("4\n"), result = "1 4" },
                new { path = WebServices.NameCheckPath, start = name, answer = WebAnswer.Text("5"), result = "1 5" },
                new { path = WebServices.SettingsPath, start = values, answer = WebAnswer.Text("anything"), result = "2 0" },
                new { path = WebServices.SettingsPath, start = values, answer = WebAnswer.Empty(), result = "2 0" },
                // A failed request is no success, whatever the answer's text.
                new { path = WebServices.SettingsPath, start = values, answer = WebAnswer.Fail(503), result = "2 -1" },
            };
            foreach (var c in cases)
            {
                services.Script(c.path, c.answer);
                Run(c.start());
                Assert.AreEqual(c.result, Last(), c.path + " answering '" + c.answer.Body + "' (" + c.answer.Status + ")");
            }
            Assert.AreEqual("", services.Refusals);
        }

        [Test]
        public void OnlyAnEighteenCharacterAnswerForTheAccountIsAVerification()
        {
            var cases = new[]
            {
                new { answer = WebServices.VerificationAnswer("123456", Phone), result = "1 0 " + Phone + " '123456'" },
                new { answer = "  " + WebServices.VerificationAnswer("123456", Phone) + "\n", result = "1 0 " + Phone + " '123456'" },
                new { answer = WebServices.VerificationAnswer("12345", Phone), result = "1 -1  ''" },
                new { answer = WebServices.VerificationAnswer("1234567", Phone), result = "1 -1  ''" },
                new { answer = WebServices.VerificationAnswer("123456", "13800138001"), result = "1 -1  ''" },
                new { answer = "0", result = "1 -1  ''" },
            };
            foreach (var c in cases)
            {
                services.Script(WebServices.VerificationPath, WebAnswer.Text(c.answer));
                string log = BehaviourHost.Capture(() => Run(WebRequests.RequestVerificationCode(Phone, 1, RecordCode())));
                Assert.AreEqual(c.result, Last(), "answer '" + c.answer + "'");
                Assert.IsFalse(log.Contains("123456"), "the code is never logged: " + log);
            }
            services.Script(WebServices.VerificationPath, WebAnswer.Fail(500));
            Run(WebRequests.RequestVerificationCode(Phone, 1, RecordCode()));
            Assert.AreEqual("1 -1  ''", Last());
        }

        [Test]
        public void TheRegistrationSendsItsFormOnlyAfterTheServiceConfirmedTheTypedCode()
        {
            var cases = new[]
            {
                new { answer = WebAnswer.Text(WebServices.VerificationAnswer("654321", Phone)), typed = "654321", sent = true },
                new { answer = WebAnswer.Text(WebServices.VerificationAnswer("654321", Phone)), typed = "654320", sent = false },
                new { answer = WebAnswer.Text(WebServices.VerificationAnswer("654321", "13800138009")), typed = "654321", sent = false },
                new { answer = WebAnswer.Text(WebServices.VerificationAnswer("65432", Phone)), typed = "65432", sent = false },
                new { answer = WebAnswer.Text(WebServices.VerificationAnswer("6543210", Phone)), typed = "6543210", sent = false },
                new { answer = WebAnswer.Text("1"), typed = "1", sent = false },
                new { answer = WebAnswer.Fail(500), typed = "", sent = false },
            };
            foreach (var c in cases)
            {
                results.Clear();
                int verifications = services.ReceivedAt(WebServices.VerificationPath).Count;
                int accounts = services.ReceivedAt(WebServices.AccountPath).Count;
                services.Script(WebServices.VerificationPath, c.answer);
                if (c.sent) services.Script(WebServices.AccountPath, WebAnswer.Text("0"));
                string what = "answer '" + c.answer.Body + "', typed '" + c.typed + "'";
                IEnumerator request = WebRequests.RequestAccount(Reg_Type.Register, Phone, "pw", "Bob", 1, 2, 3, c.typed, Record());
                if (c.sent) Run(request);
                else
                {
                    host.StartCoroutine(request);
                    RunFor(400);
                }
                List<WebServiceRequest> step = services.ReceivedAt(WebServices.VerificationPath);
                Assert.AreEqual(verifications + 1, step.Count, what);
                Assert.AreEqual("mobile=" + Phone + "&channel=1&step=0&sign=" + WebServices.Salted(Phone + "10"),
                                Fields(step[step.Count - 1]), what);
                Assert.AreEqual(accounts + (c.sent ? 1 : 0), services.ReceivedAt(WebServices.AccountPath).Count, what);
                Assert.AreEqual(c.sent ? "1 0" : "(no callback)", Last(), what);
            }
            // Any other mode goes straight to the account form.
            int before = services.ReceivedAt(WebServices.VerificationPath).Count;
            services.Script(WebServices.AccountPath, WebAnswer.Text("2"));
            Run(WebRequests.RequestAccount(Reg_Type.Modify, Phone, "pw", "Bob", 1, 2, 3, "", Record()));
            Assert.AreEqual("2 2", Last());
            Assert.AreEqual(before, services.ReceivedAt(WebServices.VerificationPath).Count);
            Assert.AreEqual("", services.Refusals);
        }

        // A request has no time limit of its own: a service that answers
        // after more than half a minute is still heard.
        [Test]
        public void ARequestWaitsForItsAnswerHoweverLongItTakes()
        {
            services.Script(WebServices.CodeCheckPath, WebAnswer.From(r =>
            {
                Thread.Sleep(31000);
                return "2";
            }));
            Stopwatch clock = Stopwatch.StartNew();
            Run(WebRequests.RequestAccountCheck(Reg_Type.Bind, null, "acc", 1, Record()), 45000);
            Assert.AreEqual("3 2", Last(), "after " + clock.ElapsedMilliseconds + " ms");
            Assert.IsTrue(clock.ElapsedMilliseconds >= 31000, "took " + clock.ElapsedMilliseconds + " ms");
        }

        [Test]
        public void TextChecks()
        {
            var cases = new[]
            {
                new { check = "A", text = "abcd", result = 1 },
                new { check = "A", text = "abcde", result = 0 },
                new { check = "A", text = new string('a', 30), result = 0 },
                new { check = "A", text = new string('a', 31), result = 1 },
                new { check = "A", text = new string(' ', 31), result = 1 },
                new { check = "A", text = "ab cd", result = 2 },
                new { check = "A", text = " abcd", result = 2 },
                new { check = "A", text = "ab-cd", result = 2 },
                new { check = "B", text = "p@ss!", result = 0 },
                new { check = "B", text = "pass\u00e9", result = 2 },
                new { check = "B", text = " pass", result = 2 },
                new { check = "C", text = "abcde", result = 1 },
                new { check = "C", text = "a.b@c-d", result = 0 },
                new { check = "C", text = new string('x', 21), result = 1 },
                new { check = "C", text = "abc#def", result = 2 },
                new { check = "N", text = "Bobby", result = 0 },
                new { check = "N", text = "Bob", result = 1 },
                new { check = "N", text = "1Bobby", result = 2 },
                new { check = "N", text = " Bobby", result = 2 },
                new { check = "N", text = "Bo bby", result = 2 },
                // Counted in the service's encoding: two bytes a character.
                new { check = "N", text = "\u4e2d\u6587", result = 1 },
                new { check = "N", text = "\u4e2d\u6587\u540d", result = 0 },
                new { check = "N", text = "\u4e2d\u6587\u540d\u5b57\u4e2d\u6587\u540d\u5b57", result = 1 },
                new { check = "N", text = "", result = 1 },
            };
            foreach (var c in cases)
            {
                int got = c.check == "A" ? WebRequests.ValidateText5To30A(c.text)
                          : c.check == "B" ? WebRequests.ValidateText5To30B(c.text)
                          : c.check == "C" ? WebRequests.ValidateText6To20(c.text)
                          : WebRequests.ValidateText5To15(c.text);
                Assert.AreEqual(c.result, got, c.check + " '" + c.text + "'");
            }
        }

        [Test]
        public void RecodingKeepsEveryName()
        {
            var cases = new[]
            {
                new { text = "Bob_01", result = "Bob_01" },
                new { text = "\u738b\u5c0f\u660e", result = "\u738b\u5c0f\u660e" },
                new { text = "Bob\u738b", result = "Bob\u738b" },
                new { text = "", result = "" },
                new { text = (string)null, result = "" },
            };
            foreach (var c in cases) Assert.AreEqual(c.result, WebRequests.RecodeText(c.text), "'" + c.text + "'");
            // And the name reaches the service as it was typed.
            Run(WebRequests.RequestNameCheck(Reg_Type.Register, "\u738b\u5c0f\u660e", null, Record()));
            List<WebServiceRequest> got = services.ReceivedAt(WebServices.NameCheckPath);
            Assert.AreEqual("\u738b\u5c0f\u660e", got[got.Count - 1].Field("nickname"));
        }
    }
}
