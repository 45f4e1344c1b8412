using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;
using RenderingHost = RenderingApiTests.RenderingHost;

namespace GraphicsApiTests
{
    static class Shaders
    {
        // Vertex colours as they come.
        public const string VertexColor =
            "Shader \"Test/VertexColor\" { SubShader { Pass { Cull Off ZWrite Off ZTest Always Lighting Off " +
            "BindChannels { Bind \"vertex\", vertex Bind \"color\", color } " +
            "SetTexture [_Dummy] { combine primary } } } }";
        // The main texture as it is.
        public const string Textured =
            "Shader \"Test/Textured\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } " +
            "SubShader { Pass { Cull Off ZWrite Off ZTest Always Lighting Off " +
            "BindChannels { Bind \"vertex\", vertex Bind \"TexCoord\", texcoord } " +
            "SetTexture [_MainTex] { combine texture } } } }";
    }

    /// The two fields of a RenderBuffer, as a script holding one could
    /// change them.
    static class Buffers
    {
        const System.Reflection.BindingFlags kFields =
            System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance;

        public static RenderTexture TextureOf(RenderBuffer buffer)
        {
            return (RenderTexture)typeof(RenderBuffer).GetField("m_RenderTexture", kFields).GetValue(buffer);
        }

        public static IntPtr HandleOf(RenderBuffer buffer)
        {
            return (IntPtr)typeof(RenderBuffer).GetField("m_BufferPtr", kFields).GetValue(buffer);
        }

        public static RenderBuffer With(RenderBuffer buffer, RenderTexture texture, IntPtr handle)
        {
            object boxed = buffer;
            typeof(RenderBuffer).GetField("m_RenderTexture", kFields).SetValue(boxed, texture);
            typeof(RenderBuffer).GetField("m_BufferPtr", kFields).SetValue(boxed, handle);
            return (RenderBuffer)boxed;
        }
    }

    /// Render textures, their pool and the active target (the recording
    /// device stands in for the GPU).
    [TestGroup("GraphicsApi")]
    public class RenderTextureTests
    {
        [Test]
        public void SurfacesComeWithCreateAndSettingsFreezeUntilRelease()
        {
            var rt = new RenderTexture(256, 256, 8);
            try
            {
                Assert.IsFalse(rt.IsCreated());
                Assert.AreEqual(16, rt.depth);
                rt.depth = 32;
                Assert.AreEqual(24, rt.depth);
                rt.depth = 0;
                Assert.AreEqual(0, rt.depth);
                Assert.AreNotEqual(RenderTextureFormat.Default, rt.format, "the device's default format is stored");
                Assert.IsTrue(rt.isPowerOfTwo);
                Assert.IsTrue(rt.Create());
                Assert.IsTrue(rt.IsCreated());
                rt.width = 128;
                Assert.AreEqual(256, rt.width, "a created texture keeps its size");
                rt.Release();
                Assert.IsFalse(rt.IsCreated());
                rt.width = 128;
                Assert.AreEqual(128, rt.width);
                rt.isCubemap = true;
                rt.height = 64;
                Assert.IsFalse(rt.Create(), "cube maps must be square");
            }
            finally
            {
                Object.DestroyImmediate(rt);
            }
        }

        // On the headless device render textures exist, so the switch has
        // something to turn off.
        [Test]
        public void GraphicsFactsFollowTheRenderTextureSwitch()
        {
            Assert.IsNotNull(SystemInfo.graphicsDeviceName);
            Assert.IsTrue(SystemInfo.graphicsMemorySize >= 0);
            bool wasEnabled = RenderTexture.enabled;
            RenderTexture.enabled = true;
            try
            {
                Assert.IsTrue(SystemInfo.supportsRenderTextures);
                Assert.IsTrue(SystemInfo.supportedRenderTargetCount >= 1);
                Assert.IsTrue(SystemInfo.supportsImageEffects);
                Assert.IsTrue(SystemInfo.SupportsRenderTextureFormat(RenderTextureFormat.ARGB32));
                // Switched off by a script, render textures are gone from
                // every answer, whatever the device can do.
                RenderTexture.enabled = false;
                Assert.IsFalse(SystemInfo.supportsRenderTextures);
                Assert.AreEqual(0, SystemInfo.supportedRenderTargetCount);
                Assert.IsFalse(SystemInfo.supportsShadows);
                Assert.IsFalse(SystemInfo.supportsImageEffects);
                Assert.IsFalse(SystemInfo.SupportsRenderTextureFormat(RenderTextureFormat.ARGB32));
            }
            finally
            {
                RenderTexture.enabled = wasEnabled;
            }
            // Formats outside the table are refused, never read past it.
            Assert.IsFalse(SystemInfo.SupportsRenderTextureFormat((RenderTextureFormat)(-1)));
            Assert.IsFalse(SystemInfo.SupportsRenderTextureFormat((RenderTextureFormat)(1 << 20)));
        }

