using System;

namespace TavroEngine
{
    /// How an object is kept and shown; the engine stores only these four bits.
    [Flags]
    public enum HideFlags
    {
        None = 0,
        HideInHierarchy = 1,
        HideInInspector = 2,
        DontSave = 4,
        NotEditable = 8,
        HideAndDontSave = HideInHierarchy | DontSave | NotEditable,
    }
}
