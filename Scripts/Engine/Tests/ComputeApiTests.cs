using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Text.RegularExpressions;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Object = TavroEngine.Object;

namespace ComputeApiTests
{
    /// Internal calls of the engine test host for the compute tests.
    public static class ComputeHost
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PendingBufferReleases();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ProcessBufferReleases();

        /// Native buffers made and not yet released.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int LiveBuffers();

        /// The recording device logs its operations from here on.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool StartDeviceLog();

        /// The operations logged since StartDeviceLog, one a line; the log stops.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string TakeDeviceLog();

        /// The device operations of the action that start with the prefix.
        public static List<string> DeviceCalls(string prefix, Action action)
        {
            Assert.IsTrue(StartDeviceLog(), "the host runs on the recording device");
            try
            {
                action();
            }
            finally
            {
                Taken = TakeDeviceLog();
            }
            var calls = new List<string>();
            foreach (string line in Taken.Split('\n'))
                if (line.Length > 0 && line.StartsWith(prefix))
                    calls.Add(line);
            return calls;
        }

        static string Taken;

        /// The device name a new buffer gets, read from the device's log.
        public static ComputeBuffer MakeBuffer(int count, int stride, ComputeBufferType type, out int handle)
        {
            ComputeBuffer buffer = null;
            List<string> made = DeviceCalls("NewComputeBuffer", () => buffer = new ComputeBuffer(count, stride, type));
            Assert.AreEqual(1, made.Count, string.Join("|", made.ToArray()));
            handle = int.Parse(Regex.Match(made[0], @"\((\d+),").Groups[1].Value);
            return buffer;
        }
    }

    [TestGroup("ComputeApi")]
    public class ComputeShaderTests
    {
        const string kPlatformError = "Platform does not support compute shaders";

        static ComputeShader Fixture()
        {
            var shader = WidgetTests.WidgetHost.LoadDataAsset("sharedassets0.assets", 8900) as ComputeShader;
            Assert.IsNotNull(shader, "the data's compute shader");
            return shader;
        }

        [Test]
        public void KernelsAreFoundByNameAndTheFirstOfTwoWins()
        {
            ComputeShader shader = Fixture();
            Assert.AreEqual("Compute Fixture", shader.name);
            var cases = new[] {
                new { name = "Blur", index = 0 },
                new { name = "Sharpen", index = 1 },
                new { name = "blur", index = -1 },
                new { name = "Missing", index = -1 },
                new { name = "", index = -1 },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.index, shader.FindKernel(c.name), c.name);
        }

        [Test]
        public void ValuesAndBindingsAreTakenQuietlyAndNeverReachTheDevice()
        {
            ComputeShader shader = Fixture();
            var texture = new Texture2D(4, 4);
            int handle;
            ComputeBuffer buffer = ComputeHost.MakeBuffer(4, 16, ComputeBufferType.Default, out handle);
            try
            {
                List<string> calls = null;
                string log = BehaviourHost.Capture(() => calls = ComputeHost.DeviceCalls("", () => {
                    shader.SetFloat("scale", 2.5f);
                    shader.SetInt("scale", 3);
                    shader.SetVector("weights", new Vector4(1, 2, 3, 4));
                    shader.SetVector("late", new Vector4(1, 2, 3, 4));
                    shader.SetFloats("weights", new float[] { 1, 2, 3, 4 });
                    shader.SetInts("weights", new int[] { 1, 2 });
                    shader.SetFloats("weights", new float[0]);
                    shader.SetInts("weights", null);
                    shader.SetFloats("weights", new float[100000]);
                    shader.SetFloat("nothing", 1);
                    shader.SetTexture(0, "Source", texture);
                    shader.SetTexture(1, "Result", texture);
                    shader.SetBuffer(0, "Points", buffer);
                    shader.SetBuffer(1, "Result", buffer);
                    shader.SetBuffer(7, "Result", buffer);
                    shader.SetBuffer(-1, "Result", buffer);
                }));
                Assert.AreEqual("", log);
                Assert.AreEqual(0, calls.Count, string.Join("|", calls.ToArray()));
            }
            finally
            {
                buffer.Release();
                Object.DestroyImmediate(texture);
            }
        }

        [Test]
        public void NullAndReleasedArgumentsRaiseTheNullReferenceException()
        {
            ComputeShader shader = Fixture();
            var released = new ComputeBuffer(4, 4);
            released.Release();
            var refused = new ComputeBuffer(4, 0);
            var destroyed = new Texture2D(2, 2);
            Object.DestroyImmediate(destroyed);
            var cases = new Dictionary<string, Action> {
                { "null texture", () => shader.SetTexture(0, "Source", null) },
                { "destroyed texture", () => shader.SetTexture(0, "Source", destroyed) },
                { "null buffer", () => shader.SetBuffer(0, "Points", null) },
                { "released buffer", () => shader.SetBuffer(0, "Points", released) },
                { "refused buffer", () => shader.SetBuffer(0, "Points", refused) },
            };
            foreach (var c in cases)
            {
                var e = Assert.Throws<NullReferenceException>(() => c.Value());
                Assert.AreEqual("", e.Message, c.Key);
            }
        }

        [Test]
        public void ADispatchReportsThePlatformAndDispatchesNothing()
        {
            ComputeShader shader = Fixture();
            Assert.IsFalse(SystemInfo.supportsComputeShaders);
            foreach (int kernel in new[] { 0, 1, 5 })
            {
                List<string> calls = null;
                string log = BehaviourHost.Capture(() => calls = ComputeHost.DeviceCalls("", () => shader.Dispatch(kernel, 8, 8, 1)));
                Assert.AreEqual(1, Regex.Matches(log, kPlatformError).Count, log);
                Assert.AreEqual(0, calls.Count, string.Join("|", calls.ToArray()));
            }
        }
    }

    [TestGroup("ComputeApi")]
    public class ComputeBufferTests
    {
        [Test]
        public void DataReachesTheDeviceInWholeElementsWithinTheBuffer()
        {
            int handle;
            ComputeBuffer buffer = ComputeHost.MakeBuffer(10, 16, ComputeBufferType.Default, out handle);
            try
            {
                var cases = new[] {
                    new { what = "200 bytes", data = (Array)new byte[200], passed = 160 },
                    new { what = "10 floats", data = (Array)new float[10], passed = 32 },
                    new { what = "ten 16-byte vectors", data = (Array)new Vector4[10], passed = 160 },
                    new { what = "15 bytes", data = (Array)new byte[15], passed = 0 },
                    // Marshalled as four bytes each, stored as one: 20 bytes.
                    new { what = "20 bools", data = (Array)new bool[20], passed = 16 },
                    new { what = "no bytes", data = (Array)new byte[0], passed = -1 },
                };
                foreach (var c in cases)
                {
                    var expected = new List<string>();
                    if (c.passed >= 0)
                    {
                        expected.Add(string.Format("SetComputeBufferData({0}, {1})", handle, c.passed));
                        expected.Add(string.Format("GetComputeBufferData({0}, {1})", handle, c.passed));
                    }
                    List<string> calls = ComputeHost.DeviceCalls("", () => {
                        buffer.SetData(c.data);
                        buffer.GetData(c.data);
                    });
                    Assert.AreEqual(string.Join("|", expected.ToArray()), string.Join("|", calls.ToArray()), c.what);
                }
            }
            finally
            {
                buffer.Release();
            }
        }

        [Test]
        public void CountsAreCopiedOnlyFromAppendAndCounterBuffers()
        {
            int destinationHandle;
            ComputeBuffer destination = ComputeHost.MakeBuffer(4, 4, ComputeBufferType.DrawIndirect, out destinationHandle);
            var released = new ComputeBuffer(4, 4, ComputeBufferType.Append);
            released.Release();
            try
            {
                var cases = new[] {
                    new { type = ComputeBufferType.Default, copies = false },
                    new { type = ComputeBufferType.Raw, copies = false },
                    new { type = ComputeBufferType.DrawIndirect, copies = false },
                    new { type = ComputeBufferType.Append, copies = true },
                    new { type = ComputeBufferType.Counter, copies = true },
                    new { type = ComputeBufferType.Counter | ComputeBufferType.DrawIndirect, copies = true },
                };
                foreach (var c in cases)
                {
                    int sourceHandle;
                    ComputeBuffer source = ComputeHost.MakeBuffer(4, 4, c.type, out sourceHandle);
                    List<string> calls = ComputeHost.DeviceCalls("CopyComputeBufferCount",
                                                                 () => ComputeBuffer.CopyCount(source, destination, 8));
                    string expected = c.copies ? string.Format("CopyComputeBufferCount({0}, {1}, 8)", sourceHandle, destinationHandle) : "";
                    Assert.AreEqual(expected, string.Join("|", calls.ToArray()), c.type.ToString());
                    source.Release();
                }
                List<string> none = ComputeHost.DeviceCalls("CopyComputeBufferCount", () => {
                    ComputeBuffer.CopyCount(null, destination, 0);
                    ComputeBuffer.CopyCount(released, destination, 0);
                    ComputeBuffer.CopyCount(destination, null, 0);
                    ComputeBuffer.CopyCount(null, null, 0);
                });
                Assert.AreEqual(0, none.Count, string.Join("|", none.ToArray()));
            }
            finally
            {
                destination.Release();
            }
        }

        [Test]
        public void AReleasedBufferRaisesAndReleasingAgainFreesNothing()
        {
            int handle;
            ComputeBuffer buffer = ComputeHost.MakeBuffer(10, 16, ComputeBufferType.Default, out handle);
            Assert.AreEqual(10, buffer.count);
            Assert.AreEqual(16, buffer.stride);
            List<string> freed = ComputeHost.DeviceCalls("FreeComputeBuffer", () => {
                buffer.Release();
                buffer.Release();
                buffer.Dispose();
            });
            Assert.AreEqual("FreeComputeBuffer(" + handle + ")", string.Join("|", freed.ToArray()));
            var cases = new Dictionary<string, Action> {
                { "count", () => { int n = buffer.count; } },
                { "stride", () => { int n = buffer.stride; } },
                { "SetData", () => buffer.SetData(new float[4]) },
                { "GetData", () => buffer.GetData(new float[4]) },
            };
            foreach (var c in cases)
            {
                var e = Assert.Throws<NullReferenceException>(() => c.Value());
                Assert.AreEqual("", e.Message, c.Key);
            }
        }

        [Test]
        public void ShapesNoBufferCanHoldAreRefusedAndActAsReleased()
        {
            var cases = new[] {
                new { count = 4, stride = 0 },
                new { count = 4, stride = -4 },
                new { count = -1, stride = 4 },
                new { count = int.MinValue, stride = int.MinValue },
            };
            var material = new Material(GraphicsApiTests.Shaders.VertexColor);
            try
            {
                foreach (var c in cases)
                {
                    string what = c.count + " x " + c.stride;
                    int live = ComputeHost.LiveBuffers();
                    ComputeBuffer buffer = null;
                    List<string> calls = null;
                    string log = BehaviourHost.Capture(() => calls = ComputeHost.DeviceCalls(
                        "", () => buffer = new ComputeBuffer(c.count, c.stride)));
                    Assert.IsTrue(log.Contains("ComputeBuffer needs a stride above 0 and a count of 0 or more (count " +
                                               c.count + ", stride " + c.stride + ")"), what + ": " + log);
                    Assert.AreEqual(0, calls.Count, what + ": " + string.Join("|", calls.ToArray()));
                    Assert.AreEqual(live, ComputeHost.LiveBuffers(), what);
                    Assert.Throws<NullReferenceException>(() => { int n = buffer.count; });
                    Assert.Throws<NullReferenceException>(() => buffer.SetData(new byte[16]));
                    // Sheets take it as no buffer, as a released one.
                    Shader.SetGlobalBuffer("_RefusedPoints", buffer);
                    material.SetBuffer("_Points", buffer);
                    buffer.Release();
                    buffer.Release();
                }
                var empty = new ComputeBuffer(0, 4);
                Assert.AreEqual(0, empty.count, "no elements is a shape");
                empty.Release();
            }
            finally
            {
                Object.DestroyImmediate(material);
            }
        }

        static void DropBuffers(int count)
        {
            for (int i = 0; i < count; i++)
                new ComputeBuffer(4, 4);
        }

        [Test]
        public void FinalizedBuffersAreFreedOnceOnTheMainThread()
        {
            ComputeHost.ProcessBufferReleases();
            int live = ComputeHost.LiveBuffers();
            DropBuffers(50);
            GC.Collect();
            GC.WaitForPendingFinalizers();
            // The collector's thread only queues; each buffer is queued once.
            int pending = ComputeHost.PendingBufferReleases();
            Assert.IsTrue(pending >= 25 && pending <= 50, "finalizers queue, got " + pending);
            Assert.AreEqual(live + 50, ComputeHost.LiveBuffers(), "nothing is freed on the finalizer's thread");
            List<string> freed = ComputeHost.DeviceCalls("FreeComputeBuffer", () => ComputeHost.ProcessBufferReleases());
            // More may have been collected since: the queue holds each once.
            Assert.IsTrue(freed.Count >= pending, freed.Count + " freed, " + pending + " queued");
            Assert.AreEqual(freed.Count, new HashSet<string>(freed).Count, "no buffer is freed twice");
            Assert.AreEqual(live + 50 - freed.Count, ComputeHost.LiveBuffers());
            ComputeHost.ProcessBufferReleases();
        }
    }
}
