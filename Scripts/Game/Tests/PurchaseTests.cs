using System;
using System.Collections.Generic;
using System.IO;
using System.Security.Cryptography;
using System.Text;
using TavroEngine;
using TavroTest;
using TavroTestServer;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace TavroGameTests
{
    /// A hub with a logged-in account, the loopback payment service and a
    /// record of the pages the game opens.
    sealed class PurchaseFixture : IDisposable
    {
        public readonly HubFixture Hub;
        public readonly WebServices Services;
        readonly float savedTimeout;

        public const string Account = "ab&c d";
        public const int Kind = 2;
        public const int UserId = 4321;
        public const int Slot = 5;
        public const string PageAddress = "http://127.0.0.1:9/pay";

        public PurchaseFixture()
        {
            Services = new WebServices();
            Hub = new HubFixture();
            WebServiceHost.RecordOpenedURLs();
            GameConfigTable.PaymentPageAddress = PageAddress;
            GameConfigTable.PurchaseReportAddress = Services.Address(WebServices.ReportPath);
            GameConfigTable.Config.profileKey = Slot;
            savedTimeout = MessageLogic.ReportTimeoutSeconds;
        }

        public void LogIn()
        {
            MessageLogic.Account.account = Account;
            MessageLogic.Account.loginKind = Kind;
            MessageLogic.Account.displayUserId = UserId;
            MessageLogic.Account.loggedIn = true;
        }

        public static string Md5(string text)
        {
            using (MD5 md5 = MD5.Create())
            {
                StringBuilder hex = new StringBuilder();
                foreach (byte b in md5.ComputeHash(Encoding.UTF8.GetBytes(text))) hex.Append(b.ToString("x2"));
                return hex.ToString();
            }
        }

        /// The payment page's address for an amount text, built here from
        /// the fixed fragments.
        public static string PageFor(string amount)
        {
            return PageAddress + "?account=ab%26c%20d&kind=2&amount=" + amount + "&sign=" +
                   Md5(Account + "2" + amount + ProtocolSettings.PurchaseSignatureSuffix) + "&slot=5";
        }

        public string Opened()
        {
            return WebServiceHost.OpenedURLs();
        }

        public List<WebServiceRequest> Reports()
        {
            return Services.ReceivedAt(WebServices.ReportPath);
        }

        public void Dispose()
        {
            MessageLogic.ReportTimeoutSeconds = savedTimeout;
            GameConfigTable.PaymentPageAddress = "";
            GameConfigTable.PurchaseReportAddress = "";
            Hub.Dispose();
            Services.Dispose();
        }
    }

    /// Purchases on the device: the login check, the shell's bridge, its
    /// three answer forms and the reports of completed store purchases.
    [TestGroup("Purchases")]
    public class PurchaseTests
    {
        PurchaseFixture f;

        // A store transaction whose identifier and receipt hold "_" and
        // characters that would break a query string.
        const string Transaction = "V3[]tx_1[]re+ce/ipt=&x_y%[]com.kovandel.nq.trelk[]1.0";
        const string Completed = "6_" + Transaction;

        [SetUp]
        public void SetUp() { f = new PurchaseFixture(); }

        [TearDown]
        public void TearDown() { f.Dispose(); }

        [Test]
        public void APurchaseNeedsALoginAndThenGoesThroughTheBridge()
        {
            Assert.AreEqual(8, (int)Application.platform);
            Assert.AreEqual(1, MessageLogic.RequestPurchase(18));
            WebServiceHost.DeliverNativeMessages();
            f.Hub.Frames(2);
            Assert.AreEqual("", f.Opened());
            Assert.IsFalse(PanelSwitcher.IsShown);

            f.LogIn();
            Assert.AreEqual(-1, MessageLogic.RequestPurchase(18));
            Assert.AreEqual("", f.Opened(), "the bridge answers with the next frame's messages");
            // The bridge's immediate answer "18_0" sends the player to the payment page.
            WebServiceHost.DeliverNativeMessages();
            Assert.AreEqual(PurchaseFixture.PageFor("18") + "\n", f.Opened());
        }

        [Test]
        public void TheBridgeAnswersShowANoticeOpenThePageOrReportThePurchase()
        {
            f.LogIn();
            var cases = new[]
            {
                new { answer = "0_The store is closed", dialog = "The store is closed", page = "", reports = 0, error = "" },
                // The message panel ignores an empty text.
                new { answer = "0_", dialog = (string)null, page = "", reports = 0, error = "" },
                new { answer = "50_0", dialog = (string)null, page = PurchaseFixture.PageFor("50") + "\n", reports = 0, error = "" },
                new { answer = "no separator", dialog = (string)null, page = "", reports = 0,
                      error = "a purchase answer without '_' is dropped" },
                new { answer = "", dialog = (string)null, page = "", reports = 0,
                      error = "a purchase answer without '_' is dropped" },
                new { answer = Completed, dialog = (string)null, page = "", reports = 1, error = "" },
            };
            foreach (var c in cases)
            {
                PanelSwitcher.CloseDialog();
                WebServiceHost.RecordOpenedURLs();
                int before = f.Reports().Count;
                string log = HubFixture.Log(() =>
                {
                    f.Hub.Hub.StartIPhonePayCallBack(c.answer);
                    if (c.reports > 0) f.Hub.RunUntil(() => f.Reports().Count > before, "the report");
                    f.Hub.Frames(3);
                });
                Assert.AreEqual(c.dialog != null, PanelSwitcher.IsShown, c.answer);
                if (c.dialog != null) Assert.AreEqual(c.dialog, PanelSwitcher.Text, c.answer);
                Assert.AreEqual(c.page, f.Opened(), c.answer);
                Assert.AreEqual(before + c.reports, f.Reports().Count, c.answer);
                Assert.AreEqual(c.error != "", log.Contains(c.error == "" ? "dropped" : c.error), c.answer + ": " + log);
            }
            WebServiceRequest report = f.Reports()[0];
            Assert.AreEqual("user=4321,step=6,order=" + Transaction + ",slot=5", string.Join(",", new[] {
                "user=" + report.Field("user"), "step=" + report.Field("step"), "order=" + report.Field("order"),
                "slot=" + report.Field("slot") }));
            Assert.AreEqual(PurchaseFixture.Md5("4321" + "6" + Transaction + "5" + ProtocolSettings.PurchaseReportKeySuffix),
                            report.Field("key"));
            Assert.AreEqual("", f.Services.Refusals);
        }

        [Test]
        public void NeitherTheReceiptNorTheKeyIsLogged()
        {
            f.LogIn();
            string log = HubFixture.Log(() =>
            {
                f.Hub.Hub.StartIPhonePayCallBack(Completed);
                f.Hub.RunUntil(() => f.Reports().Count == 1, "the report");
                f.Hub.Frames(3);
            });
            string key = f.Reports()[0].Field("key");
            Assert.IsTrue(log.Contains("purchase answer 6"), log);
            Assert.IsFalse(log.Contains("re+ce/ipt") || log.Contains("tx_1") || log.Contains(key), log);
        }

        [Test]
        public void AnUnconfirmedReportIsKeptAndSentAgainAtTheNextStart()
        {
            f.LogIn();
            MessageLogic.ReportTimeoutSeconds = 0.5f;
            // A failure, an empty answer and no answer at all: three failed attempts.
            f.Services.Script(WebServices.ReportPath, WebAnswer.Fail(500), WebAnswer.Empty(), WebAnswer.Never());
            f.Hub.Hub.StartIPhonePayCallBack(Completed);
            Assert.IsTrue(ProtectedStore.HasKey(PurchaseReportQueue.StoreKey), "queued before the first attempt");
            f.Hub.RunUntil(() => f.Reports().Count == 3, "three attempts");
            f.Hub.RunFor(1000);
            Assert.AreEqual(3, f.Reports().Count, "no fourth attempt in this round");
            string stored = File.ReadAllText(f.Hub.PrefsPath + ".protected");
            Assert.IsTrue(stored.Contains("4321"), "kept in the protected store");
            Assert.IsFalse(File.Exists(f.Hub.PrefsPath) && File.ReadAllText(f.Hub.PrefsPath).Contains("4321"),
                           "not in the saved settings");

            // The next run's hub sends the same request, and the answer ends it.
            Object.DestroyImmediate(f.Hub.Hall);
            GameObject next = new GameObject("UIHall");
            try
            {
                next.AddComponent<MessageLogic>();
                f.Hub.RunUntil(() => f.Reports().Count == 4, "the report at start");
                f.Hub.RunUntil(() => !ProtectedStore.HasKey(PurchaseReportQueue.StoreKey), "the report leaves the queue");
                List<WebServiceRequest> reports = f.Reports();
                Assert.AreEqual(reports[0].RawQuery, reports[3].RawQuery, "the same request on the wire");
                f.Hub.RunFor(500);
                Assert.AreEqual(4, f.Reports().Count);
            }
            finally
            {
                Object.DestroyImmediate(next);
            }
        }

        [Test]
        public void AQueuedReportIsSentAgainAfterAGameLogin()
        {
            f.LogIn();
            f.Services.Script(WebServices.ReportPath, WebAnswer.Fail(500), WebAnswer.Fail(500), WebAnswer.Fail(500));
            f.Hub.Hub.StartIPhonePayCallBack(Completed);
            f.Hub.RunUntil(() => f.Reports().Count == 3, "three attempts");
            f.Hub.RunFor(300);
            MessageLogic.Account.Clear();

            SignInServers servers = f.Hub.Own(new SignInServers());
            servers.Start();
            ConnectionSettings.LoginPort = servers.LoginPort;
            Assert.AreEqual(0, MessageLogic.Login("Player", "pw"));
            f.Hub.RunUntil(() => MessageLogic.Phase == 3, "the game login");
            f.Hub.RunUntil(() => !ProtectedStore.HasKey(PurchaseReportQueue.StoreKey), "the report confirmed");
            Assert.AreEqual(4, f.Reports().Count);
            Assert.AreEqual("", f.Services.Refusals);
        }

        [Test]
        public void DamagedQueueEntriesAreDroppedAndTheRestIsSent()
        {
            ProtectedStore.SetString(PurchaseReportQueue.StoreKey, "garbage\n4321 6 V3%5B%5Dt 5\n1 2 %ZZ 3");
            List<PurchaseReport> reports = null;
            string log = HubFixture.Log(() => reports = PurchaseReportQueue.Load());
            Assert.AreEqual(1, reports.Count);
            Assert.AreEqual("V3[]t", reports[0].transaction);
            Assert.IsTrue(log.Contains("damaged entry"), log);
        }
    }

    [TestGroup("PurchasesDesktop")]
    public class DesktopPurchaseTests
    {
        [Test]
        public void ADesktopPlayerOpensThePaymentPageAtOnce()
        {
            using (PurchaseFixture f = new PurchaseFixture())
            {
                Assert.AreEqual(13, (int)Application.platform);
                Assert.AreEqual(1, MessageLogic.RequestPurchase(50));
                Assert.AreEqual("", f.Opened());
                f.LogIn();
                Assert.AreEqual(-1, MessageLogic.RequestPurchase(50));
                Assert.AreEqual(PurchaseFixture.PageFor("50") + "\n", f.Opened());
            }
        }
    }

    [TestGroup("PurchasesWebPlayer")]
    public class WebPlayerPurchaseTests
    {
        [Test]
        public void AWebPlayerHandsThePurchaseToItsPage()
        {
            using (PurchaseFixture f = new PurchaseFixture())
            {
                Assert.AreEqual(3, (int)Application.platform);
                f.LogIn();
                int result = 1;
                string log = HubFixture.Log(() => result = MessageLogic.RequestPurchase(118));
                Assert.AreEqual(0, result);
                string signature = PurchaseFixture.Md5(PurchaseFixture.Account + "2118" + ProtocolSettings.PurchaseSignatureSuffix);
                Assert.IsTrue(log.Contains("External Call: PayForGame(\"ab&c d\", 2, 118, \"" + signature + "\", 5);"), log);
                Assert.AreEqual("", f.Opened());
            }
        }
    }
}
