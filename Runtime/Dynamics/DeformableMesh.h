#pragma once

// The cloth behaviour both cloth kinds share: a mesh simulated as a kit
// cloth. It keeps the parameters common to both (stiffness, damping,
// thickness, gravity, self-collision, a constant and a random
// acceleration), hands them to the kit cloth, pauses and resumes it, and owns
// the buffers the kit writes every simulated state into: welded simulated
// vertices with room reserved for tearing, and the render buffers the cloth
// renderer draws (shared with the simulated ones, or one entry per mesh
// vertex when texture coordinates or colours differ between vertices that
// share a position).

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Filters/Deformation/ClothRenderSource.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"

class Mesh;
namespace PhysicsKit
{
class Cloth;
class ClothMesh;
class Scene;
struct ClothDesc;
struct ClothMeshData;
}

namespace Tavro
{

class Cloth : public Behaviour, public ClothRenderSource
{
    REGISTER_DERIVED_CLASS(Cloth, Behaviour)
    DECLARE_OBJECT_SERIALIZE(Cloth)
public:
    Cloth(MemLabelId label, ObjectCreationMode mode);
    ~Cloth() override;

    void Reset() override;
    void OnAwake(int mode) override;
    void Deactivate(DeactivateOperation operation) override;
    void FixedUpdate() override;
    void SetEnabled(bool enabled) override;

    float GetBendingStiffness() const { return m_BendingStiffness; }
    void SetBendingStiffness(float value);
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    void SetStretchingStiffness(float value);
    float GetDamping() const { return m_Damping; }
    void SetDamping(float value);
    float GetThickness() const { return m_Thickness; }
    void SetThickness(float value);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool value);
    bool GetSelfCollision() const { return m_SelfCollision; }
    void SetSelfCollision(bool value);
    const Vector3f& GetExternalAcceleration() const { return m_ExternalAcceleration; }
    void SetExternalAcceleration(const Vector3f& value);
    const Vector3f& GetRandomAcceleration() const { return m_RandomAcceleration; }
    void SetRandomAcceleration(const Vector3f& value);

    // Counted pause and resume: the renderers' visibility.
    void SetSuspended(bool suspend) override;
    int GetSuspendCount() const { return m_SuspendCount; }
    bool IsPaused() const { return m_IsPaused; }
    bool NeedsWakeUp() const { return m_NeedsWakeUp; }
    virtual void PauseSimulation();
    virtual void ResumeSimulation();
    // Builds the kit cloth (the concrete cloths).
    virtual void Create() = 0;
    // Releases the kit cloth; the buffers keep their memory.
    virtual void Cleanup();

    PhysicsKit::Cloth* GetKitCloth() const { return m_Cloth; }
    PhysicsKit::Scene* GetClothScene() const { return m_ClothScene; }
    PPtr<Mesh> GetMesh() const { return m_Mesh; }

    // Buffers.
    bool SetupMeshData(bool transformToWorld, bool skipAttributeCheck, int tearMemoryFactor);
    PhysicsKit::ClothMesh* CookClothMesh(bool tearable);
    void FillMeshData(PhysicsKit::ClothMeshData& data);
    void SetupClothDesc(PhysicsKit::ClothDesc& desc, bool tearable);
    // The descriptor's starting values, before SetupClothDesc.
    static void InitClothDesc(PhysicsKit::ClothDesc& desc);
    void UpdateRenderBuffers() override;

