using System;
using System.Collections.Generic;
using System.Threading;

namespace TavroTestServer
{
    /// What the server does on one accepted connection, step by step: wait for
    /// requests, send answers whole, merged, split, delayed, truncated or
    /// corrupted, and close. After the last step the connection stays open,
    /// recording what the client sends, unless a step closed it.
    public sealed class ServerScript
    {
        internal readonly List<Action<ServerConnection>> Steps = new List<Action<ServerConnection>>();

        /// Waits for the next request and checks its command and sub-command;
        /// check, when given, looks at the rest and throws to fail.
        public ServerScript Expect(ushort command, ushort subCommand, Action<WirePacket> check = null)
        {
            Steps.Add(c =>
            {
                WirePacket p = c.ReadPacket();
                if (p.Command != command || p.SubCommand != subCommand)
                    throw new ScriptFailure("expected request " + command + "/" + subCommand + ", got " + p);
                if (check != null) check(p);
            });
            return this;
        }

        /// Waits for any request.
        public ServerScript ExpectAny(Action<WirePacket> check = null)
        {
            Steps.Add(c =>
            {
                WirePacket p = c.ReadPacket();
                if (check != null) check(p);
            });
            return this;
        }

        /// Waits for count requests, answering each with what the responder gives.
        public ServerScript Answer(int count, Func<WirePacket, IEnumerable<WirePacket>> responder)
        {
            Steps.Add(c =>
            {
                for (int i = 0; i < count; i++)
                    foreach (WirePacket answer in responder(c.ReadPacket()))
                        c.Write(answer.Encode());
            });
            return this;
        }

        /// Answers every request until the client closes the connection.
        public ServerScript AnswerAll(Func<WirePacket, IEnumerable<WirePacket>> responder)
        {
            return AnswerAll(responder, p => false);
        }

        /// The same, ending this step once a request that isLast accepts is
        /// answered (the script's next steps follow, a Close say).
        public ServerScript AnswerAll(Func<WirePacket, IEnumerable<WirePacket>> responder, Func<WirePacket, bool> isLast)
        {
            Steps.Add(c =>
            {
                WirePacket p;
                while ((p = c.ReadPacketOrEnd()) != null)
                {
                    foreach (WirePacket answer in responder(p))
                        if (!c.TryWrite(answer.Encode())) return;  // the client has gone: its stream ends here
                    if (isLast(p)) return;
                }
            });
            return this;
        }

        /// The packets back to back in one write.
        public ServerScript Send(params WirePacket[] packets)
        {
            return SendRaw(Join(packets));
        }

        public ServerScript SendRaw(byte[] bytes)
        {
            Steps.Add(c => c.Write(bytes));
            return this;
        }

        /// The packets' bytes back to back, written in pieces of the given sizes
        /// (the rest in one last piece), waiting delayMs between pieces.
        public ServerScript SendSplit(int[] pieces, int delayMs, params WirePacket[] packets)
        {
            byte[] bytes = Join(packets);
            Steps.Add(c =>
            {
                int at = 0;
                foreach (int size in pieces)
                {
                    int n = Math.Min(size, bytes.Length - at);
                    if (n <= 0) break;
                    c.Write(bytes, at, n);
                    at += n;
                    if (delayMs > 0) Thread.Sleep(delayMs);
                }
                if (at < bytes.Length) c.Write(bytes, at, bytes.Length - at);
            });
            return this;
        }

        /// The packet with the byte at offset (header included) replaced.
        public ServerScript SendCorrupted(WirePacket packet, int offset, byte value)
        {
            byte[] bytes = packet.Encode();
            bytes[offset] = value;
            return SendRaw(bytes);
        }

        /// Only the first count bytes of the packet (follow with Close to end mid-message).
        public ServerScript SendTruncated(WirePacket packet, int count)
        {
            byte[] bytes = packet.Encode();
            byte[] part = new byte[Math.Min(count, bytes.Length)];
            Array.Copy(bytes, part, part.Length);
            return SendRaw(part);
        }

        public ServerScript Delay(int ms)
        {
            Steps.Add(c => Thread.Sleep(ms));
            return this;
        }

        /// Waits until the test sets the event (or the server stops).
        public ServerScript WaitFor(WaitHandle signal, int timeoutMs = 10000)
        {
            Steps.Add(c =>
            {
                if (!signal.WaitOne(timeoutMs)) throw new ScriptFailure("the test did not signal within " + timeoutMs + " ms");
            });
            return this;
        }

        /// Runs a test's own action on the connection.
        public ServerScript Do(Action<ServerConnection> action)
        {
            Steps.Add(action);
            return this;
        }

        public ServerScript Close()
        {
            Steps.Add(c => c.Close());
            return this;
        }

        static byte[] Join(WirePacket[] packets)
        {
            List<byte> all = new List<byte>();
            foreach (WirePacket p in packets) all.AddRange(p.Encode());
            return all.ToArray();
        }
    }

    /// A step's verdict that the client did not do what the script expected.
    public sealed class ScriptFailure : Exception
    {
        public ScriptFailure(string message) : base(message) { }
    }
}
