using TavroEngine;

/// Draws one batch: the visible widgets of one panel that share a material.
/// The panel hands it the batch's vertex lists; it keeps the mesh, its filter
/// and renderer, the clipped and second-pass materials, and sets the clip
/// parameters just before the object renders. It also keeps the bounds of
/// runs of its quads, so that a camera that sees only part of the batch (a
/// long list scrolled through the screen) draws only the runs it can see:
/// the index buffer changes when the set of seen runs does, the vertices not.
public class DrawCallBuilder : MonoBehaviour
{
    public const int kMaxVertices = 65000;
    public const string kSecondPassShader = "Kit/Depth Pass";
    public const string kSharpnessProperty = "_ClipSharpness";
    const string kMeshPrefix = "Batch for ";
    /// Quads per run of the culling; a widget's quads lie next to each other.
    public const int kQuadsPerRun = 8;
    static readonly string[] kClipSuffixes = { " (Clip)", " (HardClip)", " (SoftClip)" };

    Transform cachedTransform;
    Material material;
    Mesh mesh;
    MeshFilter meshFilter;
    MeshRenderer meshRenderer;
    Material clippedMaterial;
    Material passMaterial;
    int[] indices;
    int clipMode;
    Vector4 clipArea;
    Vector2 softEdge;
    bool secondPass;
    bool materialsDirty = true;

    // Per run of kQuadsPerRun quads: its bounds in the batch's space
    // (min x, min y, max x, max y), found when the geometry is set.
    Vector4[] runBounds = new Vector4[0];
    int runCount;
    int quadCount;
    Bounds fullBounds;
    // The runs the index buffer holds now; all of them while drawnAll.
    bool drawnAll = true;
    int[] drawnRuns = new int[0];
    int drawnCount;
    int[] seenRuns = new int[0];

    public Transform CachedTransform()
    {
        if ((object)cachedTransform == null)
            cachedTransform = transform;
        return cachedTransform;
    }

    public Material Material
    {
        get { return material; }
        set { material = value; }
    }

    public Mesh Mesh { get { return mesh; } }
    public Material ClippedMaterial { get { return clippedMaterial; } }
    public Material PassMaterial { get { return passMaterial; } }
    public int[] Indices { get { return indices; } }
    /// How many times the batch mesh was rebuilt.
    public int BuildCount { get; private set; }

    public int TriangleCount() { return mesh.vertexCount >> 1; }

    /// Triangles in the index buffer now: fewer than TriangleCount while the
    /// last camera saw only part of the batch.
    public int DrawnTriangleCount() { return drawnAll ? quadCount * 2 : QuadsOf(drawnRuns, drawnCount) * 2; }

    public bool SecondPass
    {
        get { return secondPass; }
        set
        {
            if (secondPass != value)
            {
                secondPass = value;
                materialsDirty = true;
            }
        }
    }

    public int ClipMode
    {
        get { return clipMode; }
        set
        {
            if (clipMode != value)
            {
                clipMode = value;
                materialsDirty = true;
            }
        }
    }

    public Vector4 ClipArea
    {
        get { return clipArea; }
        set { clipArea = value; }
    }

    public Vector2 SoftEdge
    {
        get { return softEdge; }
        set { softEdge = value; }
    }

    public static string ClipShaderSuffix(int mode) { return kClipSuffixes[mode - 1]; }

