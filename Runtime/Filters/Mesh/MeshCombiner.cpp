/*
 * Joins submeshes of several meshes into one destination mesh, either as a single merged submesh
 * or as one submesh per instance. CombineMeshes checks access and the vertex total before it
 * touches the destination, then runs a vertex pass, an index pass and the bounds update. Each
 * valid instance contributes all vertices of its mesh, even if it names just one submesh, so a
 * mesh listed twice is stored twice. The two passes share no table of offsets: they agree because
 * both walk the instances in the same order and skip the same ones.
 */
#include "Runtime/Filters/Mesh/MeshCombiner.h"

#include <cmath>
#include <cstring>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Exclusive limit: a total of 65535 vertices passes, with 65534 as its highest index, and 65536 is
// refused.
const UInt32 kMaxCombinedVertices = 65536;

// Decides which instances take part. The null test comes first because the later tests dereference
// the mesh. Sizing, vertex copying and index offsets all depend on the same instances being
// skipped.
bool IsValidPiece(const CombineInstance& instance)
{
    return instance.mesh != nullptr && instance.subMeshIndex >= 0 &&
           instance.subMeshIndex < instance.mesh->GetSubMeshCount() && instance.mesh->HasVertexData();
}

// Exact comparison with scale (1, 1) and offset (0, 0), the values that leave a UV unchanged.
bool HasDefaultTiling(const Vector4f& t)
{
    return t.x == 1.0f && t.y == 1.0f && t.z == 0.0f && t.w == 0.0f;
}

// A zero vector comes back as it is, which avoids a division by zero.
Vector3f Normalized(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : v;
}

// The matrix for directions, with a flag telling the caller whether results still need to be
// brought back to unit length.
struct NormalMatrix
{
    Matrix4x4f matrix;
    bool normalize;
};

NormalMatrix MakeNormalMatrix(const Matrix4x4f& transform)
{
    NormalMatrix result;
    float scale = 1.0f;
    const int kind = ClassifyMatrixScale(transform, scale);
    if (kind == kNonUniformScaleTransform)
    {
        // Under non-uniform scale a normal stays perpendicular to its surface only through the
        // inverse transpose. With scale (2, 1, 1), the direction (1, 1, 0) becomes (0.5, 1, 0), so
        // the length changes by direction and each result has to be normalized.
        Matrix4x4f inverse;
        InvertAffineMatrix4x4(transform, inverse);
        result.matrix = inverse;
        result.matrix.Transpose();
        result.normalize = true;
    }
    else
    {
        // One common scale can be divided out of the 3x3 part once: a scale of 2 multiplies each
        // entry by 0.5. Unit vectors then keep their length without a square root per vertex.
        result.matrix = transform;
        const float inverse = 1.0f / scale;
        for (int c = 0; c < 3; c++)
            for (int r = 0; r < 3; r++)
                result.matrix.Get(r, c) *= inverse;
        result.normalize = false;
    }
    return result;
}

// Determinant of the upper-left 3x3 part, so translation has no influence. Its sign tells whether
// the transform mirrors: scale (-1, 1, 1) gives -1, while (-1, -1, 1) gives +1 and is a plain
// rotation.
float Determinant3x3(const Matrix4x4f& m)
{
    return m.Get(0, 0) * (m.Get(1, 1) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 1)) -
           m.Get(0, 1) * (m.Get(1, 0) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 0)) +
           m.Get(0, 2) * (m.Get(1, 0) * m.Get(2, 1) - m.Get(1, 1) * m.Get(2, 0));
}
} // namespace

