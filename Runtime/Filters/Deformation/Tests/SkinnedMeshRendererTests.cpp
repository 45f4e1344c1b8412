#include "Runtime/Filters/Deformation/Tests/SkinTestSupport.h"

#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

using Tavro::SkinnedMeshRenderer;
using Tavro::Transform;

namespace
{
const char* const kBindPoseMismatch = "Number of bind poses doesn't match number of bones in skinned mesh.";

ChannelBinding PositionBinding()
{
    ChannelBinding binding;
    binding.Bind(kShaderChannelVertex, kVertexCompVertex);
    return binding;
}

void ExpectNear(const Vector3f& expected, const Vector3f& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}

class SkinnedMeshRendererTest : public SkinFixture
{
};
} // namespace

// The pass skins every visible renderer into its own buffer, blending as
// many bones per vertex as its quality asks.
TEST_F(SkinnedMeshRendererTest, ThePassSkinsVisibleRenderersWithTheirBonesPerVertex)
{
    struct Case
    {
        int quality;
        float rightY; // of the vertices on the elbow, which moved up by 1
        bool renormalises;
    };
    const Case cases[] = {{1, 1.0f, false}, {2, 0.75f, true}, {4, 0.6f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("quality " + std::to_string(c.quality));
        SkinRig rig = MakeRig();
        rig.renderer->SetQuality(c.quality);
        rig.Bone(1)->SetLocalPosition(Vector3f(1, 1, 0));
        rig.renderer->RendererBecameVisible();
        ASSERT_TRUE(rig.renderer->IsInVisibleSkinnedList());
        m_Device->log.clear();
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kSkinNormalPass);
        const std::vector<std::string> pass = {"NextFenceId", "StartSkinJobs(1)", "QueueSkinJob", "FinishSkinJobs",
                                               "MarkFence"};
        EXPECT_EQ(pass, m_Device->log);
        EXPECT_TRUE(rig.renderer->GetMesh()->HasPendingFence());
        EXPECT_EQ(7u, rig.renderer->GetMesh()->GetPendingFence()) << "the pass's fence id";
        MappedVBO* vbo = VBOOf(*rig.renderer);
        ASSERT_NE(nullptr, vbo);
        ExpectNear(Vector3f(0, 0, 0), vbo->Position(0), "vertex 0 stays with the shoulder");
        ExpectNear(Vector3f(2, c.rightY, 0), vbo->Position(1), "vertex 1 follows the elbow");
        ExpectNear(Vector3f(2, 1 + c.rightY, 0), vbo->Position(2), "vertex 2 follows the elbow");
        rig.renderer->RefreshTransformInfoIfDirty();
        EXPECT_EQ(c.renormalises, (rig.renderer->GetTransformInfo().transformKind & kNonUniformScaleTransformType) != 0)
            << "blended normals are renormalised when drawn";
        // The draw uses the skinned buffer as it is.
        const int maps = vbo->maps;
        rig.renderer->Render(0, PositionBinding());
        EXPECT_EQ(maps, vbo->maps);
        ASSERT_EQ(1u, vbo->draws.size());
        EXPECT_EQ(6u, vbo->draws[0]);
        DestroyObjectImmediate(rig.root, false);
    }
}

