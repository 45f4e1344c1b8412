using System;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

namespace GameObjectApiTests
{
    public class Echo : MonoBehaviour
    {
        public static string Heard = "";
        void Hear(string word) { Heard += name + ":" + word + " "; }
    }

    [RequiredComponents(typeof(Echo))]
    public class Needy : MonoBehaviour
    {
    }

    [TestGroup("GameObjectApi")]
    public class GameObjectHierarchyTests
    {
        static GameObject Make(string name, GameObject parent)
        {
            GameObject go = new GameObject(name);
            if (parent != null)
                go.transform.parent = parent.transform;
            return go;
        }

        [Test]
        public void DestroyStopsTheScriptsOfTheObjectAndItsDirectChildren()
        {
            GameObject root = Make("DoomedRoot", null);
            GameObject child = Make("DoomedChild", root);
            GameObject grandchild = Make("DoomedGrandchild", child);
            Echo own = root.AddComponent<Echo>();
            Echo childs = child.AddComponent<Echo>();
            Echo grandchilds = grandchild.AddComponent<Echo>();
            Object.Destroy(root);
            Assert.IsFalse(own.enabled);
            Assert.IsFalse(childs.enabled, "a direct child's scripts stop with the object");
            Assert.IsTrue(grandchilds.enabled, "only one level down");
        }

        [Test]
        public void AnInactiveParentMakesItsChildrenInactiveInTheHierarchy()
        {
            GameObject parent = Make("ShadeParent", null);
            GameObject child = Make("ShadeChild", parent);
            parent.SetActive(false);
            Assert.IsTrue(child.activeSelf);
            Assert.IsFalse(child.activeInHierarchy, "inactive through its parent");
            parent.SetActive(true);
            Assert.IsTrue(child.activeInHierarchy);
            Object.DestroyImmediate(parent);
        }

        [Test]
        public void InstantiateCopiesTheSubTreeAndPlacesTheRoot()
        {
            GameObject holder = Make("Holder", null);
            holder.transform.position = new Vector3(10, 0, 0);
            GameObject board = Make("Board", holder);
            GameObject row = Make("Row", board);
            Make("Tile", row);
            Linked link = board.AddComponent<Linked>();
            link.elsewhere = row;

            GameObject copy = (GameObject)Object.Instantiate(board, new Vector3(1, 2, 3), new Quaternion(0, 0, 2, 0));
            Assert.AreEqual("Board(Clone)", copy.name);
            Assert.IsNull(copy.transform.parent, "a clone starts at the root");
            Assert.AreEqual(new Vector3(1, 2, 3), copy.transform.position);
            Assert.AreEqual(1.0f, copy.transform.rotation.z);
            Assert.AreEqual(1, copy.transform.childCount);
            Transform rowCopy = copy.transform.GetChild(0);
            Assert.AreEqual("Row", rowCopy.name);
            Assert.IsFalse(ReferenceEquals(row, rowCopy.gameObject));
            Assert.AreEqual("Tile", rowCopy.GetChild(0).name);
            Assert.IsTrue(ReferenceEquals(rowCopy.gameObject, copy.GetComponent<Linked>().elsewhere));
            Assert.IsTrue(ReferenceEquals(copy, GameObject.Find("Board(Clone)")));
            Assert.IsTrue(ReferenceEquals(rowCopy.gameObject, GameObject.Find("/Board(Clone)/Row")));
            Assert.IsNull(GameObject.Find("/Row"), "a leading slash takes roots only");
            Object.DestroyImmediate(copy);
            Assert.IsNull(GameObject.Find("Board(Clone)"));
            Object.DestroyImmediate(holder);
            Assert.IsTrue(row == null, "the children went with their root");
        }