bool CombineMeshes(const CombineInstances& instances, Mesh& destination, bool mergeSubMeshes, bool useMatrices)
{
    if (!destination.GetIsReadable())
    {
        ErrorString(FormatToString("Cannot combine into mesh that does not allow access: %s", destination.GetName()));
        return false;
    }
    // Summed in 64 bits so that many large instances cannot wrap the total before it is compared
    // with the limit.
    UInt64 vertices = 0;
    for (size_t j = 0; j < instances.size(); j++)
    {
        const CombineInstance& instance = instances[j];
        // A null mesh or a bad submesh index costs a warning and drops that instance, whereas an
        // unreadable mesh fails the whole combine, even when its submesh index is invalid too.
        if (instance.mesh == nullptr)
        {
            WarningString(FormatToString("Combine mesh instance %d is null.", int(j)));
            continue;
        }
        const bool validIndex = instance.subMeshIndex >= 0 && instance.subMeshIndex < instance.mesh->GetSubMeshCount();
        if (!validIndex)
            WarningString(FormatToString("Submesh index %d is invalid for mesh %s.", instance.subMeshIndex,
                                         instance.mesh->GetName()));
        if (!instance.mesh->GetIsReadable())
        {
            ErrorString(FormatToString("Cannot combine mesh that does not allow access: %s", instance.mesh->GetName()));
            return false;
        }
        if (IsValidPiece(instance))
            vertices += instance.mesh->GetVertexCount();
    }
    // 16-bit indices cannot reach past 65535: the combine would wrap them.
    if (vertices >= kMaxCombinedVertices)
    {
        ErrorString(FormatToString("Cannot combine meshes into %s: %llu vertices exceed the 65535 a mesh can index",
                                   destination.GetName(), (unsigned long long)vertices));
        return false;
    }
    // A copy, so the pointer passed on stays valid while the destination is cleared and renamed.
    const std::string name = destination.GetName();
    // Vertices go first because that pass clears and resizes the destination before the index pass
    // fills its submeshes. The index pass is asked for triangle lists and for offsets counted from
    // the preceding meshes.
    CombineMeshVertices(instances, name.c_str(), destination, useMatrices);
    CombineMeshIndices(instances, false, destination, mergeSubMeshes, false);
    destination.RecalculateBounds();
    destination.RefreshVertexLayout();
    return true;
}

