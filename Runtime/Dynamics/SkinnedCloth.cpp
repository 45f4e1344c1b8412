/*
 * Drives a kit cloth from the vertices a skinned mesh renderer produces, and puts the simulated
 * result back into the same buffers. SetUpSkinnedBuffers hands the skinned vertices to the cloth
 * as constraint targets and remembers the buffer pointers; WriteBackSkinnedBuffers later writes
 * through those pointers, so the memory must stay valid between the two calls. LateUpdate turns
 * the root bone's motion into an acceleration on the cloth and advances a fade from 0 to 1 that
 * scales how far vertices may leave their targets. Enabling and disabling go through that same
 * fade, which is why a fading cloth stays enabled until it reaches 0.
 */
#include "Runtime/Dynamics/SkinnedCloth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/PhysicsKit/ClothKit.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace Tavro
{

IMPLEMENT_CLASS(SkinnedCloth, kSkinnedClothClassID)
IMPLEMENT_OBJECT_SERIALIZE(SkinnedCloth)

template<class TransferFunction>
void ClothConstrainCoefficients::Transfer(TransferFunction& transfer)
{
    TRANSFER(maxDistance);
    TRANSFER(maxDistanceBias);
    TRANSFER(collisionSphereRadius);
    TRANSFER(collisionSphereDistance);
}

SkinnedCloth::SkinnedCloth(MemLabelId label, ObjectCreationMode mode)
    : Cloth(label, mode), m_Fade(0.0f), m_TargetFade(1.0f), m_FadeTime(0.1f), m_NeedsInitialPositions(true),
      m_SkinnedVertices(nullptr), m_SkinnedNormals(nullptr), m_SkinnedTangents(nullptr), m_SkinnedStride(0),
      m_LastRootPosition(Vector3f::zero), m_LastRootMotion(Vector3f::zero), m_WorldVelocityScale(0.5f),
      m_WorldAccelerationScale(1.0f), m_LateUpdateNode(this)
{
    m_InverseRootRotation.SetIdentity();
}

SkinnedCloth::~SkinnedCloth()
{
    m_LateUpdateNode.RemoveFromList();
    Cleanup();
}

template<class TransferFunction>
void SkinnedCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_WorldVelocityScale);
    TRANSFER(m_WorldAccelerationScale);
    transfer.Transfer(m_Coefficients, "m_Coefficients", 1);
}

void SkinnedCloth::Reset()
{
    Super::Reset();
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1.0f;
}

void SkinnedCloth::AddToManager()
{
    GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, -1);
}

void SkinnedCloth::RemoveFromManager()
{
    m_LateUpdateNode.RemoveFromList();
}

SkinnedMeshRenderer* SkinnedCloth::GetRenderer()
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<SkinnedMeshRenderer>() : nullptr;
}

Transform* SkinnedCloth::GetRoot()
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    return renderer != nullptr ? renderer->GetActualRootBone() : nullptr;
}

// Without a root bone the position reads as zero each time, so LateUpdate sees no motion instead
// of failing.
Vector3f SkinnedCloth::RootPosition()
{
    Transform* root = GetRoot();
    return root != nullptr ? root->GetPosition() : Vector3f::zero;
}

// The renderer's link is cleared only while it still points here, so a cloth that has since taken
// over the renderer keeps its link.
void SkinnedCloth::Cleanup()
{
    Cloth::Cleanup();
    if (SkinnedMeshRenderer* renderer = GetRenderer())
        if (renderer->GetSkinnedCloth() == this)
            renderer->SetSkinnedCloth(nullptr);
}

void SkinnedCloth::Create()
{
    // Must come before SetSkinnedCloth below, since Cleanup clears the renderer's link to this
    // cloth.
    Cleanup();
    SkinnedMeshRenderer* renderer = GetRenderer();
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr)
        return;
    m_LastRootPosition = RootPosition();
    m_LastRootMotion = Vector3f::zero;
    renderer->SetSkinnedCloth(this);
    m_Mesh = mesh;
    // A mesh without triangle data leaves the counts at 0: the kit refuses
    // the empty cloth below.
    SetupMeshData(false, true, 1);
    PhysicsKit::Scene* scene = GetPhysicsManagerPtr() != nullptr ? GetPhysicsManager().GetClothScene() : nullptr;
    if (scene != nullptr && m_NumVertices != 0)
    {
        PhysicsKit::ClothDesc desc;
        InitClothDesc(desc);
        SetupClothDesc(desc, false);
        desc.flags |= kFlagDisableCollision;
        m_ClothScene = scene;
        m_Cloth = desc.clothMesh != nullptr ? scene->CreateCloth(desc) : nullptr;
        // When the kit refuses the cloth, nothing else holds the mesh built for the description,
        // so it is released here.
        if (m_Cloth == nullptr && desc.clothMesh != nullptr)
            PhysicsKit::SDK::ReleaseClothMesh(*desc.clothMesh);
    }
    ApplyCoefficients();
    // Drops the remembered buffers, which were laid out for the previous mesh.
    // WriteBackSkinnedBuffers does nothing until new ones are set up.
    m_SkinnedStride = 0;
    m_SkinnedVertices = m_SkinnedNormals = m_SkinnedTangents = nullptr;
}

