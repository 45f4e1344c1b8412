/*
 * Holds the settings and buffers of a simulated cloth and connects them to the kit cloth and the
 * renderer. SetupMeshData extracts the mesh into simulation buffers and picks a render layout:
 * shared, where the renderer draws the simulated vertices, or separate, where a remap leads from
 * render to simulated vertices. SetupClothDesc then cooks the mesh and gives the kit pointers to
 * those buffers. After simulation, UpdateRenderBuffers takes in the kit's counts, follows tears
 * and refreshes a separate layout, and GetRenderBuffers exposes the result. Setters store a value,
 * update a live kit cloth where needed and request a wake-up, which FixedUpdate carries out.
 */
#include "Runtime/Dynamics/DeformableMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/PhysicsKit/ClothKit.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/Cooking/MemoryStream.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/CollisionMeshData.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Misc/RandomGenerator.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Tavro
{

IMPLEMENT_ABSTRACT_CLASS(Cloth, kClothClassID)
IMPLEMENT_OBJECT_SERIALIZE(Cloth)

// 0.4 as the kit's wake counter (float bits 0x3ECCCCCC).
const float Cloth::kWakeCounter = 0.39999998f;

namespace
{
const char* const kGreaterThanZero = "value must be greater than 0";
const char* const kGreaterOrEqualZero = "value must be greater than or equal to 0";
const char* const kAtMostOne = "value must be smaller than or equal to 1";

Transform* TransformOf(Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}
} // namespace

// The render sources point at the simulation buffers from the start, so GetRenderBuffers has valid
// vectors to read, empty ones, before any mesh is set up.
Cloth::Cloth(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_BendingStiffness(0.0f), m_StretchingStiffness(1.0f), m_Damping(0.0f),
      m_Thickness(0.2f), m_UseGravity(true), m_SelfCollision(false), m_ExternalAcceleration(Vector3f::zero),
      m_RandomAcceleration(Vector3f::zero), m_Cloth(nullptr), m_ClothScene(nullptr), m_SuspendCount(0),
      m_IsPaused(false), m_NeedsWakeUp(false), m_NumVertices(0), m_NumVerticesFromKit(0), m_NumRenderVertices(0),
      m_NumIndices(0), m_NumIndicesFromKit(0), m_NumRenderIndices(0), m_RenderVertexSource(&m_Vertices),
      m_RenderNormalSource(&m_Normals), m_RenderIndexSource(&m_Indices), m_NumParentIndices(0), m_UpdateNode(this)
{
}

Cloth::~Cloth()
{
    // The concrete cloths release their kit cloth in their own destructors;
    // what is left here is the base's.
    Cloth::Cleanup();
    // The list must not keep a node whose owner is going away.
    m_UpdateNode.RemoveFromList();
}

template<class TransferFunction>
void Cloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
    transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
    transfer.Transfer(m_Damping, "m_Damping");
    transfer.Transfer(m_Thickness, "m_Thickness");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_SelfCollision, "m_SelfCollision");
    transfer.Align();
    transfer.Transfer(m_ExternalAcceleration, "m_ExternalAcceleration");
    transfer.Transfer(m_RandomAcceleration, "m_RandomAcceleration");
}

// Restores the serialized settings. A live kit cloth gets them when OnAwake runs the setters.
void Cloth::Reset()
{
    Super::Reset();
    m_BendingStiffness = 0.0f;
    m_StretchingStiffness = 1.0f;
    m_Damping = 0.0f;
    m_Thickness = 0.2f;
    m_UseGravity = true;
    m_SelfCollision = false;
    m_ExternalAcceleration = Vector3f::zero;
    m_RandomAcceleration = Vector3f::zero;
}

// Reports a value out of range and returns the bound it broke: with limits 0 and 1, -0.2 becomes 0
// and 1.5 becomes 1. The upper message names 1, so callers that ask for the upper test pass 1 as
// high. Without checkHigh, high is not used.
float Cloth::CheckRange(float value, float low, bool lowInclusive, float high, bool checkHigh)
{
    // Asked the other way round, a value that is not a number fails the low
    // bound too, instead of passing both tests and reaching the kit.
    if (!(lowInclusive ? value >= low : value > low))
    {
        ErrorString(lowInclusive ? kGreaterOrEqualZero : kGreaterThanZero);
        return low;
    }
    if (checkHigh && value > high)
    {
        ErrorString(kAtMostOne);
        return high;
    }
    return value;
}

