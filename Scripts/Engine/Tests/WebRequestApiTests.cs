using System;
using System.Collections;
using System.IO;
using System.Net;
using System.Net.Sockets;
using System.Text;
using System.Threading;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    // A one-request-at-a-time HTTP server on 127.0.0.1 that answers every
    // request with the same response and keeps the last request it read.
    sealed class LoopbackHttpServer : IDisposable
    {
        readonly TcpListener listener;
        readonly Thread thread;
        readonly byte[] response;
        readonly int headLength;
        volatile bool stopping;
        // Answers wait while the gate is closed, so a test sees a request
        // that has not been answered yet.
        readonly ManualResetEvent gate = new ManualResetEvent(true);
        public string LastRequestHead;
        public byte[] LastRequestBody;
        public int Requests;

        public LoopbackHttpServer(string contentType, byte[] body)
        {
            string head = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: " + body.Length +
                          "\r\nConnection: close\r\n\r\n";
            byte[] headBytes = Encoding.ASCII.GetBytes(head);
            headLength = headBytes.Length;
            response = new byte[headBytes.Length + body.Length];
            Array.Copy(headBytes, response, headBytes.Length);
            Array.Copy(body, 0, response, headBytes.Length, body.Length);
            listener = new TcpListener(IPAddress.Loopback, 0);
            listener.Start();
            thread = new Thread(Serve);
            thread.IsBackground = true;
            thread.Start();
        }

        public void Hold() { gate.Reset(); }
        public void Answer() { gate.Set(); }

        // The next answers send their head and the body's first `bytes`
        // bytes, then wait for Continue before the rest.
        readonly ManualResetEvent rest = new ManualResetEvent(true);
        volatile int pauseAfter = -1;
        public void PauseAfter(int bytes) { pauseAfter = bytes; rest.Reset(); }
        public void Continue() { rest.Set(); }

        public string Url(string path)
        {
            return "http://127.0.0.1:" + ((IPEndPoint)listener.LocalEndpoint).Port + path;
        }

        void Serve()
        {
            while (!stopping)
            {
                TcpClient client;
                try { client = listener.AcceptTcpClient(); }
                catch (Exception) { return; }
                using (client)
                {
                    NetworkStream stream = client.GetStream();
                    ReadRequest(stream);
                    gate.WaitOne();
                    int first = pauseAfter >= 0 ? Math.Min(response.Length, headLength + pauseAfter) : response.Length;
                    stream.Write(response, 0, first);
                    stream.Flush();
                    rest.WaitOne();
                    stream.Write(response, first, response.Length - first);
                    Interlocked.Increment(ref Requests);
                }
            }
        }

        void ReadRequest(NetworkStream stream)
        {
            MemoryStream all = new MemoryStream();
            byte[] buffer = new byte[4096];
            int headEnd = -1;
            int length = 0;
            while (true)
            {
                byte[] sofar = all.ToArray();
                if (headEnd < 0)
                {
                    string text = Encoding.ASCII.GetString(sofar);
                    headEnd = text.IndexOf("\r\n\r\n");
                    if (headEnd >= 0)
                    {
                        LastRequestHead = text.Substring(0, headEnd);
                        foreach (string line in LastRequestHead.Split(new string[] { "\r\n" }, StringSplitOptions.None))
                        {
                            if (line.StartsWith("Content-Length:", StringComparison.OrdinalIgnoreCase))
                                length = int.Parse(line.Substring(15).Trim());
                        }
                        headEnd += 4;
                    }
                }
                if (headEnd >= 0 && sofar.Length >= headEnd + length)
                {
                    LastRequestBody = new byte[length];
                    Array.Copy(sofar, headEnd, LastRequestBody, 0, length);
                    return;
                }
                int n = stream.Read(buffer, 0, buffer.Length);
                if (n <= 0)
                    return;
                all.Write(buffer, 0, n);
            }
        }

        public void Dispose()
        {
            stopping = true;
            gate.Set();
            rest.Set();
            listener.Stop();
            thread.Join(2000);
        }
    }

    [TestGroup("WebRequests")]
    public class WebEscapingTests
    {
        static string Ascii(byte[] bytes) { return Encoding.ASCII.GetString(bytes); }

        [Test]
        public void EscapingFollowsTheUrlAndQuotedPrintableTables()
        {
            string[,] cases = {
                // input, URL escape, quoted-printable
                { "x y", "x+y", "x_y" },
                { "a&b=c", "a%26b%3dc", "a=26b=3Dc" },
                { "Gr\u00f6\u00dfe", "Gr%c3%b6%c3%9fe", "Gr=C3=B6=C3=9Fe" },
                { "a/b?c#d", "a%2fb%3fc%23d", "a/b=3Fc#d" },
                { "tab\there", "tab%09here", "tab=09here" },
                { "plain-text_1.2~", "plain-text_1.2~", "plain-text=5F1.2~" },
            };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                Assert.AreEqual(cases[i, 1], WebEscaping.EscapeUrl(cases[i, 0]));
                Assert.AreEqual(cases[i, 2], WebEscaping.EncodeQuotedPrintable(cases[i, 0]));
                Assert.AreEqual(cases[i, 0], WebEscaping.UnescapeUrl(cases[i, 1]));
                Assert.AreEqual(cases[i, 0], WebEscaping.DecodeQuotedPrintable(cases[i, 2]));
            }
            Assert.AreEqual("%c3", Ascii(WebEscaping.EscapeUrl(new byte[] { 0xc3 })));
        }

        [Test]
        public void UnescapingKeepsWhatIsNotAWholeEscape()
        {
            Assert.AreEqual("a?", WebEscaping.UnescapeUrl("a%4G"));
            Assert.AreEqual("ab%", WebEscaping.UnescapeUrl("ab%"));
            Assert.AreEqual("ab%4", WebEscaping.UnescapeUrl("ab%4"));
            Assert.AreEqual("A", WebEscaping.UnescapeUrl("%41"));
            Assert.AreEqual("J", WebEscaping.UnescapeUrl("%4a"));
        }

        [Test]
        public void SevenBitCleanMeansPrintableAscii()
        {
            Assert.IsTrue(WebEscaping.IsSevenBitClean("Hello, world ~"));
            Assert.IsFalse(WebEscaping.IsSevenBitClean("caf\u00e9"));
            Assert.IsFalse(WebEscaping.IsSevenBitClean("line\n"));
            Assert.IsTrue(WebEscaping.IsSevenBitClean(new byte[0]));
        }

        [Test]
        public void WwwEscapeHelpersCheckTheirArguments()
        {
            Assert.IsNull(WWW.EscapeURL(null));
            Assert.AreEqual("", WWW.EscapeURL(""));
            Assert.IsNull(WWW.EscapeURL("x", null));
            Assert.AreEqual("a%2bb", WWW.EscapeURL("a+b"));
            Assert.IsNull(WWW.UnEscapeURL(null));
            Assert.AreEqual("plain", WWW.UnEscapeURL("plain"));
            Assert.AreEqual("a b", WWW.UnEscapeURL("a+b"));
        }
    }

    [TestGroup("WebRequests")]
    public class WWWFormTests
    {
        const string kCrlf = "\r\n";

        static string Boundary(WWWForm form)
        {
            string type = (string)form.GetHeaders()["Content-Type"];
            int at = type.IndexOf("boundary=\"");
            return type.Substring(at + 10, 40);
        }

        [Test]
        public void TextFieldsMakeAUrlEncodedBody()
        {
            WWWForm form = new WWWForm();
            Assert.AreEqual("application/x-www-form-urlencoded", form.GetHeaders()["Content-Type"]);
            Assert.AreEqual(0, form.GetBody().Length);
            form.AddField("a", 1);
            form.AddField("b", "x y");
            form.AddField("c&d", "\u00e9=");
            Assert.AreEqual("a=1&b=x+y&c%26d=%c3%a9%3d", Encoding.ASCII.GetString(form.GetBody()));
            Assert.AreEqual(1, form.GetHeaders().Count);
        }

        [Test]
        public void ABinaryFieldMakesTheWholeFormMultipart()
        {
            WWWForm form = new WWWForm();
            form.AddField("name", "Tom");
            form.AddField("Gr\u00f6\u00dfe", "1");
            form.AddBinaryData("blob", new byte[] { 1, 2, 3 });
            string b = Boundary(form);
            Assert.AreEqual("multipart/form-data; boundary=\"" + b + "\"", form.GetHeaders()["Content-Type"]);
            string expected =
                kCrlf + "--" + b + kCrlf +
                "Content-Type: text/plain; charset=\"utf-8\"" + kCrlf +
                "Content-Disposition: form-data; name=\"name\"" + kCrlf + kCrlf + "Tom" +
                kCrlf + "--" + b + kCrlf +
                "Content-Type: text/plain; charset=\"utf-8\"" + kCrlf +
                "Content-Disposition: form-data; name=\"=?utf-8?Q?Gr=C3=B6=C3=9Fe?=\"" + kCrlf + kCrlf + "1" +
                kCrlf + "--" + b + kCrlf +
                "Content-Type: application/octet-stream" + kCrlf +
                "Content-Disposition: form-data; name=\"blob\"; filename=\"blob.dat\"" + kCrlf + kCrlf + "\u0001\u0002\u0003" +
                kCrlf + "--" + b + "--" + kCrlf;
            Assert.AreEqual(expected, Encoding.UTF8.GetString(form.GetBody()));
        }

        [Test]
        public void PngContentsAreRecognisedOnlyBeyondTheSignature()
        {
            byte[] signature = { 0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a };
            byte[] png = new byte[9];
            Array.Copy(signature, png, 8);
            WWWForm form = new WWWForm();
            form.AddBinaryData("sig", signature);
            form.AddBinaryData("pic", png);
            form.AddBinaryData("own", png, "me.bin", "application/x-mine");
            string body = Encoding.UTF8.GetString(form.GetBody());
            Assert.IsTrue(body.Contains("Content-Type: application/octet-stream" + kCrlf +
                                        "Content-Disposition: form-data; name=\"sig\"; filename=\"sig.dat\""));
            Assert.IsTrue(body.Contains("Content-Type: image/png" + kCrlf +
                                        "Content-Disposition: form-data; name=\"pic\"; filename=\"pic.png\""));
            Assert.IsTrue(body.Contains("Content-Type: application/x-mine" + kCrlf +
                                        "Content-Disposition: form-data; name=\"own\"; filename=\"me.bin\""));
        }

        [Test]
        public void BoundariesAreFortyLettersOrDigitsAndRepeatAfterReseeding()
        {
            TavroEngine.Random.seed = 42;
            WWWForm first = new WWWForm();
            first.AddBinaryData("x", new byte[1]);
            WWWForm second = new WWWForm();
            second.AddBinaryData("x", new byte[1]);
            TavroEngine.Random.seed = 42;
            WWWForm again = new WWWForm();
            again.AddBinaryData("x", new byte[1]);
            string b = Boundary(first);
            Assert.AreEqual(40, b.Length);
            foreach (char c in b)
                Assert.IsTrue((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
            Assert.AreNotEqual(b, Boundary(second));
            Assert.AreEqual(b, Boundary(again));
        }
    }

    public class DownloadWaiter : MonoBehaviour
    {
        public static System.Collections.Generic.List<string> Steps = new System.Collections.Generic.List<string>();

        public IEnumerator Fetch(WWW www)
        {
            Steps.Add("waits");
            yield return www;
            Steps.Add("resumed done=" + www.isDone + " text=" + www.text);
        }
    }

    // Records its per-frame updates beside the steps of its coroutines.
    public class DownloadOrderWaiter : MonoBehaviour
    {
        public static System.Collections.Generic.List<string> Steps = new System.Collections.Generic.List<string>();
        public static bool RecordUpdates;

        void Update()
        {
            if (RecordUpdates)
                Steps.Add("update");
        }

        public IEnumerator Fetch(WWW www)
        {
            yield return www;
            Steps.Add("resumed");
        }
    }

    [TestGroup("WebRequests")]
    public class WWWTests
    {
        // The download changes only when what its transfer received is
        // handed over, as each frame does.
        static bool WaitDone(WWW www)
        {
            for (int i = 0; i < 1000 && !www.isDone; i++)
                WWWMediaHost.HandOverDownloads();
            return www.isDone;
        }

        [Test]
        public void ADownloadGivesItsTextAndBytes()
        {
            byte[] body = Encoding.UTF8.GetBytes("hello \u00e9");
            using (LoopbackHttpServer server = new LoopbackHttpServer("text/plain; charset=utf-8", body))
            {
                WWW www = new WWW(server.Url("/hello.txt"));
                Assert.IsTrue(WaitDone(www));
                Assert.IsNull(www.error);
                Assert.AreEqual(1.0f, www.progress);
                Assert.AreEqual(server.Url("/hello.txt"), www.url);
                Assert.AreEqual(body.Length, www.size);
                Assert.AreEqual(Convert.ToBase64String(body), Convert.ToBase64String(www.bytes));
                Assert.AreEqual("hello \u00e9", www.text);
                Assert.IsTrue(server.LastRequestHead.StartsWith("GET /hello.txt HTTP/1.1"));
                www.Dispose();
            }
        }

        [Test]
        public void AFormIsPostedWithItsContentType()
        {
            using (LoopbackHttpServer server = new LoopbackHttpServer("text/plain", Encoding.ASCII.GetBytes("ok")))
            {
                WWWForm form = new WWWForm();
                form.AddField("user", "a b");
                form.AddField("n", 7);
                WWW www = new WWW(server.Url("/post"), form);
                Assert.IsTrue(WaitDone(www));
                Assert.IsNull(www.error);
                Assert.AreEqual("ok", www.text);
                Assert.IsTrue(server.LastRequestHead.StartsWith("POST /post HTTP/1.1"));
                Assert.IsTrue(server.LastRequestHead.Contains("Content-Type: application/x-www-form-urlencoded"));
                Assert.AreEqual("user=a+b&n=7", Encoding.ASCII.GetString(server.LastRequestBody));
                www.Dispose();
            }
        }

        [Test]
        public void AHeaderWithALineBreakIsRefusedAndNotSent()
        {
            using (LoopbackHttpServer server = new LoopbackHttpServer("text/plain", Encoding.ASCII.GetBytes("ok")))
            {
                Hashtable headers = new Hashtable();
                headers["X-Good"] = "1";
                headers["X-Bad"] = "1\r\nX-Injected: yes";
                WWW www = null;
                string log = BehaviourHost.Capture(() => www = new WWW(server.Url("/h"), new byte[] { 65 }, headers));
                Assert.IsTrue(log.Contains("The request header 'X-Bad' holds a line break and is not sent."), log);
                Assert.IsTrue(WaitDone(www));
                Assert.IsTrue(server.LastRequestHead.Contains("X-Good: 1"));
                Assert.IsFalse(server.LastRequestHead.Contains("X-Bad"));
                Assert.IsFalse(server.LastRequestHead.Contains("X-Injected"));
                www.Dispose();
            }
        }

        [Test]
        public void AnUnreachableServerIsReportedAsAnError()
        {
            TcpListener closed = new TcpListener(IPAddress.Loopback, 0);
            closed.Start();
            int port = ((IPEndPoint)closed.LocalEndpoint).Port;
            closed.Stop();
            WWW www = new WWW("http://127.0.0.1:" + port + "/none");
            Assert.IsTrue(WaitDone(www));
            Assert.IsNotNull(www.error);
            www.Dispose();
        }

        [Test]
        public void AFreshRequestHasNoDataYetAndADisposedOneRefusesUse()
        {
            using (LoopbackHttpServer server = new LoopbackHttpServer("text/plain", new byte[0]))
            {
                server.Hold();
                WWW www = new WWW(server.Url("/slow"));
                Assert.IsFalse(www.isDone);
                Assert.AreEqual(0, www.bytes.Length);
                Assert.AreEqual(0, www.size);
                Assert.IsNull(www.error);
                Assert.Throws<TavroException>(() => { string t = www.text; });
                server.Answer();
                www.Dispose();
                www.Dispose();
                NullReferenceException e = Assert.Throws<NullReferenceException>(() => { bool d = www.isDone; });
                Assert.AreEqual("WWW class has already been disposed.", e.Message);
            }
        }

        [Test]
        public void ResponseHeadersAreParsedByLine()
        {
            var table = WWW.ParseResponseHeaders("HTTP/1.1 200 OK\nContent-Type: text/html; charset=ISO-8859-1\nbroken line\nX-A: 1\nx-a: 2\n");
            Assert.AreEqual("HTTP/1.1 200 OK", table["STATUS"]);
            Assert.AreEqual("text/html; charset=ISO-8859-1", table["CONTENT-TYPE"]);
            Assert.AreEqual("2", table["X-A"]);
            Assert.AreEqual(3, table.Count);
        }

        [Test]
        public void ResponseHeadersOfADownloadAndTheTextEncodingTheyName()
        {
            byte[] body = new byte[] { 0x63, 0x61, 0x66, 0xe9 };
            using (LoopbackHttpServer server = new LoopbackHttpServer("text/plain; charset=ISO-8859-1", body))
            {
                // Held, so that the download cannot be done before the
                // early look at its headers.
                server.Hold();
                WWW www = new WWW(server.Url("/latin1"));
                Assert.Throws<TavroException>(() => { var early = www.responseHeaders; });
                server.Answer();
                Assert.IsTrue(WaitDone(www));
                var headers = www.responseHeaders;
                Assert.AreEqual("HTTP/1.1 200 OK", headers["STATUS"]);
                Assert.AreEqual("text/plain; charset=ISO-8859-1", headers["CONTENT-TYPE"]);
                Assert.AreEqual("4", headers["CONTENT-LENGTH"]);
                Assert.AreEqual("caf\u00e9", www.text);
                www.Dispose();
            }
        }

        // The download calls its coroutine back in the update pass, after
        // the scripts' updates, of the first frame that finds it done;
        // StopAllCoroutines drops the call.
        [Test]
        public void ADoneDownloadResumesItsCoroutineAfterTheFramesUpdates()
        {
            GameObject go = new GameObject("download order");
            DownloadOrderWaiter waiter = go.AddComponent<DownloadOrderWaiter>();
            DownloadOrderWaiter.Steps.Clear();
            DownloadOrderWaiter.RecordUpdates = false;
            try
            {
                using (LoopbackHttpServer server = new LoopbackHttpServer("text/plain", Encoding.ASCII.GetBytes("x")))
                {
                    bool[] stop = { false, true };
                    foreach (bool stopFirst in stop)
                    {
                        DownloadOrderWaiter.Steps.Clear();
                        server.Hold();
                        WWW www = new WWW(server.Url("/order"));
                        waiter.StartCoroutine(waiter.Fetch(www));
                        BehaviourHost.RunFrames(2, 0.02f);
                        if (stopFirst)
                            waiter.StopAllCoroutines();
                        server.Answer();
                        Assert.IsTrue(WaitDone(www));
                        DownloadOrderWaiter.RecordUpdates = true;
                        string log = BehaviourHost.Capture(() => BehaviourHost.RunFrames(2, 0.02f));
                        DownloadOrderWaiter.RecordUpdates = false;
                        string expected = stopFirst ? "update|update" : "update|resumed|update";
                        Assert.AreEqual(expected, string.Join("|", DownloadOrderWaiter.Steps.ToArray()));
                        Assert.AreEqual("", log);
                        www.Dispose();
                    }
                }
            }
            finally
            {
                TavroEngine.Object.DestroyImmediate(go);
            }
        }

        // Each coroutine on one download waits in a call of its own, which
        // stopping coroutines by name leaves alone: no queued resume.
        [Test]
        public void CoroutinesOnOneDownloadAreAllResumedAndNotStoppedByName()
        {
            GameObject go = new GameObject("two waiters");
            DownloadOrderWaiter waiter = go.AddComponent<DownloadOrderWaiter>();
            DownloadOrderWaiter.Steps.Clear();
            DownloadOrderWaiter.RecordUpdates = false;
            try
            {
                using (LoopbackHttpServer server = new LoopbackHttpServer("text/plain", Encoding.ASCII.GetBytes("x")))
                {
                    server.Hold();
                    WWW www = new WWW(server.Url("/two"));
                    Assert.IsNotNull(waiter.StartCoroutine("Fetch", www));
                    Assert.IsNotNull(waiter.StartCoroutine("Fetch", www));
                    BehaviourHost.RunFrames(2, 0.02f);
                    string log = BehaviourHost.Capture(() => waiter.StopCoroutine("Fetch"));
                    server.Answer();
                    Assert.IsTrue(WaitDone(www));
                    log += BehaviourHost.Capture(() => BehaviourHost.RunFrames(2, 0.02f));
                    Assert.AreEqual("resumed|resumed", string.Join("|", DownloadOrderWaiter.Steps.ToArray()));
                    Assert.AreEqual("", log);
                    www.Dispose();
                }
            }
            finally
            {
                TavroEngine.Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void AYieldedDownloadResumesItsCoroutineWhenDone()
        {
            GameObject go = new GameObject("downloader");
            DownloadWaiter waiter = go.AddComponent<DownloadWaiter>();
            DownloadWaiter.Steps.Clear();
            using (LoopbackHttpServer server = new LoopbackHttpServer("text/plain", Encoding.ASCII.GetBytes("tiles")))
            {
                server.Hold();
                WWW www = new WWW(server.Url("/wait"));
                waiter.StartCoroutine(waiter.Fetch(www));
                BehaviourHost.RunFrames(3, 0.02f);
                Assert.AreEqual("waits", string.Join("|", DownloadWaiter.Steps.ToArray()));
                server.Answer();
                for (int i = 0; i < 500 && DownloadWaiter.Steps.Count < 2; i++)
                {
                    BehaviourHost.RunFrames(1, 0.02f);
                    Thread.Sleep(2);
                }
                Assert.AreEqual("waits|resumed done=True text=tiles", string.Join("|", DownloadWaiter.Steps.ToArray()));

                // A finished download resumes at the next frame.
                waiter.StartCoroutine(waiter.Fetch(www));
                BehaviourHost.RunFrames(1, 0.02f);
                Assert.AreEqual(4, DownloadWaiter.Steps.Count);
                www.Dispose();

                // A disposed one has no download left to wait for: the
                // coroutine ends where it yields.
                waiter.StartCoroutine(waiter.Fetch(www));
                BehaviourHost.RunFrames(3, 0.02f);
                Assert.AreEqual("waits", DownloadWaiter.Steps[4]);
                Assert.AreEqual(5, DownloadWaiter.Steps.Count);
            }
            TavroEngine.Object.DestroyImmediate(go);
        }
    }
}
