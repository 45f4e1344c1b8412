using System;
using System.Collections;
using TavroEngine;

namespace Tavro.Game.Boot
{
    // Loads the lobby additively in the background, waits for the operation
    // in a coroutine and reports when it is done; then it asks the player to quit.
    public class AsyncLevelLoader : MonoBehaviour
    {
        public string levelName = "Lobby";

        IEnumerator Start()
        {
            AsyncOperation operation = Application.LoadLevelAdditiveAsync(levelName);
            Console.WriteLine("AsyncLevelLoader: loading " + levelName + " done=" + operation.isDone);
            yield return operation;
            Console.WriteLine("AsyncLevelLoader: " + levelName + " loaded done=" + operation.isDone +
                              " progress=" + operation.progress + " level=" + Application.loadedLevelName);
            Application.Quit();
        }
    }
}