        [Test]
        public void MessagesTravelUpAndDownTheHierarchy()
        {
            GameObject top = Make("top", null);
            GameObject middle = Make("middle", top);
            GameObject bottom = Make("bottom", middle);
            GameObject side = Make("side", top);
            foreach (GameObject go in new[] { top, middle, bottom, side })
                go.AddComponent<Echo>();
            Echo.Heard = "";
            bottom.SendMessageUpwards("Hear", "up");
            Assert.AreEqual("bottom:up middle:up top:up ", Echo.Heard);
            Echo.Heard = "";
            top.BroadcastMessage("Hear", "down");
            Assert.AreEqual("top:down middle:down bottom:down side:down ", Echo.Heard);
            Echo.Heard = "";
            middle.GetComponent<Echo>().SendMessage("Hear", "here");
            Assert.AreEqual("middle:here ", Echo.Heard);
            Assert.IsTrue(ReferenceEquals(top.GetComponent<Echo>(), top.FindComponentInTree<Echo>()));
            top.GetComponent<Echo>().enabled = false;
            Assert.IsTrue(ReferenceEquals(top.GetComponent<Echo>(), top.FindComponentInTree<Echo>()), "enabled does not matter");
            middle.SetActive(false);
            Assert.AreEqual(4, top.GetComponentsInTree<Echo>(true).Length, "inactive ones included on request");
            Echo own = middle.GetComponent<Echo>();
            foreach (Echo found in middle.GetComponentsInTree<Echo>())
                Assert.IsFalse(ReferenceEquals(own, found), "an inactive game object contributes nothing of its own");
            middle.SetActive(true);
            Assert.AreEqual(4, top.GetComponentsInTree<Echo>().Length);
            Object.DestroyImmediate(top);
        }

        [Test]
        public void AddingComponentsFollowsTheEngineRules()
        {
            GameObject go = new GameObject("rules");
            Component added = null;
            string log = BehaviourHost.Capture(() => added = go.AddComponent(typeof(Transform)));
            Assert.IsNull(added);
            Assert.IsTrue(log.Contains("Can't add component 'Transform' to rules because such a component is already added to the game object!"), log);
            log = BehaviourHost.Capture(() => added = go.AddComponent("NoSuchClass"));
            Assert.IsNull(added);
            Assert.IsTrue(log.Contains("Can't add component because class 'NoSuchClass' doesn't exist!"), log);
            log = BehaviourHost.Capture(() => added = go.AddComponent(typeof(Behaviour)));
            Assert.IsNull(added);
            Assert.IsTrue(log.Contains("Cannot add component of type 'Behaviour' because it is abstract."), log);
            Assert.IsNotNull(go.AddComponent<Echo>());
            Assert.IsNotNull(go.AddComponent("Echo"), "a second script behaviour is fine");
            Assert.AreEqual(2, go.GetComponents<Echo>().Length);
            Object.DestroyImmediate(go);
        }

        [Test]
        public void ScriptRequirementsAreAddedFirstAndKeepTheirComponent()
        {
            GameObject go = new GameObject("needs");
            Needy needy = go.AddComponent<Needy>();
            Assert.IsNotNull(needy);
            Echo echo = go.GetComponent<Echo>();
            Assert.IsNotNull(echo, "the required script came first");
            Assert.IsTrue(ReferenceEquals(echo, go.GetComponents<Component>()[1]));
            string log = BehaviourHost.Capture(() => Object.DestroyImmediate(echo));
            Assert.IsTrue(log.Contains("Can't remove Echo (Script) because Needy (Script) depends on it"), log);
            Assert.IsFalse(echo == null, "the refused removal leaves it alive");
            go.AddComponent<Echo>();
            Object.DestroyImmediate(echo);
            Assert.IsTrue(echo == null, "another Echo satisfies the need");
            Object.DestroyImmediate(needy);
            Assert.IsTrue(needy == null);
            Object.DestroyImmediate(go);
        }

        [Test]
        public void ComponentTransformAndShortcuts()
        {
            GameObject go = new GameObject("shortcuts");
            Echo echo = go.AddComponent<Echo>();
            Assert.IsTrue(ReferenceEquals(go.transform, echo.transform));
            Assert.IsTrue(ReferenceEquals(go.transform, echo.GetComponent(typeof(Transform))));
            Assert.IsNull(go.light);
            Assert.IsNull(echo.light);
            Object.DestroyImmediate(go);
            Assert.Throws<NullReferenceException>(() => { Transform t = echo.transform; });
        }
    }
}
