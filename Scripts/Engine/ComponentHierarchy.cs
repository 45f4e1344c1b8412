using System;
using System.Runtime.CompilerServices;

namespace TavroEngine
{
    public partial class Component
    {
        public extern Transform transform
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public Component FindComponentInTree(Type type)
        {
            return gameObject.FindComponentInTree(type);
        }

        public T FindComponentInTree<T>() where T : Component
        {
            return (T)FindComponentInTree(typeof(T));
        }
    }

    public sealed partial class GameObject
    {
        /// The game object at the path; a leading "/" takes root objects only.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject Find(string name);

        public extern Transform transform
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        /// Depth first, parent before children; an inactive game object
        /// contributes nothing of its own, its sub-tree is still walked.
        public Component FindComponentInTree(Type type)
        {
            if (activeInHierarchy)
            {
                Component found = GetComponent(type);
                if (found != null)
                    return found;
            }
            Transform t = transform;
            if (t == null)
                return null;
            foreach (Transform child in t)
            {
                Component found = child.gameObject.FindComponentInTree(type);
                if (found != null)
                    return found;
            }
            return null;
        }

        public T FindComponentInTree<T>() where T : Component
        {
            return FindComponentInTree(typeof(T)) as T;
        }
    }
}