// Reads the flags and writes them back with one changed, so the others survive. Without a kit
// cloth nothing is lost: SetupClothDesc derives the same flags from the fields.
void Cloth::SetKitFlag(UInt32 flag, bool value)
{
    if (m_Cloth == nullptr)
        return;
    const UInt32 flags = m_Cloth->GetFlags();
    m_Cloth->SetFlags(value ? (flags | flag) : (flags & ~flag));
}

void Cloth::SetBendingStiffness(float value)
{
    value = CheckRange(value, 0.0f, true, 1.0f, true);
    // Compared before the field is overwritten, so setting the same value again does not wake a
    // sleeping cloth.
    if (value != m_BendingStiffness)
        m_NeedsWakeUp = true;
    m_BendingStiffness = value;
    if (m_Cloth == nullptr)
        return;
    // Zero turns the bending feature off by its flag and leaves the kit's old coefficient in
    // place. Otherwise the coefficient is set before the flag makes it count.
    if (value > 0.0f)
    {
        m_Cloth->SetBendingStiffness(value);
        SetKitFlag(kFlagBending, true);
    }
    else
        SetKitFlag(kFlagBending, false);
}

// Unlike bending and damping, stretching has no flag to switch; the checked value goes straight to
// the kit.
void Cloth::SetStretchingStiffness(float value)
{
    value = CheckRange(value, 0.0f, false, 1.0f, true);
    if (value != m_StretchingStiffness)
        m_NeedsWakeUp = true;
    m_StretchingStiffness = value;
    if (m_Cloth != nullptr)
        m_Cloth->SetStretchingStiffness(value);
}

void Cloth::SetDamping(float value)
{
    value = CheckRange(value, 0.0f, true, 1.0f, true);
    if (value != m_Damping)
        m_NeedsWakeUp = true;
    m_Damping = value;
    if (m_Cloth == nullptr)
        return;
    if (value > 0.0f)
    {
        m_Cloth->SetDampingCoefficient(value);
        SetKitFlag(kFlagDamping, true);
    }
    else
        SetKitFlag(kFlagDamping, false);
}

void Cloth::SetThickness(float value)
{
    // There is no upper limit here; the fourth argument is unused because the last one is false.
    value = CheckRange(value, 0.0f, false, 0.0f, false);
    if (value != m_Thickness)
        m_NeedsWakeUp = true;
    m_Thickness = value;
    if (m_Cloth != nullptr)
    {
        m_Cloth->SetThickness(value);
        // One setting drives both thicknesses, as SetupClothDesc also does at creation.
        m_Cloth->SetSelfCollisionThickness(value);
    }
}

void Cloth::SetUseGravity(bool value)
{
    if (value != m_UseGravity)
        m_NeedsWakeUp = true;
    m_UseGravity = value;
    SetKitFlag(kFlagGravity, value);
}

void Cloth::SetSelfCollision(bool value)
{
    if (value != m_SelfCollision)
        m_NeedsWakeUp = true;
    m_SelfCollision = value;
    SetKitFlag(kFlagSelfCollision, value);
}

// Nothing is sent to the kit here. FixedUpdate adds the random part and passes the sum on in each
// step.
void Cloth::SetExternalAcceleration(const Vector3f& value)
{
    if (!(value == m_ExternalAcceleration))
        m_NeedsWakeUp = true;
    m_ExternalAcceleration = value;
}

void Cloth::SetRandomAcceleration(const Vector3f& value)
{
    if (!(value == m_RandomAcceleration))
        m_NeedsWakeUp = true;
    m_RandomAcceleration = value;
}

// Each component of the random part is r * (1 - 2u), with u drawn separately per axis. For r = 2,
// u = 0.25 gives 1.5 - 0.5 = 1 and u = 0.75 gives -1, so the result spreads evenly around the
// external acceleration. Three numbers are drawn even when the random acceleration is zero, so the
// generator advances equally either way.
Vector3f Cloth::DrawAcceleration()
{
    RandomGenerator& random = GetInternalRandom(kClothRandom);
    const float ux = random.GetFloat();
    const float uy = random.GetFloat();
    const float uz = random.GetFloat();
    const Vector3f& r = m_RandomAcceleration;
    return m_ExternalAcceleration +
           Vector3f(r.x * (1.0f - ux) - r.x * ux, r.y * (1.0f - uy) - r.y * uy, r.z * (1.0f - uz) - r.z * uz);
}

void Cloth::FixedUpdate()
{
    if (m_Cloth != nullptr)
    {
        m_Cloth->SetExternalAcceleration(DrawAcceleration());
        if (m_NeedsWakeUp && !m_IsPaused)
            m_Cloth->WakeUp(kWakeCounter);
    }
    // Cleared even when the cloth is paused or absent. A change made during a pause needs no later
    // wake-up, because ResumeSimulation wakes the cloth itself.
    m_NeedsWakeUp = false;
}

