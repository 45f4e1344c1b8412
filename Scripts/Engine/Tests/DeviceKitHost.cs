using System;
using System.Runtime.CompilerServices;

namespace TavroTest
{
    /// Internal calls of the engine test host for the simulated device kits
    /// and the value conversions.
    public static class DeviceKitHost
    {
        /// Gives the kits these settings (JSON) and starts the sensors over;
        /// false for text that is not a JSON object.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool Configure(string json);

        /// One shell frame at `now` seconds: the kits deliver what is due,
        /// the gyroscope is sampled.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Frame(double now);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetScreenOrientation(int orientation);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeliverHeading(double magnetic, double trueHeading, float x, float y, float z,
                                                 double timestamp);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeliverFailure();

        /// A value tree from JSON ("$short", "$float", "$date", "$data"
        /// forms for what JSON lacks), converted for scripts.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern object FromFoundation(string json);

        /// The value tree a script value converts to, described ("i5",
        /// "q4294967301", "<0102>", "@0", "[...]", "{...}"); "nil" for none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string DescribeAsFoundation(object value);

        /// Hands the launch options' notifications to the lists, as the
        /// application delegate does at launch.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddLaunchNotifications();

        /// Holds the notifications' wall clock (seconds since 2001-01-01).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void HoldWallClock(double secondsSinceReferenceDate);

        /// A push with this payload (JSON) arrives now.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeliverRemoteNotification(string json);

        /// Rebuilds the repeat calendars as on that system version.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetSystemVersionForCalendars(string version);

        /// Native records whose free waits for the main thread.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PendingNativeReleaseCount();

        /// The player loop's per-frame update of the video textures.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void TickVideoTextures();

        /// As the root view controller around an interface rotation.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Rotate(int orientation);

        /// The screen's size in pixels and its scale.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetScreen(int width, int height, float scale);

        /// An ad event (JSON, as in the ad kit's script) happens now.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeliverAdEvent(string json);

        /// Whether the ads last asked to pause the player.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool AdPaused();

        /// Converts an array that holds itself.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern object SelfHoldingArray();

        /// The game-service kit's completions are made, then one frame's
        /// delivery of the Game Center results runs.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void GameCenterFrame();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void WaitForGameKit();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int QueuedGameCenterCallbacks();

        /// The next request of that kit operation fails with this error.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void InjectGameKitError(string operation, int code, string description);

        /// The modal view on screen: "achievements",
        /// "leaderboard/<category>/<time scope>"; null for none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GameKitView();

        /// A touch of that phase in the window; true when a view took it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GameKitTouch(int phase);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool DismissGameKitView();

        /// The percentage the service holds for an achievement; -1: none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern double GameKitAchievement(string identifier);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GameKitScoreCount(string category);
    }
}
