/*
 * Packs a mesh's vertex channels, 16-bit indices and skin into vectors of few-bit items, and
 * rebuilds them from such vectors. Packing reads through the mesh's getters. Rebuilding first
 * checks the item counts against each other, then decodes into one plain float stream and converts
 * that to the layouts the mesh asks for. Both directions share unwritten conventions: normals and
 * tangents keep x, y and signs, a second UV set follows the first in the same vector, and skin
 * weights carry no vertex boundaries, so a change to one side has to be matched in the other.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
struct LevelBits
{
    int positions, uvs, normals;
};
// Indexed by the compression level minus one: level 1 keeps the most bits an item and level 3 the
// fewest. Tangents share the column for normals.
const LevelBits kLevelBits[3] = {{20, 16, 8}, {16, 10, 8}, {10, 8, 6}};

// Compressed vectors of damaged files may claim any count; these bound what
// the decoder allocates from them.
const UInt32 kMaxCompressedVertices = 65535;
const UInt32 kMaxCompressedIndices = 1u << 24;
const UInt32 kMaxCompressedBindPoses = 1u << 16;

// Rebuilds a unit vector from x, y and the sign of z, since z squared is 1 - x*x - y*y. Rounding
// can push x and y just outside the unit circle, where the root has no real value; the pair is
// then scaled back onto the circle with z at 0. For x = 0.8 and y = 0.7 the rest is -0.13 and the
// length about 1.063, which gives roughly (0.753, 0.659, 0).
void DecodeUnitXY(float x, float y, bool positive, float& outX, float& outY, float& outZ)
{
    const float zz = 1.0f - x * x - y * y;
    if (zz >= 0.0f)
    {
        outX = x;
        outY = y;
        outZ = std::sqrt(zz);
    }
    else
    {
        const float length = std::sqrt(x * x + y * y);
        outX = x / length;
        outY = y / length;
        outZ = 0.0f;
    }
    if (!positive)
        outZ = -outZ;
}

// Moves float vertex data into the given layouts. Float channels that the
// layouts keep in halves or signed bytes are converted here: the generic
// channel copy refuses narrowing conversions, and a decoded mesh must not
// lose its normals or UVs on the way into a compressed layout.
bool ConvertToLayouts(VertexData& data, const VertexStreamLayout& streams, const VertexFormatLayout& formats)
{
    if (data.StreamsFitLayout(streams) && data.ChannelsMatchFormats(formats))
        return true;
    const UInt32 n = data.GetVertexCount();
    const UInt32 channels = data.GetChannelMask();
    VertexData converted;
    if (!converted.Resize(n, channels, streams, formats))
        return false;
    // Gathers the channels that need no narrowing. They go through the generic copy in one call
    // after the loop, while the others are written here component by component.
    UInt32 same = 0;
    for (int c = 0; c < kVertexChannelCount; c++)
    {
        if ((channels & (1u << c)) == 0)
            continue;
        const ChannelInfo& from = data.GetChannel(c);
        const ChannelInfo& to = converted.GetChannel(c);
        if (from.format == to.format || from.format != kVertexFormatFloat32 ||
            (to.format != kVertexFormatFloat16 && to.format != kVertexFormatByte))
        {
            same |= 1u << c;
            continue;
        }
        const UInt8* in = static_cast<const UInt8*>(data.GetChannelPointer(c));
        UInt8* out = static_cast<UInt8*>(converted.GetChannelPointer(c));
        const UInt32 inStride = data.GetChannelStride(c), outStride = converted.GetChannelStride(c);
        // The smaller dimension bounds the loop, so neither the source nor the destination element
        // is overrun when the two layouts disagree.
        const int components = std::min(int(from.dimension), int(to.dimension));
        for (UInt32 i = 0; i < n; i++, in += inStride, out += outStride)
            for (int k = 0; k < components; k++)
            {
                float value;
                // Copied bytewise because a channel pointer plus stride need not be aligned for a
                // float.
                memcpy(&value, in + 4 * k, 4);
                if (to.format == kVertexFormatFloat16)
                {
                    const UInt16 half = FloatToHalf(value);
                    memcpy(out + 2 * k, &half, 2);
                }
                else
                {
                    // Clamping comes before scaling, as a value beyond 1 would wrap in the signed
                    // byte. The results span -127 to 127: 0.5 gives 63.5, which lround takes to
                    // 64, and -1 gives -127.
                    const float clamped = std::min(std::max(value, -1.0f), 1.0f);
                    out[k] = UInt8(SInt8(std::lround(clamped * 127.0f)));
                }
            }
    }
    CopyVertexChannels(n, same, data, converted);
    // The caller's data is replaced only once the converted copy is complete; a failed Resize
    // above leaves it as it was.
    data.Swap(converted);
    return true;
}
} // namespace

void CompressedMesh::Compress(Mesh& mesh, int level)
{
    *this = CompressedMesh();
    // Levels outside 1 to 3 are clamped, so level 0 packs like level 1 and cannot index before the
    // table.
    const LevelBits& bits = kLevelBits[std::max(1, std::min(level, 3)) - 1];
    const int n = int(mesh.GetVertexCount());
    const UInt32 channels = mesh.HasVertexData() ? mesh.GetAvailableChannels() : 0;

    if (channels & kVertexChannelMaskPosition)
    {
        std::vector<Vector3f> positions(n);
        mesh.GetVertices(positions.data());
        m_Vertices.PackFloats(&positions[0].x, 3, sizeof(Vector3f), n, bits.positions);
    }

    std::vector<UInt32> indices(mesh.m_IndexBuffer.size() / 2);
    for (size_t i = 0; i < indices.size(); i++)
    {
        UInt16 index;
        memcpy(&index, mesh.m_IndexBuffer.data() + 2 * i, 2);
        indices[i] = index;
    }
    m_Triangles.PackInts(indices.data(), int(indices.size()));

    const bool uv0 = (channels & kVertexChannelMaskUV0) != 0, uv1 = (channels & kVertexChannelMaskUV1) != 0;
    if (uv0)
    {
        // The second UV set is placed straight after the first: n pairs, then n more. The decoder
        // tells one set from two by the item count alone, 2 * n or 4 * n.
        std::vector<Vector2f> uvs(size_t(n) * (uv1 ? 2 : 1));
        mesh.GetUv(0, uvs.data());
        if (uv1)
            mesh.GetUv(1, uvs.data() + n);
        m_UV.PackFloats(&uvs[0].x, 2, sizeof(Vector2f), int(uvs.size()), bits.uvs, true);
    }
    else if (uv1)
        TAVRO_REPORT("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. "
                          "UVs will be dropped.",
                          kError, mesh.GetInstanceID());

    if (channels & kVertexChannelMaskNormal)
    {
        std::vector<Vector3f> normals(n);
        mesh.GetNormals(normals.data());
        std::vector<float> xy(size_t(n) * 2);
        std::vector<UInt32> signs(n);
        for (int i = 0; i < n; i++)
        {
            xy[2 * i] = normals[i].x;
            xy[2 * i + 1] = normals[i].y;
            // A z of exactly 0 is stored as negative, which does no harm because the rebuilt z is
            // then about 0 anyway.
            signs[i] = normals[i].z > 0.0f ? 1 : 0;
        }
        m_Normals.PackFloats(xy.data(), 2, 8, n, bits.normals);
        m_NormalSigns.PackInts(signs.data(), n);
    }
    if (channels & kVertexChannelMaskTangent)
    {
        std::vector<Vector4f> tangents(n);
        mesh.GetTangents(tangents.data());
        std::vector<float> xy(size_t(n) * 2);
        // Two signs a vertex, z first and then w. Of w nothing but the sign survives; it comes
        // back as 1 or -1.
        std::vector<UInt32> signs(size_t(n) * 2);
        for (int i = 0; i < n; i++)
        {
            xy[2 * i] = tangents[i].x;
            xy[2 * i + 1] = tangents[i].y;
            signs[2 * i] = tangents[i].z > 0.0f ? 1 : 0;
            signs[2 * i + 1] = tangents[i].w > 0.0f ? 1 : 0;
        }
        m_Tangents.PackFloats(xy.data(), 2, 8, n, bits.normals);
        m_TangentSigns.PackInts(signs.data(), 2 * n);
    }
    if (channels & kVertexChannelMaskColor)
    {
        std::vector<ColorRGBA32> colors(n);
        mesh.GetColors32(colors.data());
        std::vector<UInt32> words(n);
        for (int i = 0; i < n; i++)
            words[i] = colors[i].GetUInt32();
        m_Colors.PackInts(words.data(), n);
    }
    if (!mesh.m_Skin.empty())
    {
        std::vector<UInt32> weights, bones;
        // Weights become whole numbers of 31sts, and a vertex ends when its codes add up to 31 or
        // when three are written. No count is stored, so the decoder finds the next vertex by the
        // same two rules.
        for (const BoneInfluence& influence : mesh.m_Skin)
        {
            // Finds the last influence with a weight, so trailing zeros are not stored. With no
            // weight at all this stays 0 and one influence is still written, as the stream needs
            // an entry for each vertex.
            int last = 0;
            for (int j = 3; j >= 1; j--)
                if (influence.weight[j] != 0.0f)
                {
                    last = j;
                    break;
                }
            int written = 0;
            UInt32 sum = 0;
            for (int j = 0; j <= 2 && j <= last && sum < 31; j++)
            {
                // The cast rounds down, so weights that add up to 1 cannot exceed 31 in total; the
                // shortfall is dealt with after the loop.
                const UInt32 code = UInt32(std::max(0.0f, std::min(influence.weight[j], 1.0f)) * 31.0f);
                weights.push_back(code);
                bones.push_back(UInt32(influence.boneIndex[j]));
                sum += code;
                written++;
            }
            if (written < 3 && sum <= 30)
            {
                // The shortfall goes to the last code written, so that the sum reaches 31 and
                // closes the vertex. Weights 0.5 and 0.5 give 15 and 15, stored as 15 and 16.
                // Without it the decoder would take the next vertex's weights for this one.
                weights.back() += 31 - sum;
            }
            else if (written == 3 && sum <= 30)
                bones.push_back(UInt32(influence.boneIndex[3]));
        }
        m_Weights.PackInts(weights.data(), int(weights.size()));
        m_BoneIndices.PackInts(bones.data(), int(bones.size()));
    }
}

// The count checks come before the first write to the mesh, so a refusal there leaves it
// unchanged. Once the index buffer is being filled, a false result from a failed allocation or
// conversion leaves the mesh partly rebuilt.
bool CompressedMesh::Decompress(Mesh& mesh) const
{
    const PackedBitVector* all[] = {&m_Vertices, &m_UV,          &m_BindPoses,   &m_Normals,     &m_Tangents, &m_Weights,
                                    &m_NormalSigns, &m_TangentSigns, &m_BoneIndices, &m_Triangles, &m_Colors};
    for (const PackedBitVector* v : all)
        if (!v->HoldsItems())
            return false;
    // Mended: a vector of 0 bits an item holds any count in no bytes at all,
    // and a damaged mesh of a few hundred bytes claimed millions of indices
    // (hundreds of megabytes decoded). What is stored bounds every count: a
    // written mesh stores its positions in 10 bits or more each, and each
    // other vector holds a few items a vertex, or its items in a bit or more
    // each (its indices, unless all are 0).
    UInt64 storedBits = 0;
    for (const PackedBitVector* v : all)
        storedBits += UInt64(v->m_Data.size()) * 8;
    for (const PackedBitVector* v : all)
        if (v->m_NumItems > storedBits)
            return false;
    // The positions set the vertex count that the other vectors are measured against. The limit on
    // n also keeps products such as 4 * n far from overflowing 32 bits.
    const UInt32 n = m_Vertices.m_NumItems / 3;
    if (m_Vertices.m_NumItems % 3 != 0 || n > kMaxCompressedVertices)
        return false;
    if (m_UV.m_NumItems != 0 && m_UV.m_NumItems != 2 * n && m_UV.m_NumItems != 4 * n)
        return false;
    // Signs are unpacked into arrays sized from n, so their count has to match exactly and not
    // merely be large enough.
    if (m_Normals.m_NumItems != 0 && (m_Normals.m_NumItems != 2 * n || m_NormalSigns.m_NumItems != n))
        return false;
    if (m_Tangents.m_NumItems != 0 && (m_Tangents.m_NumItems != 2 * n || m_TangentSigns.m_NumItems != 2 * n))
        return false;
    if (m_Colors.m_NumItems != 0 && m_Colors.m_NumItems != n)
        return false;
    if (m_Triangles.m_NumItems > kMaxCompressedIndices || m_BindPoses.m_NumItems % 16 != 0 ||
        m_BindPoses.m_NumItems / 16 > kMaxCompressedBindPoses)
        return false;
    // A vertex stores at most three weights and four bones; the fourth weight is implied.
    if (m_Weights.m_NumItems > 3 * n || m_BoneIndices.m_NumItems > 4 * n)
        return false;

    std::vector<UInt32> indices(m_Triangles.m_NumItems);
    m_Triangles.UnpackInts(indices.data());
    mesh.m_IndexBuffer.resize(indices.size() * 2);
    for (size_t i = 0; i < indices.size(); i++)
    {
        const UInt16 index = UInt16(indices[i]);
        memcpy(mesh.m_IndexBuffer.data() + 2 * i, &index, 2);
    }

    UInt32 channels = 0;
    if (m_Vertices.m_NumItems)
        channels |= kVertexChannelMaskPosition;
    if (m_Normals.m_NumItems)
        channels |= kVertexChannelMaskNormal;
    if (m_UV.m_NumItems)
        channels |= kVertexChannelMaskUV0;
    // Without the test on n a mesh with no vertices would claim a second UV set, since 0 equals 4
    // * 0.
    if (n > 0 && m_UV.m_NumItems == 4 * n)
        channels |= kVertexChannelMaskUV1;
    if (m_Tangents.m_NumItems)
        channels |= kVertexChannelMaskTangent;
    if (m_Colors.m_NumItems)
        channels |= kVertexChannelMaskColor;
    VertexData& data = mesh.m_VertexData;
    {
        // Swapping with an empty object releases the old vertex data at the end of the block,
        // before the new data is allocated.
        VertexData empty;
        data.Swap(empty);
    }
    // The unpackers write 32-bit floats: the vectors are decoded into one
    // float stream and moved into the mesh's own layouts at the end.
    if (!data.Resize(n, channels, kStreamLayoutSingle, kFormatLayoutFloat))
        return false;

    if (channels & kVertexChannelMaskPosition)
        m_Vertices.UnpackFloats(static_cast<float*>(data.GetChannelPointer(kVertexChannelPosition)), 3,
                                int(data.GetChannelStride(kVertexChannelPosition)));
    if (channels & kVertexChannelMaskUV0)
        m_UV.UnpackFloats(static_cast<float*>(data.GetChannelPointer(kVertexChannelUV0)), 2,
                          int(data.GetChannelStride(kVertexChannelUV0)), 0, int(n));
    // Starts at item 2 * n, just past the n pairs of the first set.
    if (channels & kVertexChannelMaskUV1)
        m_UV.UnpackFloats(static_cast<float*>(data.GetChannelPointer(kVertexChannelUV1)), 2,
                          int(data.GetChannelStride(kVertexChannelUV1)), int(2 * n), int(n));
    if (m_BindPoses.m_NumItems)
    {
        mesh.m_BindPose.resize(m_BindPoses.m_NumItems / 16);
        m_BindPoses.UnpackFloats(mesh.m_BindPose[0].m_Data, 16, sizeof(Matrix4x4f));
    }
    if (channels & kVertexChannelMaskNormal)
    {
        std::vector<float> xy(size_t(n) * 2);
        std::vector<UInt32> signs(n);
        m_Normals.UnpackFloats(xy.data(), 2, 8);
        m_NormalSigns.UnpackInts(signs.data());
        StrideIterator<Vector3f> it = data.MakeStrideIterator<Vector3f>(kVertexChannelNormal);
        for (UInt32 i = 0; i < n; i++, ++it)
            DecodeUnitXY(xy[2 * i], xy[2 * i + 1], signs[i] != 0, it->x, it->y, it->z);
    }
    if (channels & kVertexChannelMaskTangent)
    {
        std::vector<float> xy(size_t(n) * 2);
        std::vector<UInt32> signs(size_t(n) * 2);
        m_Tangents.UnpackFloats(xy.data(), 2, 8);
        m_TangentSigns.UnpackInts(signs.data());
        StrideIterator<Vector4f> it = data.MakeStrideIterator<Vector4f>(kVertexChannelTangent);
        for (UInt32 i = 0; i < n; i++, ++it)
        {
            DecodeUnitXY(xy[2 * i], xy[2 * i + 1], signs[2 * i] != 0, it->x, it->y, it->z);
            it->w = signs[2 * i + 1] != 0 ? 1.0f : -1.0f;
        }
    }
    if (channels & kVertexChannelMaskColor)
    {
        std::vector<UInt32> words(n);
        m_Colors.UnpackInts(words.data());
        StrideIterator<ColorRGBA32> it = data.MakeStrideIterator<ColorRGBA32>(kVertexChannelColor);
        for (UInt32 i = 0; i < n; i++, ++it)
            *it = ColorRGBA32(words[i]);
    }
    if (m_Weights.m_NumItems)
    {
        BoneInfluence zero = {};
        // Starting from zeros leaves vertices without influences if the weight stream ends early.
        mesh.m_Skin.assign(n, zero);
        std::vector<UInt32> weights(m_Weights.m_NumItems), bones(m_BoneIndices.m_NumItems);
        m_Weights.UnpackInts(weights.data());
        m_BoneIndices.UnpackInts(bones.data());
        // A cursor over both streams: the vertex and slot being filled, the next bone to read, and
        // the 31sts used so far by this vertex. Bones have a cursor of their own because a vertex
        // may use one more bone than it has weights.
        UInt32 vertex = 0, slot = 0, bone = 0, sum = 0;
        // Yields bone 0 once the stream is used up, so a short bone vector is not read past its
        // end.
        auto nextBone = [&]() { return bone < bones.size() ? SInt32(bones[bone++]) : 0; };
        for (size_t w = 0; w < weights.size() && vertex < n; w++)
        {
            BoneInfluence& influence = mesh.m_Skin[vertex];
            influence.weight[slot] = float(weights[w]) / 31.0f;
            influence.boneIndex[slot] = nextBone();
            sum += weights[w];
            slot++;
            if (sum < 31)
            {
                if (slot == 3)
                {
                    // The fourth weight is whatever the first three leave: 12, 9 and 6 add up to
                    // 27, so it becomes 4/31, about 0.129.
                    influence.weight[3] = float(31 - sum) / 31.0f;
                    influence.boneIndex[3] = nextBone();
                    vertex++;
                    slot = sum = 0;
                }
            }
            else
            {
                // The sum is reached, so the vertex is complete and its remaining slots carry no
                // weight.
                for (; slot < 4; slot++)
                {
                    influence.weight[slot] = 0.0f;
                    influence.boneIndex[slot] = 0;
                }
                vertex++;
                slot = sum = 0;
            }
        }
    }
    // Now that the skin is back the mesh knows its layouts: the skinned
    // streams for a skinned mesh, and the formats its stream compression
    // and the device call for.
    return ConvertToLayouts(data, mesh.GetStreamLayout(), mesh.GetChannelFormatLayout());
}