void Cloth::PauseSimulation()
{
    // A cloth that already sleeps is not marked as paused, so a later resume does not wake what
    // had come to rest by itself.
    if (m_Cloth == nullptr || m_Cloth->IsSleeping())
        return;
    m_IsPaused = true;
    m_Cloth->PutToSleep();
}

// Wakes the cloth only if PauseSimulation put it to sleep.
void Cloth::ResumeSimulation()
{
    if (!m_IsPaused)
        return;
    m_IsPaused = false;
    if (m_Cloth != nullptr)
        m_Cloth->WakeUp(kWakeCounter);
}

// Suspensions are counted, so several reasons can overlap: after two suspends and one release the
// count is 1 and the cloth stays paused. Every suspend needs its matching release. The count is
// kept even without a kit cloth.
void Cloth::SetSuspended(bool suspend)
{
    m_SuspendCount += suspend ? 1 : -1;
    if (m_Cloth == nullptr)
        return;
    if (m_SuspendCount != 0)
        PauseSimulation();
    else
        ResumeSimulation();
}

// Releases the kit objects and zeroes the counts. The vertex and index vectors keep their memory;
// SetupMeshData fills them again.
void Cloth::Cleanup()
{
    if (m_Cloth != nullptr)
    {
        // The mesh is fetched while the cloth still exists and released after it, since the cloth
        // refers to it.
        PhysicsKit::ClothMesh* mesh = m_Cloth->GetClothMesh();
        if (m_ClothScene != nullptr)
            m_ClothScene->ReleaseCloth(*m_Cloth);
        if (mesh != nullptr)
            PhysicsKit::SDK::ReleaseClothMesh(*mesh);
        m_Cloth = nullptr;
    }
    m_NumVertices = 0;
    m_NumVerticesFromKit = 0;
    m_NumRenderVertices = 0;
    m_NumIndices = 0;
    m_NumIndicesFromKit = 0;
    m_NumRenderIndices = 0;
}