// Fits the array to the cloth's vertex count first, even when there is no cloth, so entries past
// that count are dropped.
void SkinnedCloth::ApplyCoefficients()
{
    m_Coefficients.resize(m_NumVertices);
    if (m_Cloth == nullptr || m_Coefficients.empty())
        return;
    // The cast below needs the same field order as well as the same size, and this checks only the
    // size.
    static_assert(sizeof(ClothConstrainCoefficients) == sizeof(PhysicsKit::ClothConstraintCoefficients),
                  "coefficients travel as 16-byte records");
    if (m_Fade == 1.0f)
    {
        m_Cloth->SetConstrainCoefficients(
            reinterpret_cast<const PhysicsKit::ClothConstraintCoefficients*>(m_Coefficients.data()), 16);
        return;
    }
    // Scales a copy, because m_Coefficients is serialized and repeated fade steps would otherwise
    // compound. A maxDistance of 0.4 at fade 0.25 reaches the kit as 0.1, while the stored value
    // stays 0.4.
    std::vector<ClothConstrainCoefficients> faded(m_Coefficients);
    for (ClothConstrainCoefficients& c : faded)
        c.maxDistance *= m_Fade;
    m_Cloth->SetConstrainCoefficients(reinterpret_cast<const PhysicsKit::ClothConstraintCoefficients*>(faded.data()),
                                      16);
}

// The source must hold at least as many entries as m_Coefficients. Null sends the stored ones
// again.
void SkinnedCloth::SetCoefficients(const ClothConstrainCoefficients* coefficients)
{
    if (coefficients != nullptr)
        std::copy(coefficients, coefficients + m_Coefficients.size(), m_Coefficients.begin());
    ApplyCoefficients();
}

// The cast matters: the pointers are kept and WriteBackSkinnedBuffers writes through them, so the
// memory must be writable.
void SkinnedCloth::SetSkinnedTargets(const void* positions, const void* normals, const void* tangents, int stride)
{
    SetUpSkinnedBuffers(const_cast<void*>(positions), const_cast<void*>(normals), const_cast<void*>(tangents),
                        stride);
}

void SkinnedCloth::SetUpSkinnedBuffers(void* positions, void* normals, void* tangents, int stride)
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    Mesh* own = m_Mesh;
    // Rebuilds when the renderer's mesh was swapped or its vertex count no longer matches the
    // remap, as the loop below reads one source vertex per remap entry.
    if (mesh != own || (mesh != nullptr && mesh->GetVertexCount() != m_VertexRemap.size()))
        Create();
    if (m_Cloth == nullptr || positions == nullptr || stride <= 0)
        return;
    Transform* root = GetRoot();
    Quaternionf rotation = root != nullptr ? root->GetRotation() : Quaternionf::identity();
    QuaternionToMatrix3x3(Conjugate(rotation), m_InverseRootRotation);
    const UInt8* p = static_cast<const UInt8*>(positions);
    const UInt8* n = static_cast<const UInt8*>(normals);
    for (size_t i = 0; i < m_VertexRemap.size(); i++)
    {
        // Maps mesh vertex i to cloth vertex r. Where several mesh vertices share one r, the last
        // one copied wins.
        const UInt16 r = m_VertexRemap[i];
        if (r >= m_Vertices.size())
            continue;
        memcpy(&m_Vertices[r], p + i * size_t(stride), sizeof(Vector3f));
        if (n != nullptr)
            memcpy(&m_Normals[r], n + i * size_t(stride), sizeof(Vector3f));
    }
    // Once after enabling, the cloth is placed on the current pose, so it doesn't have to travel
    // there from its old positions.
    if (m_NeedsInitialPositions)
    {
        m_NeedsInitialPositions = false;
        m_Cloth->SetPositions(m_Vertices.data(), 12);
    }
    m_Cloth->SetConstrainPositions(m_Vertices.data(), 12);
    if (n != nullptr)
        m_Cloth->SetConstrainNormals(m_Normals.data(), 12);
    m_SkinnedStride = stride;
    m_SkinnedVertices = static_cast<UInt8*>(positions);
    m_SkinnedNormals = static_cast<UInt8*>(normals);
    m_SkinnedTangents = static_cast<UInt8*>(tangents);
}

