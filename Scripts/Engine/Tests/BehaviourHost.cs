using System;
using System.Runtime.CompilerServices;

namespace TavroTest
{
    /// Internal calls of the engine test host for script behaviour tests.
    public static class BehaviourHost
    {
        /// Runs frames of the player loop's script passes, each advancing game
        /// time by the given seconds.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RunFrames(int count, float seconds);

        /// A script component's supported-message bits; -1 for anything else.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int SupportedMessages(TavroEngine.Object behaviour);

        /// Whether stored data of the class may name the field by its old name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool AllowsFieldRename(string className, string oldName, string newName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginLogCapture();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndLogCapture();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int LiveCoroutines();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ProcessReleases();

        /// Curves and events whose finalizers queued their frees for the
        /// main thread.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PendingAnimationReleases();

        /// Navigation paths whose finalizers queued their frees for the main
        /// thread.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PendingNavMeshPathReleases();

        /// Makes the navigation settings of an additively loaded level the
        /// level's own (false: clears them).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool AdoptLevelNavMeshSettings(bool adopt);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PendingDelayedCalls();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetPersistent(TavroEngine.Object o, bool persistent);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsAlive(int instanceID);

        /// Lists a script asset for the class (nothing when one is listed),
        /// as the player's data lists every script of the game.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ListScript(Type scriptClass);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int FrameCount();

        /// Enters the i-th project tag, as the player's tag manager does.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterProjectTag(int index, string name);

        /// Names a user layer (8..31), as the player's tag manager does.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterProjectLayer(int index, string name);

        /// The native MonoBehaviour conversion that raises, applied to any
        /// managed value.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ConvertToBehaviour(object value);

        /// The serialized script fields of a behaviour, as stored bytes.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern byte[] WriteFields(object behaviour);

        /// Reads stored script fields into a behaviour; false when the
        /// stream ran out before the fields did.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool ReadFields(object behaviour, byte[] data);

        /// A GUI event queued as the platform input queues it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void QueueGUIEvent(int type, float x, float y, int keyCode, int modifiers);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ProcessGUIEvents();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RepaintGUI();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GUIMouseUsed();

        /// GUI event records whose finalizers queued their frees.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PendingGUIEventReleases();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ReleaseGUIEventRecords();

        /// Native gradients whose finalizers queued their deletes; the
        /// releases run them.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PendingGradientReleases();

        /// Queued main-thread releases of that native record.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PendingReleasesOf(IntPtr record);

        /// Runs the action with the engine log captured and returns the log.
        public static string Capture(Action action)
        {
            BeginLogCapture();
            try
            {
                action();
            }
            finally
            {
                Log = EndLogCapture();
            }
            return Log;
        }

        public static string Log = "";

        public static int Count(string text, string part)
        {
            int count = 0;
            for (int i = text.IndexOf(part, StringComparison.Ordinal); i >= 0;
                 i = text.IndexOf(part, i + part.Length, StringComparison.Ordinal))
                count++;
            return count;
        }
    }
}