// A live cloth first gets every setting again through the setters, which covers values changed by
// loading. Then the state of the game object decides: inactive releases the cloth, an existing one
// is woken, and a missing one is created.
void Cloth::OnAwake(int mode)
{
    if (m_Cloth != nullptr)
    {
        SetThickness(m_Thickness);
        SetBendingStiffness(m_BendingStiffness);
        SetStretchingStiffness(m_StretchingStiffness);
        SetDamping(m_Damping);
        SetExternalAcceleration(m_ExternalAcceleration);
        SetRandomAcceleration(m_RandomAcceleration);
        SetUseGravity(m_UseGravity);
        SetSelfCollision(m_SelfCollision);
    }
    Super::OnAwake(mode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        Cleanup();
    else if (m_Cloth != nullptr)
        m_NeedsWakeUp = true;
    else
        Create();
    // Starts the count afresh. A disabled component takes one suspension, which SetEnabled(true)
    // gives back later, bringing the count to 0 again.
    m_SuspendCount = 0;
    if (!GetEnabled())
        SetSuspended(true);
}

void Cloth::SetEnabled(bool enabled)
{
    // Keeps suspensions balanced. Without this return, enabling an enabled cloth would bring the
    // count to -1, which is not 0 and would pause it.
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    SetSuspended(!enabled);
}

void Cloth::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

void Cloth::AddToManager()
{
    GetFixedBehaviourManager().AddBehaviour(m_UpdateNode, -1);
}

void Cloth::RemoveFromManager()
{
    m_UpdateNode.RemoveFromList();
}

// Gives the renderer its interface to the cloth without naming the concrete class; null when the
// game object has no cloth.
ClothRenderSource* ClothRenderSourceOf(GameObject& gameObject)
{
    return gameObject.QueryComponent<Cloth>();
}

// ---- buffers ----

bool Cloth::SetupMeshData(bool transformToWorld, bool skipAttributeCheck, int tearMemoryFactor)
{
    // Extraction fills the simulation vertices and indices, plus a remap with the simulated vertex
    // of each mesh vertex. A missing mesh or a failed extraction ends here, before the counts and
    // render sources change.
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr || !ExtractCollisionData(*mesh, m_Vertices, m_Indices, m_VertexRemap))
        return false;
    // A factor below 1 counts as 1, which means no reserve for tearing.
    const UInt32 F = UInt32(std::max(tearMemoryFactor, 1));
    m_NumVertices = UInt32(m_Vertices.size());
    m_NumIndices = UInt32(m_Indices.size());
    const UInt32 meshVertexCount = mesh->GetVertexCount();
    const UInt32 channels = mesh->GetAvailableChannels();
    const bool hasUV0 = (channels & kVertexChannelMaskUV0) != 0;
    const bool hasUV1 = (channels & kVertexChannelMaskUV1) != 0;
    const bool hasColors = (channels & kVertexChannelMaskColor) != 0;
    const bool hasNormals = (channels & kVertexChannelMaskNormal) != 0;
    const bool hasTangents = (channels & kVertexChannelMaskTangent) != 0;
    std::vector<Vector2f> uv0(hasUV0 ? meshVertexCount : 0), uv1(hasUV1 ? meshVertexCount : 0);
    std::vector<ColorRGBA32> colors(hasColors ? meshVertexCount : 0);
    if (hasUV0)
        mesh->GetUv(0, uv0.data());
    if (hasUV1)
        mesh->GetUv(1, uv1.data());
    if (hasColors)
        mesh->GetColors32(colors.data());

    // Vertices that share a position must share their attributes too for
    // the renderer to draw the simulated vertices themselves.
    bool shared = true;
    if (!skipAttributeCheck)
    {
        for (UInt32 i = m_NumVertices; i < meshVertexCount && shared; i++)
        {
            const UInt32 r = m_VertexRemap[i];
            if (hasUV0 && (uv0[i].x != uv0[r].x || uv0[i].y != uv0[r].y))
                shared = false;
            else if (hasUV1 && (uv1[i].x != uv1[r].x || uv1[i].y != uv1[r].y))
                shared = false;
            else if (hasColors && memcmp(&colors[i], &colors[r], sizeof(ColorRGBA32)) != 0)
                shared = false;
        }
        // An empty remap is how UpdateRenderBuffers later recognizes the shared layout.
        if (shared)
            m_VertexRemap.clear_dealloc();
    }

    // Room for tearing; new entries are zero.
    const UInt32 V = std::max(std::max(m_NumVertices, UInt32(std::max(m_NumVerticesFromKit, 0))), m_NumVertices * F);
    // V covers the extracted vertices, the count the kit last reported and the tear reserve: 100
    // vertices with factor 2 and no kit count give 200 entries. Normals get the same size, because
    // the kit fills both by the same vertex index.
    m_Vertices.resize_initialized(V, Vector3f::zero);
    m_Normals.resize_initialized(V, Vector3f::zero);
    m_Indices.resize_initialized(std::max(m_NumIndices, m_NumIndices * F), 0);
    // Parents matter just for tearing. FillMeshData offers the parent buffer to the kit when it is
    // not empty, so a cloth without reserve has none.
    if (F < 2)
        m_ParentIndices.clear_dealloc();
    else
    {
        m_ParentIndices.clear();
        m_ParentIndices.resize_initialized(V, 0);
    }

    // A is the size of the per-vertex attribute arrays. It starts as the simulation size and is
    // replaced below for a separate layout.
    size_t A = V;
    if (shared)
    {
        m_RenderIndices.clear_dealloc();
        m_RenderVertices.clear_dealloc();
        m_RenderNormals.clear_dealloc();
        // The renderer reads the simulation buffers directly in this layout, so there is nothing
        // to copy after a step.
        m_RenderVertexSource = &m_Vertices;
        m_RenderNormalSource = &m_Normals;
        m_RenderIndexSource = &m_Indices;
        m_NumRenderVertices = SInt32(m_NumVertices);
        m_NumRenderIndices = m_NumIndices;
    }
    else
    {
        // The mesh's own triangles are needed here, because m_Indices names simulated vertices and
        // the renderer draws mesh vertices with their own attributes.
        std::vector<UInt32> triangles;
        mesh->GetTriangles(triangles);
        m_NumRenderIndices = UInt32(triangles.size());
        m_RenderIndices.clear();
        m_RenderIndices.resize_initialized(triangles.size() + size_t(F - 1) * m_NumIndices, 0);
        for (size_t i = 0; i < triangles.size(); i++)
            m_RenderIndices[i] = UInt16(triangles[i]);
        // Mesh vertices plus the tear reserve: 120 mesh vertices, 100 simulated ones and factor 2
        // give 120 + 100 = 220 entries.
        A = meshVertexCount + size_t(F - 1) * m_NumVertices;
        m_RenderVertices.clear();
        m_RenderVertices.resize_initialized(A, Vector3f::zero);
        m_RenderNormals.clear();
        m_RenderNormals.resize_initialized(A, Vector3f::zero);
        m_NumRenderVertices = SInt32(meshVertexCount);
        m_RenderVertexSource = &m_RenderVertices;
        m_RenderNormalSource = &m_RenderNormals;
        m_RenderIndexSource = &m_RenderIndices;
    }

    if (hasNormals)
    {
        std::vector<Vector3f> normals(meshVertexCount);
        mesh->GetNormals(normals.data());
        if (!skipAttributeCheck && shared)
        {
            for (UInt32 i = 0; i < m_NumVertices && i < meshVertexCount; i++)
                m_Normals[i] = normals[i];
        }
        else
        {
            // Several mesh vertices can share one simulated vertex; the last one written supplies
            // its normal. If mesh vertices 2 and 7 both map to 2, the normal of 7 remains.
            for (UInt32 i = 0; i < meshVertexCount && i < m_VertexRemap.size(); i++)
                m_Normals[m_VertexRemap[i]] = normals[i];
        }
    }
    else
    {
        // Missing normals are no reason to stop: the setup warns and goes on with zero normals.
        TAVRO_REPORT("Cloth simulation requires normals!", kScriptingWarning, GetInstanceID());
        for (Vector3f& n : m_Normals)
            n = Vector3f::zero;
    }

    // With the check skipped, the attribute arrays stay as they were. Otherwise those the mesh has
    // are refilled and the others emptied. Entries past count hold filler, white for colors and
    // zero for the rest, until a tear copies a parent's values into them.
    if (!skipAttributeCheck)
    {
        const size_t count = std::min<size_t>(size_t(std::max(m_NumRenderVertices, 0)), meshVertexCount);
        if (hasUV0)
        {
            m_TexCoord0.clear();
            m_TexCoord0.resize_initialized(A, Vector2f(0, 0));
            std::copy(uv0.begin(), uv0.begin() + long(count), m_TexCoord0.begin());
        }
        else
            m_TexCoord0.clear_dealloc();
        if (hasUV1)
        {
            m_TexCoord1.clear();
            m_TexCoord1.resize_initialized(A, Vector2f(0, 0));
            std::copy(uv1.begin(), uv1.begin() + long(count), m_TexCoord1.begin());
        }
        else
            m_TexCoord1.clear_dealloc();
        if (hasColors)
        {
            m_Colors.clear();
            m_Colors.resize_initialized(A, ColorRGBA32(255, 255, 255, 255));
            std::copy(colors.begin(), colors.begin() + long(count), m_Colors.begin());
        }
        else
            m_Colors.clear_dealloc();
        if (hasTangents)
        {
            std::vector<Vector4f> tangents(meshVertexCount);
            mesh->GetTangents(tangents.data());
            m_Tangents.clear();
            m_Tangents.resize_initialized(A, Vector4f(0, 0, 0, 0));
            std::copy(tangents.begin(), tangents.begin() + long(count), m_Tangents.begin());
        }
        else
            m_Tangents.clear_dealloc();
    }

    Transform* transform = TransformOf(*this);
    // Points take the full matrix, while normals and tangents take just the rotation, so scale
    // affects the positions and not the directions.
    if (transformToWorld && transform != nullptr)
    {
        const Matrix4x4f matrix = transform->GetLocalToWorldMatrix();
        const Quaternionf rotation = transform->GetRotation();
        for (UInt32 i = 0; i < m_NumVertices; i++)
            m_Vertices[i] = matrix.MultiplyPoint3(m_Vertices[i]);
        if (hasNormals)
            for (UInt32 i = 0; i < m_NumVertices; i++)
                m_Normals[i] = RotateVectorByQuat(rotation, m_Normals[i]);
        if (hasTangents)
        {
            for (UInt32 i = 0; i < m_NumVertices && i < m_Tangents.size(); i++)
            {
                Vector4f& t = m_Tangents[i];
                Vector3f v = RotateVectorByQuat(rotation, Vector3f(t.x, t.y, t.z));
                const float length = Magnitude(v);
                // A tangent of almost no length becomes zero instead of being divided by its
                // length. The w component is carried over unchanged.
                v = length > 0.00001f ? v / length : Vector3f::zero;
                t = Vector4f(v.x, v.y, v.z, t.w);
            }
        }
        m_NumVerticesFromKit = SInt32(m_NumVertices);
    }
    return true;
}

