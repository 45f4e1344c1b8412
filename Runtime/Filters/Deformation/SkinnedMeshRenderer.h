#pragma once

// A renderer whose mesh follows a skeleton of bone transforms. Once a frame,
// before the cameras render, one pass skins every visible, enabled and
// active skinned renderer into its own vertex buffer through the device's
// skin jobs; the render loops then draw that buffer like any mesh. A second
// pass skins the renderers that drive a skinned cloth into a CPU buffer.
// The bounds are either fixed, in the root bone's space, or recomputed from
// per-bone boxes every frame when the renderer updates while off-screen.

#include <vector>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Math/MeshSkinning.h"

struct ChannelBinding;

namespace Tavro
{
class Transform;

// What the skinned cloth component needs from the renderer it drives: the
// skinned vertices of the cloth pass, and suspension while off-screen.
class SkinnedClothTarget
{
public:
    virtual ~SkinnedClothTarget() {}
    // Strided views into the renderer's CPU skin buffer; normals and
    // tangents are null when the mesh has none.
    virtual void SetSkinnedTargets(const void* positions, const void* normals, const void* tangents, int stride) = 0;
    virtual int GetSuspendCount() const = 0;
    virtual void SetSuspended(bool suspended) = 0;
};

class SkinnedMeshRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(SkinnedMeshRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE(SkinnedMeshRenderer)
public:
    // The two skinning passes: the player loop runs the normal one every
    // rendered frame, the physics step the cloth one.
    enum SkinPass
    {
        kSkinClothPass = 0,
        kSkinNormalPass = 1,
    };

    SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;

    static void InitializeClass();
    void OnAwake(int mode) override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;

    // BaseRenderer.
    void UpdateTransformInfo() override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void Render(int subsetIndex, const ChannelBinding& channels) override;
    // The pre-render update: renderers that follow a root bone or update
    // off-screen stay queued and refresh their placement every frame.
    void UpdateSceneRegistration() override;

    // Skins every visible skinned renderer of the pass, one skin job each,
    // and waits for all of them.
    static void UpdateAllSkinnedMeshes(int pass);
    // Copies the cloth pass's CPU buffers into the renderers' buffers.
    static void UploadSkinnedClothVertices();
    // The renderers in skinning order (for tests and statistics).
    static size_t GetVisibleSkinnedCount();

    // Scripting.
    int GetQuality() const { return m_Quality; }
    // The bones per vertex also decide whether normals are renormalised
    // when drawn, which the placement carries.
    void SetQuality(int quality)
    {
        m_Quality = quality;
        SetTransformDirty();
    }
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool value);
    Mesh* GetMesh() const { return m_CachedMesh; }
    PPtr<Mesh> GetMeshReference() const { return m_Mesh; }
    void SetMesh(PPtr<Mesh> mesh);
    PPtr<Transform> GetRootBone() const { return m_RootBone; }
    void SetRootBone(PPtr<Transform> root) { m_RootBone = root; }
    const std::vector<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetBones(const std::vector<PPtr<Transform>>& bones) { m_Bones = bones; }
    // The bounds in the root's space; setting them stops their computation
    // from the bones.
    AABB GetLocalAABB();
    void SetLocalAABB(const AABB& box);
    const AABB& GetStoredAABB() const { return m_AABB; }
    bool IsAABBDirty() const { return m_DirtyAABB; }
    // Writes the current pose into target (vertices relative to this
    // renderer's own transform, without its scale).
    void BakeMesh(Mesh& target);

    // The transform whose position and rotation place the skinned vertices.
    Transform* GetActualRootBone() const;
    // Bones per vertex after the quality level is applied: 1, 2 or 4.
    int GetBonesPerVertex() const;

    void SetSkinnedCloth(SkinnedClothTarget* cloth) { m_SkinnedCloth = cloth; }
    SkinnedClothTarget* GetSkinnedCloth() const { return m_SkinnedCloth; }
    VBO* GetVBO() const { return m_VBO; }
    const std::vector<UInt8>& GetCPUSkinBuffer() const { return m_CPUSkinBuffer; }
    bool IsInVisibleSkinnedList() const { return m_VisibleNode.IsInList(); }

    // Message handlers.
    void OnMeshChanged() { m_LayoutDirty = true; }
    void OnMeshDeleted();
    void UpdateCachedMesh();

    enum SkinFlags
    {
        kSkinToCPU = 1,
        kSkinTranslationBase = 2,
        kSkinNoVBO = 4,
    };
    // Fills one record for this renderer; false when it is not skinned.
    bool PrepareSkin(SkinMeshInfo& info, UInt32 channelMask, int flags);

private:
    void UpdateVisibleSkinnedMeshQueue(bool active);
    bool SkinImmediately(UInt32 channelMask);
    void SubmitSkinJob(SkinMeshInfo& info, UInt32 fence, bool useVBO);
    bool CalculateSkinMatrices(const Matrix4x4f& base, Matrix4x4f* out, int count);
    bool GetBoneWorldMatrices(Matrix4x4f* out, int count) const;
    void GetBoneMatricesRelative(const Matrix4x4f& base, Matrix4x4f* out, int count) const;
    bool CalculateBoneBasedBounds(const Matrix4x4f* boneMatrices, int count, MinMaxAABB& out);
    bool CalculateRootLocalBounds(AABB& out);
    void FreeVBO();

    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh = nullptr;
    std::vector<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    AABB m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    int m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    bool m_DirtyAABB = true;
    bool m_Visible = false;
    VBO* m_VBO = nullptr;
    std::vector<UInt8> m_CPUSkinBuffer;
    UInt32 m_ChannelMask = 0;
    bool m_LayoutDirty = true;
    bool m_NeedsSkin = false;
    SkinnedClothTarget* m_SkinnedCloth = nullptr;
    Mesh::UserList::Element m_MeshNode;
    LinkedListElement<SkinnedMeshRenderer> m_VisibleNode;
};

} // namespace Tavro
