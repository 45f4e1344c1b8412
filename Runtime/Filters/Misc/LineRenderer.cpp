/*
 * Keeps a list of points and turns it into a camera-facing triangle strip each time it is drawn.
 * The setters change points or parameters and flag bounds or pending updates; UpdateTransformInfo
 * later derives the bounds used for culling. Render brings the points to world space and passes
 * them to DrawLineStrip, which picks the view matrix, has Build3DLine write straight into the
 * streaming buffer and draws with identity matrices. The pointers in the shared LineParameters are
 * valid only during a draw, so they are set before it and cleared afterwards.
 */
#include "Runtime/Filters/Misc/LineRenderer.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Tavro
{

IMPLEMENT_CLASS(LineRenderer, kLineRendererClassID)
IMPLEMENT_OBJECT_SERIALIZE(LineRenderer)

namespace
{
// Points up to this many bytes (12 per point plus alignment) are copied on
// the stack; longer lines take a temporary allocation.
const size_t kStackPointBytes = 2000;

// Null when the component has no game object or the object has no Transform; callers then treat
// the points as already in world space.
Transform* OwnTransform(Component& component)
{
    GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<Transform>() : nullptr;
}

ColorRGBA32 LerpColor(ColorRGBA32 a, ColorRGBA32 b, float t)
{
    ColorRGBA32 c;
    for (int i = 0; i < 4; i++)
        c[i] = NormalizedToByte(float(a[i]) / 255.0f * (1.0f - t) + float(b[i]) / 255.0f * t);
    return c;
}

// Two channels at a time on the 0x00FF00FF lanes of the packed words.
uint32_t LerpPacked(uint32_t a, uint32_t b, uint32_t f)
{
    const uint32_t aLow = a & 0x00FF00FFu, bLow = b & 0x00FF00FFu;
    const uint32_t aHigh = (a >> 8) & 0x00FF00FFu, bHigh = (b >> 8) & 0x00FF00FFu;
    // A falling channel wraps around in unsigned arithmetic and the mask drops the excess: from
    // 200 to 100 with f = 128 the low lane yields 200 - 50 = 150. As f ends at 255, b itself is
    // approached but not quite reached.
    const uint32_t low = (aLow + (((bLow - aLow) * f) >> 8)) & 0x00FF00FFu;
    const uint32_t high = (aHigh + (((bHigh - aHigh) * f) >> 8)) & 0x00FF00FFu;
    return low | (high << 8);
}

ColorRGBA32 GradientColor(const ColorRGBA32* keys, float t)
{
    // Maps t to 18 bits: the top two pick one of four segments, the next eight the fraction within
    // it. For t = 0.3, k is 78642, which gives segment 1 and f = 51.
    const uint32_t k = uint32_t(t * 262143.0f);
    uint32_t segment = k / 65536;
    // Keeps keys[segment + 1] within the five keys should t exceed 1.
    if (segment > 3)
        segment = 3;
    const uint32_t f = (k / 256) % 256;
    return ColorRGBA32(LerpPacked(keys[segment].GetUInt32(), keys[segment + 1].GetUInt32(), f));
}
} // namespace

// Walks the points once, transforming each a step ahead so that it serves first as the neighbour
// and then as the point itself. Writes count * 2 vertices, which outVertices must have room for.
// The bounds take the source points, before the matrix and without the width.
void Build3DLine(LineParameters& p, const Vector3f* points, int count)
{
    // One point has no direction, and last would be 0 and divide by zero below.
    if (count < 2)
        return;
    LineVertex* out = p.outVertices;
    const float last = float(count - 1);
    Vector3f next = p.matrix.MultiplyPoint3(points[0]);
    Vector3f direction(0, 0, 0);
    for (int i = 0; i < count; i++)
    {
        const Vector3f P = next;
        if (i + 1 < count)
        {
            next = p.matrix.MultiplyPoint3(points[i + 1]);
            direction = P - next;
        }
        // The last point keeps the direction of the pair before it.
        const float t = float(i) / last;
        const float width = p.startWidth * (1.0f - t) + p.endWidth * t;
        // The x and y of P x D: P runs from the camera to the point, so the
        // offset lies across the line as the camera sees it.
        const float sx = P.y * direction.z - P.z * direction.y;
        const float sy = P.z * direction.x - P.x * direction.z;
        const float length = std::sqrt(sx * sx + sy * sy);
        float ox = 0.0f, oy = 0.0f;
        // A zero length means that the point repeats its neighbour or the line runs straight at
        // the camera. Both vertices then fall on the point and the ribbon narrows to nothing
        // there, instead of dividing by zero.
        if (length != 0.0f)
        {
            // Example: P = (0, 0, -10) with the next point at (1, 0, -10) gives direction (-1, 0,
            // 0), sx = 0 and sy = 10. At width 2 the offset is (0, 1), so a horizontal line gets
            // its thickness vertically.
            ox = sx / length * width * 0.5f;
            oy = sy / length * width * 0.5f;
        }
        const ColorRGBA32 color = p.gradient != nullptr ? GradientColor(p.gradient, t)
                                                        : LerpColor(p.startColor, p.endColor, t);
        out[0].position = Vector3f(P.x - ox, P.y - oy, P.z);
        out[0].color = color;
        out[0].uv = Vector2f(t, 1.0f);
        out[1].position = Vector3f(P.x + ox, P.y + oy, P.z);
        out[1].color = color;
        out[1].uv = Vector2f(t, 0.0f);
        out += 2;
        if (p.bounds != nullptr)
            p.bounds->Encapsulate(points[i]);
    }
    if (p.bounds != nullptr)
        p.bounds->Encapsulate(points[count - 1]);
}

uint32_t LineVertexChannelMask()
{
    return (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
}

// Needs at least two points: Build3DLine writes nothing for fewer, yet count * 2 vertices are
// committed and drawn. Render checks this before calling.
bool DrawLineStrip(LineParameters& parameters, const Vector3f* points, int count,
                   const ShaderPropertySheet* overrides, const ChannelBinding& channels)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.StreamingVertexBuffer();
    const uint32_t vertexCount = uint32_t(count) * 2;
    void* vertices = nullptr;
    if (!vbo.AcquireChunk(LineVertexChannelMask(), vertexCount, 0, kDrawTriangleStrip, &vertices, nullptr) ||
        vertices == nullptr)
        return false;
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    // Without a current camera the device's view matrix is used, which must be read before the
    // identity view is loaded below.
    if (camera != nullptr)
        parameters.matrix = camera->GetWorldToCameraMatrix();
    else
        parameters.matrix = device.QueryViewMatrix();
    parameters.outVertices = static_cast<LineVertex*>(vertices);
    Build3DLine(parameters, points, count);
    // The chunk's memory is the device's once committed, so the pointer is not kept.
    parameters.outVertices = nullptr;
    vbo.CommitChunk(vertexCount, 0);

    // The vertices are already in camera space, and a second view or world transform would move
    // them again. The saved view goes back after the draw for whatever is drawn next.
    const Matrix4x4f savedView = device.QueryViewMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    device.LoadViewMatrix(identity);
    device.LoadWorldMatrix(identity);
    if (overrides != nullptr)
        device.SetPropertyOverrides(overrides);
    vbo.DrawChunk(channels);
    device.LoadViewMatrix(savedView);
    return true;
}

LineRenderer::LineRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(kRendererLine, label, mode)
{
    // A new line has no points yet; Reset, OnAwake or SetVertexCount turns drawing on once there
    // are two.
    SetRenderable(false);
}

LineRenderer::~LineRenderer() {}

void LineRenderer::InitializeClass()
{
    // Data saved under the name m_WorldSpace still loads into m_UseWorldSpace.
    RegisterAllowedFieldRename("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
}

void LineRenderer::Reset()
{
    Renderer::Reset();
    m_UseWorldSpace = true;
    m_Positions.assign({Vector3f(0, 0, 0), Vector3f(0, 0, 1)});
    m_Parameters.startColor = ColorRGBA32(0xFFFFFFFFu);
    m_Parameters.endColor = ColorRGBA32(0xFFFFFFFFu);
    SetRenderable(true);
}

void LineRenderer::OnAwake(int mode)
{
    Renderer::OnAwake(mode);
    // Loading fills m_Positions without going through SetVertexCount, so the drawable state is
    // worked out again here.
    SetRenderable(m_Positions.size() > 1);
    if ((mode & 1) == 0)
        SetBoundsDirty();
}

void LineRenderer::SetVertexCount(int count)
{
    if (count < 0)
    {
        ErrorString("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!");
        count = 0;
    }
    // Each point becomes two strip vertices counted in 32 bits when drawn: a
    // count whose strip bytes pass that, or whose points cannot be
    // allocated, is refused and the line keeps what it has.
    if (uint64_t(count) * 2 * sizeof(LineVertex) > uint64_t(INT32_MAX))
    {
        ErrorString(FormatToString("LineRenderer.SetVertexCount: Vertex count %d is too large!", count));
        return;
    }
    try
    {
        // Existing points keep their values and added ones start at the origin. If the allocation
        // fails, resize leaves the vector untouched.
        m_Positions.resize(size_t(count), Vector3f(0, 0, 0));
    }
    catch (const std::bad_alloc&)
    {
        ErrorString(FormatToString("LineRenderer.SetVertexCount: Vertex count %d is too large!", count));
        return;
    }
    SetRenderable(m_Positions.size() > 1);
    SetPendingUpdate(true);
    SetBoundsDirty();
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    SetPendingUpdate(true);
    // A bad index is reported and no point changes.
    if (index < 0 || size_t(index) >= m_Positions.size())
        ErrorString("LineRenderer.SetPosition index out of bounds!");
    else
        m_Positions[size_t(index)] = position;
    SetBoundsDirty();
}

void LineRenderer::SetUseWorldSpace(bool world)
{
    m_UseWorldSpace = world;
    SetPendingUpdate(true);
    SetBoundsDirty();
}

// Needs no update flag: colours do not affect the bounds, and the next draw reads them afresh.
void LineRenderer::SetColors(const ColorRGBAf& start, const ColorRGBAf& end)
{
    m_Parameters.startColor = ColorRGBA32(start);
    m_Parameters.endColor = ColorRGBA32(end);
}

void LineRenderer::SetWidth(float start, float end)
{
    m_Parameters.startWidth = start;
    m_Parameters.endWidth = end;
    SetBoundsDirty();
}

void LineRenderer::UpdateSceneRegistration()
{
    Renderer::UpdateSceneRegistration();
    if (IsBoundsDirty())
        SetBoundsDirty();
}

void LineRenderer::UpdateTransformInfo()
{
    Transform* transform = OwnTransform(*this);
    TransformSnapshot& info = m_TransformInfo;
    // The matrix is refreshed before the bounds because the local-space branch below multiplies by
    // it.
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
    // The widths are left out: a wide line near the view's edge can be
    // culled while partly visible.
    MinMaxAABB box;
    for (const Vector3f& p : m_Positions)
        box.Encapsulate(p);
    // With no points the box has enclosed nothing, so a zero-sized one at the origin takes its
    // place.
    if (m_Positions.empty())
        box = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // The points are in world space or in the object's own space depending on the flag; the box is
    // exact in that space and is transformed into the other. Without a Transform the two coincide.
    if (m_UseWorldSpace)
    {
        info.worldBounds = box.ToAABB();
        if (transform != nullptr)
            TransformAABBByMatrix(info.worldBounds, transform->GetWorldToLocalMatrix(), info.localBounds);
        else
            info.localBounds = info.worldBounds;
    }
    else
    {
        info.localBounds = box.ToAABB();
        TransformAABBByMatrix(info.localBounds, info.worldMatrix, info.worldBounds);
    }
}

void LineRenderer::Render(int, const ChannelBinding& channels)
{
    const int count = int(m_Positions.size());
    if (count < 2)
        return;
    // The extra 15 bytes move the switch to the heap below the array's real size: 165 points need
    // 1995 bytes and stay on the stack, 166 need 2007 and do not, while the array holds 166.
    const size_t bytes = sizeof(Vector3f) * size_t(count) + 15;
    Vector3f stackPoints[kStackPointBytes / sizeof(Vector3f)];
    std::vector<Vector3f> heapPoints;
    Vector3f* points = stackPoints;
    if (bytes >= kStackPointBytes)
    {
        heapPoints.resize(size_t(count));
        points = heapPoints.data();
    }
    // DrawLineStrip expects world-space points, so only local ones go through the Transform;
    // world-space ones are copied as they are.
    Transform* transform = m_UseWorldSpace ? nullptr : OwnTransform(*this);
    for (int i = 0; i < count; i++)
        points[i] = transform != nullptr ? transform->TransformPoint(m_Positions[size_t(i)]) : m_Positions[size_t(i)];
    MinMaxAABB unused;
    // Points at a local variable, so it must be cleared before returning: m_Parameters outlives
    // this call.
    m_Parameters.bounds = &unused;
    m_Parameters.gradient = nullptr;
    DrawLineStrip(m_Parameters, points, count, GetCustomProperties(), channels);
    m_Parameters.bounds = nullptr;
}

template<class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    // A remap pass deals only with object references, and the fields below hold none.
    if (transfer.IsRemapPPtrTransfer())
        return;
    transfer.Transfer(m_Positions, "m_Positions");
    transfer.Transfer(m_Parameters, "m_Parameters");
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
    // The bool takes a single byte; aligning keeps whatever follows it on the expected boundary.
    transfer.Align();
}

} // namespace Tavro
