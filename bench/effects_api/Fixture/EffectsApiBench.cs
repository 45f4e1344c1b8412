using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Runtime.InteropServices;
using TavroEngine;
using TavroTest;
using Object = TavroEngine.Object;

namespace EffectsApiBench
{
    [TestGroup("EffectsApiBench")]
    public class EffectsBench
    {
        const int kParticles = 10000;
        const int kObjects = 200;
        const int kVertices = 500;
        const int kBatchVertices = 64000;

        static double Milliseconds(int rounds, Action action)
        {
            action();
            Stopwatch watch = Stopwatch.StartNew();
            for (int i = 0; i < rounds; i++)
                action();
            watch.Stop();
            return watch.Elapsed.TotalMilliseconds / rounds;
        }

        [Test]
        public void ParticlesAgainstACopyOfTheirBytes()
        {
            var go = new GameObject("bench");
            var system = (ParticleSystem)go.AddComponent(typeof(ParticleSystem));
            system.Stop();
            system.Clear();
            var records = new ParticleSystem.Particle[kParticles];
            for (int i = 0; i < records.Length; i++)
            {
                records[i].position = new Vector3(i, 0, 0);
                records[i].lifetime = 5;
                records[i].startLifetime = 5;
                records[i].size = 1;
            }
            system.SetParticles(records, kParticles);
            const int rounds = 200;
            double get = Milliseconds(rounds, () => system.GetParticles(records));
            double set = Milliseconds(rounds, () => system.SetParticles(records, kParticles));
            int bytes = kParticles * Marshal.SizeOf(typeof(ParticleSystem.Particle));
            var from = new byte[bytes];
            var to = new byte[bytes];
            double copy = Milliseconds(rounds, () => Buffer.BlockCopy(from, 0, to, 0, bytes));
            Console.WriteLine("effects_api: {0} particles ({1} bytes): GetParticles {2:F4} ms, SetParticles {3:F4} ms, " +
                              "copy {4:F4} ms; ratios {5:F1} and {6:F1}", kParticles, bytes, get, set, copy,
                              get / copy, set / copy);
            Object.DestroyImmediate(go);
        }

        static Mesh MakeMesh()
        {
            var vertices = new Vector3[kVertices];
            var normals = new Vector3[kVertices];
            var uv = new Vector2[kVertices];
            for (int i = 0; i < kVertices; i++)
            {
                vertices[i] = new Vector3(i % 25, i / 25, 0);
                normals[i] = Vector3.back;
                uv[i] = new Vector2((i % 25) / 25.0f, (i / 25) / 20.0f);
            }
            var triangles = new List<int>();
            for (int y = 0; y < 19; y++)
                for (int x = 0; x < 24; x++)
                {
                    int v = y * 25 + x;
                    triangles.AddRange(new[] { v, v + 25, v + 1, v + 1, v + 25, v + 26 });
                }
            var mesh = new Mesh();
            mesh.vertices = vertices;
            mesh.normals = normals;
            mesh.uv = uv;
            mesh.triangles = triangles.ToArray();
            return mesh;
        }

        [Test]
        public void StaticBatchingAgainstThePlainCombiner()
        {
            var material = new Material("Shader \"Bench/Flat\" { Properties { _Color (\"Main\", Color) = (1,1,1,1) } " +
                                        "SubShader { Pass { SetTexture [_MainTex] { constantColor [_Color] combine constant } } } }");
            var meshes = new Mesh[kObjects];
            for (int i = 0; i < kObjects; i++)
                meshes[i] = MakeMesh();
            var matrices = new Matrix4x4[kObjects];
            for (int i = 0; i < kObjects; i++)
                matrices[i] = Matrix4x4.TRS(new Vector3(i * 30, 0, 0), Quaternion.identity, Vector3.one);

            const int rounds = 10;
            double batching = 0;
            var made = new List<Object>();
            for (int round = 0; round <= rounds; round++)
            {
                var root = new GameObject("root");
                var objects = new GameObject[kObjects];
                for (int i = 0; i < kObjects; i++)
                {
                    var go = new GameObject("piece");
                    go.transform.parent = root.transform;
                    go.transform.position = new Vector3(i * 30, 0, 0);
                    go.AddComponent<MeshFilter>().sharedMesh = meshes[i];
                    go.AddComponent<MeshRenderer>().sharedMaterial = material;
                    objects[i] = go;
                }
                Stopwatch watch = Stopwatch.StartNew();
                StaticBatchingUtility.Combine(objects, root);
                watch.Stop();
                if (round > 0)
                    batching += watch.Elapsed.TotalMilliseconds;
                for (int i = 0; i < kObjects; i++)
                    made.Add(objects[i].GetComponent<MeshFilter>().sharedMesh);
                Object.DestroyImmediate(root);
            }
            batching /= rounds;

            int perBatch = kBatchVertices / kVertices;
            double plain = Milliseconds(rounds, () =>
            {
                for (int first = 0; first < kObjects; first += perBatch)
                {
                    int count = Math.Min(perBatch, kObjects - first);
                    var combine = new CombineInstance[count];
                    for (int i = 0; i < count; i++)
                    {
                        combine[i].mesh = meshes[first + i];
                        combine[i].transform = matrices[first + i];
                    }
                    var target = new Mesh();
                    target.CombineMeshes(combine, false, true);
                    Object.DestroyImmediate(target);
                }
            });
            Console.WriteLine("effects_api: {0} objects of {1} vertices: StaticBatchingUtility.Combine {2:F3} ms, " +
                              "Mesh.CombineMeshes {3:F3} ms; ratio {4:F2}", kObjects, kVertices, batching, plain,
                              batching / plain);
            var seen = new HashSet<Object>();
            foreach (Object o in made)
                if (o != null && seen.Add(o))
                    Object.DestroyImmediate(o);
            foreach (Mesh mesh in meshes)
                Object.DestroyImmediate(mesh);
            Object.DestroyImmediate(material.shader);
            Object.DestroyImmediate(material);
        }
    }
}
