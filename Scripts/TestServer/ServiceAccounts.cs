using System;
using System.Collections.Generic;
using System.Globalization;

namespace TavroTestServer
{
    /// What the loopback services keep of one account for as long as they
    /// run, across its game connections: its name and picture, its seven
    /// amounts (the wallet first), its safe box, the payments credited, the
    /// one-time rewards and codes taken, the relief paid today, the purchase
    /// references issued and not yet spent, and the hall session of its live
    /// game connection.
    public sealed class ServiceAccount
    {
        public readonly int UserId;
        /// Held by the account's hall sessions while they read or change it.
        public readonly object Gate = new object();
        readonly HashSet<string> creditedTransactions = new HashSet<string>();
        readonly HashSet<string> rewards = new HashSet<string>();
        /// The purchase references issued and not yet spent, with the gold
        /// each brings beside its item.
        readonly Dictionary<int, long> references = new Dictionary<int, long>();
        HallSession liveHall;
        Action<byte[]> liveSend;

        /// The login name (lower case), the nickname and the picture number
        /// the sign-in answers carry; null name for an account known by id only.
        public string Login;
        public string Nickname;
        public int Portrait = 3;
        public byte Appearance = 1;
        /// The seven amounts: gold, ingots, tickets, diamonds, -, cups, -;
        /// null until the account's first game connection (or sign-in) sets
        /// them from its answer.
        public long[] Amounts;
        public long Safe = HallSession.StartingSafe;
        public string SafeDigest = ServerDigest.Salted(HallSession.DefaultSafePassword);
        /// The day (days since 1970, UTC) of the reliefs counted and their number.
        public long ReliefDay = -1;
        public int ReliefsToday;

        /// The rewards an account gets once: a confirmed value (2/70), a bound
        /// number (2/71 kind 2), the presence reward (2/50 kind 1) and the
        /// win record's award.
        public const string ConfirmReward = "confirm", BindReward = "bind", PresenceReward = "presence",
                            AwardReward = "award";

        public ServiceAccount(int userId)
        {
            UserId = userId;
        }

        /// The amounts, set from the given ones when the account has none yet.
        public long[] AmountsOr(long[] initial)
        {
            lock (Gate)
            {
                if (Amounts == null) Amounts = (long[])initial.Clone();
                return Amounts;
            }
        }

        /// True the first time the transaction is credited to the account.
        public bool TakeTransaction(string transaction)
        {
            lock (Gate) return creditedTransactions.Add(transaction ?? "");
        }

        /// True the first time the account takes the reward.
        public bool TakeReward(string reward)
        {
            lock (Gate) return rewards.Add(reward);
        }

        /// True while the account has not taken the reward.
        public bool HasReward(string reward)
        {
            lock (Gate) return rewards.Contains(reward);
        }

        /// A purchase reference the services handed out (a redeemed code's),
        /// good for one purchase, which brings the gold given with it too.
        public void IssueReference(int reference, long gold = 0)
        {
            lock (Gate) references[reference] = gold;
        }

        /// True when the reference was issued and not yet spent; spends it,
        /// with the gold it brings (0 for none).
        public bool SpendReference(int reference, out long gold)
        {
            lock (Gate)
            {
                if (!references.TryGetValue(reference, out gold)) return false;
                references.Remove(reference);
                return true;
            }
        }

        /// The account's game connection from now on: its hall session and
        /// how to write to it.
        public void SignedIn(HallSession hall, Action<byte[]> send)
        {
            lock (Gate)
            {
                liveHall = hall;
                liveSend = send;
            }
        }

        /// Ends the live connection when it is still the given session's.
        public void SignedOut(HallSession hall)
        {
            lock (Gate)
            {
                if (liveHall != hall) return;
                liveHall = null;
                liveSend = null;
            }
        }

        public bool Live(out HallSession hall, out Action<byte[]> send)
        {
            lock (Gate)
            {
                hall = liveHall;
                send = liveSend;
                return hall != null && send != null;
            }
        }
    }

    /// The accounts the loopback services know, by user id and by login name.
    public sealed class ServiceAccounts
    {
        readonly object gate = new object();
        readonly Dictionary<int, ServiceAccount> accounts = new Dictionary<int, ServiceAccount>();
        readonly Dictionary<string, ServiceAccount> byLogin = new Dictionary<string, ServiceAccount>(StringComparer.Ordinal);
        int nextUserId;

        /// The first user id handed to a named account; the next ones follow.
        public ServiceAccounts(int firstUserId = 1001001)
        {
            nextUserId = firstUserId;
        }

        /// The account of the user id, made when it is new.
        public ServiceAccount Open(int userId)
        {
            lock (gate)
            {
                ServiceAccount account;
                if (!accounts.TryGetValue(userId, out account)) accounts[userId] = account = new ServiceAccount(userId);
                return account;
            }
        }

        public ServiceAccount Find(int userId)
        {
            lock (gate)
            {
                ServiceAccount account;
                return accounts.TryGetValue(userId, out account) ? account : null;
            }
        }

        /// The account of a login name (any case), or null.
        public ServiceAccount FindLogin(string login)
        {
            if (string.IsNullOrEmpty(login)) return null;
            lock (gate)
            {
                ServiceAccount account;
                return byLogin.TryGetValue(login.ToLowerInvariant(), out account) ? account : null;
            }
        }

        /// A new account for the login name with the next user id, or null
        /// when the name has an account already.
        public ServiceAccount Create(string login, string nickname)
        {
            if (string.IsNullOrEmpty(login)) return null;
            string key = login.ToLowerInvariant();
            lock (gate)
            {
                if (byLogin.ContainsKey(key)) return null;
                while (accounts.ContainsKey(nextUserId)) nextUserId++;
                ServiceAccount account = new ServiceAccount(nextUserId++) { Login = key, Nickname = nickname };
                accounts[account.UserId] = account;
                byLogin[key] = account;
                return account;
            }
        }

        /// True when an account carries the nickname (any case).
        public bool NicknameTaken(string nickname)
        {
            if (string.IsNullOrEmpty(nickname)) return false;
            lock (gate)
                foreach (ServiceAccount a in accounts.Values)
                    if (a.Nickname != null && string.Equals(a.Nickname, nickname, StringComparison.OrdinalIgnoreCase))
                        return true;
            return false;
        }

        /// A payment the web service took for the account: the gold credited
        /// once per order, into the account's stored wallet, and the account's
        /// live game connection, when it has one, told at once (the notice and
        /// the amounts). False for an order credited before.
        public bool CreditPayment(ServiceAccount account, int step, long gold, string order, long[] initialAmounts,
                                  Action<string> log)
        {
            HallSession hall;
            Action<byte[]> send;
            string user = account.UserId.ToString(CultureInfo.InvariantCulture);
            if (account.Live(out hall, out send))
            {
                List<WirePacket> packets = hall.CreditPurchase(step, gold, order);
                if (packets.Count == 0)
                {
                    log("payment: user " + user + " paid order " + order + " again; nothing credited");
                    return false;
                }
                foreach (WirePacket p in packets) send(p.Encode());
            }
            else
            {
                lock (account.Gate)
                {
                    if (!account.TakeTransaction(order))
                    {
                        log("payment: user " + user + " paid order " + order + " again; nothing credited");
                        return false;
                    }
                    account.AmountsOr(initialAmounts)[0] += gold;
                }
            }
            log("payment: user " + user + " credited " + gold.ToString(CultureInfo.InvariantCulture) + " gold for " +
                step.ToString(CultureInfo.InvariantCulture) + " yuan" + (hall == null ? " (told at its next sign-in)" : ""));
            return true;
        }
    }
}