        [Test]
        public void TemporariesArePooledAndForgottenWhenDestroyed()
        {
            RenderTexture a = RenderTexture.GetTemporary(64, 32, 16);
            Assert.IsNotNull(a);
            RenderTexture.ReleaseTemporary(a);
            RenderTexture b = RenderTexture.GetTemporary(64, 32, 16);
            Assert.AreEqual(a, b, "the same arguments get the released one");
            Object.DestroyImmediate(b);
            RenderTexture c = RenderTexture.GetTemporary(64, 32, 16);
            Assert.IsTrue(c != null && c != b, "a destroyed temporary is not handed out again");
            RenderTexture.ReleaseTemporary(c);
            RenderTexture.ReleaseTemporary(null);
        }

        [Test]
        public void DestroyingTheActiveTargetSelectsTheBackBuffer()
        {
            var rt = new RenderTexture(32, 32, 0);
            RenderTexture.active = rt;
            Assert.AreEqual(rt, RenderTexture.active);
            Assert.IsTrue(rt.IsCreated(), "becoming active makes the surfaces");
            Assert.AreEqual(rt, Buffers.TextureOf(Graphics.activeColorBuffer));
            Object.DestroyImmediate(rt);
            Assert.IsNull(RenderTexture.active);
            Assert.IsNull(Buffers.TextureOf(Graphics.activeColorBuffer));
            Assert.AreEqual(IntPtr.Zero, Buffers.HandleOf(Graphics.activeColorBuffer));
        }

        // A buffer kept past Release, or made up, is no surface to bind.
        [Test]
        public void StaleOrForgedBuffersAreNotBound()
        {
            var rt = new RenderTexture(32, 32, 16);
            var other = new RenderTexture(32, 32, 16);
            try
            {
                RenderBuffer color = rt.colorBuffer;
                RenderBuffer depth = rt.depthBuffer;
                Graphics.SetRenderTarget(color, depth);
                Assert.AreEqual(rt, RenderTexture.active);
                RenderTexture.active = null;

                rt.Release();
                Graphics.SetRenderTarget(color, depth);
                Assert.IsNull(RenderTexture.active, "stale after Release");

                RenderBuffer forged = Buffers.With(other.colorBuffer, other, new IntPtr(0x1234));
                Graphics.SetRenderTarget(forged, other.depthBuffer);
                Assert.IsNull(RenderTexture.active, "a handle the texture does not have");

                rt.Create();
                RenderBuffer borrowed = Buffers.With(other.colorBuffer, rt, Buffers.HandleOf(other.colorBuffer));
                Graphics.SetRenderTarget(borrowed, rt.depthBuffer);
                Assert.IsNull(RenderTexture.active, "another texture's surface");

                Graphics.SetRenderTarget(new RenderBuffer(), other.depthBuffer);
                Assert.IsNull(RenderTexture.active, "screen colour with texture depth");
                // Five good colour buffers are one too many: the target stays
                // where it was.
                RenderTexture.active = other;
                var five = new RenderBuffer[5];
                for (int i = 0; i < five.Length; i++)
                    five[i] = other.colorBuffer;
                Graphics.SetRenderTarget(five, other.depthBuffer);
                Assert.AreEqual(other, RenderTexture.active, "five colour buffers");
                RenderTexture.active = rt;
                Graphics.SetRenderTarget(new[] { other.colorBuffer }, other.depthBuffer);
                Assert.AreEqual(other, RenderTexture.active, "one colour buffer is bound");
            }
            finally
            {
                RenderTexture.active = null;
                Object.DestroyImmediate(rt);
                Object.DestroyImmediate(other);
            }
        }

