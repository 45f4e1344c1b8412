using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

namespace TavroGameTests
{
    /// The game objects a test found in the scene before it loaded its levels:
    /// what the test brings is told apart from them, and goes again at its end.
    public sealed class SceneRoots
    {
        readonly List<GameObject> kept = new List<GameObject>();

        public SceneRoots()
        {
            foreach (Object o in Object.FindObjectsOfType(typeof(GameObject)))
                kept.Add((GameObject)o);
        }

        /// Whether the object was there before the test.
        public bool Kept(GameObject go)
        {
            return kept.Contains(go);
        }

        /// Whether the component lies under a root the test brought.
        public bool Brought(Component c)
        {
            return c != null && !kept.Contains(c.transform.root.gameObject);
        }

        /// The root objects the test brought, active or not.
        public List<GameObject> BroughtRoots()
        {
            var roots = new List<GameObject>();
            foreach (Object o in Object.FindObjectsOfType(typeof(GameObject)))
            {
                var go = (GameObject)o;
                if (go != null && go.transform.parent == null && !kept.Contains(go)) roots.Add(go);
            }
            return roots;
        }

        /// Destroys every root the test brought, and lets a frame pass.
        public void DestroyBrought()
        {
            foreach (GameObject go in BroughtRoots())
                Object.DestroyImmediate(go);
            BehaviourHost.RunFrames(1, 0.02f);
        }
    }
}