// Cooks into a memory stream and lets the kit build its mesh from the same stream, whose read
// position is still 0. The stream owns its bytes and frees them on return. SetupMeshData has to
// run first, as counts and buffers come from it.
PhysicsKit::ClothMesh* Cloth::CookClothMesh(bool tearable)
{
    PhysicsKit::ClothMeshDesc desc;
    // The count is the number of real vertices, not the size of the buffer, so the zeroed tear
    // reserve is not cooked.
    desc.numVertices = m_NumVertices;
    desc.numTriangles = m_NumIndices / 3;
    // Tightly packed data: three 4-byte floats per point and three 2-byte indices per triangle.
    // The strides have to follow the element types of the vectors.
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 6;
    desc.points = m_Vertices.data();
    desc.triangles = m_Indices.data();
    desc.flags = PhysicsKit::kClothMesh16BitIndices | (tearable ? PhysicsKit::kClothMeshTearable : 0);
    MemoryStream stream(nullptr, 0);
    PhysicsKit::SDK* sdk = GetPhysicsSDK();
    // A missing SDK and a failed cooking are reported alike, and the caller gets null.
    if (sdk == nullptr || !PhysicsKit::CookClothMesh(desc, stream))
    {
        TAVRO_REPORT("Failed cooking cloth", kError, GetInstanceID());
        return nullptr;
    }
    return sdk->CreateClothMesh(stream);
}

