/*
 * Turns an emitter's particles into view-space quads on the processor and draws them. Scene
 * registration shows or hides the renderer by particle count and marks the bounds stale, and the
 * transform update then rebuilds the box from the emitter's frame summary. Rendering gathers
 * camera, view matrix and tile table into one settings value, sorts if the mode asks for it, fills
 * a vertex chunk and draws it. The settings must be gathered while the device still holds the
 * camera's view matrix, because drawing replaces it with identity for a while. The depth buffer
 * used for sorting is shared by all renderers.
 */
#include "Runtime/Filters/Particles/ParticleRenderer.h"

#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace Tavro
{

IMPLEMENT_CLASS(ParticleRenderer, kParticleRendererClassID)
IMPLEMENT_OBJECT_SERIALIZE(ParticleRenderer)

namespace
{
// A corner lies half a side times this from the centre: for size 2, h is 1, the distance 1.414,
// and 1.414 * 0.7071 gives back an offset of 1.
const float kSqrt2 = 1.41421356f;
// cos and sin of the corner angles 135, 45, -45 and -135 degrees.
const float kCornerCos[4] = {-0.70710677f, 0.70710677f, 0.70710677f, -0.70710677f};
const float kCornerSin[4] = {0.70710677f, 0.70710677f, -0.70710677f, -0.70710677f};

// The buffer keeps its size and old contents between sorts, so a sort must write its entries
// before it reads them.
std::vector<float>& SortBuffer()
{
    static std::vector<float> depths;
    return depths;
}

// Groups the three tile settings as one nested record in the stored data; the renderer itself
// keeps them as separate members.
struct UVAnimationRecord
{
    SInt32 xTile;
    SInt32 yTile;
    float cycles;
    static const char* GetTypeString() { return "UVAnimation"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(xTile, "x Tile", 0x800);
        transfer.Transfer(yTile, "y Tile", 0x800);
        transfer.Transfer(cycles, "cycles", 0x800);
    }
};

// The drawn size: the size, limited by a share of the viewport's width at
// the given view depth.
float LimitedSize(const ParticleQuadSettings& s, float size, float depth)
{
    if (!s.hasCamera)
        return size;
    // In perspective the visible width shrinks in proportion to depth, which is negative in front
    // of the camera, hence the minus. With a far plane 1000 wide at 1000 and a share of 0.25, a
    // particle at depth -10 is held to 2.5.
    const float limit = s.orthographic ? s.farPlaneWidth * s.maxParticleSize
                                       : -depth * s.farPlaneWidth * s.maxParticleSize / s.farClip;
    return std::min(size, limit);
}

Rectf ParticleRect(const ParticleQuadSettings& s, const Particle& p, float frames)
{
    if (s.rectCount <= 0)
        return Rectf(0, 0, 1, 1);
    // The share of life left, 1 at birth, so the animation starts at tile 0. With 4 tiles, 8
    // frames and energy 1 of 4, f is 0.25, the frame is floor(0.75 * 8) = 6 and the tile 6 mod 4 =
    // 2. At f = 0 the frame is 8, which wraps to tile 0.
    float f = p.energy / p.startEnergy;
    f = f > 1.0f ? 1.0f : (f > 0.0f ? f : 0.0f); // NaN gives 0
    const double frame = std::floor(double(1.0f - f) * double(frames));
    const double index = std::fmod(frame, double(s.rectCount));
    // An infinite frame count can make the index NaN. Both comparisons then fail and tile 0 is
    // used, so NaN is never converted to int.
    return s.rects[index >= 0.0 && index < double(s.rectCount) ? int(index) : 0];
}

void WriteQuad(ParticleVertex* v, const Vector3f corners[4], ColorRGBA32 color, const Rectf& r)
{
    // Corners run top left, top right, bottom right, bottom left. The texture's v grows upwards,
    // so the top corners take r.y + r.height.
    const Vector2f uvs[4] = {Vector2f(r.x, r.y + r.height), Vector2f(r.x + r.width, r.y + r.height),
                             Vector2f(r.x + r.width, r.y), Vector2f(r.x, r.y)};
    for (int k = 0; k < 4; k++)
    {
        v[k].position = corners[k];
        v[k].normal = Vector3f(0, 0, 1);
        v[k].color = color;
        v[k].uv = uvs[k];
    }
}
} // namespace

// The caller must provide room for 4 * particles.size() vertices. Positions come out in view
// space, so they must be drawn without a further view transform.
void BuildParticleQuads(const ParticleArray& particles, const ParticleQuadSettings& s, ParticleVertex* out)
{
    const Matrix4x4f& M = s.particlesToView;
    // Truncation keeps the frame count whole: 4 tiles at 1.5 cycles give 6 frames, shown as tiles
    // 0, 1, 2, 3, 0, 1.
    const float frames = s.rectCount > 0 ? std::trunc(float(s.rectCount) * s.cycles) : 0.0f;
    // The axes of the flat modes in the particles' space. The defaults span the xz plane, so
    // horizontal billboards lie flat.
    Vector3f R(1, 0, 0), U(0, 0, 1);
    if (s.mode == kParticleVerticalBillboard)
    {
        U = Vector3f(0, 1, 0);
        const Vector3f& F = s.cameraForward;
        const float length = std::sqrt(F.x * F.x + F.z * F.z);
        // R is level and at right angles to the camera's forward: forward (0, 0, 1) gives (1, 0,
        // 0). When the camera looks straight up or down there is no such direction, and a zero R
        // collapses the quads to lines rather than dividing by nearly zero.
        R = length > 0.00001f ? Vector3f(F.z, 0, -F.x) / length : Vector3f(0, 0, 0);
    }
    for (size_t i = 0; i < particles.size(); i++)
    {
        const Particle& p = particles[i];
        const Vector3f H = M.MultiplyPoint3(p.position);
        Vector3f c[4];
        switch (s.mode)
        {
            case kParticleBillboard:
            case kParticleSortedBillboard:
            {
                const float h = LimitedSize(s, p.size, H.z) * 0.5f;
                // Unrotated particles skip the sine and cosine; the general path would give the
                // same corners up to rounding.
                if (p.rotation == 0.0f)
                {
                    c[0] = H + Vector3f(-h, h, 0);
                    c[1] = H + Vector3f(h, h, 0);
                    c[2] = H + Vector3f(h, -h, 0);
                    c[3] = H + Vector3f(-h, -h, 0);
                }
                else
                {
                    const float cr = std::cos(p.rotation), sr = std::sin(p.rotation);
                    const float l = h * kSqrt2;
                    for (int k = 0; k < 4; k++)
                    {
                        // cos(t - r) and sin(t - r) from the corner's angle t.
                        const float ck = kCornerCos[k] * cr + kCornerSin[k] * sr;
                        // Subtracting the rotation turns the quad clockwise on screen: at 90
                        // degrees the corner at 135 moves to 45, from top left to top right.
                        const float sk = kCornerSin[k] * cr - kCornerCos[k] * sr;
                        c[k] = H + Vector3f(l * ck, l * sk, 0);
                    }
                }
                break;
            }
            case kParticleHorizontalBillboard:
            case kParticleVerticalBillboard:
            {
                const float h = LimitedSize(s, p.size, H.z) * 0.5f;
                const float cr = std::cos(p.rotation), sr = std::sin(p.rotation);
                const float l = h * kSqrt2;
                for (int k = 0; k < 4; k++)
                {
                    const float ck = kCornerCos[k] * cr + kCornerSin[k] * sr;
                    const float sk = kCornerSin[k] * cr - kCornerCos[k] * sr;
                    // Corners are laid out in the particles' space and only then transformed, so
                    // the quad keeps its plane there instead of turning to face the screen.
                    c[k] = M.MultiplyPoint3(p.position + (R * ck + U * sk) * l);
                }
                break;
            }
            case kParticleForwardStretch:
            case kParticleStretch:
            {
                const Vector3f u = p.velocity - s.cameraVelocity * s.cameraVelocityScale;
                const float uu = SqrMagnitude(u);
                // The length is speed * velocityScale + lengthScale * size. At speed 3, scales 0.5
                // and 2 and size 1, that is 3 * (0.5 + 2 / 3) = 3.5. Nearly resting particles get
                // no stretch, which avoids dividing by a zero speed.
                const Vector3f stretch =
                    uu > 0.00001f ? u * (s.velocityScale + s.lengthScale * p.size / std::sqrt(uu)) : Vector3f(0, 0, 0);
                if (s.mode == kParticleForwardStretch)
                {
                    const Vector3f E = M.MultiplyPoint3(p.position + stretch);
                    const float h = LimitedSize(s, p.size, E.z) * 0.5f;
                    const float dx = E.x - H.x, dy = E.y - H.y;
                    const float dd = dx * dx + dy * dy;
                    // The width runs at right angles to the streak as seen on screen. A particle
                    // moving straight along the view axis has no direction there, so a fixed
                    // vertical offset replaces the division.
                    const Vector3f w = dd < 0.00001f ? Vector3f(0, h, 0) : Vector3f(-dy, dx, 0) / std::sqrt(dd) * h;
                    c[0] = H + w;
                    c[1] = E + w;
                    c[2] = E - w;
                    c[3] = H - w;
                }
                else
                {
                    const Vector3f T = M.MultiplyPoint3(p.position - stretch);
                    const float h = LimitedSize(s, p.size, T.z) * 0.5f;
                    // The eye is the origin of view space, so this is the normal of the plane
                    // through the eye, head and tail, and offsetting along it turns the streak's
                    // broad side to the viewer. Without stretch the tail equals the head, the
                    // product is zero and the quad shrinks to a point.
                    const Vector3f k = Cross(H, H - T);
                    const float kk = k.x * k.x + k.y * k.y;
                    const Vector3f w = kk == 0.0f ? Vector3f(0, 0, 0) : Vector3f(k.x, k.y, 0) / std::sqrt(kk) * h;
                    c[0] = H + w;
                    c[1] = T + w;
                    c[2] = T - w;
                    c[3] = H - w;
                }
                break;
            }
            default:
                // Unknown modes collapse every quad onto the camera.
                c[0] = c[1] = c[2] = c[3] = Vector3f(0, 0, 0);
                break;
        }
        // Every particle fills exactly four vertices, even a collapsed one, so the vertex count
        // Render reserved always matches.
        WriteQuad(out + 4 * i, c, p.color, ParticleRect(s, p, frames));
    }
}

// Reorders the caller's array itself. Render passes the emitter's own, so the next frame starts
// from this frame's order, which is what keeps the sort cheap.
void SortParticlesByDepth(ParticleArray& particles, const Matrix4x4f& M)
{
    const size_t count = particles.size();
    if (count < 2)
        return;
    std::vector<float>& depth = SortBuffer();
    if (depth.size() < count)
        depth.resize(count);
    for (size_t i = 0; i < count; i++)
    {
        const Vector3f& p = particles[i].position;
        // Only the rotation part of the matrix's third row is used; the translation adds the same
        // amount to each depth and cannot change the order.
        depth[i] = M.m_Data[2] * p.x + M.m_Data[6] * p.y + M.m_Data[10] * p.z;
    }
    // A gnome sort: the order changes little from frame to frame, so it is
    // close to linear; farther particles (more negative depth) come first.
    size_t i = 0;
    while (i + 1 < count)
    {
        // Depths and particles are swapped together so that indices keep matching. For -1, -3, -2
        // the steps give -3, -1, -2 and then -3, -2, -1. The strict comparison leaves equal depths
        // alone; swapping those would never end.
        if (depth[i] > depth[i + 1])
        {
            std::swap(depth[i], depth[i + 1]);
            std::swap(particles[i], particles[i + 1]);
            // Steps back to compare the moved particle with its new predecessor; at index 0 there
            // is none, so it goes on.
            i = i > 0 ? i - 1 : i + 1;
        }
        else
            i++;
    }
}

void ReleaseParticleSortBuffer()
{
    // Swapping with a temporary gives the memory back, which clear() would not. A later sort
    // simply allocates again.
    std::vector<float>().swap(SortBuffer());
}

ParticleRenderer::ParticleRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererParticle, label, mode)
{
    // Stays out of rendering until UpdateSceneRegistration finds an emitter with live particles.
    SetRenderable(false);
}

