using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

namespace WidgetTests
{
    /// A widget that draws one unit quad tinted by its colour; its size is its
    /// transform's scale. It counts its fills.
    public class QuadWidget : UIWidget
    {
        public int fills;
        public int quads = 1;

        public override bool OwnsMaterial() { return true; }

        public override void FillGeometry(KitList<Vector3> vertices, KitList<Vector2> uvs, KitList<Color> colors)
        {
            fills++;
            for (int q = 0; q < quads; q++)
            {
                vertices.Add(new Vector3(1, 0, 0));
                vertices.Add(new Vector3(1, -1, 0));
                vertices.Add(new Vector3(0, -1, 0));
                vertices.Add(new Vector3(0, 0, 0));
                uvs.Add(new Vector2(1, 1));
                uvs.Add(new Vector2(1, 0));
                uvs.Add(new Vector2(0, 0));
                uvs.Add(new Vector2(0, 1));
                for (int i = 0; i < 4; i++)
                    colors.Add(color);
            }
        }
    }

    /// Shaders, materials, panels and widgets made by a test and destroyed
    /// after it; frames run through the player loop's script passes.
    public sealed class WidgetFixture : IDisposable
    {
        public static string ShaderText(string name)
        {
            return "Shader \"" + name + "\" { Properties { _Color (\"Main\", Color) = (1,1,1,1) " +
                   "_MainTex (\"Base\", 2D) = \"white\" {} } " +
                   "SubShader { Tags { \"Queue\" = \"Transparent\" } " +
                   "Pass { Cull Off ZTest Always SetTexture [_MainTex] { constantColor [_Color] combine constant } } } }";
        }

        readonly List<Object> made = new List<Object>();

        public T Keep<T>(T o) where T : Object
        {
            made.Add(o);
            return o;
        }

        /// A material of a new shader of that name.
        public Material MakeMaterial(string shaderName)
        {
            Material m = Keep(new Material(ShaderText(shaderName)));
            Keep(m.shader);
            return m;
        }

        /// A shader of that name that Shader.Find finds.
        public Shader MakeShader(string name)
        {
            Shader shader = MakeMaterial(name).shader;
            WidgetHost.RegisterShader(shader);
            return shader;
        }

        public WidgetPanel MakePanel(string name)
        {
            GameObject root = Keep(new GameObject(name));
            return root.AddComponent<WidgetPanel>();
        }

        public GameObject MakeChild(Transform parent, string name)
        {
            GameObject go = Keep(new GameObject(name));
            go.transform.parent = parent;
            go.transform.localPosition = Vector3.zero;
            go.transform.localScale = Vector3.one;
            return go;
        }

        public QuadWidget MakeQuad(Transform parent, string name, Material material, int depth, float size)
        {
            GameObject go = MakeChild(parent, name);
            go.transform.localScale = new Vector3(size, size, 1);
            QuadWidget w = go.AddComponent<QuadWidget>();
            w.depth = depth;
            w.SetMaterial(material);
            return w;
        }

        public static void Frame() { BehaviourHost.RunFrames(1, 0.02f); }

        public static void Frames(int count) { BehaviourHost.RunFrames(count, 0.02f); }

        public void Dispose()
        {
            // Batches are roots of their own: they go with the panels' last frame.
            foreach (DrawCallBuilder dc in Object.FindObjectsOfType(typeof(DrawCallBuilder)))
                Object.DestroyImmediate(dc.gameObject);
            for (int i = made.Count - 1; i >= 0; --i)
            {
                if (made[i] != null)
                    Object.DestroyImmediate(made[i]);
            }
            made.Clear();
            Frame();
        }
    }
}

namespace WidgetTests
{
    public static class WidgetHost
    {
        /// Makes the shader findable by its name, as the data build registers the player's.
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern void RegisterShader(Shader shader);

        /// A platform touch event of the numbered finger (phase 0 began, 1 moved, 3 ended).
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern void Touch(int finger, int phase, float x, float y);

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern void SetMouse(float x, float y);

        /// The scroll wheel's turn in the coming frame.
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern void Wheel(float amount);

        /// A key (mouse buttons are 323 and on) held or released.
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern void SetKey(int key, bool down);

        /// Text the desktop's keyboard types in the coming frame (Input.inputString,
        /// Return as "\n"), as the shell hands it on without an on-screen keyboard.
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern void TypeOnKeyboard(string text);

        /// Settles the touches of the coming frame, as the shell does before it.
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern void BeginInputFrame();

        /// Ends the frame's key and text state, as the player loop does after it.
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern void EndInputFrame();

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern void ClearDrawStats();

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern int DrawCalls();

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern int DrawnTriangles();

        /// An object of a file of the built data folder by its local ID, or null.
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern Object LoadDataAsset(string file, int localID);

        /// A scene file of the built data folder, in no build settings, made
        /// loadable by Application.LoadLevel under the name; false when it is missing.
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern bool OfferScene(string file, string name);
    }
}