// The kit gets the addresses of these vectors and counters and writes its results there. They must
// not be resized while a kit cloth uses them, since growing a vector can move its memory.
void Cloth::FillMeshData(PhysicsKit::ClothMeshData& data)
{
    data.positions = m_Vertices.data();
    data.positionStrideBytes = 12;
    data.normals = m_Normals.empty() ? nullptr : m_Normals.data();
    data.normalStrideBytes = 12;
    // The whole buffer is offered, reserve included; this is the room in which a tear can append
    // vertices.
    data.maxVertices = UInt32(m_Vertices.size());
    data.numVerticesPtr = &m_NumVerticesFromKit;
    data.indices = m_Indices.data();
    data.indexStrideBytes = 2;
    data.maxIndices = UInt32(m_Indices.size());
    data.numIndicesPtr = &m_NumIndicesFromKit;
    data.flags = PhysicsKit::kClothMeshData16BitIndices;
    if (!m_ParentIndices.empty())
    {
        data.parentIndices = m_ParentIndices.data();
        data.parentIndexStrideBytes = 2;
        data.maxParentIndices = UInt32(m_ParentIndices.size());
        data.numParentIndicesPtr = &m_NumParentIndices;
    }
}

// Starts from a fresh descriptor, so anything set before is lost; this has to run before
// SetupClothDesc. The stiffness, damping and thickness values here are placeholders that
// SetupClothDesc overwrites with the component's settings, while others, such as friction, stay.
void Cloth::InitClothDesc(PhysicsKit::ClothDesc& desc)
{
    desc = PhysicsKit::ClothDesc();
    desc.globalPose = PhysicsKit::Pose();
    desc.thickness = 0.01f;
    desc.selfCollisionThickness = 0.2f;
    desc.density = 1.0f;
    desc.bendingStiffness = 1.0f;
    desc.stretchingStiffness = 1.0f;
    desc.hardStretchLimitationFactor = 1.0f;
    desc.dampingCoefficient = 0.5f;
    desc.friction = 0.5f;
    desc.pressure = 1.0f;
    desc.tearFactor = 1.5f;
    desc.attachmentTearFactor = 1.5f;
    desc.collisionResponseCoefficient = 0.2f;
    desc.attachmentResponseCoefficient = 0.2f;
    desc.toFluidResponseCoefficient = 1.0f;
    desc.fromFluidResponseCoefficient = 1.0f;
    desc.minAdhereVelocity = 1.0f;
    desc.solverIterations = 5;
    desc.hierarchicalSolverIterations = 2;
    desc.wakeUpCounter = kWakeCounter;
    desc.sleepLinearVelocity = -1.0f;
    desc.flags = kFlagGravity;
}

// Puts the buffers, the cooked mesh and the settings into the descriptor. Fields it does not
// mention keep what they had. The layer of the game object serves as collision group, 0 without a
// game object.
void Cloth::SetupClothDesc(PhysicsKit::ClothDesc& desc, bool tearable)
{
    FillMeshData(desc.meshData);
    GameObject* gameObject = GetGameObjectPtr();
    desc.collisionGroup = UInt16(gameObject != nullptr ? gameObject->GetLayer() : 0);
    desc.clothMesh = CookClothMesh(tearable);
    desc.bendingStiffness = m_BendingStiffness;
    desc.stretchingStiffness = m_StretchingStiffness;
    desc.dampingCoefficient = m_Damping;
    desc.thickness = m_Thickness;
    desc.selfCollisionThickness = m_Thickness;
    desc.userData = this;
    // Sets or clears each flag explicitly, so gravity from the defaults is removed again when the
    // component does not want it.
    auto set = [&](UInt32 flag, bool on) { desc.flags = on ? (desc.flags | flag) : (desc.flags & ~flag); };
    set(kFlagBending, m_BendingStiffness > 0.0f);
    set(kFlagDamping, m_Damping > 0.0f);
    set(kFlagGravity, m_UseGravity);
    set(kFlagSelfCollision, m_SelfCollision);
}

