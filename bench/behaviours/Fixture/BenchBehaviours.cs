using System.Collections;
using TavroEngine;

namespace BehaviourBench
{
    /// A script whose Update does the least a script does.
    public class Ticker : MonoBehaviour
    {
        public int ticks;

        void Update()
        {
            ticks++;
        }
    }

    /// A script whose coroutine resumes every frame.
    public class Looper : MonoBehaviour
    {
        public int steps;

        public IEnumerator Loop()
        {
            while (true)
            {
                steps++;
                yield return null;
            }
        }

        public void Begin()
        {
            StartCoroutine(Loop());
        }
    }

    public static class Empty
    {
        public static void Nothing()
        {
        }
    }
}