        [Test]
        public void GLRefusesUnknownModesAndKeepsItsStacks()
        {
            var ex = Assert.Throws<TavroException>(() => GL.Begin(2));
            Assert.AreEqual("Invalid mode for GL.Begin", ex.Message);
            GL.PushMatrix();
            GL.LoadOrtho();
            Matrix4x4 n = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.identity, Vector3.one);
            GL.LoadIdentity();
            GL.MultMatrix(Matrix4x4.TRS(new Vector3(9, 9, 9), Quaternion.identity, Vector3.one));
            GL.MultMatrix(n);
            Assert.AreEqual(3.0f, GL.modelview[14], "the second MultMatrix replaces the first");
            GL.InvalidateState();
            Assert.AreEqual(3.0f, GL.modelview[14], "InvalidateState keeps the matrices");
            GL.PopMatrix();
            Matrix4x4 m = Matrix4x4.Perspective(60, 1.5f, 0.3f, 100);
            Assert.AreEqual(m, GL.GetGPUProjectionMatrix(m, true));
            GL.wireframe = true;
            Assert.IsFalse(GL.wireframe);
        }

        [Test]
        public void DrawingWithoutAPassOrWithAMissingSubmeshDrawsNothing()
        {
            var mesh = new Mesh();
            mesh.vertices = new[] { Vector3.zero, Vector3.up, Vector3.right };
            mesh.triangles = new[] { 0, 1, 2 };
            var material = new Material(Shaders.VertexColor);
            try
            {
                // None of these may raise; each logs and draws nothing.
                Graphics.DrawMesh(mesh, Vector3.zero, Quaternion.identity, material, 0, null, 3);
                Assert.IsTrue(material.SetPass(0));
                Graphics.DrawMeshNow(mesh, Matrix4x4.identity, 4);
                Graphics.DrawMeshNow(mesh, Vector3.zero, Quaternion.identity);
                Graphics.BlitMultiTap(null, null, material);
                Graphics.Blit(null, null, material, 5);
                Graphics.Blit(null, null, null, 0);
                Assert.Throws<NullReferenceException>(() => Graphics.DrawMeshNow(null, Matrix4x4.identity));
            }
            finally
            {
                Object.DestroyImmediate(mesh);
                Object.DestroyImmediate(material);
            }
        }
    }

    /// Compute buffers on a device without compute support: records with a
    /// name that sheets and draws take, and nothing behind them.
    [TestGroup("GraphicsApi")]
    public class ComputeBufferTests
    {
        [Test]
        public void ABufferKeepsItsShapeUntilReleasedAndReleasingTwiceDoesNothing()
        {
            var buffer = new ComputeBuffer(10, 16);
            Assert.AreEqual(10, buffer.count);
            Assert.AreEqual(16, buffer.stride);
            buffer.SetData(new float[40]);
            buffer.GetData(new float[40]);
            buffer.Release();
            buffer.Release();
            Assert.Throws<NullReferenceException>(() => { int n = buffer.count; });
            Assert.Throws<NullReferenceException>(() => buffer.SetData(new float[4]));
            ComputeBuffer.CopyCount(null, buffer, 0);
        }

        [Test]
        public void SheetsAndDrawsTakeBuffersAndRefuseReleasedOnes()
        {
            var material = new Material(Shaders.VertexColor);
            var buffer = new ComputeBuffer(4, 4, ComputeBufferType.DrawIndirect);
            var released = new ComputeBuffer(4, 4);
            released.Dispose();
            try
            {
                // A released or missing buffer names nothing: no exception.
                material.SetBuffer("_Points", buffer);
                material.SetBuffer("_Points", null);
                Shader.SetGlobalBuffer("_GlobalPoints", buffer);
                Shader.SetGlobalBuffer("_GlobalPoints", released);
                Graphics.SetRandomWriteTarget(1, buffer);
                Assert.Throws<NullReferenceException>(() => Graphics.SetRandomWriteTarget(1, released));
                Assert.Throws<NullReferenceException>(() => Graphics.SetRandomWriteTarget(1, (ComputeBuffer)null));
                string log = BehaviourHost.Capture(() => Graphics.DrawProceduralIndirect(MeshTopology.Triangles, buffer));
                Assert.IsTrue(log.Contains("Can't do indirect Graphics.DrawProcedural"), log);
            }
            finally
            {
                buffer.Release();
                Object.DestroyImmediate(material);
            }
        }
    }

    /// An image filter: the camera's image blitted through a material that
    /// inverts it.
    public class InvertImage : MonoBehaviour
    {
        public static Material material;
        public static int runs;

        void OnRenderImage(RenderTexture source, RenderTexture destination)
        {
            runs++;
            Graphics.Blit(source, destination, material);
        }
    }

    /// Notes its messages; its Awake already asks its camera to render.
    public class FilterJournal : MonoBehaviour
    {
        public static System.Collections.Generic.List<string> log = new System.Collections.Generic.List<string>();

        void Awake()
        {
            log.Add("Awake");
            GetComponent<Camera>().Render();
        }
        void OnEnable() { log.Add("OnEnable"); }
        void Start() { log.Add("Start"); }
        void OnRenderImage(RenderTexture source, RenderTexture destination)
        {
            log.Add("OnRenderImage");
            Graphics.Blit(source, destination);
        }
    }

    /// Counts the OnRenderObject calls it gets after each camera.
    public class RenderObjectCounter : MonoBehaviour
    {
        public static int runs;

        void OnRenderObject() { runs++; }
    }

    /// Pixels drawn on the headless device and read back.
    [TestGroup("GraphicsImage")]
    public class GraphicsImageTests
    {
        const int kSize = 64;

        static int Rgba(int r, int g, int b, int a) { return r | (g << 8) | (b << 16) | (a << 24); }

        [Test]
        public void GLQuadsDrawThroughAMaterialPass()
        {
            var material = new Material(Shaders.VertexColor);
            try
            {
                RenderingHost.Clear(new Color(0, 0, 0, 1));
                GL.PushMatrix();
                Assert.IsTrue(material.SetPass(0));
                GL.LoadPixelMatrix(0, kSize, 0, kSize);
                GL.Begin(GL.QUADS);
                GL.Color(new Color(1, 0, 0, 1));
                GL.Vertex3(0, 0, 0); GL.Vertex3(0, 32, 0); GL.Vertex3(32, 32, 0); GL.Vertex3(32, 0, 0);
                GL.Color(new Color(0, 1, 0, 1));
                GL.Vertex3(32, 32, 0); GL.Vertex3(32, 64, 0); GL.Vertex3(64, 64, 0); GL.Vertex3(64, 32, 0);
                GL.End();
                GL.PopMatrix();
                Assert.AreEqual(Rgba(255, 0, 0, 255), RenderingHost.ReadPixel(10, 10));
                Assert.AreEqual(Rgba(0, 255, 0, 255), RenderingHost.ReadPixel(50, 50));
                Assert.AreEqual(Rgba(0, 0, 0, 255), RenderingHost.ReadPixel(50, 10));
            }
            finally
            {
                Object.DestroyImmediate(material);
            }
        }

        // The vertex lights skip the nulls of the array they are given: a
        // light after nulls still lights, in the next device slot from 0
        // however many nulls come first, and an array of nulls or none
        // lights nothing. The quad is drawn at once, through each form of
        // DrawMeshNow; the matrix form scales it, and its normals still light
        // as unit normals.
        [Test]
        public void VertexLightsPassOverTheNullsOfTheirArray()
        {
            var material = new Material("Shader \"Test/Lit\" { SubShader { Pass { Cull Off ZWrite Off ZTest Always " +
                                        "Material { Diffuse (1,1,1,1) } Lighting On } } }");
            var mesh = new Mesh();
            mesh.vertices = new[] { new Vector3(0, 0, 0), new Vector3(0, 32, 0), new Vector3(32, 32, 0),
                                    new Vector3(32, 0, 0) };
            var towardsTheViewer = new Vector3(0, 0, 1);
            mesh.normals = new[] { towardsTheViewer, towardsTheViewer, towardsTheViewer, towardsTheViewer };
            mesh.triangles = new[] { 0, 1, 2, 0, 2, 3 };
            var redObject = new GameObject("Red light");
            var greenObject = new GameObject("Green light");
            Color ambient = RenderSettings.ambientLight;
            try
            {
                RenderSettings.ambientLight = Color.black;
                Light red = (Light)redObject.AddComponent(typeof(Light));
                Light green = (Light)greenObject.AddComponent(typeof(Light));
                foreach (Light light in new[] { red, green })
                {
                    light.type = LightType.Directional;
                    light.intensity = 1.0f;
                    // Shining down -z, onto the quad's side facing the viewer.
                    light.transform.rotation = Quaternion.FromEulerDegrees(0, 180, 0);
                }
                red.color = new Color(1, 0, 0, 1);
                green.color = new Color(0, 1, 0, 1);
                var cases = new[] {
                    new { what = "null, red, null, green", lights = new Light[] { null, red, null, green }, r = true, g = true },
                    new { what = "red, null", lights = new Light[] { red, null }, r = true, g = false },
                    new { what = "null, green", lights = new Light[] { null, green }, r = false, g = true },
                    // Past every device light slot by index, but the first
                    // light of the array: it takes slot 0.
                    new { what = "eight nulls, green",
                          lights = new Light[] { null, null, null, null, null, null, null, null, green }, r = false, g = true },
                    new { what = "only nulls", lights = new Light[] { null, null }, r = false, g = false },
                    new { what = "no array", lights = (Light[])null, r = false, g = false },
                };
                foreach (bool scaled in new[] { false, true })
                    foreach (var c in cases)
                    {
                        string what = c.what + (scaled ? ", drawn scaled by a matrix" : ", drawn at a position");
                        RenderingHost.Clear(new Color(0, 0, 0, 1));
                        GL.Viewport(new Rect(0, 0, kSize, kSize));
                        GL.PushMatrix();
                        GL.LoadPixelMatrix(0, kSize, 0, kSize);
                        Graphics.SetupVertexLights(c.lights);
                        Assert.IsTrue(material.SetPass(0), what);
                        if (scaled)
                            Graphics.DrawMeshNow(mesh, Matrix4x4.FromScale(new Vector3(2, 2, 2)));
                        else
                            Graphics.DrawMeshNow(mesh, new Vector3(16, 16, 0), Quaternion.identity);
                        GL.PopMatrix();
                        int pixel = RenderingHost.ReadPixel(kSize / 2, kSize / 2);
                        int r = pixel & 0xff, g = (pixel >> 8) & 0xff, b = (pixel >> 16) & 0xff;
                        Assert.AreEqual(c.r ? 255 : 0, r, what + ": red");
                        Assert.AreEqual(c.g ? 255 : 0, g, what + ": green");
                        Assert.AreEqual(0, b, what + ": blue");
                    }
            }
            finally
            {
                RenderSettings.ambientLight = ambient;
                Graphics.SetupVertexLights(null);
                Object.DestroyImmediate(redObject);
                Object.DestroyImmediate(greenObject);
                Object.DestroyImmediate(mesh);
                Object.DestroyImmediate(material);
            }
        }

        // A pixel of the target by y-down coordinates, as DrawTexture's rectangles are given.
        static int AtTop(int x, int yDown) { return RenderingHost.ReadPixel(x, kSize - 1 - yDown); }

        // A 4 x 4 texture with a one-pixel red frame around blue: drawn over
        // 40 x 40 pixels with one-pixel borders, the frame stays one texel
        // (ten pixels unscaled would be wrong) while the middle stretches.
        [Test]
        public void NinePatchBordersKeepTheirPixelSize()
        {
            var texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            texture.filterMode = FilterMode.Point;
            var pixels = new Color[16];
            for (int i = 0; i < 16; i++)
            {
                int x = i % 4, y = i / 4;
                bool frame = x == 0 || y == 0 || x == 3 || y == 3;
                pixels[i] = frame ? new Color(1, 0, 0, 1) : new Color(0, 0, 1, 1);
            }
            texture.SetPixels(pixels);
            texture.Apply(false);
            var material = new Material(Shaders.Textured);
            try
            {
                RenderingHost.Clear(new Color(0, 0, 0, 1));
                GL.Viewport(new Rect(0, 0, kSize, kSize));
                GL.PushMatrix();
                GL.LoadPixelMatrix(0, kSize, kSize, 0);
                Graphics.DrawTexture(new Rect(10, 10, 40, 40), texture, new Rect(0, 0, 1, 1), 1, 1, 1, 1,
                                     Color.white, material);
                GL.PopMatrix();
                Assert.AreEqual(Rgba(255, 0, 0, 255), AtTop(10, 30), "left border");
                Assert.AreEqual(Rgba(0, 0, 255, 255), AtTop(12, 30), "past the one-pixel border");
                Assert.AreEqual(Rgba(0, 0, 255, 255), AtTop(30, 30), "stretched middle");
                Assert.AreEqual(Rgba(255, 0, 0, 255), AtTop(30, 10), "top border");
                Assert.AreEqual(Rgba(255, 0, 0, 255), AtTop(30, 49), "bottom border");
                Assert.AreEqual(Rgba(0, 0, 0, 255), AtTop(5, 5), "outside");
            }
            finally
            {
                Object.DestroyImmediate(material);
                Object.DestroyImmediate(texture);
            }
        }

        // Without a material the GUI texture material draws: the default
        // tint (128 grey) shows a white texture white and opaque, and the
        // edges snap to whole pixels (10.5 to 11, 12.5 to 13).
        [Test]
        public void DrawTextureWithoutAMaterialShowsTheTextureAsItIsOnWholePixels()
        {
            var texture = new Texture2D(2, 2, TextureFormat.RGBA32, false);
            texture.SetPixels(new Color[] { Color.white, Color.white, Color.white, Color.white });
            texture.Apply(false);
            int white = Rgba(255, 255, 255, 255), black = Rgba(0, 0, 0, 255);
            var cases = new[] {
                new { rect = new Rect(8, 8, 16, 16), x = 8, y = 8, expected = white },
                new { rect = new Rect(8, 8, 16, 16), x = 23, y = 23, expected = white },
                new { rect = new Rect(8, 8, 16, 16), x = 7, y = 8, expected = black },
                new { rect = new Rect(10.5f, 30, 2, 2), x = 10, y = 30, expected = black },
                new { rect = new Rect(10.5f, 30, 2, 2), x = 11, y = 30, expected = white },
                new { rect = new Rect(10.5f, 30, 2, 2), x = 12, y = 30, expected = white },
            };
            try
            {
                foreach (var c in cases)
                {
                    RenderingHost.Clear(new Color(0, 0, 0, 1));
                    GL.Viewport(new Rect(0, 0, kSize, kSize));
                    GL.PushMatrix();
                    GL.LoadPixelMatrix(0, kSize, kSize, 0);
                    Graphics.DrawTexture(c.rect, texture);
                    GL.PopMatrix();
                    Assert.AreEqual(c.expected, AtTop(c.x, c.y), c.rect + " at " + c.x + ", " + c.y);
                }
            }
            finally
            {
                Object.DestroyImmediate(texture);
            }
        }

        // A script with OnRenderImage on the camera's game object filters
        // what the camera drew on its way to the screen.
        [Test]
        public void AFilterScriptInvertsTheCameraImage()
        {
            var go = new GameObject("eye");
            Camera camera = go.AddComponent<Camera>();
            InvertImage.material = new Material(
                "Shader \"Test/Invert\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } " +
                "SubShader { Pass { Cull Off ZWrite Off ZTest Always Lighting Off " +
                "BindChannels { Bind \"vertex\", vertex Bind \"TexCoord\", texcoord } " +
                "SetTexture [_MainTex] { combine one - texture } } } }");
            InvertImage.runs = 0;
            try
            {
                camera.clearFlags = CameraClearFlags.SolidColor;
                camera.backgroundColor = new Color(0.2f, 0.6f, 1.0f, 1.0f);
                go.AddComponent<InvertImage>();
                RenderTexture.active = null;
                RenderingHost.Clear(new Color(0, 0, 0, 1));
                camera.Render();
                Assert.AreEqual(1, InvertImage.runs);
                RenderTexture.active = null;
                int pixel = RenderingHost.ReadPixel(32, 32);
                Assert.AreNear(204, pixel & 0xFF, 3);
                Assert.AreNear(102, (pixel >> 8) & 0xFF, 3);
                Assert.AreNear(0, (pixel >> 16) & 0xFF, 3);
            }
            finally
            {
                Object.DestroyImmediate(go);
                Object.DestroyImmediate(InvertImage.material);
            }
        }

        // A filter joins its camera after Awake and OnEnable, and its first
        // OnRenderImage comes after its Start.
        [Test]
        public void AFilterRunsOnlyAfterAwakeOnEnableAndStart()
        {
            var go = new GameObject("eye");
            Camera camera = go.AddComponent<Camera>();
            FilterJournal.log.Clear();
            try
            {
                go.AddComponent<FilterJournal>();
                camera.Render();
                camera.Render();
                Assert.AreEqual("Awake OnEnable Start OnRenderImage OnRenderImage",
                                string.Join(" ", FilterJournal.log.ToArray()));
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        // GL.ClearWithSkybox draws the camera's sky over what was there; a
        // camera without a sky material leaves the target as it was.
        [Test]
        public void ClearWithSkyboxDrawsTheCamerasSky()
        {
            var go = new GameObject("eye");
            Camera camera = go.AddComponent<Camera>();
            var sky = new Material(
                "Shader \"Test/GreenSky\" { SubShader { Pass { ZWrite Off Cull Off Lighting Off Color (0,1,0,1) } } }");
            try
            {
                camera.clearFlags = CameraClearFlags.Skybox;
                RenderingHost.Clear(new Color(1, 0, 0, 1));
                GL.ClearWithSkybox(true, camera);
                Assert.AreEqual(Rgba(255, 0, 0, 255), RenderingHost.ReadPixel(32, 32), "no sky material");
                go.AddComponent<Skybox>().material = sky;
                GL.ClearWithSkybox(true, camera);
                Assert.AreEqual(Rgba(0, 255, 0, 255), RenderingHost.ReadPixel(32, 32), "the sky drawn");
            }
            finally
            {
                Object.DestroyImmediate(go);
                Object.DestroyImmediate(sky);
            }
        }

        // A script with OnRenderObject is called once after each camera's
        // render while it is enabled, and not while it or its object is off.
        [Test]
        public void ARenderObjectScriptIsCalledAfterEachCamera()
        {
            var go = new GameObject("eye");
            Camera camera = go.AddComponent<Camera>();
            var other = new GameObject("drawer");
            RenderObjectCounter.runs = 0;
            try
            {
                camera.clearFlags = CameraClearFlags.SolidColor;
                RenderObjectCounter counter = other.AddComponent<RenderObjectCounter>();
                camera.Render();
                Assert.AreEqual(1, RenderObjectCounter.runs, "after one render");
                camera.Render();
                Assert.AreEqual(2, RenderObjectCounter.runs, "after a second render");
                counter.enabled = false;
                camera.Render();
                Assert.AreEqual(2, RenderObjectCounter.runs, "disabled");
                counter.enabled = true;
                other.SetActive(false);
                camera.Render();
                Assert.AreEqual(2, RenderObjectCounter.runs, "inactive object");
                other.SetActive(true);
                camera.Render();
                Assert.AreEqual(3, RenderObjectCounter.runs, "enabled again");
            }
            finally
            {
                Object.DestroyImmediate(other);
                Object.DestroyImmediate(go);
            }
        }

        // A camera renders into a render texture, which is blitted to the
        // screen and read back into a texture.
        [Test]
        public void ACameraIntoARenderTextureBlittedAndReadBack()
        {
            var go = new GameObject("eye");
            Camera camera = go.AddComponent<Camera>();
            var rt = new RenderTexture(32, 32, 16);
            var readBack = new Texture2D(kSize, kSize, TextureFormat.RGB24, false);
            try
            {
                camera.clearFlags = CameraClearFlags.SolidColor;
                camera.backgroundColor = new Color(0, 1, 0, 1);
                camera.targetTexture = rt;
                Assert.AreEqual(rt, camera.targetTexture);
                camera.Render();
                Assert.IsTrue(rt.IsCreated(), "the camera made the surfaces");

                RenderTexture.active = null;
                RenderingHost.Clear(new Color(0, 0, 0, 1));
                Graphics.Blit(rt, (RenderTexture)null);
                Assert.AreEqual(Rgba(0, 255, 0, 255), RenderingHost.ReadPixel(32, 32));

                readBack.ReadPixels(new Rect(0, 0, kSize, kSize), 0, 0, false);
                readBack.Apply();
                Color c = readBack.GetPixel(20, 40);
                Assert.AreNear(0.0, c.r, 0.01);
                Assert.AreNear(1.0, c.g, 0.01);
                // Negative destinations clip instead of writing outside.
                readBack.ReadPixels(new Rect(0, 0, kSize, kSize), -10, -20, false);

                // Once a download without read access withdrew the permission,
                // reading the screen raises and changes nothing.
                RenderingHost.Clear(new Color(1, 0, 0, 1));
                RenderingHost.SetScreenReadAllowed(false);
                try
                {
                    var refused = Assert.Throws<System.Security.SecurityException>(
                        () => readBack.ReadPixels(new Rect(0, 0, kSize, kSize), 0, 0, false));
                    Assert.AreEqual("Reading from the screen is not allowed when you have used a downloaded texture " +
                                    "without proper crossdomain.xml authorization", refused.Message);
                }
                finally
                {
                    RenderingHost.SetScreenReadAllowed(true);
                }
                readBack.Apply();
                Assert.AreNear(1.0, readBack.GetPixel(20, 40).g, 0.01);
            }
            finally
            {
                camera.targetTexture = null;
                Object.DestroyImmediate(go);
                Object.DestroyImmediate(rt);
                Object.DestroyImmediate(readBack);
            }
        }
    

        // Two quads queued for the camera with one material whose colour
        // comes from _Color: the one given a property block shows the
        // block's colour, the other the material's. The block is copied
        // when the draw is queued, so changing it afterwards changes nothing.
        [Test]
        public void AQueuedMeshTakesItsPropertyBlocksValues()
        {
            var go = new GameObject("eye");
            Camera camera = go.AddComponent<Camera>();
            var mesh = new Mesh();
            mesh.vertices = new[] { new Vector3(-1, -1, 0), new Vector3(1, -1, 0), new Vector3(1, 1, 0),
                                    new Vector3(-1, 1, 0) };
            mesh.triangles = new[] { 0, 2, 1, 0, 3, 2 };
            var material = new Material(
                "Shader \"Test/Colour\" { Properties { _Color (\"Main\", Color) = (1,1,1,1) } " +
                "SubShader { Pass { Cull Off " +
                "Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\n" +
                "attribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n" +
                "void main () { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n" +
                "#ifdef FRAGMENT\nuniform lowp vec4 _Color;\nvoid main () { gl_FragData[0] = _Color; }\n#endif\n\" } } " +
                "Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } Fallback Off }");
            var block = new MaterialPropertyBlock();
            try
            {
                material.SetColor("_Color", new Color(0, 1, 0, 1));
                camera.clearFlags = CameraClearFlags.SolidColor;
                camera.backgroundColor = new Color(0, 0, 0, 1);
                block.AddColor("_Color", new Color(1, 0, 0, 1));
                Graphics.DrawMesh(mesh, new Vector3(-2, 0, 6), Quaternion.identity, material, 0, camera, 0, block);
                Graphics.DrawMesh(mesh, new Vector3(2, 0, 6), Quaternion.identity, material, 0, camera, 0);
                block.Clear();
                block.AddColor("_Color", new Color(0, 0, 1, 1));
                RenderTexture.active = null;
                RenderingHost.Clear(new Color(0, 0, 0, 1));
                camera.Render();
                RenderTexture.active = null;
                // 6 in front the view's half height is 3.46 units over 32 pixels.
                Assert.AreEqual(Rgba(255, 0, 0, 255), RenderingHost.ReadPixel(14, 32), "with the block");
                Assert.AreEqual(Rgba(0, 255, 0, 255), RenderingHost.ReadPixel(50, 32), "without");
                Assert.AreEqual(Rgba(0, 0, 0, 255), RenderingHost.ReadPixel(32, 32), "between them");
            }
            finally
            {
                Object.DestroyImmediate(go);
                Object.DestroyImmediate(mesh);
                Object.DestroyImmediate(material);
            }
        }
    }
}