// Stores the counts unchecked; UpdateRenderBuffers limits them before use.
void Cloth::SetCountsFromKit(SInt32 vertices, UInt32 indices, UInt32 parents)
{
    m_NumVerticesFromKit = vertices;
    m_NumIndicesFromKit = indices;
    m_NumParentIndices = parents;
}

// The kit never writes past the buffers it was given, but the counts are
// read from memory it wrote: they are held to the buffers' sizes before
// anything is copied by them.
void Cloth::ClampCountsFromKit()
{
    // Vertices are limited by the shorter of the position and normal buffers: with 200 entries in
    // both, a reported 250 becomes 200 and -3 becomes 0.
    const SInt32 vertexCapacity = SInt32(std::min<size_t>(m_Vertices.size(), m_Normals.size()));
    m_NumVerticesFromKit = std::max(0, std::min(m_NumVerticesFromKit, vertexCapacity));
    m_NumIndicesFromKit = std::min<UInt32>(m_NumIndicesFromKit, UInt32(m_Indices.size()));
    m_NumParentIndices = std::min<UInt32>(m_NumParentIndices, UInt32(m_ParentIndices.size()));
    m_NumVertices = std::min<UInt32>(m_NumVertices, UInt32(vertexCapacity));
}

void Cloth::UpdateRenderBuffers()
{
    // Has to come first, because the counts below serve as loop bounds and indices.
    ClampCountsFromKit();
    const bool separate = !m_VertexRemap.empty();
    if (m_NumVerticesFromKit > SInt32(m_NumVertices))
    {
        // Torn: the kit appended vertices, each a copy of its parent.
        UInt32 n = UInt32(m_NumVerticesFromKit) - m_NumVertices;
        // b is the first free render slot. In the separate layout the remap has one entry per
        // render vertex in use, so its size is that slot; in the shared one it is the simulated
        // count.
        const size_t b = separate ? m_VertexRemap.size() : m_NumVertices;
        // The render arrays have room for as many as the tear reserve.
        const size_t renderCapacity = m_RenderVertexSource->size();
        // Vertices without room are dropped: with capacity 220, b at 210 and 15 new vertices, n
        // becomes 10. If b is already at capacity, none are added.
        if (b + n > renderCapacity)
            n = renderCapacity > b ? UInt32(renderCapacity - b) : 0;
        // Render vertex b + k now shows simulated vertex m_NumVertices + k, which the copy loop at
        // the end and FollowTornIndices rely on.
        if (separate)
            for (UInt32 k = 0; k < n; k++)
                m_VertexRemap.push_back(UInt16(m_NumVertices + k));
        for (UInt32 k = 0; k < n; k++)
        {
            const UInt32 vertex = m_NumVertices + k;
            // A vertex beyond the parent buffer counts as its own parent.
            const UInt32 p = vertex < m_ParentIndices.size() ? m_ParentIndices[vertex] : vertex;
            const size_t to = b + k;
            // The parent's attributes, from its render entry: in the separate
            // layout render and simulated indices differ once the mesh has a
            // welded duplicate before the parent, so the entry is the first
            // render vertex that shows the parent.
            size_t source = p;
            if (separate)
            {
                source = 0;
                for (size_t i = 0; i < m_VertexRemap.size(); i++)
                    if (m_VertexRemap[i] == p)
                    {
                        source = i;
                        break;
                    }
            }
            if (to < m_TexCoord0.size() && source < m_TexCoord0.size())
                m_TexCoord0[to] = m_TexCoord0[source];
            if (to < m_TexCoord1.size() && source < m_TexCoord1.size())
                m_TexCoord1[to] = m_TexCoord1[source];
            if (to < m_Colors.size() && source < m_Colors.size())
                m_Colors[to] = m_Colors[source];
            if (to < m_Tangents.size() && source < m_Tangents.size())
                m_Tangents[to] = m_Tangents[source];
        }
        // Remembered before the count moves on: FollowTornIndices treats vertices from here up to
        // the new m_NumVertices as new.
        const UInt32 firstNew = m_NumVertices;
        m_NumVertices += n;
        m_NumRenderVertices += SInt32(n);
        if (separate)
            FollowTornIndices(firstNew, UInt32(b));
    }
    if (!separate)
    {
        // The kit has already written the new triangles into m_Indices, which the renderer reads,
        // so just the counts follow. They grow here and do not shrink.
        if (m_NumIndicesFromKit > m_NumIndices)
        {
            m_NumIndices = m_NumIndicesFromKit;
            m_NumRenderIndices = m_NumIndicesFromKit;
        }
        return;
    }
    // Runs on each call, torn or not, and spreads every simulated vertex to all render vertices
    // that show it.
    for (size_t i = 0; i < m_VertexRemap.size() && i < m_RenderVertices.size(); i++)
    {
        const UInt16 r = m_VertexRemap[i];
        if (r < m_Vertices.size())
        {
            m_RenderVertices[i] = m_Vertices[r];
            m_RenderNormals[i] = m_Normals[r];
        }
    }
}