// Off-screen renderers leave the list and are not skinned; a draw then
// shows the last pose, unless the buffer is gone or lost.
TEST_F(SkinnedMeshRendererTest, OffscreenRenderersAreSkinnedOnlyWhenADrawNeedsIt)
{
    SkinRig rig = MakeRig();
    rig.renderer->SetQuality(1);
    rig.renderer->RendererBecameVisible();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kSkinNormalPass);
    MappedVBO* vbo = VBOOf(*rig.renderer);
    ASSERT_NE(nullptr, vbo);
    rig.renderer->RendererBecameInvisible();
    EXPECT_FALSE(rig.renderer->IsInVisibleSkinnedList());
    EXPECT_EQ(0u, SkinnedMeshRenderer::GetVisibleSkinnedCount());

    rig.Bone(1)->SetLocalPosition(Vector3f(1, 1, 0));
    m_Device->log.clear();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kSkinNormalPass);
    EXPECT_TRUE(m_Device->log.empty()) << "nothing to skin";
    rig.renderer->Render(0, PositionBinding());
    ExpectNear(Vector3f(2, 0, 0), vbo->Position(1), "the last skinned pose");

    vbo->lost = true;
    rig.renderer->Render(0, PositionBinding());
    ExpectNear(Vector3f(2, 1, 0), vbo->Position(1), "a lost buffer is skinned at once");
    EXPECT_EQ(2u, vbo->draws.size());
}

// Bones and bind poses that do not fit are refused with one message per
// visible frame, and nothing is drawn.
TEST_F(SkinnedMeshRendererTest, BonesThatDoNotFitTheBindPosesAreRefused)
{
    struct Case
    {
        const char* name;
        int boneCount;      // entries in the renderer's bone list
        int influenceIndex; // written into vertex 1's first influence
    };
    const Case cases[] = {
        {"one bone short of the bind poses", 1, 0},
        {"largest bone index equal to the bone count", 2, 2},
        {"negative bone index", 2, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SkinRig rig = MakeRig();
        std::vector<BoneInfluence> skin = rig.mesh->GetSkin();
        skin[1].boneIndex[0] = c.influenceIndex;
        ASSERT_TRUE(rig.mesh->SetBoneWeights(skin.data(), skin.size()));
        std::vector<PPtr<Transform>> bones(rig.renderer->GetBones().begin(),
                                           rig.renderer->GetBones().begin() + c.boneCount);
        rig.renderer->SetBones(bones);
        rig.renderer->RendererBecameVisible();
        ConsoleCapture console;
        m_Device->log.clear();
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kSkinNormalPass);
        EXPECT_EQ(1u, console.Count(kBindPoseMismatch));
        EXPECT_EQ(0, m_Device->Count("QueueSkinJob"));
        rig.renderer->Render(0, PositionBinding());
        EXPECT_EQ(2u, console.Count(kBindPoseMismatch));
        MappedVBO* vbo = VBOOf(*rig.renderer);
        EXPECT_TRUE(vbo == nullptr || vbo->draws.empty()) << "nothing drawn";
        DestroyObjectImmediate(rig.root, false);
    }
}

TEST_F(SkinnedMeshRendererTest, AMeshWithoutSkinIsReportedWhenDrawn)
{
    SkinRig rig = MakeRig();
    rig.mesh->SetBoneWeights(nullptr, 0);
    ConsoleCapture console;
    rig.renderer->Render(0, PositionBinding());
    EXPECT_TRUE(console.Contains("SkinnedMeshRenderer requires a mesh with skinning information."));
    EXPECT_EQ(nullptr, rig.renderer->GetVBO());
}

// A buffer that cannot be mapped keeps its old contents; the pass goes on.
TEST_F(SkinnedMeshRendererTest, AFailedMappingKeepsTheOldVertices)
{
    SkinRig rig = MakeRig();
    rig.renderer->SetQuality(1);
    rig.renderer->RendererBecameVisible();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kSkinNormalPass);
    MappedVBO* vbo = VBOOf(*rig.renderer);
    ASSERT_NE(nullptr, vbo);
    vbo->failMapping = true;
    rig.Bone(1)->SetLocalPosition(Vector3f(1, 1, 0));
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kSkinNormalPass);
    ExpectNear(Vector3f(2, 0, 0), vbo->Position(1), "old contents");
    vbo->failMapping = false;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kSkinNormalPass);
    ExpectNear(Vector3f(2, 1, 0), vbo->Position(1), "skinned again");
}

