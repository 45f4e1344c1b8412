using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroGameTests
{
    /// The servers named at start-up: a login server "host:port" and the
    /// account web service's base address, each taken whole or refused whole.
    [TestGroup("ScreenSignIn")]
    public class ServerSettingsTests
    {
        string[] hosts;
        int port;
        string account, guest, report, page;
        string[] catalog, purchase, profile;

        [SetUp]
        public void SetUp()
        {
            hosts = GameConfigTable.LoginHosts;
            port = ConnectionSettings.LoginPort;
            account = GameConfigTable.AccountRequestAddress;
            guest = GameConfigTable.GuestAccountAddress;
            catalog = GameConfigTable.CatalogAddresses;
            purchase = GameConfigTable.PurchaseAddresses;
            profile = GameConfigTable.ProfileAddresses;
            report = GameConfigTable.PurchaseReportAddress;
            page = GameConfigTable.PaymentPageAddress;
        }

        [TearDown]
        public void TearDown()
        {
            GameConfigTable.LoginHosts = hosts;
            ConnectionSettings.LoginPort = port;
            GameConfigTable.AccountRequestAddress = account;
            GameConfigTable.GuestAccountAddress = guest;
            GameConfigTable.CatalogAddresses = catalog;
            GameConfigTable.PurchaseAddresses = purchase;
            GameConfigTable.ProfileAddresses = profile;
            GameConfigTable.PurchaseReportAddress = report;
            GameConfigTable.PaymentPageAddress = page;
        }

        [Test]
        public void BothSettingsPointTheClientAtTheirServers()
        {
            Assert.IsTrue(ServerSettings.Apply("game.example.net:4100", "http://127.0.0.1:8080/"));
            Assert.AreEqual("game.example.net", string.Join(",", GameConfigTable.LoginHosts));
            Assert.AreEqual(4100, ConnectionSettings.LoginPort);
            Assert.AreEqual("http://127.0.0.1:8080/account", GameConfigTable.AccountRequestAddress);
            Assert.AreEqual("http://127.0.0.1:8080/account/guest", GameConfigTable.GuestAccountAddress);
            Assert.AreEqual("http://127.0.0.1:8080/account/name", GameConfigTable.NameCheckAddress);
            // The web catalogue, its two forms and the purchase report live on the same service.
            Assert.AreSequenceEqual(new[] { "http://127.0.0.1:8080/shop/" }, GameConfigTable.CatalogAddresses);
            Assert.AreSequenceEqual(new[] { "http://127.0.0.1:8080/shop/buy" }, GameConfigTable.PurchaseAddresses);
            Assert.AreSequenceEqual(new[] { "http://127.0.0.1:8080/shop/profile" }, GameConfigTable.ProfileAddresses);
            Assert.AreEqual("http://127.0.0.1:8080/pay/report", GameConfigTable.PurchaseReportAddress);
            Assert.AreEqual("http://127.0.0.1:8080/pay/page", GameConfigTable.PaymentPageAddress);
        }

        [Test]
        public void SettingsThatDoNotParseChangeNothing()
        {
            string[] refused = { "127.0.0.1", "127.0.0.1:", ":4002", "127.0.0.1:0", "127.0.0.1:65536",
                                 "127.0.0.1:+80", "bad host:80", "127.0.0.1:80x" };
            foreach (string text in refused)
            {
                string host;
                int value;
                Assert.IsFalse(ServerSettings.ParseHostPort(text, out host, out value), text);
                Assert.IsFalse(ServerSettings.Apply(text, null), text);
                Assert.AreSequenceEqual(hosts, GameConfigTable.LoginHosts, text);
                Assert.AreEqual(port, ConnectionSettings.LoginPort, text);
            }
            foreach (string text in new[] { "ftp://127.0.0.1/", "127.0.0.1:8080", "http//x" })
            {
                Assert.IsFalse(ServerSettings.Apply(null, text), text);
                Assert.AreEqual(account, GameConfigTable.AccountRequestAddress, text);
                Assert.AreEqual(page, GameConfigTable.PaymentPageAddress, text);
                Assert.AreSequenceEqual(catalog, GameConfigTable.CatalogAddresses, text);
            }
            Assert.IsTrue(ServerSettings.Apply("", null), "nothing named keeps the built-in servers");
            Assert.AreSequenceEqual(hosts, GameConfigTable.LoginHosts);
        }
    }
}