// In the separate layout the render triangles name mesh vertices. After a
// tear the simulated triangles that now use a new vertex are found again in
// the render list (by the simulated vertices of their corners) and their
// corner moves to the render vertex appended for the new vertex. The list
// keeps its length, so it never grows past its reserve.
void Cloth::FollowTornIndices(UInt32 firstNewVertex, UInt32 renderBase)
{
    const UInt32 simulatedIndices = std::min<UInt32>(std::max(m_NumIndicesFromKit, m_NumIndices),
                                                     UInt32(m_Indices.size()));
    for (UInt32 t = 0; t + 2 < simulatedIndices; t += 3)
    {
        for (int k = 0; k < 3; k++)
        {
            const UInt16 vertex = m_Indices[t + UInt32(k)];
            if (vertex < firstNewVertex || vertex >= m_NumVertices)
                continue;
            // The render list still names the vertex from before the tear, so the search is for
            // the parent in this corner and the other two corners as they are.
            const UInt16 parent = vertex < m_ParentIndices.size() ? m_ParentIndices[vertex] : vertex;
            const UInt16 other1 = m_Indices[t + UInt32((k + 1) % 3)], other2 = m_Indices[t + UInt32((k + 2) % 3)];
            for (UInt32 r = 0; r + 2 < m_NumRenderIndices && r + 2 < m_RenderIndices.size(); r += 3)
            {
                for (int c = 0; c < 3; c++)
                {
                    const UInt16 corner = m_RenderIndices[r + UInt32(c)];
                    if (corner >= m_VertexRemap.size() || m_VertexRemap[corner] != parent)
                        continue;
                    const UInt16 n1 = m_RenderIndices[r + UInt32((c + 1) % 3)];
                    const UInt16 n2 = m_RenderIndices[r + UInt32((c + 2) % 3)];
                    // The other corners are compared in cyclic order, so the winding has to match
                    // as well. Say simulated triangle (100, 5, 9) is new at 100 with parent 3: a
                    // render triangle whose corners map to 3, 5, 9 gets its first corner moved to
                    // renderBase. With renderBase 120 and first new vertex 100, vertex 101 would
                    // go to 121.
                    if (n1 < m_VertexRemap.size() && n2 < m_VertexRemap.size() &&
                        m_VertexRemap[n1] == other1 && m_VertexRemap[n2] == other2)
                        m_RenderIndices[r + UInt32(c)] = UInt16(renderBase + (vertex - firstNewVertex));
                }
            }
        }
    }
    m_NumIndices = std::max(m_NumIndices, simulatedIndices);
}

// Hands out pointers into the cloth's own vectors, valid until one of them is resized. Vertex and
// index counts are held to the size of their source.
void Cloth::GetRenderBuffers(ClothRenderBuffers& out)
{
    out.positions = m_RenderVertexSource->data();
    out.normals = m_RenderNormalSource->data();
    out.sourceSize = std::min(m_RenderVertexSource->size(), m_RenderNormalSource->size());
    out.vertexCount = std::max(0, std::min(m_NumRenderVertices, SInt32(out.sourceSize)));
    out.simulatedCount = std::min<UInt32>(m_NumVertices, UInt32(out.sourceSize));
    out.indices = m_RenderIndexSource->data();
    out.indexSourceSize = m_RenderIndexSource->size();
    out.indexCount = std::min<UInt32>(m_NumRenderIndices, UInt32(out.indexSourceSize));
    out.uv0 = m_TexCoord0.data();
    // An attribute the mesh lacks has size 0, so a reader has to check the size before it uses the
    // pointer.
    out.uv0Size = m_TexCoord0.size();
    out.uv1 = m_TexCoord1.data();
    out.uv1Size = m_TexCoord1.size();
    out.tangents = m_Tangents.data();
    out.tangentSize = m_Tangents.size();
    out.colors = &m_Colors;
}

} // namespace Tavro