ParticleRenderer::~ParticleRenderer() {}

void ParticleRenderer::Reset()
{
    Renderer::Reset();
    m_StretchParticles = 0;
    m_LengthScale = 2.0f;
    m_VelocityScale = 0.0f;
    m_MaxParticleSize = 0.25f;
    m_UVAnimationXTile = 1;
    m_UVAnimationYTile = 1;
    m_UVAnimationCycles = 1.0f;
    m_CameraVelocityScale = 0.0f;
    m_UVRects.clear();
}

void ParticleRenderer::OnAwake(int mode)
{
    Renderer::OnAwake(mode);
    // The table is not part of the transferred data, so it is rebuilt here from the tile counts,
    // replacing whatever SetUVTiles had put in.
    UpdateUVRects();
}

void ParticleRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    // Written as a comparison so that NaN, like a negative value, becomes 0; the cycles below work
    // the same way.
    m_MaxParticleSize = m_MaxParticleSize > 0.0f ? m_MaxParticleSize : 0.0f;
    m_UVAnimationXTile = std::max(m_UVAnimationXTile, 1);
    m_UVAnimationYTile = std::max(m_UVAnimationYTile, 1);
    m_UVAnimationCycles = m_UVAnimationCycles > 0.0f ? m_UVAnimationCycles : 0.0f;
}

