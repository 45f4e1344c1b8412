// Script classes for the native tests of the script asset's method cache;
// built only when the engine API has its script base classes.

public class PlainScript : TavroEngine.MonoBehaviour
{
    void Update() { }
    void Awake() { }
    System.Collections.IEnumerator Start() { yield return null; }
    void OnAudioFilterRead(float[] samples, int channels) { }
    void OnGUI() { }
}

public class BrokenScript : TavroEngine.MonoBehaviour
{
    void Update(int frame) { }
    void OnRenderImage(object source) { }
    System.Collections.IEnumerator OnEnable() { yield return null; }
    void OnAudioFilterRead(int[] samples, int channels) { }
    void LateUpdate() { }
}

public class DerivedScript : PlainScript
{
    void Update() { }
}

public abstract class AbstractScript : TavroEngine.MonoBehaviour
{
    void Update() { }
}

public class AssetScript : TavroEngine.ScriptableObject
{
    void OnEnable() { }
}

public class MessageScript : TavroEngine.MonoBehaviour
{
    void OnFloat(float value) { }
    void OnFloatGivenInt(int value) { }
    void OnNothing(int value) { }
    void OnTwo(int a, int b) { }
    void OnAnything(string text) { }
    void OnObject(object value) { }
    void OnBool(bool value) { }
    void NotForScripts() { }
}

namespace Game.Table
{
    public class TileScript : TavroEngine.MonoBehaviour
    {
        void Update() { }
    }
}

public class PlainClass
{
    void Update() { }
}
