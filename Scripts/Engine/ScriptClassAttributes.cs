using System;

namespace TavroEngine
{
    /// Names up to three component types a game object must carry for the
    /// script class; fields no argument sets stay null.
    [AttributeUsage(AttributeTargets.Class, AllowMultiple = true)]
    public sealed class RequiredComponents : Attribute
    {
        public Type m_Type0;
        public Type m_Type1;
        public Type m_Type2;

        public RequiredComponents(Type requiredComponent)
        {
            m_Type0 = requiredComponent;
        }

        public RequiredComponents(Type requiredComponent, Type requiredComponent2)
        {
            m_Type0 = requiredComponent;
            m_Type1 = requiredComponent2;
        }

        public RequiredComponents(Type requiredComponent, Type requiredComponent2, Type requiredComponent3)
        {
            m_Type0 = requiredComponent;
            m_Type1 = requiredComponent2;
            m_Type2 = requiredComponent3;
        }
    }

    /// Marks a script class that only a development tool runs.
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class EditorScript : Attribute
    {
        public EditorScript() { }
    }

    /// Groups the script's menu entry under a path.
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class AddComponentMenu : Attribute
    {
        readonly object m_Value;
        public AddComponentMenu(object value) { m_Value = value; }
        public object value { get { return m_Value; } }
    }

    /// A short help text for a field.
    [AttributeUsage(AttributeTargets.Field)]
    public sealed class FieldTooltip : Attribute
    {
        readonly object m_Value;
        public FieldTooltip(object value) { m_Value = value; }
        public object value { get { return m_Value; } }
    }

    [AttributeUsage(AttributeTargets.Class)]
    public sealed class ExecuteInEditMode : Attribute { public ExecuteInEditMode() { } }

    [AttributeUsage(AttributeTargets.Class)]
    public sealed class DisallowMultipleComponent : Attribute { public DisallowMultipleComponent() { } }

    [AttributeUsage(AttributeTargets.Class)]
    public sealed class ImageEffectOpaque : Attribute { public ImageEffectOpaque() { } }

    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ImageEffectTransformsToLDR : Attribute { public ImageEffectTransformsToLDR() { } }

    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ContextMenuItem : Attribute { public ContextMenuItem() { } }

    [AttributeUsage(AttributeTargets.Class)]
    public sealed class SelectionBase : Attribute { public SelectionBase() { } }

    static class AttributeHelperEngine
    {
        // The component types named by RequiredComponents on the class and its
        // bases below MonoBehaviour; null when none are named.
        internal static Type[] GetRequiredComponents(Type klass)
        {
            System.Collections.Generic.List<Type> types = null;
            for (Type t = klass; t != null && t != typeof(MonoBehaviour); t = t.BaseType)
            {
                object[] attributes = t.GetCustomAttributes(typeof(RequiredComponents), false);
                // A script straight under MonoBehaviour with a single attribute hands
                // its three slots over as they are, empty ones included; the host
                // skips the empty slots.
                if (types == null && attributes.Length == 1 && t.BaseType == typeof(MonoBehaviour))
                {
                    RequiredComponents only = (RequiredComponents)attributes[0];
                    return new Type[] { only.m_Type0, only.m_Type1, only.m_Type2 };
                }
                foreach (RequiredComponents attribute in attributes)
                {
                    if (types == null)
                        types = new System.Collections.Generic.List<Type>();
                    foreach (Type required in new[] { attribute.m_Type0, attribute.m_Type1, attribute.m_Type2 })
                        if (required != null)
                            types.Add(required);
                }
            }
            return types != null ? types.ToArray() : null;
        }

        internal static bool CheckIsEditorScript(Type klass)
        {
            for (Type t = klass; t != null && t != typeof(MonoBehaviour); t = t.BaseType)
                if (t.GetCustomAttributes(typeof(EditorScript), false).Length > 0)
                    return true;
            return false;
        }
    }
}