// Bounds: computed once from the bones into the root's space, or every
// frame from the per-bone boxes when the renderer updates off-screen.
TEST_F(SkinnedMeshRendererTest, BoundsFollowTheBonesWhenUpdatingOffscreen)
{
    SkinRig rig = MakeRig();
    const AABB rest = rig.renderer->GetLocalAABB();
    EXPECT_FALSE(rig.renderer->IsAABBDirty());
    ExpectNear(Vector3f(1, 0.5f, 0), rest.GetCenter(), "rest centre");
    ExpectNear(Vector3f(1, 0.5f, 0), rest.GetExtent(), "rest extents");

    rig.Bone(1)->SetLocalPosition(Vector3f(1, 3, 0));
    rig.renderer->SetTransformDirty();
    ExpectNear(rest.GetCenter(), rig.renderer->GetLocalAABB().GetCenter(), "fixed bounds stay");

    rig.renderer->SetUpdateWhenOffscreen(true);
    const AABB moved = rig.renderer->GetLocalAABB();
    // The elbow's vertices (x 2, y 0..1) moved up by 3.
    ExpectNear(Vector3f(0, 0, 0), moved.GetMin(), "moved min");
    ExpectNear(Vector3f(2, 4, 0), moved.GetMax(), "moved max");
    ExpectNear(Vector3f(2, 4, 0), rig.renderer->GetWorldAABB().GetMax(), "world box");

    // Bounds set by a script stop the computation from the bones.
    rig.renderer->SetUpdateWhenOffscreen(false);
    rig.renderer->SetLocalAABB(AABB(Vector3f(5, 5, 5), Vector3f(1, 1, 1)));
    EXPECT_FALSE(rig.renderer->IsAABBDirty());
    ExpectNear(Vector3f(5, 5, 5), rig.renderer->GetLocalAABB().GetCenter(), "script bounds");
}

// The world matrix never carries scale: the skinned vertices already do.
TEST_F(SkinnedMeshRendererTest, TheDrawingMatrixHasNoScale)
{
    SkinRig rig = MakeRig();
    rig.renderer->SetQuality(1);
    Transform* root = rig.root->QueryComponent<Transform>();
    root->SetLocalScale(Vector3f(2, 2, 2));
    root->SetLocalPosition(Vector3f(0, 0, 5));
    rig.renderer->SetTransformDirty();
    rig.renderer->RefreshTransformInfoIfDirty();
    const Matrix4x4f& world = rig.renderer->GetTransformInfo().worldMatrix;
    EXPECT_FLOAT_EQ(1.0f, world.Get(0, 0));
    EXPECT_FLOAT_EQ(5.0f, world.Get(2, 3));
    rig.renderer->RendererBecameVisible();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kSkinNormalPass);
    ExpectNear(Vector3f(4, 0, 0), VBOOf(*rig.renderer)->Position(1), "the scale is in the vertices");
}

// A baked pose is the skinned mesh relative to the renderer's own transform
// (not the root bone), with the other channels, submeshes and indices.
TEST_F(SkinnedMeshRendererTest, BakeMeshWritesThePoseRelativeToTheRenderer)
{
    SkinRig rig = MakeRig(true, true);
    rig.renderer->SetQuality(4);
    rig.renderer->SetRootBone(PPtr<Transform>(rig.Bone(1)));
    rig.Bone(1)->SetLocalPosition(Vector3f(1, 1, 0));
    Mesh* baked = Object::Produce<Mesh>();
    baked->Reset();
    baked->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
    rig.renderer->BakeMesh(*baked);
    EXPECT_EQ(rig.renderer->GetRootBone(), PPtr<Transform>(rig.Bone(1))) << "root restored";
    ASSERT_EQ(4u, baked->GetVertexCount());
    EXPECT_TRUE(baked->GetSkin().empty());
    std::vector<Vector3f> positions(4);
    baked->GetVertices(positions.data());
    ExpectNear(Vector3f(2, 0.6f, 0), positions[1], "baked vertex 1");
    ExpectNear(Vector3f(0, 1, 0), positions[3], "baked vertex 3");
    std::vector<Vector4f> tangents(4);
    baked->GetTangents(tangents.data());
    EXPECT_EQ(-1.0f, tangents[2].w);
    std::vector<UInt32> triangles;
    baked->GetTriangles(triangles);
    EXPECT_EQ((std::vector<UInt32>{0, 1, 2, 0, 2, 3}), triangles);
    ExpectNear(Vector3f(2, 2, 0), baked->GetLocalAABB().GetMax(), "baked bounds");
}