void ParticleRenderer::UpdateUVRects()
{
    if (m_UVAnimationXTile <= 0)
        m_UVAnimationXTile = 1;
    if (m_UVAnimationYTile <= 0)
        m_UVAnimationYTile = 1;
    const int X = m_UVAnimationXTile, Y = m_UVAnimationYTile;
    m_UVRects.clear();
    // A huge grid would allocate without bound; such tables are refused
    // the way scripts' oversized tile arrays are.
    const long long count = (long long)X * (long long)Y;
    // A single tile needs no table, since ParticleRect uses the whole texture when there are no
    // rectangles. The product is formed in 64 bits because two large int counts could overflow.
    if (count <= 1 || count >= (1ll << 28))
    {
        m_UVRects.shrink_to_fit();
        return;
    }
    m_UVRects.resize(size_t(count));
    for (long long i = 0; i < count; i++)
    {
        // Tiles are numbered along rows from the top left. In a 4 by 2 grid, index 5 is column 1,
        // row 1, giving x 0.25, y 0, width 0.25 and height 0.5.
        const float column = float(i % X), row = float(i / X);
        m_UVRects[size_t(i)] = Rectf(column / float(X), 1.0f - 1.0f / float(Y) - row * (1.0f / float(Y)),
                                     1.0f / float(X), 1.0f / float(Y));
    }
}