void CombineMeshVertices(const CombineInstances& instances, const char* name, Mesh& destination, bool useMatrices)
{
    UInt32 totalVertices = 0;
    UInt32 channels = kVertexChannelMaskPosition;
    bool wantSkin = false;
    for (const CombineInstance& instance : instances)
    {
        if (!IsValidPiece(instance))
            continue;
        const Mesh& mesh = *instance.mesh;
        totalVertices += mesh.GetVertexCount();
        // The result carries the union of the pieces' channels. A piece without one of them is
        // padded with a default later, so every channel array ends up with one entry per combined
        // vertex.
        channels |= mesh.GetAvailableChannels() &
                    (kVertexChannelMaskNormal | kVertexChannelMaskTangent | kVertexChannelMaskUV0 |
                     kVertexChannelMaskColor | kVertexChannelMaskUV1);
        // A non-default lightmap tiling needs its own UV1 values, even if no source mesh has that
        // channel.
        if (!HasDefaultTiling(instance.lightmapTilingOffset))
            channels |= kVertexChannelMaskUV1;
        if (!mesh.GetSkin().empty() && !mesh.GetBindposes().empty())
            wantSkin = true;
    }

    // Clearing with the vertex layout kept lets the resize below reuse the destination's own
    // streams and formats.
    destination.Clear(true);
    destination.ResizeVertices(totalVertices, channels, destination.GetStreamLayout(),
                               destination.GetChannelFormatLayout());
    destination.SetName(name);

    std::vector<Vector3f> positions, normals;
    std::vector<Vector4f> tangents;
    std::vector<Vector2f> uv0, uv1;
    std::vector<ColorRGBA32> colors;
    std::vector<BoneInfluence> skin;
    std::vector<Matrix4x4f> bindposes;
    positions.reserve(totalVertices);
    for (const CombineInstance& instance : instances)
    {
        if (!IsValidPiece(instance))
            continue;
        const Mesh& mesh = *instance.mesh;
        const UInt32 n = mesh.GetVertexCount();
        const UInt32 has = mesh.GetAvailableChannels();
        const NormalMatrix normalMatrix = MakeNormalMatrix(instance.transform);
        // Scratch for one piece, filled with positions here and overwritten with normals further
        // down.
        std::vector<Vector3f> piece3(n);
        mesh.GetVertices(piece3.data());
        for (const Vector3f& p : piece3)
            positions.push_back(useMatrices ? instance.transform.MultiplyPoint3(p) : p);
        if (channels & kVertexChannelMaskNormal)
        {
            if (has & kVertexChannelMaskNormal)
            {
                mesh.GetNormals(piece3.data());
                for (const Vector3f& v : piece3)
                {
                    Vector3f r = useMatrices ? normalMatrix.matrix.MultiplyVector3(v) : v;
                    normals.push_back(useMatrices && normalMatrix.normalize ? Normalized(r) : r);
                }
            }
            else
                normals.insert(normals.end(), n, Vector3f(0, 1, 0));
        }
        if (channels & kVertexChannelMaskTangent)
        {
            if (has & kVertexChannelMaskTangent)
            {
                std::vector<Vector4f> piece(n);
                mesh.GetTangents(piece.data());
                for (const Vector4f& t : piece)
                {
                    Vector3f r(t.x, t.y, t.z);
                    if (useMatrices)
                    {
                        r = normalMatrix.matrix.MultiplyVector3(r);
                        if (normalMatrix.normalize)
                            r = Normalized(r);
                    }
                    tangents.push_back(Vector4f(r.x, r.y, r.z, t.w));
                }
            }
            else
                tangents.insert(tangents.end(), n, Vector4f(1, 0, 0, 1));
        }
        std::vector<Vector2f> piece2(n);
        if (channels & kVertexChannelMaskUV0)
        {
            if (has & kVertexChannelMaskUV0)
            {
                mesh.GetUv(0, piece2.data());
                uv0.insert(uv0.end(), piece2.begin(), piece2.end());
            }
            else
                uv0.insert(uv0.end(), n, Vector2f{0, 0});
        }
        if (channels & kVertexChannelMaskUV1)
        {
            // Lightmap UVs fall back to the first UV set when the mesh has no second one, and to
            // zeros when it has neither.
            const int set = (has & kVertexChannelMaskUV1) ? 1 : (has & kVertexChannelMaskUV0) ? 0 : -1;
            if (set < 0)
                uv1.insert(uv1.end(), n, Vector2f{0, 0});
            else
            {
                mesh.GetUv(set, piece2.data());
                const Vector4f& t = instance.lightmapTilingOffset;
                // Scale is applied before offset: with tiling (0.5, 0.5, 0.25, 0), the UV (1, 1)
                // becomes (0.75, 0.5).
                const bool tiling = !HasDefaultTiling(t);
                for (const Vector2f& uv : piece2)
                    uv1.push_back(tiling ? Vector2f{uv.x * t.x + t.z, uv.y * t.y + t.w} : uv);
            }
        }
        if (channels & kVertexChannelMaskColor)
        {
            if (has & kVertexChannelMaskColor)
            {
                std::vector<ColorRGBA32> piece(n);
                mesh.GetColors32(piece.data());
                colors.insert(colors.end(), piece.begin(), piece.end());
            }
            else
                colors.insert(colors.end(), n, ColorRGBA32(255, 255, 255, 255));
        }
        if (wantSkin)
        {
            // Bind poses are concatenated, so bone indices shift by the number already stored.
            // After a piece with 3 bind poses, bone 1 of the next piece becomes 4. The offset must
            // be read before this piece's own poses are appended.
            const int boneOffset = int(bindposes.size());
            if (mesh.GetSkin().empty())
            {
                // A piece without skin still adds one zero-weight entry per vertex, which keeps
                // the skin array parallel to the positions.
                BoneInfluence zero = {};
                skin.insert(skin.end(), n, zero);
            }
            else
                for (BoneInfluence b : mesh.GetSkin())
                {
                    for (int k = 0; k < 4; k++)
                        b.boneIndex[k] += boneOffset;
                    skin.push_back(b);
                }
            bindposes.insert(bindposes.end(), mesh.GetBindposes().begin(), mesh.GetBindposes().end());
        }
    }

    destination.SetVertices(positions.data(), positions.size());
    if (channels & kVertexChannelMaskNormal)
        destination.SetNormals(normals.data(), normals.size());
    if (channels & kVertexChannelMaskTangent)
        destination.SetTangents(tangents.data(), tangents.size());
    if (channels & kVertexChannelMaskUV0)
        destination.SetUv(0, uv0.data(), uv0.size());
    if (channels & kVertexChannelMaskUV1)
        destination.SetUv(1, uv1.data(), uv1.size());
    if (channels & kVertexChannelMaskColor)
        destination.SetColors32(colors.data(), colors.size());
    if (wantSkin)
    {
        destination.SetBindposes(bindposes.data(), bindposes.size());
        destination.SetBoneWeights(skin.data(), skin.size());
    }
}

