using System;
using System.Collections.Generic;
using System.IO;

namespace TavroTestServer
{
    /// The accounts a login server knows, each with the digest of its
    /// password as a client sends it (ServerDigest.Expected). A sign-in
    /// (request 1/1) is accepted only for a known account with its own
    /// password, as a real login server checks it.
    public sealed class LoginAccounts
    {
        /// Answer codes 1/1 carries: accepted, a wrong password, no such account.
        public const byte Accepted = 1, WrongPassword = 5, UnknownAccount = 6;
        /// The widths of the account and password fields at the start of 1/1.
        public const int AccountWidth = 32, DigestWidth = 32;

        readonly object gate = new object();
        readonly Dictionary<string, string> digests = new Dictionary<string, string>(StringComparer.Ordinal);

        /// Knows the account (by its lower-case name, as clients send it) with
        /// the password, given as typed or as its 32-character digest. False,
        /// and nothing changes, for a name that is known already (a second
        /// registration replaced the password: anyone took over any account)
        /// or an empty one.
        public bool Add(string account, string password)
        {
            if (string.IsNullOrEmpty(account) || password == null) return false;
            string key = account.ToLowerInvariant();
            lock (gate)
            {
                if (digests.ContainsKey(key)) return false;
                digests[key] = ServerDigest.Expected(password);
                return true;
            }
        }

        public bool Knows(string account)
        {
            lock (gate) return account != null && digests.ContainsKey(account.ToLowerInvariant());
        }

        /// The answer code for the sign-in request: its account and its
        /// password digest against the known ones. A body too short to hold
        /// both is no sign-in of a known account.
        public byte Check(WirePacket request, out string account)
        {
            return Check(request, 0, out account);
        }

        /// Where the account field starts in the game login (2/1), after two numbers.
        public const int GameLoginAccountOffset = 8;

        /// The same for a request whose account and digest start at the
        /// offset (the game login's).
        public byte Check(WirePacket request, int offset, out string account)
        {
            account = "";
            string digest;
            try
            {
                BodyReader r = request.Reader();
                if (offset > 0) r.Bytes(offset);
                account = r.Text(AccountWidth);
                digest = r.Text(DigestWidth);
            }
            catch (EndOfStreamException)
            {
                return UnknownAccount;
            }
            string known;
            lock (gate)
                if (!digests.TryGetValue(account.ToLowerInvariant(), out known)) return UnknownAccount;
            return string.Equals(known, digest, StringComparison.Ordinal) ? Accepted : WrongPassword;
        }
    }
}
