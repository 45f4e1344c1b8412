using System;
using TavroEngine;

namespace Tavro.ShellTests
{
    // Behaviours of the shell tests' data whose scripts have different
    // execution orders: each prints its Awake, so the log shows the order in
    // which activation and cloning awake them.
    public class OrderedAwake : MonoBehaviour
    {
        protected void Report(string name)
        {
            Console.WriteLine("ScriptOrder: " + name + " awake" + (transform.parent == null ? " (clone)" : ""));
        }
    }

    public class EarlyAwake : OrderedAwake
    {
        void Awake() { Report("early"); }
    }

    public class MiddleAwake : OrderedAwake
    {
        void Awake() { Report("middle"); }
    }

    public class LateAwake : OrderedAwake
    {
        void Awake() { Report("late"); }
    }

    // Activates its inactive child, whose behaviours then awake, and clones
    // it, which awakes the clone's.
    public class OrderStarter : MonoBehaviour
    {
        void Start()
        {
            Transform ordered = transform.Find("Ordered");
            if (ordered == null)
            {
                Console.WriteLine("ScriptOrder: no child to activate");
                return;
            }
            Console.WriteLine("ScriptOrder: activating");
            ordered.gameObject.SetActive(true);
            Console.WriteLine("ScriptOrder: cloning");
            TavroEngine.Object.Instantiate(ordered.gameObject);
            Console.WriteLine("ScriptOrder: done");
        }
    }
}
