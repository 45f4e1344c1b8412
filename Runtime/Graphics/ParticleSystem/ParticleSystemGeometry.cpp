// The particle system renderer's geometry: quads built in view space for
// the billboard, stretched, horizontal and vertical modes, drawn with an
// identity view matrix; mesh copies built in the particles' space and drawn
// with their transform.

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRandom.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Math/Quaternion.h"

namespace Tavro
{

namespace
{
const UInt32 kMeshChoiceRandomOffset = 0xBC524E5Fu;
const float kDegreesToRadians = 0.0174533f;

Vector3f Column(const Matrix4x4f& m, int c)
{
    return Vector3f(m.Get(0, c), m.Get(1, c), m.Get(2, c));
}

// A vector too short to have a usable direction becomes zero instead of being divided by almost
// nothing.
Vector3f Normalized(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f(0, 0, 0);
}

// Corner uvs and tangents of the particle's tile and the next one.
struct QuadTile
{
    // Corners run top left, top right, bottom right, bottom left. The tangent carries the same
    // corner of the next tile in x and y and the blend weight between the two tiles in z.
    Vector2f uv[4];
    Vector4f tangent[4];
};

// Turns a frame, given as a fraction of the whole sheet, into two neighbouring tiles and a blend.
// On a 4 by 2 sheet, frame 0.7 gives fr = 5.6, so tile 5 is blended with tile 6 at 0.6; tile 5 is
// column 1, row 1, with its lower left corner at (0.25, 0).
void ComputeTile(const ParticleSystemQuadConstants& c, float frame, QuadTile& tile)
{
    if (!c.hasSheet)
    {
        tile.uv[0] = Vector2f(0, 1);
        tile.uv[1] = Vector2f(1, 1);
        tile.uv[2] = Vector2f(1, 0);
        tile.uv[3] = Vector2f(0, 0);
        tile.tangent[0] = Vector4f(0, 1, 0, 0);
        tile.tangent[1] = Vector4f(1, 1, 0, 0);
        tile.tangent[2] = Vector4f(1, 0, 0, 0);
        tile.tangent[3] = Vector4f(0, 0, 0, 0);
        return;
    }
    const float frames = float(c.tilesX * c.tilesY);
    const float fr = frame * frames;
    // Frames at or below zero take tile 0, because converting a negative float to unsigned is
    // undefined.
    const unsigned k = fr > 0.0f ? unsigned(fr) : 0u;
    const float blend = fr - float(k);
    const float ix = 1.0f / float(c.tilesX), iy = 1.0f / float(c.tilesY);
    auto place = [&](unsigned index, float& left, float& bottom) {
        const unsigned tx = unsigned(c.tilesX);
        const unsigned column = index - (index / tx) * tx;
        const unsigned row = index / tx;
        left = float(column) * ix;
        // Tiles are counted from the top row down while v grows upwards, hence the subtraction.
        bottom = (1.0f - iy) - float(row) * iy;
    };
    float l1, b1, l2, b2;
    place(k, l1, b1);
    // The index is not wrapped after the last tile. On a 4 by 2 sheet tile 8 gets bottom -0.5,
    // which a repeating texture maps back onto tile 0 at 0.5.
    place(k + 1, l2, b2);
    tile.uv[0] = Vector2f(l1, b1 + iy);
    tile.uv[1] = Vector2f(l1 + ix, b1 + iy);
    tile.uv[2] = Vector2f(l1 + ix, b1);
    tile.uv[3] = Vector2f(l1, b1);
    tile.tangent[0] = Vector4f(l2, b2 + iy, blend, 0);
    tile.tangent[1] = Vector4f(l2 + ix, b2 + iy, blend, 0);
    tile.tangent[2] = Vector4f(l2 + ix, b2, blend, 0);
    tile.tangent[3] = Vector4f(l2, b2, blend, 0);
}

inline void WriteCorner(ParticleSystemQuadVertex& v, const Vector3f& position, const Vector3f& normal, ColorRGBA32 color,
                        const QuadTile& tile, int corner)
{
    v.position = position;
    v.normal = normal;
    v.color = color;
    v.uv = tile.uv[corner];
    v.tangent = tile.tangent[corner];
}

// Caps the size by a limit that is linear in view-space depth, then halves it. Depth is negative
// in front of the camera, and so is kDepth for a perspective camera, which makes their product
// positive.
inline float LimitedHalfSize(const ParticleSystemQuadConstants& c, float size, float depth)
{
    return std::min(size, c.kDepth * depth + c.kConst) * 0.5f;
}
} // namespace

// The camera's right direction flattened onto the ground plane, so vertical quads turn with the
// camera but stay upright. It is zero when that direction points straight up or down.
Vector3f VerticalQuadAxis(const Matrix4x4f& viewToWorld)
{
    const Vector3f right = Column(viewToWorld, 0);
    const Vector3f flat(right.x, 0.0f, right.z);
    const float length = Magnitude(flat);
    return length > 0.00001f ? flat / length : Vector3f(0, 0, 0);
}

// Works out what the quads of one draw share: the inverse view, the normal terms and, for the two
// plane modes, the quad axes in view space. The caller sets particlesToView, the sheet and the
// size limit itself.
void SetupQuadAxes(ParticleSystemQuadConstants& c, const ParticleSystemQuadSettings& s, const Matrix4x4f& view)
{
    InvertAffineMatrix4x4(view, c.viewToWorld);
    // normalDirection 1 gives 90 degrees, so bend is about 0 and all corners share the face
    // normal. At 0 the sine vanishes and the normals point outwards along the corner directions.
    const float theta = s.normalDirection * 90.0f * kDegreesToRadians;
    // Billboard corner vectors such as (-1, 1) have length sqrt(2); the factor brings them to unit
    // length. The other modes start from unit vectors.
    c.bend = std::cos(theta) * (s.renderMode == kParticleSystemBillboard ? 0.70710677f : 1.0f);
    Vector3f F = Column(c.viewToWorld, 2);
    if (s.renderMode == kParticleSystemHorizontal)
    {
        // The columns of the view matrix are the world axes seen in view space, so these two span
        // the world's xz plane.
        c.axisA = -Column(view, 0);
        c.axisB = Column(view, 2);
    }
    else if (s.renderMode == kParticleSystemVertical)
    {
        c.axisB = Column(view, 1);
        c.axisA = view.MultiplyVector3(VerticalQuadAxis(c.viewToWorld));
    }
    if (s.renderMode == kParticleSystemHorizontal || s.renderMode == kParticleSystemVertical)
        // The plane's normal, turned into world space like the corner terms.
        F = c.viewToWorld.MultiplyVector3(Normalized(Cross(c.axisA, c.axisB)));
    c.baseNormal = F * std::sin(theta);
}

// Writes four vertices per particle of [first, end), with the first one going to out[0] and not to
// out[first * 4]. Positions are in view space, while normals are in world space, which is why
// corner directions pass through viewToWorld.
void WriteParticleQuads(ParticleSystemQuadVertex* out, const ParticleSystemQuadConstants& c, const ParticleSystemQuadSettings& s,
                        const ParticleSystemParticles& particles, const ParticleDrawValues& values, size_t first,
                        size_t end)
{
    const Matrix4x4f& M = c.particlesToView;
    const Matrix4x4f& W = c.viewToWorld;
    const Vector3f R = Column(W, 0), U = Column(W, 1);
    const Vector3f N0 = c.baseNormal;
    const float bend = c.bend;
    QuadTile tile;
    // Without a sheet this one tile serves the whole range; with a sheet the loops recompute it
    // per particle.
    ComputeTile(c, 0.0f, tile);
    ParticleSystemQuadVertex* v = out;
    switch (s.renderMode)
    {
        case kParticleSystemBillboard:
            for (size_t i = first; i < end; ++i, v += 4)
            {
                const Vector3f p = M.MultiplyPoint3(particles.position[i]);
                const float h = LimitedHalfSize(c, values.size[i], p.z);
                const float cr = std::cos(particles.rotation[i]), sr = std::sin(particles.rotation[i]);
                // The corners (-1, 1), (1, 1), (1, -1), (-1, -1) turned by the rotation, in the
                // order ComputeTile uses for the uvs. A positive angle turns the quad clockwise in
                // the view's xy plane.
                const float ax[4] = {sr - cr, sr + cr, -(sr - cr), -(sr + cr)};
                const float ay[4] = {sr + cr, cr - sr, -(sr + cr), -(cr - sr)};
                if (c.hasSheet)
                    ComputeTile(c, values.frame[i], tile);
                for (int k = 0; k < 4; ++k)
                    WriteCorner(v[k], Vector3f(p.x + ax[k] * h, p.y + ay[k] * h, p.z),
                                N0 + (R * ax[k] + U * ay[k]) * bend, values.color[i], tile, k);
            }
            break;
        case kParticleSystemStretched:
            for (size_t i = first; i < end; ++i, v += 4)
            {
                const Vector3f p = M.MultiplyPoint3(particles.position[i]);
                // The scaled camera velocity is taken off in view space, so streaks can follow the
                // motion relative to the camera.
                const Vector3f vel = M.MultiplyVector3(particles.velocity[i] + particles.animatedVelocity[i]) -
                                     c.cameraVelocity * s.cameraVelocityScale;
                const float d2 = SqrMagnitude(vel);
                Vector3f tail = p;
                float sx = 1.0f, sy = 0.0f;
                // An almost motionless particle has no direction to stretch along. Its tail stays
                // on its head, and the quad has no area.
                if (d2 > 0.00001f)
                {
                    // The streak's length is speed * velocityScale + lengthScale * size; dividing
                    // by the speed cancels it out of the second term. Speed 4, scales 0.5 and 2
                    // and size 1 give a factor of 1.0 and a streak 4 units long.
                    tail = p - vel * (s.velocityScale + s.lengthScale * values.size[i] / std::sqrt(d2));
                    // The x and y of the cross product of tail and head. It is perpendicular to
                    // the plane through the eye and both ends, so the width of the streak is
                    // turned towards the eye.
                    sx = p.z * tail.y - p.y * tail.z;
                    sy = p.x * tail.z - p.z * tail.x;
                    const float l = std::sqrt(sx * sx + sy * sy);
                    // A streak that points straight at the eye gives zero here; the side then
                    // stays zero and the quad collapses without a division by zero.
                    if (l > 0.0f)
                    {
                        sx /= l;
                        sy /= l;
                    }
                }
                const float h = LimitedHalfSize(c, values.size[i], p.z);
                const Vector3f side(sx * h, sy * h, 0.0f);
                const Vector3f n = (R * sx + U * sy) * bend;
                if (c.hasSheet)
                    ComputeTile(c, values.frame[i], tile);
                // Corners 0 and 3 sit at the head and 1 and 2 at the tail, so u runs along the
                // streak. Both ends use the width limited at the head's depth.
                WriteCorner(v[0], p + side, N0 + n, values.color[i], tile, 0);
                WriteCorner(v[1], tail + side, N0 + n, values.color[i], tile, 1);
                WriteCorner(v[2], tail - side, N0 - n, values.color[i], tile, 2);
                WriteCorner(v[3], p - side, N0 - n, values.color[i], tile, 3);
            }
            break;
        case kParticleSystemHorizontal:
        case kParticleSystemVertical:
            for (size_t i = first; i < end; ++i, v += 4)
            {
                const Vector3f p = M.MultiplyPoint3(particles.position[i]);
                const float h = LimitedHalfSize(c, values.size[i], p.z);
                const float cr = std::cos(particles.rotation[i]), sr = std::sin(particles.rotation[i]);
                // The two axes of the plane turned by the rotation. They serve directly as corner
                // directions, with the opposite corners mirrored through the centre.
                const Vector3f e1 = c.axisA * cr + c.axisB * sr;
                const Vector3f e2 = c.axisB * cr - c.axisA * sr;
                const Vector3f n1 = W.MultiplyVector3(e1) * bend, n2 = W.MultiplyVector3(e2) * bend;
                if (c.hasSheet)
                    ComputeTile(c, values.frame[i], tile);
                WriteCorner(v[0], p + e1 * h, N0 + n1, values.color[i], tile, 0);
                WriteCorner(v[1], p + e2 * h, N0 + n2, values.color[i], tile, 1);
                WriteCorner(v[2], p - e1 * h, N0 - n1, values.color[i], tile, 2);
                WriteCorner(v[3], p - e2 * h, N0 - n2, values.color[i], tile, 3);
            }
            break;
        default:
            break;
    }
}

ParticleSystemQuadSettings ParticleSystemRenderer::GetQuadSettings() const
{
    ParticleSystemQuadSettings s;
    s.renderMode = m_RenderMode;
    s.velocityScale = m_VelocityScale;
    s.lengthScale = m_LengthScale;
    s.cameraVelocityScale = m_CameraVelocityScale;
    s.normalDirection = m_NormalDirection;
    return s;
}

namespace
{
// Scratch of the draws: the main thread draws one renderer at a time.
struct GeometryScratch
{
    ParticleSystemParticles gathered;
    ParticleDrawValues values;
};

GeometryScratch& Scratch()
{
    static GeometryScratch scratch;
    return scratch;
}
} // namespace

// Draws the particles through the streaming buffer or, when target is given, only writes their
// quads there. The order is gather, sort, evaluate, then build, as later steps rely on the
// particle order and the draw values of the earlier ones.
void ParticleSystemRenderer::BuildAndDrawGeometry(ParticleSystem& root, const ChannelBinding& channels,
                                                  ParticleSystemQuadVertex* target, size_t count)
{
    if (m_RenderMode < kParticleSystemBillboard || m_RenderMode > kParticleSystemMesh)
        return;
    GeometryScratch& scratch = Scratch();
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f view = device.QueryViewMatrix();
    const bool meshMode = m_RenderMode == kParticleSystemMesh;
    const bool withSheet = root.UsesTextureSheet();
    ParticleDrawValues& values = scratch.values;
    values.Resize(count, false);
    // The scratch outlives the draw. A flag left over from the last one would keep
    // EvaluateDrawValues from sizing and clearing the frames.
    values.hasFrames = false;
    Matrix4x4f L;
    L.SetIdentity();
    ParticleSystemParticles* particles = &root.GetParticlesStorage();
    // More particles than the root holds means that others in its hierarchy contribute. They are
    // collected in the scratch store, and L stays identity for them, so they are treated as
    // world-space positions.
    const bool gathered = count > particles->GetParticleCount();
    if (gathered)
    {
        ParticleSystemParticles& store = scratch.gathered;
        if (meshMode)
            store.SetUsesAxisOfRotation();
        store.Resize(count);
        GatherHierarchyParticles(root, store, values, meshMode);
        particles = &store;
    }
    else
    {
        count = particles->GetParticleCount();
        if (!root.IsWorldSpace())
            L = root.GetLocalToWorldNoScale();
        if (meshMode)
            particles->SetUsesAxisOfRotation();
    }
    Matrix4x4f M;
    MultiplyMatrices4x4(view, L, M);
    // Gathered particles already have their draw values, which must be reordered along with them.
    // The root's own particles are sorted in place and evaluated afterwards, so there is nothing
    // to carry along.
    if (m_SortMode != kParticleSortNone)
    {
        if (gathered)
            SortParticles(view, *particles, m_SortMode, &values);
        else
            SortParticles(M, *particles, m_SortMode, nullptr);
    }
    if (!gathered)
    {
        if (withSheet)
        {
            values.frame.resize_uninitialized(count);
            values.hasFrames = true;
        }
        root.EvaluateDrawValues(*particles, values, 0, count);
    }
    if (meshMode)
    {
        // Mesh copies do not fit the quad vertex layout, so a request with a target writes nothing
        // in this mode.
        if (target == nullptr)
            DrawMeshes(*particles, values, count, L, channels);
        return;
    }

    const ParticleSystemQuadSettings settings = GetQuadSettings();
    ParticleSystemQuadConstants c;
    c.particlesToView = M;
    SetupQuadAxes(c, settings, view);
    root.GetTextureSheetTiles(c.tilesX, c.tilesY);
    c.hasSheet = withSheet && values.hasFrames;
    // With no camera the limit is infinite, and LimitedHalfSize returns half the plain size.
    c.kDepth = 0.0f;
    c.kConst = std::numeric_limits<float>::infinity();
    RenderManager* manager = GetRenderManagerPtr();
    if (Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr)
    {
        const float w = camera->GetFarPlaneWidth();
        if (camera->GetOrthographic())
            c.kConst = w * m_MaxParticleSize;
        else
        {
            // The view's width grows in proportion to depth, so the limit does too. A far plane
            // 200 wide at distance 1000 with a maximum size of 0.5 gives -0.1; a particle at z =
            // -10 is then capped at size 1.
            c.kDepth = -(w * m_MaxParticleSize) / camera->GetFar();
            c.kConst = 0.0f;
        }
        c.cameraVelocity = view.MultiplyVector3(camera->GetVelocity());
    }
    if (target != nullptr)
    {
        WriteParticleQuads(target, c, settings, *particles, values, 0, count);
        return;
    }
    DynamicVBO& vbo = device.StreamingVertexBuffer();
    Matrix4x4f identity;
    identity.SetIdentity();
    for (size_t first = 0; first < count;)
    {
        const size_t n = std::min(count - first, size_t(kParticlesPerQuadChunk));
        void* vertices = nullptr;
        // When the buffer gives no memory, the remaining particles are left out of this draw.
        if (!vbo.AcquireChunk(kParticleQuadChannelMask, uint32_t(n * 4), 0, kDrawQuads, &vertices, nullptr) ||
            vertices == nullptr)
            break;
        WriteParticleQuads(static_cast<ParticleSystemQuadVertex*>(vertices), c, settings, *particles, values, first,
                           first + n);
        vbo.CommitChunk(uint32_t(n * 4), 0);
        // The vertices are already in view space, so both matrices must be identity for the draw.
        // The real view is put back right after it for whatever the device draws next.
        device.LoadViewMatrix(identity);
        device.LoadWorldMatrix(identity);
        vbo.DrawChunk(channels);
        device.LoadViewMatrix(view);
        first += n;
    }
}

namespace
{
// Borrowed pointers into one mesh's vertex data and cached indices, valid while the mesh keeps
// them. A null base marks a channel the mesh lacks.
struct MeshSource
{
    UInt32 vertexCount = 0;
    const dynamic_array<UInt16>* indices = nullptr;
    const UInt8* position = nullptr;
    const UInt8* normal = nullptr;
    const UInt8* tangent = nullptr;
    const UInt8* uv = nullptr;
    const UInt8* color = nullptr;
    UInt32 positionStride = 0, normalStride = 0, tangentStride = 0, uvStride = 0, colorStride = 0;
};

// Copies the bytes instead of casting the pointer, as the stride need not keep elements aligned
// for T. A missing channel yields the fallback.
template<class T>
T Read(const UInt8* base, UInt32 stride, UInt32 i, const T& fallback)
{
    if (base == nullptr)
        return fallback;
    T value;
    memcpy(&value, base + size_t(stride) * i, sizeof(T));
    return value;
}

// Adding 1 lets a shift stand in for a division by 255: vertex 255 leaves the drawn value
// unchanged, 0 gives 0, and 200 with 128 gives 25800 >> 8 = 100.
inline UInt8 Modulate(UInt8 drawn, UInt8 vertex)
{
    return UInt8((unsigned(drawn) * (unsigned(vertex) + 1u)) >> 8);
}
} // namespace

// Splits the range 0 to 1 into equal parts, one per mesh: with 3 meshes, r = 0.5 is above 1/3 but
// not above 2/3 and picks mesh 1. The same seed and mesh count give the same mesh in every draw.
int ParticleSystemRenderer::ChooseParticleMesh(UInt32 randomSeed, int meshCount)
{
    const float r = RandomValueFromSeed(randomSeed + kMeshChoiceRandomOffset);
    int k = 0;
    while (k + 1 < meshCount && r > float(k + 1) / float(meshCount))
        ++k;
    return k;
}

// Returns at least first + 1 while particles remain, so the caller's loop advances. With meshes of
// 30000 vertices two fill a chunk and the third opens the next. The index count is tested before a
// particle is added, so the last one may take it over that limit.
size_t ParticleSystemRenderer::NextMeshChunkEnd(const UInt32* vertexCounts, const UInt32* indexCounts, size_t first,
                                                size_t count, uint32_t& vertices, uint32_t& indices)
{
    // A chunk takes particles while their meshes keep it within 16-bit
    // indices and the index limit; a particle whose mesh would carry it past
    // 65536 vertices starts the next chunk.
    size_t end = first;
    vertices = indices = 0;
    while (end < count)
    {
        const bool fits = vertices + vertexCounts[end] <= kMeshChunkMaxVertices && indices < kMeshChunkMaxIndices;
        if (!fits && end > first)
            break;
        vertices += vertexCounts[end];
        indices += indexCounts[end];
        ++end;
        // Reached when the first particle alone exceeds the vertex limit; it gets a chunk to
        // itself.
        if (!fits)
            break;
    }
    return end;
}

void ParticleSystemRenderer::DrawMeshes(ParticleSystemParticles& particles, const ParticleDrawValues& values,
                                        size_t count, const Matrix4x4f& L, const ChannelBinding& channels)
{
    MeshSource meshes[kMaxMeshes];
    int m = 0;
    for (int slot = 0; slot < kMaxMeshes; ++slot)
    {
        Mesh* mesh = GetCachedMesh(slot);
        // The list ends at the first empty slot, so meshes in later slots are not used. This also
        // keeps m equal to the slot number.
        if (mesh == nullptr || mesh->GetVertexCount() == 0)
            break;
        const VertexData& data = mesh->GetVertexData();
        MeshSource& source = meshes[m++];
        source.vertexCount = data.GetVertexCount();
        source.indices = &m_CachedMeshIndices[slot];
        auto bind = [&data](int channel, const UInt8*& base, UInt32& stride) {
            base = static_cast<const UInt8*>(data.GetChannelPointer(channel));
            stride = data.GetChannelStride(channel);
        };
        bind(kShaderChannelVertex, source.position, source.positionStride);
        bind(kShaderChannelNormal, source.normal, source.normalStride);
        bind(kShaderChannelTangent, source.tangent, source.tangentStride);
        bind(kShaderChannelTexCoord0, source.uv, source.uvStride);
        bind(kShaderChannelColor, source.color, source.colorStride);
        if (source.position == nullptr)
        {
            --m;
            break;
        }
    }
    if (m == 0)
        return;
    const bool withTangents = (channels.sourceMask & (1u << kShaderChannelTangent)) != 0;
    // Tangents bring normals with them. The mask has to match the bytes written per vertex below:
    // 24 for position, colour and uv, 36 with normals and 52 with tangents as well.
    const bool withNormals = withTangents || (channels.sourceMask & (1u << kShaderChannelNormal)) != 0;
    uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    if (withNormals)
        mask |= 1u << kShaderChannelNormal;
    if (withTangents)
        mask |= 1u << kShaderChannelTangent;

    // The mesh of every particle, fixed by its seed.
    dynamic_array<UInt8> choice;
    dynamic_array<UInt32> meshVertices, meshIndices;
    choice.resize_uninitialized(count);
    meshVertices.resize_uninitialized(count);
    meshIndices.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
    {
        const int k = ChooseParticleMesh(particles.randomSeed[i], m);
        choice[i] = UInt8(k);
        meshVertices[i] = meshes[k].vertexCount;
        meshIndices[i] = UInt32(meshes[k].indices->size());
    }

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.StreamingVertexBuffer();
    const Matrix4x4f view = device.QueryViewMatrix();
    for (size_t first = 0; first < count;)
    {
        uint32_t vertices = 0, indices = 0;
        const size_t end = NextMeshChunkEnd(meshVertices.data(), meshIndices.data(), first, count, vertices, indices);
        void* vertexOut = nullptr;
        void* indexOut = nullptr;
        if (!vbo.AcquireChunk(mask, vertices, indices, kDrawIndexedTriangles, &vertexOut, &indexOut) ||
            vertexOut == nullptr || (indices > 0 && indexOut == nullptr))
            break;
        UInt8* out = static_cast<UInt8*>(vertexOut);
        UInt16* indexCursor = static_cast<UInt16*>(indexOut);
        // Number of vertices already written to this chunk. It shifts the indices of the next
        // copy: after a mesh of 24 vertices, index 5 becomes 29.
        uint32_t base = 0;
        for (size_t i = first; i < end; ++i)
        {
            const MeshSource& mesh = meshes[choice[i]];
            const float half = particles.rotation[i] * 0.5f;
            const Vector3f axis = particles.axisOfRotation[i];
            const float sh = std::sin(half);
            // Rotation about the particle's axis by the half-angle form, which is a unit
            // quaternion only if the axis has unit length.
            const Quaternionf q(axis.x * sh, axis.y * sh, axis.z * sh, std::cos(half));
            Matrix4x4f T;
            T.SetTranslationRotation(particles.position[i], q);
            const float size = values.size[i];
            const ColorRGBA32 drawn = values.color[i];
            for (UInt32 j = 0; j < mesh.vertexCount; ++j)
            {
                const Vector3f local = Read(mesh.position, mesh.positionStride, j, Vector3f(0, 0, 0));
                // The size is applied before T, which holds just rotation and translation, so
                // normals and tangents go through the same matrix without being scaled.
                const Vector3f position = T.MultiplyPoint3(local * size);
                memcpy(out, &position, 12);
                out += 12;
                if (withNormals)
                {
                    const Vector3f n = T.MultiplyVector3(Read(mesh.normal, mesh.normalStride, j, Vector3f(0, 0, 0)));
                    memcpy(out, &n, 12);
                    out += 12;
                }
                const ColorRGBA32 vc = Read(mesh.color, mesh.colorStride, j, ColorRGBA32(255, 255, 255, 255));
                const ColorRGBA32 color(Modulate(drawn.r, vc.r), Modulate(drawn.g, vc.g), Modulate(drawn.b, vc.b),
                                        Modulate(drawn.a, vc.a));
                memcpy(out, &color, 4);
                out += 4;
                const Vector2f uv = Read(mesh.uv, mesh.uvStride, j, Vector2f(0, 0));
                memcpy(out, &uv, 8);
                out += 8;
                if (withTangents)
                {
                    const Vector4f t = Read(mesh.tangent, mesh.tangentStride, j, Vector4f(0, 0, 0, 0));
                    const Vector3f r = T.MultiplyVector3(Vector3f(t.x, t.y, t.z));
                    // w is the tangent's handedness and must not be rotated.
                    const Vector4f rotated(r.x, r.y, r.z, t.w);
                    memcpy(out, &rotated, 16);
                    out += 16;
                }
            }
            for (UInt16 index : *mesh.indices)
                *indexCursor++ = UInt16(index + base);
            base += mesh.vertexCount;
        }
        vbo.CommitChunk(vertices, indices);
        device.LoadViewMatrix(view);
        // The copies were built in the particles' own space, so L takes them to the world; it is
        // identity for gathered or world-space particles.
        device.LoadWorldMatrix(L);
        vbo.DrawChunk(channels);
        first = end;
    }
}

} // namespace Tavro
