/*
 * Records where a game object has been and draws the path as a strip. UpdateSceneRegistration
 * queues itself again on each run; it drops expired points, adds a new head when the transform has
 * moved, and widens the bounds. UpdateTransformInfo publishes those bounds, and Render draws the
 * points and tightens the bounds to what was drawn. Positions and times are parallel deques,
 * newest first, that must be pushed, popped and cleared together.
 */
#include "Runtime/Filters/Misc/TrailRenderer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace Tavro
{

IMPLEMENT_CLASS(TrailRenderer, kTrailRendererClassID)
IMPLEMENT_OBJECT_SERIALIZE(TrailRenderer)

namespace
{
// Size in bytes of the point buffer Render keeps on the stack before it turns to the heap.
const size_t kStackPointBytes = 2000;

// Null when there is no game object or it has no transform; each caller tests for that.
Transform* OwnTransform(Component& component)
{
    GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<Transform>() : nullptr;
}

void TrailTransformChanged(void* receiver, int, MessageData&)
{
    static_cast<TrailRenderer*>(receiver)->TransformChanged();
}

// The five colour keys, stored as "m_Color0" to "m_Color4".
struct GradientRecord
{
    // Borrowed from the renderer and not owned: reading through the record writes straight into
    // its colours.
    ColorRGBA32* keys;
    static const char* GetTypeString() { return "Gradient"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[5] = {"m_Color0", "m_Color1", "m_Color2", "m_Color3", "m_Color4"};
        for (int i = 0; i < 5; i++)
            transfer.Transfer(keys[i], kNames[i]);
    }
};

// Converted to float once here, so recorded times and the expiry test work at the same precision.
float FrameTime()
{
    return float(GetTimeManager().GetCurTime());
}
} // namespace

TrailRenderer::TrailRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(kRendererTrail, label, mode)
{
    // This is a zero-sized box at the origin, not an empty one, so growing it keeps the origin
    // inside until a draw replaces the box.
    m_Bounds = MinMaxAABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

TrailRenderer::~TrailRenderer() {}

void TrailRenderer::InitializeClass()
{
    RegisterMessageCallback(kTrailRendererClassID, kTransformChanged, TrailTransformChanged, 0);
}

void TrailRenderer::Reset()
{
    Renderer::Reset();
    // Four opaque keys and a transparent last one make the tail fade out.
    for (int i = 0; i < 4; i++)
        m_Colors[i] = ColorRGBA32(255, 255, 255, 255);
    m_Colors[4] = ColorRGBA32(255, 255, 255, 0);
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    // Set so that the next update records a first point even if the object has not moved.
    m_Moved = true;
    m_Positions.clear();
    m_Times.clear();
}

void TrailRenderer::TransformChanged()
{
    SetTransformDirty();
    // Only a flag is set, so several moves between two updates lead to at most one recorded point.
    m_Moved = true;
}

float TrailRenderer::HalfWidth() const
{
    // Points lie on the centre line, so the bounds need half the wider end as padding: widths 1
    // and 3 give 1.5.
    return std::max(m_Parameters.startWidth, m_Parameters.endWidth) * 0.5f;
}

void TrailRenderer::UpdateSceneRegistration()
{
    Renderer::UpdateSceneRegistration();
    const float now = FrameTime();
    // The oldest point is at the back, so the loop can stop at the first one still alive. With
    // m_Time 5, a point recorded at 2 goes once the time exceeds 7; at exactly 7 it stays.
    while (!m_Positions.empty() && now > m_Time + m_Times.back())
    {
        m_Positions.pop_back();
        m_Times.pop_back();
    }
    Transform* transform = OwnTransform(*this);
    if (m_Moved && transform != nullptr)
    {
        const Vector3f p = transform->GetPosition();
        // Squared lengths avoid a square root: a distance of 0.1 is tested as 0.01. The empty test
        // must come first, since front() needs an element.
        if (m_Positions.empty() || SqrMagnitude(p - m_Positions.front()) > m_MinVertexDistance * m_MinVertexDistance)
        {
            m_Positions.push_front(p);
            m_Times.push_front(now);
        }
        // There is a front point by now, either kept or just pushed. The box can only grow here;
        // Render shrinks it.
        const float h = HalfWidth();
        m_Bounds.Encapsulate(m_Positions.front() + Vector3f(h, h, h));
        m_Bounds.Encapsulate(m_Positions.front() - Vector3f(h, h, h));
        SetBoundsDirty();
    }
    // m_HadPoints remembers that a trail once existed. Without it, a new object with no point or
    // one point would be destroyed at once.
    if (m_Positions.size() > 1)
        m_HadPoints = true;
    else if (m_Autodestruct && m_HadPoints)
    {
        if (GameObject* go = GetGameObjectPtr())
            // A negative delay runs at the next processing of delayed calls.
            DestroyObjectDelayed(go, -100.0f);
    }
    // The pending list is being drained: join the next drain, so the trail
    // records and expires every frame.
    SetPendingUpdateNextFlush();
    // Cleared after the recording step has read it; the next transform change sets it again.
    m_Moved = false;
}

void TrailRenderer::UpdateTransformInfo()
{
    Transform* transform = OwnTransform(*this);
    TransformSnapshot& info = m_TransformInfo;
    info.inverseScale = 1.0f;
    if (transform != nullptr)
        info.transformKind = transform->CalculateTransformMatrix(info.worldMatrix);
    else
    {
        info.worldMatrix.SetIdentity();
        info.transformKind = kNoScaleTransformType;
    }
    // The points are recorded in world space, so the world box comes first and the local one is
    // derived from it by undoing position and rotation. Without a transform both stay at identity.
    info.worldBounds = m_Bounds.ToAABB();
    Vector3f position(0, 0, 0);
    Quaternionf rotation = Quaternionf::identity();
    if (transform != nullptr)
        transform->GetPositionAndRotation(position, rotation);
    InverseTransformAABB(info.worldBounds, position, rotation, info.localBounds);
}

void TrailRenderer::Render(int, const ChannelBinding& channels)
{
    const int count = int(m_Positions.size());
    // A strip needs at least two points.
    if (count < 2)
        return;
    Vector3f stackPoints[kStackPointBytes / sizeof(Vector3f)];
    std::vector<Vector3f> heapPoints;
    Vector3f* points = stackPoints;
    // With 12-byte vectors, 165 points need 1995 bytes including the margin and stay on the stack;
    // 166 go to the heap. The vector is declared outside this block so that its memory outlives
    // the draw.
    if (sizeof(Vector3f) * size_t(count) + 15 >= kStackPointBytes)
    {
        heapPoints.resize(size_t(count));
        points = heapPoints.data();
    }
    // A deque is not contiguous, and DrawLineStrip takes a plain array.
    std::copy(m_Positions.begin(), m_Positions.end(), points);
    // The head sits exactly on the object, wherever the last record was.
    if (Transform* transform = OwnTransform(*this))
        points[0] = transform->GetPosition();

    MinMaxAABB box;
    // Both pointers are lent for this one draw and cleared right after it, because box is a local
    // that ends with this method.
    m_Parameters.bounds = &box;
    m_Parameters.gradient = m_Colors;
    const bool drawn = DrawLineStrip(m_Parameters, points, count, GetCustomProperties(), channels);
    m_Parameters.bounds = nullptr;
    m_Parameters.gradient = nullptr;
    if (!drawn)
        return;
    // The bounds shrink back to the drawn points.
    const float h = HalfWidth();
    box.m_Min -= Vector3f(h, h, h);
    box.m_Max += Vector3f(h, h, h);
    // Marking the bounds dirty only on a real change avoids needless updates after each draw.
    if (box.m_Min != m_Bounds.m_Min || box.m_Max != m_Bounds.m_Max)
    {
        m_Bounds = box;
        SetBoundsDirty();
    }
}

template<class TransferFunction>
void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    // The trail's own fields hold no object references, so a remap pass is done after the base
    // class.
    if (transfer.IsRemapPPtrTransfer())
        return;
    transfer.Transfer(m_Time, "m_Time");
    transfer.Transfer(m_Parameters.startWidth, "m_StartWidth");
    transfer.Transfer(m_Parameters.endWidth, "m_EndWidth");
    GradientRecord gradient = {m_Colors};
    transfer.Transfer(gradient, "m_Colors");
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.Transfer(m_Autodestruct, "m_Autodestruct");
    transfer.Align();
    // Loading with the option off forgets the earlier trail, so turning it on later needs two live
    // points again before the object can go.
    if (transfer.IsReading() && !m_Autodestruct)
        m_HadPoints = false;
}

} // namespace Tavro
