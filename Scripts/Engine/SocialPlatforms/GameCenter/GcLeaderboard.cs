using System;
using System.Runtime.CompilerServices;
using TavroEngine.SocialPlatforms.Impl;

namespace TavroEngine.SocialPlatforms.GameCenter
{
    /// The native side of one leaderboard load: the native record lives from
    /// the load until Dispose (the finalizer disposes too).
    public class GcLeaderboard
    {
        // Set and read by the native side only.
#pragma warning disable 169
        IntPtr m_NativeRecord;
#pragma warning restore 169
        Leaderboard m_Leaderboard;

        internal GcLeaderboard(Leaderboard board)
        {
            m_Leaderboard = board;
        }

        ~GcLeaderboard()
        {
            Dispose();
        }

        internal bool Represents(Leaderboard board)
        {
            return ReferenceEquals(m_Leaderboard, board);
        }

        internal void SetScores(GcScoreData[] scoreDatas)
        {
            if (m_Leaderboard == null)
                return;
            Score[] scores = new Score[scoreDatas.Length];
            for (int i = 0; i < scoreDatas.Length; i++)
                scores[i] = scoreDatas[i].ToScore();
            m_Leaderboard.SetScores(scores);
        }

        internal void SetLocalScore(GcScoreData scoreData)
        {
            if (m_Leaderboard != null)
                m_Leaderboard.SetLocalUserScore(scoreData.ToScore());
        }

        internal void SetMaxRange(uint maxRange)
        {
            if (m_Leaderboard != null)
                m_Leaderboard.SetMaxRange(maxRange);
        }

        internal void SetTitle(string title)
        {
            if (m_Leaderboard != null)
                m_Leaderboard.SetTitle(title);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScores(string category, int from, int count, int playerScope, int timeScope);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScoresWithUsers(string category, int timeScope, string[] userIDs);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool Loading();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();
    }
}
