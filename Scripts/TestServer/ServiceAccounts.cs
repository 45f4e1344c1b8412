using System;
using System.Collections.Generic;
using System.Globalization;

namespace TavroTestServer
{
    /// What the loopback services keep of one account for as long as they
    /// run, across its game connections: the store transactions credited,
    /// the one-time rewards taken, the purchase references issued and not
    /// yet spent, and the hall session of its live game connection.
    public sealed class ServiceAccount
    {
        public readonly int UserId;
        readonly object gate = new object();
        readonly HashSet<string> creditedTransactions = new HashSet<string>();
        readonly HashSet<string> rewards = new HashSet<string>();
        readonly HashSet<int> references = new HashSet<int>();
        HallSession liveHall;
        Action<byte[]> liveSend;

        /// The rewards an account gets once: a confirmed value (2/70) and a
        /// bound number (2/71 kind 2).
        public const string ConfirmReward = "confirm", BindReward = "bind";

        public ServiceAccount(int userId)
        {
            UserId = userId;
        }

        /// True the first time the transaction is credited to the account.
        public bool TakeTransaction(string transaction)
        {
            lock (gate) return creditedTransactions.Add(transaction ?? "");
        }

        /// True the first time the account takes the reward.
        public bool TakeReward(string reward)
        {
            lock (gate) return rewards.Add(reward);
        }

        /// A purchase reference the services handed out (a redeemed code's),
        /// good for one purchase.
        public void IssueReference(int reference)
        {
            lock (gate) references.Add(reference);
        }

        /// True when the reference was issued and not yet spent; spends it.
        public bool SpendReference(int reference)
        {
            lock (gate) return references.Remove(reference);
        }

        /// The account's game connection from now on: its hall session and
        /// how to write to it.
        public void SignedIn(HallSession hall, Action<byte[]> send)
        {
            lock (gate)
            {
                liveHall = hall;
                liveSend = send;
            }
        }

        /// Ends the live connection when it is still the given session's.
        public void SignedOut(HallSession hall)
        {
            lock (gate)
            {
                if (liveHall != hall) return;
                liveHall = null;
                liveSend = null;
            }
        }

        public bool Live(out HallSession hall, out Action<byte[]> send)
        {
            lock (gate)
            {
                hall = liveHall;
                send = liveSend;
                return hall != null && send != null;
            }
        }
    }

    /// The accounts the loopback services know, by user id.
    public sealed class ServiceAccounts
    {
        readonly object gate = new object();
        readonly Dictionary<int, ServiceAccount> accounts = new Dictionary<int, ServiceAccount>();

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

        /// The answer to a purchase report whose key the services checked:
        /// the step's gold is credited to the account the report names, once
        /// per transaction, on that account's live game connection. A report
        /// naming no account is refused (400); one for an account that is
        /// not signed in is not taken (503), so that the client keeps it and
        /// reports it again at its next login. "ok" once credited, or when it
        /// was credited before.
        public WebAnswer CreditReport(string user, int step, long gold, string transaction, Action<string> log)
        {
            int userId;
            ServiceAccount account = null;
            if (int.TryParse(user, NumberStyles.None, CultureInfo.InvariantCulture, out userId)) account = Find(userId);
            if (account == null)
            {
                log("purchase report for user '" + user + "', which is no account, refused");
                return new WebAnswer { Status = 400, Body = "no such account" };
            }
            HallSession hall;
            Action<byte[]> send;
            if (!account.Live(out hall, out send))
            {
                log("purchase report for user " + user + " with the account not signed in: reported again at its login");
                return new WebAnswer { Status = 503, Body = "not signed in" };
            }
            List<WirePacket> packets = hall.CreditPurchase(step, gold, transaction);
            log(packets.Count > 0
                    ? "purchase report: user " + user + " credited " + gold.ToString(CultureInfo.InvariantCulture) +
                          " gold for " + step.ToString(CultureInfo.InvariantCulture) + " yuan"
                    : "purchase report: user " + user + " reported a credited transaction again");
            foreach (WirePacket p in packets) send(p.Encode());
            return WebAnswer.Text("ok");
        }
    }
}