    public void SetGeometry(KitList<Vector3> vertices, KitList<Vector3> normals, KitList<Vector4> tangents,
                            KitList<Vector2> uvs, KitList<Color> colors)
    {
        int count = vertices.size;
        // Until the new geometry is in, there are no runs to cull.
        runCount = 0;
        drawnAll = true;
        if (count == 0 || uvs.size != count || colors.size != count || (count & 3) != 0)
        {
            if (mesh != null)
                mesh.Clear(false);
            Debug.LogError("Widget batch has an invalid vertex count: " + count);
            return;
        }
        // A normal or tangent stream of another length would make the mesh
        // refuse it mid-frame; the batch draws without both instead.
        if ((normals != null || tangents != null) &&
            (normals == null || tangents == null || normals.size != count || tangents.size != count))
        {
            Debug.LogError("Widget batch of " + count + " vertices has " + (normals != null ? normals.size : 0) +
                           " normals and " + (tangents != null ? tangents.size : 0) + " tangents: both are dropped");
            normals = null;
            tangents = null;
        }

        int indexCount = (count >> 1) * 3;
        if (indices == null || indices.Length != indexCount)
        {
            indices = new int[indexCount];
            int index = 0;
            for (int i = 0; i < count; i += 4)
            {
                indices[index++] = i;
                indices[index++] = i + 1;
                indices[index++] = i + 2;
                indices[index++] = i + 2;
                indices[index++] = i + 3;
                indices[index++] = i;
            }
        }

        if (meshFilter == null)
        {
            meshFilter = gameObject.GetComponent<MeshFilter>();
            if (meshFilter == null)
                meshFilter = gameObject.AddComponent<MeshFilter>();
        }
        if (meshRenderer == null)
        {
            meshRenderer = gameObject.GetComponent<MeshRenderer>();
            if (meshRenderer == null)
            {
                meshRenderer = gameObject.AddComponent<MeshRenderer>();
                RefreshMaterials();
            }
        }

        if (count >= kMaxVertices)
        {
            if (mesh != null)
                mesh.Clear(false);
            Debug.LogError("Too many vertices in one widget batch: " + count);
            return;
        }
        if (mesh == null)
        {
            mesh = new Mesh();
            mesh.name = kMeshPrefix + (material != null ? material.name : "");
            mesh.MarkDynamic();
        }
        else
            mesh.Clear(false);
        mesh.vertices = Copy(vertices);
        if (normals != null)
            mesh.normals = Copy(normals);
        if (tangents != null)
            mesh.tangents = Copy(tangents);
        mesh.uv = Copy(uvs);
        mesh.colors = Copy(colors);
        mesh.triangles = indices;
        mesh.RecalculateBounds();
        meshFilter.sharedMesh = mesh;
        BuildCount++;
        FindRunBounds(vertices);
    }

    void FindRunBounds(KitList<Vector3> vertices)
    {
        int count = vertices.size;
        quadCount = count >> 2;
        runCount = (quadCount + kQuadsPerRun - 1) / kQuadsPerRun;
        if (runBounds.Length < runCount)
        {
            runBounds = new Vector4[runCount];
            drawnRuns = new int[runCount];
            seenRuns = new int[runCount];
        }
        Vector3[] v = vertices.buffer;
        for (int r = 0; r < runCount; r++)
        {
            int first = r * kQuadsPerRun * 4;
            int end = System.Math.Min(count, first + kQuadsPerRun * 4);
            float minX = v[first].x, maxX = minX, minY = v[first].y, maxY = minY;
            for (int i = first + 1; i < end; i++)
            {
                float x = v[i].x, y = v[i].y;
                if (x < minX) minX = x; else if (x > maxX) maxX = x;
                if (y < minY) minY = y; else if (y > maxY) maxY = y;
            }
            runBounds[r] = new Vector4(minX, minY, maxX, maxY);
        }
        fullBounds = mesh.bounds;
        drawnAll = true;
        drawnCount = 0;
    }

    int RunQuads(int run) { return System.Math.Min(kQuadsPerRun, quadCount - run * kQuadsPerRun); }

    /// Keeps in the index buffer only the runs whose bounds meet the camera's
    /// view. The view is the box of its frustum's corners taken into the
    /// batch's space, so a run is left out only when no part of it can be
    /// seen, however the batch is turned against the camera.
    public void CullTo(Camera camera)
    {
        if (mesh == null || runCount == 0 || camera == null)
            return;
        Matrix4x4 toBatch = CachedTransform().worldToLocalMatrix;
        float near = camera.nearClipPlane, far = camera.farClipPlane;
        float minX = float.MaxValue, minY = float.MaxValue, maxX = float.MinValue, maxY = float.MinValue;
        for (int c = 0; c < 8; c++)
        {
            Vector3 corner = camera.ViewportToWorldPoint(new Vector3(c & 1, (c >> 1) & 1, (c & 4) != 0 ? far : near));
            Vector3 p = toBatch.MultiplyPointAffine(corner);
            if (p.x < minX) minX = p.x;
            if (p.x > maxX) maxX = p.x;
            if (p.y < minY) minY = p.y;
            if (p.y > maxY) maxY = p.y;
        }
        int seen = 0;
        for (int r = 0; r < runCount; r++)
        {
            Vector4 b = runBounds[r];
            if (b.z >= minX && b.x <= maxX && b.w >= minY && b.y <= maxY)
                seenRuns[seen++] = r;
        }
        if (seen == runCount)
        {
            if (!drawnAll)
            {
                drawnAll = true;
                drawnCount = 0;
                SetIndices(indices);
            }
            return;
        }
        if (!drawnAll && seen == drawnCount && SameRuns(seen))
            return;
        int[] culled = new int[QuadsOf(seenRuns, seen) * 6];
        int k = 0;
        for (int i = 0; i < seen; i++)
        {
            int run = seenRuns[i];
            System.Array.Copy(indices, run * kQuadsPerRun * 6, culled, k, RunQuads(run) * 6);
            k += RunQuads(run) * 6;
        }
        int[] swap = drawnRuns;
        drawnRuns = seenRuns;
        seenRuns = swap;
        drawnCount = seen;
        drawnAll = false;
        SetIndices(culled);
    }