    UInt32 GetNumVertices() const { return m_NumVertices; }
    SInt32 GetNumVerticesFromKit() const { return m_NumVerticesFromKit; }
    SInt32 GetNumRenderVertices() const { return m_NumRenderVertices; }
    UInt32 GetNumIndices() const { return m_NumIndices; }
    UInt32 GetNumIndicesFromKit() const { return m_NumIndicesFromKit; }
    UInt32 GetNumRenderIndices() const { return m_NumRenderIndices; }
    UInt32 GetNumParentIndices() const { return m_NumParentIndices; }
    const dynamic_array<Vector3f>& GetVertices() const { return m_Vertices; }
    const dynamic_array<Vector3f>& GetNormals() const { return m_Normals; }
    const dynamic_array<UInt16>& GetIndices() const { return m_Indices; }
    const dynamic_array<UInt16>& GetParentIndices() const { return m_ParentIndices; }
    const dynamic_array<UInt16>& GetVertexRemap() const { return m_VertexRemap; }
    const dynamic_array<Vector3f>& GetRenderVertices() const { return m_RenderVertices; }
    const dynamic_array<UInt16>& GetRenderIndices() const { return m_RenderIndices; }
    const dynamic_array<Vector3f>& GetRenderVertexSource() const { return *m_RenderVertexSource; }
    const dynamic_array<Vector3f>& GetRenderNormalSource() const { return *m_RenderNormalSource; }
    const dynamic_array<UInt16>& GetRenderIndexSource() const { return *m_RenderIndexSource; }
    const dynamic_array<Vector2f>& GetTexCoord0() const { return m_TexCoord0; }
    const dynamic_array<Vector2f>& GetTexCoord1() const { return m_TexCoord1; }
    const dynamic_array<Vector4f>& GetTangents() const { return m_Tangents; }
    const dynamic_array<ColorRGBA32>& GetColors() const { return m_Colors; }
    // Counts as the kit writes them after a step (tests stand in for it).
    void SetCountsFromKit(SInt32 vertices, UInt32 indices, UInt32 parents);
    dynamic_array<Vector3f>& GetVerticesForWriting() { return m_Vertices; }
    dynamic_array<UInt16>& GetIndicesForWriting() { return m_Indices; }
    dynamic_array<UInt16>& GetParentIndicesForWriting() { return m_ParentIndices; }

    // The cloth renderer's view.
    bool HasVertices() const override { return m_NumVertices != 0 || m_NumVerticesFromKit != 0; }
    bool HasNewData() const override { return m_NumVerticesFromKit != 0; }
    void ClearNewData() override { m_NumVerticesFromKit = 0; }
    void GetRenderBuffers(ClothRenderBuffers& out) override;

    // The acceleration of a step: the constant one plus the random one, from
    // three draws of the cloths' generator.
    Vector3f DrawAcceleration();

    // The kit's flag bits the cloth sets and clears.
    enum
    {
        kFlagPressure = 0x1,
        kFlagStatic = 0x2,
        kFlagDisableCollision = 0x4,
        kFlagSelfCollision = 0x8,
        kFlagGravity = 0x20,
        kFlagBending = 0x40,
        kFlagDamping = 0x100,
        kFlagTwoWayCollision = 0x200,
        kFlagTearable = 0x1000,
    };
    // Sets or clears one bit of the kit cloth's flags word.
    void SetKitFlag(UInt32 flag, bool value);

    static const float kWakeCounter;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;
    // Clamps a parameter: logs the message and answers the stored value.
    static float CheckRange(float value, float low, bool lowInclusive, float high, bool checkHigh);

    PPtr<Mesh> m_Mesh;
    float m_BendingStiffness;
    float m_StretchingStiffness;
    float m_Damping;
    float m_Thickness;
    bool m_UseGravity;
    bool m_SelfCollision;
    Vector3f m_ExternalAcceleration;
    Vector3f m_RandomAcceleration;
    PhysicsKit::Cloth* m_Cloth;
    PhysicsKit::Scene* m_ClothScene;
    SInt32 m_SuspendCount;
    bool m_IsPaused;
    bool m_NeedsWakeUp;

    UInt32 m_NumVertices;
    SInt32 m_NumVerticesFromKit;
    SInt32 m_NumRenderVertices;
    UInt32 m_NumIndices;
    UInt32 m_NumIndicesFromKit;
    UInt32 m_NumRenderIndices;
    dynamic_array<Vector3f> m_Vertices;
    dynamic_array<Vector3f> m_RenderVertices;
    dynamic_array<Vector3f>* m_RenderVertexSource;
    dynamic_array<Vector3f> m_Normals;
    dynamic_array<Vector3f> m_RenderNormals;
    dynamic_array<Vector3f>* m_RenderNormalSource;
    dynamic_array<UInt16> m_Indices;
    dynamic_array<UInt16> m_RenderIndices;
    dynamic_array<UInt16>* m_RenderIndexSource;
    dynamic_array<Vector4f> m_Tangents;
    dynamic_array<Vector2f> m_TexCoord0;
    dynamic_array<Vector2f> m_TexCoord1;
    dynamic_array<ColorRGBA32> m_Colors;
    UInt32 m_NumParentIndices;
    dynamic_array<UInt16> m_ParentIndices;
    dynamic_array<UInt16> m_VertexRemap;
    BehaviourListNode m_UpdateNode;

private:
    void ClampCountsFromKit();
    void FollowTornIndices(UInt32 firstNewVertex, UInt32 renderBase);
};

// The cloth component of the game object as the cloth renderer reads it.
ClothRenderSource* ClothRenderSourceOf(GameObject& gameObject);

} // namespace Tavro