void ParticleRenderer::SetUVAnimationXTile(int tiles)
{
    tiles = tiles <= 0 ? 1 : tiles;
    // Setting the present count again does nothing, so a table given through SetUVTiles survives
    // it.
    if (tiles == m_UVAnimationXTile)
        return;
    m_UVAnimationXTile = tiles;
    UpdateUVRects();
}

void ParticleRenderer::SetUVAnimationYTile(int tiles)
{
    tiles = tiles <= 0 ? 1 : tiles;
    if (tiles == m_UVAnimationYTile)
        return;
    m_UVAnimationYTile = tiles;
    UpdateUVRects();
}

void ParticleRenderer::SetUVAnimationCycles(float cycles)
{
    // NaN and negative values become 0, which holds particles on the first tile. The table does
    // not depend on the cycles, so no rebuild follows.
    cycles = cycles > 0.0f ? cycles : 0.0f;
    if (cycles != m_UVAnimationCycles)
        m_UVAnimationCycles = cycles;
}

void ParticleRenderer::SetUVTiles(const Rectf* rects, size_t count)
{
    // The old table goes first, so a refused call leaves the whole texture in use, and rects must
    // not point into m_UVRects. The limit also keeps the count within the int that
    // MakeQuadSettings stores.
    m_UVRects.clear();
    if (rects == nullptr || count >= (size_t(1) << 28))
        return;
    m_UVRects.assign(rects, rects + count);
}