    bool SameRuns(int seen)
    {
        for (int i = 0; i < seen; i++)
        {
            if (seenRuns[i] != drawnRuns[i])
                return false;
        }
        return true;
    }

    int QuadsOf(int[] runs, int count)
    {
        int quads = 0;
        for (int i = 0; i < count; i++)
            quads += RunQuads(runs[i]);
        return quads;
    }

    // The mesh keeps the bounds of the whole batch: a renderer culled by
    // the bounds of the part last seen would never be asked again.
    void SetIndices(int[] triangleIndices)
    {
        mesh.triangles = triangleIndices;
        mesh.bounds = fullBounds;
    }

    static T[] Copy<T>(KitList<T> list)
    {
        T[] copy = new T[list.size];
        System.Array.Copy(list.buffer, copy, list.size);
        return copy;
    }

    public void RefreshMaterials()
    {
        if (clipMode != 0)
        {
            string baseName = material.shader.name;
            for (int i = 0; i < kClipSuffixes.Length; i++)
                baseName = baseName.Replace(kClipSuffixes[i], "");
            Shader shader = clipMode >= 1 && clipMode <= 3 ? Shader.Find(baseName + kClipSuffixes[clipMode - 1]) : null;
            if (shader == null)
                clipMode = 0;
            else
            {
                KitTools.DestroyObject(clippedMaterial);
                clippedMaterial = new Material(material);
                clippedMaterial.shader = shader;
            }
        }
        if (clipMode == 0 && clippedMaterial != null)
        {
            KitTools.DestroyObject(clippedMaterial);
            clippedMaterial = null;
        }

        if (secondPass && passMaterial == null)
        {
            // Without its shader there is no second pass: a material without
            // shader would draw nothing and fail at every render.
            Shader shader = Shader.Find(kSecondPassShader);
            if (shader == null)
                Debug.LogError("The widget second-pass shader \"" + kSecondPassShader + "\" is not loaded");
            else
            {
                passMaterial = new Material(shader);
                passMaterial.SetPrimaryTexture(material.GetPrimaryTexture());
            }
        }
        else if (!secondPass && passMaterial != null)
        {
            KitTools.DestroyObject(passMaterial);
            passMaterial = null;
        }

        if (meshRenderer == null)
            return;
        Material m = clippedMaterial != null ? clippedMaterial : material;
        if (passMaterial != null)
        {
            Material[] current = meshRenderer.sharedMaterials;
            if (current == null || current.Length != 2 || current[1] != m)
                meshRenderer.sharedMaterials = new Material[] { passMaterial, m };
        }
        else if (meshRenderer.sharedMaterial != m)
            meshRenderer.sharedMaterials = new Material[] { m };
    }

    void OnWillRenderObject()
    {
        CullTo(Camera.current);
        if (materialsDirty)
        {
            materialsDirty = false;
            RefreshMaterials();
        }
        if (clippedMaterial != null)
        {
            Vector4 r = clipArea;
            Vector2 s = softEdge;
            clippedMaterial.SetPrimaryTextureOffset(new Vector2(-r.x / r.z, -r.y / r.w));
            clippedMaterial.SetPrimaryTextureScale(new Vector2(1f / r.z, 1f / r.w));
            Vector2 sharpness = new Vector2(1000f, 1000f);
            if (s.x > 0f)
                sharpness.x = r.z / s.x;
            if (s.y > 0f)
                sharpness.y = r.w / s.y;
            clippedMaterial.SetVector(kSharpnessProperty, new Vector4(sharpness.x, sharpness.y, 0f, 0f));
        }
    }

    /// The render-time step, for callers that prepare a batch without a camera.
    public void PrepareForRender() { OnWillRenderObject(); }

    void OnDestroy()
    {
        KitTools.DestroyObjectEditorSafe(mesh);
        KitTools.DestroyObjectEditorSafe(clippedMaterial);
        KitTools.DestroyObjectEditorSafe(passMaterial);
    }
}