// Turns the cloth's vertices by the inverse root rotation saved at set-up, then spreads them over
// the mesh vertices. The turn is done in place, so a second call on the same data would apply it
// twice.
void SkinnedCloth::WriteBackSkinnedBuffers()
{
    if (m_SkinnedVertices == nullptr)
        return;
    const UInt32 count = std::min<UInt32>(m_NumVertices, UInt32(std::min(m_Vertices.size(), m_Normals.size())));
    for (UInt32 i = 0; i < count; i++)
    {
        m_Vertices[i] = m_InverseRootRotation.MultiplyVector3(m_Vertices[i]);
        m_Normals[i] = m_InverseRootRotation.MultiplyVector3(m_Normals[i]);
    }
    const size_t stride = size_t(m_SkinnedStride);
    for (size_t i = 0; i < m_VertexRemap.size(); i++)
    {
        const UInt16 r = m_VertexRemap[i];
        // Mesh vertices without a usable cloth vertex keep what skinning wrote.
        if (r >= count)
            continue;
        memcpy(m_SkinnedVertices + i * stride, &m_Vertices[r], sizeof(Vector3f));
        if (m_SkinnedNormals != nullptr)
            memcpy(m_SkinnedNormals + i * stride, &m_Normals[r], sizeof(Vector3f));
    }
    // Tangents never go through the cloth. The skinned ones are only turned like the normals, and
    // just their first 12 bytes change.
    if (m_SkinnedTangents != nullptr)
    {
        for (size_t i = 0; i < m_VertexRemap.size(); i++)
        {
            Vector3f t;
            memcpy(&t, m_SkinnedTangents + i * stride, sizeof(Vector3f));
            t = m_InverseRootRotation.MultiplyVector3(t);
            memcpy(m_SkinnedTangents + i * stride, &t, sizeof(Vector3f));
        }
    }
}

void SkinnedCloth::LateUpdate()
{
    TimeManager& time = GetTimeManager();
    if (m_Cloth != nullptr)
    {
        Vector3f a = DrawAcceleration();
        const Vector3f p = RootPosition();
        const float k = time.GetInvDeltaTime();
        // The root's velocity, reversed. Moving from x = 0 to 0.1 with k = 50 gives m.x = -5. From
        // rest at default scales, the drag term adds -5 * 5 * 0.5 = -12.5 and the inertia term -(0
        // + 5) * 50 = -250; at steady speed only the drag remains.
        const Vector3f m = (m_LastRootPosition - p) * k;
        a += m * Magnitude(m) * m_WorldVelocityScale - (m_LastRootMotion - m) * k * m_WorldAccelerationScale;
        m_LastRootPosition = p;
        m_LastRootMotion = m;
        m_Cloth->SetExternalAcceleration(a);
    }
    // Exact comparison works because min and max below land on the target itself.
    if (m_Fade == m_TargetFade)
    {
        // Mended: a cloth asked to fade out before it faded in is already
        // faded out, and goes off like one that got there.
        if (m_Fade == 0.0f && GetEnabled())
            SetEnabled(false);
        return;
    }
    // A script's fade time below 0 or NaN fades at once like 0: the step
    // went away from the target, or made the fade NaN for good.
    if (!(m_FadeTime > 0.0f))
        m_Fade = m_TargetFade;
    else
    {
        // With a fade time of 0.1 and a delta time of 0.02 the step is 0.2, about five updates for
        // a full fade.
        const float step = time.GetDeltaTime() / m_FadeTime;
        m_Fade = m_Fade < m_TargetFade ? std::min(m_Fade + step, m_TargetFade) : std::max(m_Fade - step, m_TargetFade);
    }
    ApplyCoefficients();
    if (m_Fade == 0.0f && m_TargetFade == 0.0f)
        SetEnabled(false);
}

// Fading out only sets the target; LateUpdate disables the component once the fade reaches 0. A
// fade reversed halfway continues from its current value.
void SkinnedCloth::SetEnabledFading(bool enabled, float fadeTime)
{
    if (enabled && !GetEnabled())
        SetEnabled(true);
    // Set after SetEnabled, which resets both the target and the fade time.
    m_TargetFade = enabled ? 1.0f : 0.0f;
    m_FadeTime = fadeTime;
}

void SkinnedCloth::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    Cloth::SetEnabled(enabled);
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (enabled)
    {
        m_Fade = 0.0f;
        m_TargetFade = 1.0f;
        m_FadeTime = 0.1f;
        m_NeedsInitialPositions = true;
        if (renderer != nullptr)
            renderer->SetSkinnedCloth(this);
        // Restarts motion tracking here, so distance covered while disabled doesn't become one
        // huge acceleration.
        m_LastRootPosition = RootPosition();
        m_LastRootMotion = Vector3f::zero;
    }
    else if (renderer != nullptr && renderer->GetSkinnedCloth() == this)
        renderer->SetSkinnedCloth(nullptr);
}

} // namespace Tavro