// The deformed channels stay 32-bit floats when the mesh asks for half
// floats, since the kernels write floats; the rest is compressed. Only the
// layout in memory differs: the stored setting is kept.
TEST_F(SkinnedMeshRendererTest, ASkinnedMeshKeepsFloatStreamZeroUnderHalfCompression)
{
    DeviceCaps.hasVertexHalfFloat = true;
    Mesh* skinned = NewSkinnedQuad(true, true);
    Mesh* plain = NewSkinnedQuad(true, true);
    plain->SetBoneWeights(nullptr, 0);
    for (UInt8 compression : {UInt8(1), UInt8(2)})
    {
        SCOPED_TRACE(int(compression));
        skinned->SetStreamCompression(compression);
        plain->SetStreamCompression(compression);
        const VertexFormatLayout& formats = skinned->GetChannelFormatLayout();
        EXPECT_EQ(kVertexFormatFloat32, formats.channels[kVertexChannelPosition].format);
        EXPECT_EQ(kVertexFormatFloat32, formats.channels[kVertexChannelNormal].format);
        EXPECT_EQ(3, formats.channels[kVertexChannelNormal].dimension);
        EXPECT_EQ(kVertexFormatFloat32, formats.channels[kVertexChannelTangent].format);
        EXPECT_EQ(kVertexFormatFloat16, formats.channels[kVertexChannelUV0].format);
        EXPECT_NE(kVertexFormatFloat32, plain->GetChannelFormatLayout().channels[kVertexChannelNormal].format)
            << "a mesh without skin is compressed as asked";
        EXPECT_EQ(compression, skinned->GetStreamCompression());
    }
}

// The serialized form: the renderer's fields, then quality, the flag,
// alignment, mesh, bones, root, bounds and the dirty flag.
TEST_F(SkinnedMeshRendererTest, SerializedFieldsComeBackUnchanged)
{
    SkinRig rig = MakeRig();
    rig.renderer->SetQuality(2);
    rig.renderer->SetUpdateWhenOffscreen(true);
    rig.renderer->SetRootBone(PPtr<Transform>(rig.Bone(0)));
    rig.renderer->SetLocalAABB(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
    std::vector<UInt8> bytes;
    ASSERT_TRUE(WriteObjectToVector(*rig.renderer, bytes));
    SkinnedMeshRenderer* copy = Object::Produce<SkinnedMeshRenderer>();
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
    EXPECT_EQ(2, copy->GetQuality());
    EXPECT_TRUE(copy->GetUpdateWhenOffscreen());
    EXPECT_EQ(rig.renderer->GetMeshReference(), copy->GetMeshReference());
    EXPECT_EQ(rig.renderer->GetBones(), copy->GetBones());
    EXPECT_EQ(rig.renderer->GetRootBone(), copy->GetRootBone());
    EXPECT_EQ(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)), copy->GetStoredAABB());
    EXPECT_FALSE(copy->IsAABBDirty());
    std::vector<UInt8> again;
    ASSERT_TRUE(WriteObjectToVector(*copy, again));
    EXPECT_EQ(bytes, again);
    Object::DestroyAndFree(copy);
    EXPECT_TRUE(IsAllowedFieldRename("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh")) << "older data's name";
}
