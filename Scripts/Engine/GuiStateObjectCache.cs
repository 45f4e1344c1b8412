using System;
using System.Collections;

namespace TavroEngine
{
    /// State objects of GUI controls (a text editor's cursor, a scroll
    /// position) kept by control ID between frames.
    internal static class GuiStateObjectCache
    {
        static readonly Hashtable s_StateCache;

        static GuiStateObjectCache()
        {
            s_StateCache = new Hashtable();
        }

        /// The stored object when it is exactly of `type`; otherwise a new one
        /// replaces whatever the control had.
        internal static object GetOrCreateStateObject(Type type, int controlID)
        {
            object state = s_StateCache[controlID];
            if (state != null && state.GetType() == type)
                return state;
            state = Activator.CreateInstance(type);
            s_StateCache[controlID] = state;
            return state;
        }

        /// The stored object when it is an instance of `type`, else null.
        internal static object FindStateObject(Type type, int controlID)
        {
            object state = s_StateCache[controlID];
            return type != null && type.IsInstanceOfType(state) ? state : null;
        }
    }
}
