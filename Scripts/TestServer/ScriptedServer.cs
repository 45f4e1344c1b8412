using System;
using System.Collections.Generic;
using System.Net;
using System.Net.Sockets;
using System.Threading;

namespace TavroTestServer
{
    /// A loopback game server driven by scripts: listens on 127.0.0.1 with an
    /// ephemeral port and runs the n-th script on the n-th accepted connection
    /// (connections past the last script only record what they receive).
    /// Every request received is recorded; every deviation from a script is a
    /// failure that the test reads from Failures.
    public sealed class ScriptedServer : IDisposable
    {
        readonly List<ServerScript> scripts = new List<ServerScript>();
        readonly List<WirePacket> received = new List<WirePacket>();
        readonly List<string> failures = new List<string>();
        readonly List<ServerConnection> connections = new List<ServerConnection>();
        readonly List<Thread> threads = new List<Thread>();
        readonly object gate = new object();
        Socket listener;
        Thread acceptThread;
        int accepted;
        int scriptsFinished;
        volatile bool stopping;

        /// Receive buffer of accepted sockets, in bytes (0 leaves the system's).
        public int ReceiveBufferSize;

        public ScriptedServer(params ServerScript[] scripts)
        {
            this.scripts.AddRange(scripts);
        }

        public int Port { get; private set; }

        /// Adds the script for the next connection not yet covered.
        public ScriptedServer Then(ServerScript script)
        {
            lock (gate) scripts.Add(script);
            return this;
        }

        public ScriptedServer Start()
        {
            listener = new Socket(AddressFamily.InterNetwork, SocketType.Stream, ProtocolType.Tcp);
            listener.Bind(new IPEndPoint(IPAddress.Loopback, 0));
            listener.Listen(8);
            Port = ((IPEndPoint)listener.LocalEndPoint).Port;
            acceptThread = new Thread(AcceptLoop) { IsBackground = true, Name = "ScriptedServer accept" };
            acceptThread.Start();
            return this;
        }

        public void Stop()
        {
            stopping = true;
            if (listener != null) listener.Close();
            List<ServerConnection> open;
            List<Thread> running;
            lock (gate)
            {
                open = new List<ServerConnection>(connections);
                running = new List<Thread>(threads);
            }
            foreach (ServerConnection c in open) c.Close();
            if (acceptThread != null) acceptThread.Join(2000);
            foreach (Thread t in running) t.Join(2000);
        }

        public void Dispose() { Stop(); }

        public int ConnectionCount { get { lock (gate) return accepted; } }

        public List<WirePacket> Received
        {
            get { lock (gate) return new List<WirePacket>(received); }
        }

        public List<string> Failures
        {
            get { lock (gate) return new List<string>(failures); }
        }

        /// Waits until count requests have been recorded.
        public bool WaitForReceived(int count, int timeoutMs)
        {
            return WaitUntil(() => received.Count >= count, timeoutMs);
        }

        /// Waits until count requests that match have been recorded.
        public bool WaitForReceived(int count, Predicate<WirePacket> match, int timeoutMs)
        {
            return WaitUntil(() => received.FindAll(match).Count >= count, timeoutMs);
        }

        /// Waits until every script has run to its end (or failed).
        public bool WaitForScripts(int timeoutMs)
        {
            return WaitUntil(() => scriptsFinished >= scripts.Count, timeoutMs);
        }

        public bool WaitForConnections(int count, int timeoutMs)
        {
            return WaitUntil(() => accepted >= count, timeoutMs);
        }

        bool WaitUntil(Func<bool> condition, int timeoutMs)
        {
            DateTime end = DateTime.UtcNow.AddMilliseconds(timeoutMs);
            lock (gate)
            {
                while (!condition())
                {
                    int left = (int)(end - DateTime.UtcNow).TotalMilliseconds;
                    if (left <= 0) return false;
                    Monitor.Wait(gate, left);
                }
            }
            return true;
        }

        internal void Record(WirePacket packet)
        {
            lock (gate)
            {
                received.Add(packet);
                Monitor.PulseAll(gate);
            }
        }

        void Fail(string text)
        {
            lock (gate)
            {
                failures.Add(text);
                Monitor.PulseAll(gate);
            }
        }

        void AcceptLoop()
        {
            while (!stopping)
            {
                Socket s;
                try
                {
                    s = listener.Accept();
                }
                catch (Exception)
                {
                    return;
                }
                s.NoDelay = true;
                if (ReceiveBufferSize > 0) s.ReceiveBufferSize = ReceiveBufferSize;
                ServerConnection connection;
                ServerScript script;
                Thread thread;
                lock (gate)
                {
                    connection = new ServerConnection(this, s, accepted);
                    script = accepted < scripts.Count ? scripts[accepted] : null;
                    accepted++;
                    connections.Add(connection);
                    thread = new Thread(() => Serve(connection, script)) { IsBackground = true, Name = "ScriptedServer connection" };
                    threads.Add(thread);
                    Monitor.PulseAll(gate);
                }
                thread.Start();
            }
        }

        void Serve(ServerConnection connection, ServerScript script)
        {
            try
            {
                if (script != null)
                {
                    int step = 0;
                    try
                    {
                        foreach (Action<ServerConnection> action in script.Steps)
                        {
                            if (stopping) return;
                            action(connection);
                            step++;
                        }
                    }
                    catch (Exception e)
                    {
                        if (!stopping)
                            Fail("connection " + connection.Index + ", step " + step + ": " + e.Message);
                        connection.Close();
                        return;
                    }
                    finally
                    {
                        lock (gate)
                        {
                            scriptsFinished++;
                            Monitor.PulseAll(gate);
                        }
                    }
                }
                connection.DrainUntilEnd();
            }
            catch (Exception e)
            {
                if (!stopping) Fail("connection " + connection.Index + " after its script: " + e.Message);
            }
            finally
            {
                connection.Close();
            }
        }
    }
}
