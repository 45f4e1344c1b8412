using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace TavroEngine
{
    /// The records the static batcher hands to the engine's mesh combiner.
    public class MeshSubsetCombineUtility
    {
        /// One source mesh whose vertices join a combined mesh.
        public struct MeshInstance
        {
            public Mesh mesh;
            public Matrix4x4 transform;
            public Vector4 lightmapTilingOffset;
        }

        /// One source submesh that becomes a submesh of the combined mesh.
        public struct SubMeshInstance
        {
            public Mesh mesh;
            public int vertexOffset;
            public GameObject gameObject;
            public int subMeshIndex;
            public Matrix4x4 transform;
        }
    }

    /// Merges the meshes of objects that never move into a few combined
    /// meshes, so that objects sharing a material draw together.
    public sealed class StaticBatchingUtility
    {
        /// Batches every object of the loaded scenes below the root (all of
        /// them for a null root).
        public static void Combine(GameObject staticBatchRoot)
        {
            StaticBatchCombiner.CombineRoot(staticBatchRoot);
        }

        public static void Combine(GameObject[] gos, GameObject staticBatchRoot)
        {
            StaticBatchCombiner.CombineObjects(gos, staticBatchRoot);
        }

        /// A new mesh holding the vertices of every source moved into batch space.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Mesh InternalCombineVertices(MeshSubsetCombineUtility.MeshInstance[] meshes, string meshName);

        /// One submesh per record in the combined mesh, which then becomes unreadable.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InternalCombineIndices(MeshSubsetCombineUtility.SubMeshInstance[] submeshes,
                                                           bool generateStrips, ref Mesh combinedMesh);
    }

    /// Orders batching candidates by material, then by lightmap.
    internal sealed class StaticBatchOrder : IComparer
    {
        static Renderer RendererOf(object o)
        {
            var go = o as GameObject;
            if (go == null)
                return null;
            var filter = go.GetComponent<MeshFilter>();
            return filter != null ? filter.renderer : null;
        }

        public int Compare(object x, object y)
        {
            if (ReferenceEquals(x, y))
                return 0;
            Renderer a = RendererOf(x);
            Renderer b = RendererOf(y);
            int materialA = MaterialKey(a);
            int materialB = MaterialKey(b);
            if (materialA != materialB)
                return materialA.CompareTo(materialB);
            int lightmapA = a != null ? a.lightmapIndex : -1;
            int lightmapB = b != null ? b.lightmapIndex : -1;
            return lightmapA.CompareTo(lightmapB);
        }

        static int MaterialKey(Renderer renderer)
        {
            if (renderer == null)
                return 0;
            Material material = renderer.sharedMaterial;
            return material != null ? material.GetInstanceID() : 0;
        }
    }

    internal static class StaticBatchCombiner
    {
        // Below the 16-bit index range, with room to spare.
        const int kMaxBatchVertices = 64000;

        internal static void CombineRoot(GameObject staticBatchRoot)
        {
            Object[] all = Object.FindObjectsOfType(typeof(GameObject));
            var kept = new List<GameObject>();
            foreach (Object o in all)
            {
                var go = o as GameObject;
                if (go == null)
                    continue;
                if (staticBatchRoot != null && !go.transform.IsChildOf(staticBatchRoot.transform))
                    continue;
                kept.Add(go);
            }
            CombineObjects(kept.ToArray(), staticBatchRoot);
        }

        internal static void CombineObjects(GameObject[] gos, GameObject staticBatchRoot)
        {
            Matrix4x4 rootMatrix = Matrix4x4.identity;
            Transform rootTransform = null;
            if (staticBatchRoot != null)
            {
                rootMatrix = staticBatchRoot.transform.worldToLocalMatrix;
                rootTransform = staticBatchRoot.transform;
            }
            int batchIndex = 0;
            int batchVertexCount = 0;
            var meshes = new List<MeshSubsetCombineUtility.MeshInstance>();
            var subsets = new List<MeshSubsetCombineUtility.SubMeshInstance>();
            Array.Sort(gos, new StaticBatchOrder());
            foreach (GameObject go in gos)
            {
                var filter = go.GetComponent<MeshFilter>();
                if (filter == null)
                    continue;
                Mesh mesh = filter.sharedMesh;
                if (mesh == null || !mesh.canAccess)
                    continue;
                Renderer renderer = filter.renderer;
                if (renderer == null || !renderer.enabled || renderer.staticBatchIndex != 0)
                    continue;

                int vertexCount = mesh.vertexCount;
                if (batchVertexCount + vertexCount > kMaxBatchVertices)
                {
                    EmitBatch(meshes, subsets, rootTransform, batchIndex);
                    batchIndex++;
                    meshes.Clear();
                    subsets.Clear();
                    batchVertexCount = 0;
                }

                var instance = new MeshSubsetCombineUtility.MeshInstance();
                instance.mesh = mesh;
                instance.transform = rootMatrix * filter.transform.localToWorldMatrix;
                instance.lightmapTilingOffset = renderer.lightmapTilingOffset;
                meshes.Add(instance);

                Material[] materials = renderer.sharedMaterials;
                int subMeshCount = mesh.subMeshCount;
                if (materials.Length > subMeshCount)
                {
                    Debug.LogWarning("Mesh has more materials (" + materials.Length + ") than subsets (" +
                                     subMeshCount + "); the extra materials are dropped from the renderer");
                    var kept = new Material[subMeshCount];
                    Array.Copy(materials, kept, subMeshCount);
                    renderer.sharedMaterials = kept;
                    materials = kept;
                }
                int batched = Math.Min(materials.Length, subMeshCount);
                for (int s = 0; s < batched; s++)
                {
                    var subset = new MeshSubsetCombineUtility.SubMeshInstance();
                    subset.mesh = mesh;
                    subset.vertexOffset = batchVertexCount;
                    subset.gameObject = go;
                    subset.subMeshIndex = s;
                    subset.transform = instance.transform;
                    subsets.Add(subset);
                }
                batchVertexCount += vertexCount;
            }
            EmitBatch(meshes, subsets, rootTransform, batchIndex);
        }

        static void EmitBatch(List<MeshSubsetCombineUtility.MeshInstance> meshes,
                              List<MeshSubsetCombineUtility.SubMeshInstance> subsets, Transform staticBatchRoot,
                              int batchIndex)
        {
            // One mesh alone gains nothing from a combined copy.
            if (meshes.Count < 2)
                return;
            MeshSubsetCombineUtility.MeshInstance[] meshArray = meshes.ToArray();
            MeshSubsetCombineUtility.SubMeshInstance[] subsetArray = subsets.ToArray();
            string name = "Combined Mesh" + " (root: " + (staticBatchRoot != null ? staticBatchRoot.name : "scene") + ")";
            if (batchIndex > 0)
                name = name + " " + (batchIndex + 1);
            Mesh combined = StaticBatchingUtility.InternalCombineVertices(meshArray, name);
            StaticBatchingUtility.InternalCombineIndices(subsetArray, true, ref combined);
            for (int i = 0; i < subsetArray.Length; i++)
            {
                MeshSubsetCombineUtility.SubMeshInstance subset = subsetArray[i];
                MeshFilter filter = subset.gameObject.GetComponent<MeshFilter>();
                filter.sharedMesh = combined;
                Renderer renderer = filter.renderer;
                renderer.SetSubsetIndex(subset.subMeshIndex, i);
                renderer.staticBatchRootTransform = staticBatchRoot;
                // Re-registering makes the renderer pick up its new mesh and subsets.
                renderer.enabled = false;
                renderer.enabled = true;
            }
        }
    }
}