ParticleEmitter* ParticleRenderer::FindEmitter()
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<ParticleEmitter>() : nullptr;
}

void ParticleRenderer::UpdateSceneRegistration()
{
    if (ParticleEmitter* emitter = FindEmitter())
    {
        const bool hasParticles = emitter->GetParticleCount() > 0;
        // Must come before the base class call, so that it registers the renderer with the current
        // state. Without an emitter the flag stays as it was.
        SetRenderable(hasParticles);
        if (hasParticles)
            SetBoundsDirty();
    }
    Renderer::UpdateSceneRegistration();
    // This was the pending update; becoming renderable above queued another.
    ClearPendingUpdate();
}

void ParticleRenderer::UpdateTransformInfo()
{
    Transform* transform = GetTransformForDrawing();
    TransformSnapshot& info = m_TransformInfo;
    if (m_TransformDirty)
    {
        info.inverseScale = 1.0f;
        if (transform != nullptr)
            info.transformKind = transform->CalculateTransformMatrix(info.worldMatrix);
        else
        {
            info.worldMatrix.SetIdentity();
            info.transformKind = kNoScaleTransformType;
        }
    }
    if (!m_BoundsDirty)
        return;
    ParticleEmitter* emitter = FindEmitter();
    const AABB zero(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // An empty frame box (no particle grew it) gives the zero box too: widened
    // as it stands it would be infinite.
    if (emitter == nullptr || emitter->GetFrameInfo().aabb.IsEmpty())
    {
        info.worldBounds = info.localBounds = zero;
        return;
    }
    const EmitterFrameInfo& frame = emitter->GetFrameInfo();
    MinMaxAABB box = frame.aabb;
    // This mode trails a tail behind each particle, so the tail ends are added to the box, with
    // the same speed threshold as the quad builder.
    if (m_StretchParticles == kParticleStretch)
        for (const Particle& p : emitter->GetParticles())
        {
            const float vv = SqrMagnitude(p.velocity);
            if (vv > 0.00001f)
                box.Encapsulate(p.position -
                                p.velocity * (m_VelocityScale + m_LengthScale * p.size / std::sqrt(vv)));
        }
    // Half the diagonal of a square of the largest size, enough for a quad at any rotation: size 2
    // gives 1.414.
    const float pad = frame.maxParticleSize * 0.70710677f;
    box.m_Min -= Vector3f(pad, pad, pad);
    box.m_Max += Vector3f(pad, pad, pad);
    Vector3f position(0, 0, 0);
    Quaternionf rotation = Quaternionf::identity();
    if (transform != nullptr)
        transform->GetPositionAndRotation(position, rotation);
    // The box is in the space the emitter simulates in; the other box is derived from it by
    // position and rotation alone, as the quads ignore scale too.
    if (frame.useWorldSpace)
    {
        info.worldBounds = box.ToAABB();
        InverseTransformAABB(info.worldBounds, position, rotation, info.localBounds);
    }
    else
    {
        info.localBounds = box.ToAABB();
        TransformAABBByTR(info.localBounds, position, rotation, info.worldBounds);
    }
}

// The result points into m_UVRects, so it must not be used after the tile table changes.
ParticleQuadSettings ParticleRenderer::MakeQuadSettings(const ParticleEmitter& emitter)
{
    ParticleQuadSettings s;
    s.mode = m_StretchParticles == kParticleVerticalBillboard ? kParticleVerticalBillboard : m_StretchParticles;
    s.lengthScale = m_LengthScale;
    s.velocityScale = m_VelocityScale;
    s.cameraVelocityScale = m_CameraVelocityScale;
    s.maxParticleSize = m_MaxParticleSize;
    s.rects = m_UVRects.empty() ? nullptr : m_UVRects.data();
    s.rectCount = int(m_UVRects.size());
    s.cycles = m_UVAnimationCycles;
    const Matrix4x4f& view = GetGfxDevice().QueryViewMatrix();
    GameObject* go = const_cast<ParticleEmitter&>(emitter).GetGameObjectPtr();
    Transform* emitterTransform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    const bool world = emitter.GetUseWorldSpace();
    // World-space particles need only the view matrix. Local ones first go through the emitter's
    // matrix without scale, so scaling the object neither spreads nor enlarges them.
    if (world || emitterTransform == nullptr)
        s.particlesToView = view;
    else
        MultiplyMatrices4x4(view, emitterTransform->GetLocalToWorldMatrixNoScale(), s.particlesToView);
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera != nullptr)
    {
        s.hasCamera = true;
        s.orthographic = camera->GetOrthographic();
        s.farPlaneWidth = camera->GetFarPlaneWidth();
        s.farClip = camera->GetFar();
        s.cameraVelocity = camera->GetVelocity();
        // The quad builder subtracts this from particle velocities, so both must be in the same
        // space.
        if (!world && emitterTransform != nullptr)
            s.cameraVelocity = emitterTransform->InverseTransformDirection(s.cameraVelocity);
        GameObject* cameraObject = camera->GetGameObjectPtr();
        Transform* cameraTransform = cameraObject != nullptr ? cameraObject->QueryComponent<Transform>() : nullptr;
        if (cameraTransform != nullptr)
            s.cameraForward = cameraTransform->TransformDirection(Vector3f(0, 0, 1));
    }
    else
        // The view matrix looks down -z: its third row is the camera's back.
        s.cameraForward = Vector3f(-view.m_Data[2], -view.m_Data[6], -view.m_Data[10]);
    return s;
}