// Writes one instance's indices to out, rebased to the combined vertex array, and returns how many
// were written. The caller must have ruled out a null mesh and must leave room for one index more
// than the submesh yields.
int AppendSubmeshIndices(std::vector<unsigned>& scratch, const CombineInstance& instance, bool useVertexOffsets,
                         bool generateStrips, int& vertexCounter, unsigned short* out)
{
    scratch.clear();
    const Mesh& mesh = *instance.mesh;
    // Returning before the counter moves matches the vertex pass, which stored no vertices for
    // such an instance.
    if (instance.subMeshIndex < 0 || instance.subMeshIndex >= mesh.GetSubMeshCount())
        return 0;
    const int offset = useVertexOffsets ? instance.vertexOffset : vertexCounter;
    // Advances by the whole mesh, not just the vertices this submesh uses, because the vertex pass
    // copied them all.
    vertexCounter += int(mesh.GetVertexCount());
    if (generateStrips)
        mesh.GetStripIndices(scratch, instance.subMeshIndex);
    else
        mesh.GetTriangles(scratch, instance.subMeshIndex);
    const bool mirrored = Determinant3x3(instance.transform) < 0.0f;
    int written = 0;
    // Mirroring turns triangles inside out, so the list is written backwards to restore their
    // winding: 0 1 2 3 4 5 becomes 5 4 3 2 1 0. The triangle order is reversed as well.
    if (mirrored && !generateStrips)
        for (size_t i = scratch.size(); i-- > 0;)
            out[written++] = (unsigned short)(scratch[i] + unsigned(offset));
    else
    {
        // Strip triangles alternate in winding, so repeating the first index flips them all by
        // moving each one place along: 0 1 2 3 becomes 0 0 1 2 3, whose first triangle is
        // degenerate.
        if (mirrored && !scratch.empty())
            out[written++] = (unsigned short)(scratch[0] + unsigned(offset));
        for (unsigned index : scratch)
            out[written++] = (unsigned short)(index + unsigned(offset));
    }
    return written;
}

void CombineMeshIndices(const CombineInstances& instances, bool generateStrips, Mesh& destination,
                        bool mergeSubMeshes, bool useVertexOffsets)
{
    // Strips survive only if every valid piece is a strip; a single triangle list switches the
    // whole output to lists. A piece of another topology ends the call with the destination's
    // indices untouched.
    if (generateStrips)
        for (const CombineInstance& instance : instances)
        {
            if (!IsValidPiece(instance))
                continue;
            const int topology = instance.mesh->GetSubMesh(instance.subMeshIndex).topology;
            if (topology != kTopologyTriangles && topology != kTopologyTriangleStrip)
                return;
            if (topology == kTopologyTriangles)
                generateStrips = false;
        }
    size_t size = 0;
    for (const CombineInstance& instance : instances)
    {
        if (!IsValidPiece(instance))
            continue;
        const SubMesh& s = instance.mesh->GetSubMesh(instance.subMeshIndex);
        size_t count = s.indexCount;
        // Counts indices after conversion to a list. A strip of 5 holds 3 triangles and gives 5 *
        // 3 - 6 = 9, and 8 quad indices give 2 * 6 = 12. Without the guard, a strip of one index
        // would wrap the unsigned subtraction.
        if (s.topology == kTopologyTriangleStrip && !generateStrips)
            // A strip of fewer than two indices holds no triangle.
            count = s.indexCount >= 2 ? size_t(s.indexCount) * 3 - 6 : 0;
        else if (s.topology == kTopologyQuads && !generateStrips)
            count = size_t(s.indexCount / 4) * 6;
        // Merged pieces lie back to back and need the sum, while separate submeshes reuse the
        // buffer and need just the largest. Counts of 6, 12 and 9 give 27 or 12.
        size = mergeSubMeshes ? size + count : std::max(size, count);
    }
    // Each mirrored strip repeats its first index.
    std::vector<unsigned short> buffer(size + instances.size() + 1);
    std::vector<unsigned> scratch;
    const int topology = generateStrips ? kTopologyTriangleStrip : kTopologyTriangles;
    int vertexCounter = 0;
    if (mergeSubMeshes)
    {
        destination.SetSubMeshCount(1);
        int written = 0;
        for (const CombineInstance& instance : instances)
            if (instance.mesh != nullptr && instance.mesh->HasVertexData())
                written += AppendSubmeshIndices(scratch, instance, useVertexOffsets, generateStrips, vertexCounter,
                                                buffer.data() + written);
        destination.SetIndices(buffer.data(), UInt32(written), 0, topology, kSetIndices16Bit);
    }
    else
    {
        // Submesh k belongs to instance k. A skipped instance keeps its slot, so the numbering of
        // later ones does not shift.
        destination.SetSubMeshCount(UInt32(instances.size()));
        for (size_t k = 0; k < instances.size(); k++)
        {
            const CombineInstance& instance = instances[k];
            if (instance.mesh == nullptr || !instance.mesh->HasVertexData())
                continue;
            const int written =
                AppendSubmeshIndices(scratch, instance, useVertexOffsets, generateStrips, vertexCounter, buffer.data());
            destination.SetIndices(buffer.data(), UInt32(written), UInt32(k), topology, kSetIndices16Bit);
        }
    }
}