void ParticleRenderer::Render(int, const ChannelBinding& channels)
{
    ParticleEmitter* emitter = FindEmitter();
    if (emitter == nullptr || emitter->GetParticleCount() == 0)
        return;
    ParticleArray& particles = emitter->GetParticles();
    const ParticleQuadSettings settings = MakeQuadSettings(*emitter);
    // Quads are written in array order, so sorting has to happen before they are built.
    if (m_StretchParticles == kParticleSortedBillboard)
        SortParticlesByDepth(particles, settings.particlesToView);

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.StreamingVertexBuffer();
    // These channels must match the layout of ParticleVertex: 12 + 12 + 4 + 8 = 36 bytes.
    const uint32_t channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                                 (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    const uint32_t vertexCount = uint32_t(particles.size()) * 4;
    void* vertices = nullptr;
    // Without a chunk the draw is skipped; the device's matrices are still untouched at this
    // point, so nothing needs restoring.
    if (!vbo.AcquireChunk(channelMask, vertexCount, 0, kDrawQuads, &vertices, nullptr) || vertices == nullptr)
        return;
    BuildParticleQuads(particles, settings, static_cast<ParticleVertex*>(vertices));
    vbo.CommitChunk(vertexCount, 0);

    // A copy, not a reference, because the device's view matrix is about to be replaced. The
    // vertices are already in view space, and the camera's matrix would transform them twice.
    const Matrix4x4f savedView = device.QueryViewMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    device.LoadViewMatrix(identity);
    device.LoadWorldMatrix(identity);
    if (GetCustomProperties() != nullptr)
        device.SetPropertyOverrides(GetCustomProperties());
    vbo.DrawChunk(channels);
    device.LoadViewMatrix(savedView);
}

template<class TransferFunction>
void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_StretchParticles, "m_StretchParticles", 0x800);
    transfer.Transfer(m_LengthScale, "m_LengthScale", 0x800);
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    // Filled from the members so that writing stores the current values, then copied back so that
    // reading takes effect. Nothing is clamped here; CheckConsistency and UpdateUVRects do that.
    UVAnimationRecord uv = {m_UVAnimationXTile, m_UVAnimationYTile, m_UVAnimationCycles};
    transfer.Transfer(uv, "UV Animation");
    m_UVAnimationXTile = uv.xTile;
    m_UVAnimationYTile = uv.yTile;
    m_UVAnimationCycles = uv.cycles;
}

} // namespace Tavro
