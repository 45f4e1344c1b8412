// Cloth components: the buffers built from a mesh (layouts, tear reserve,
// world space), the parameter checks, what rebuilds the kit cloth and what
// is passed on, suspension, the per-step acceleration, counts the kit
// wrote, attachments, the skinned cloth's coefficients and fading, and the
// serialized forms.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Platform/PhysicsKit/ClothKit.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Dynamics/Tests/PhysicsWorldTest.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/RandomGenerator.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

using Tavro::GameObject;
using Tavro::InteractiveCloth;
using Tavro::SkinnedCloth;

namespace
{
// Fixture for the cloth tests. Meshes belong to no game object, so Sheet records their instance
// IDs in a list of its own and TearDown destroys them separately.
class ClothTest : public PhysicsWorldTest
{
protected:
    void RegisterTestClasses() override
    {
        Object::RegisterClassCallbacks(kMeshClassID, Mesh::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kSkinnedMeshRendererClassID, Tavro::SkinnedMeshRenderer::RegisterClass,
                                       Tavro::SkinnedMeshRenderer::InitializeClass, nullptr, nullptr);
    }

    void TearDown() override
    {
        // Objects are looked up by ID because a test may have destroyed some itself; those are no
        // longer found and are skipped. The game objects go before the meshes, so no cloth is left
        // pointing at a destroyed mesh, and clearing the list leaves the base TearDown nothing to
        // destroy twice.
        for (InstanceID id : made)
            if (Object* object = LookUpObjectInIDMap(id))
                DestroyObjectImmediate(object, true);
        made.clear();
        for (InstanceID id : meshes)
            if (Object* object = LookUpObjectInIDMap(id))
                DestroyObjectImmediate(object, true);
        PhysicsWorldTest::TearDown();
    }

    // An n x n sheet of size 1 in the xz plane, normals up, texture
    // coordinates over it; extra repeats vertex 0's position with the given
    // texture coordinate as mesh vertex extraAt (by default the last one),
    // used by the last triangle.
    Mesh* Sheet(int n, bool normals = true, const Vector2f* extra = nullptr, int extraAt = -1)
    {
        Mesh* mesh = Object::Produce<Mesh>();
        mesh->Reset();
        mesh->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
        std::vector<Vector3f> positions;
        std::vector<Vector2f> uvs;
        for (int i = 0; i < n; i++)
            for (int j = 0; j < n; j++)
            {
                // Vertex i * n + j lies at x = i / (n - 1), z = j / (n - 1). With n = 3, vertex 2
                // is at (0, 0, 1) and vertex 4 in the middle at (0.5, 0, 0.5). n must be at least
                // 2, or the division is by zero.
                positions.push_back(Vector3f(float(i) / float(n - 1), 0, float(j) / float(n - 1)));
                uvs.push_back(Vector2f(float(i) / float(n - 1), float(j) / float(n - 1)));
            }
        std::vector<UInt32> triangles;
        for (int i = 0; i + 1 < n; i++)
            for (int j = 0; j + 1 < n; j++)
            {
                const UInt32 a = UInt32(i * n + j), b = UInt32((i + 1) * n + j), c = UInt32((i + 1) * n + j + 1),
                             d = UInt32(i * n + j + 1);
                // Both triangles of the quad wind the same way, with the cross product of their
                // edges along +y like the normals set below. A sheet has 6 * (n - 1) * (n - 1)
                // indices: 6 for n = 2, 24 for n = 3.
                const UInt32 quad[6] = {a, d, c, a, c, b};
                triangles.insert(triangles.end(), quad, quad + 6);
            }
        if (extra != nullptr)
        {
            const UInt32 at = extraAt < 0 ? UInt32(positions.size()) : UInt32(extraAt);
            const Vector3f repeated = positions[0];
            positions.insert(positions.begin() + at, repeated);
            uvs.insert(uvs.begin() + at, *extra);
            // Inserting a vertex moves those from that place on up by one, so their indices must
            // follow. With n = 3 and at = 1, old vertex 2 becomes 3; when the vertex is appended,
            // no index changes.
            for (UInt32& index : triangles)
                if (index >= at)
                    index++;
            // Done after the shift, so the new index is not moved itself. It replaces the first
            // corner of the last triangle: for n = 3 that is entry 21 of 24, which named the
            // middle vertex before.
            triangles[triangles.size() - 3] = at;
        }
        mesh->SetVertices(positions.data(), positions.size());
        if (normals)
        {
            // Equal normals everywhere mean the repeated vertex can differ from vertex 0 only in
            // its texture coordinate.
            std::vector<Vector3f> up(positions.size(), Vector3f(0, 1, 0));
            mesh->SetNormals(up.data(), up.size());
        }
        mesh->SetUv(0, uvs.data(), uvs.size());
        mesh->SetIndices(triangles.data(), UInt32(triangles.size()), 0, kTopologyTriangles, 0);
        meshes.push_back(mesh->GetInstanceID());
        return mesh;
    }

    InteractiveCloth* MakeCloth(Mesh* mesh, const Vector3f& position, float tearFactor = 0.0f)
    {
        GameObject* go = Make("cloth", position);
        InteractiveCloth* cloth = Add<InteractiveCloth>(*go);
        // Set before the mesh, so that the kit cloth made by SetMesh has its tearing room from the
        // start and is not built twice.
        cloth->SetTearFactor(tearFactor);
        cloth->SetMesh(PPtr<Mesh>(mesh));
        return cloth;
    }

    // Writes the object, reads the bytes into the second one and writes that again; a field lost
    // or changed on the way shows as a byte difference. The bytes are returned for checks at fixed
    // offsets. Since the function returns a value, only EXPECT checks can be used here, not
    // ASSERT.
    static std::vector<UInt8> RoundTrip(Object& object, Object& loaded)
    {
        std::vector<UInt8> bytes = WriteObjectBytes(object);
        EXPECT_TRUE(ReadObjectBytes(loaded, bytes));
        EXPECT_EQ(bytes, WriteObjectBytes(loaded));
        return bytes;
    }

    std::vector<InstanceID> meshes;
};

TEST_F(ClothTest, BuffersReserveZeroedRoomForTearingInWorldSpace)
{
    struct Case
    {
        float tearFactor;
        // A 2 x 2 sheet has 4 vertices and 2 triangles, so 6 indices. A tear factor above 0
        // doubles both buffers to 8 and 12 and adds one parent index per vertex slot; with 0 there
        // are no parent indices.
        size_t vertices, indices, parents;
    } cases[] = {{0.0f, 4, 6, 0}, {0.5f, 8, 12, 8}};
    Mesh* mesh = Sheet(2);
    for (const Case& c : cases)
    {
        InteractiveCloth* cloth = MakeCloth(mesh, Vector3f(0, 5, 0), c.tearFactor);
        ASSERT_NE(nullptr, cloth->GetKitCloth());
        // The count in use stays 4 in both cases; only the buffer sizes below include the reserve.
        EXPECT_EQ(4u, cloth->GetNumVertices());
        EXPECT_EQ(4, cloth->GetNumVerticesFromKit());
        EXPECT_EQ(c.vertices, cloth->GetVertices().size());
        EXPECT_EQ(c.vertices, cloth->GetNormals().size());
        EXPECT_EQ(c.indices, cloth->GetIndices().size());
        EXPECT_EQ(c.parents, cloth->GetParentIndices().size());
        EXPECT_TRUE(cloth->GetVertexRemap().empty());
        // The sheet itself lies at y = 0 and the game object at y = 5, so 5 here shows that the
        // positions are in world space.
        for (size_t i = 0; i < 4; i++)
            EXPECT_NEAR(5.0f, cloth->GetVertices()[i].y, 1e-6f);
        // For the case without tearing this loop does not run, so the empty parent index list is
        // not read.
        for (size_t i = 4; i < c.vertices; i++)
        {
            EXPECT_TRUE(cloth->GetVertices()[i] == Vector3f::zero) << i;
            EXPECT_TRUE(cloth->GetNormals()[i] == Vector3f::zero) << i;
            EXPECT_EQ(0, cloth->GetParentIndices()[i]) << i;
        }
        for (size_t i = 6; i < c.indices; i++)
            EXPECT_EQ(0, cloth->GetIndices()[i]) << i;
    }
}

TEST_F(ClothTest, DuplicatedVerticesWithOtherAttributesGetTheSeparateLayout)
{
    // Vertex 0 has texture coordinate (0, 0). A repeat with the same one merges into it
    // completely, while one with (0.5, 0.5) shares only the position and must stay a vertex of its
    // own for drawing.
    const Vector2f same(0, 0), other(0.5f, 0.5f);
    struct Case
    {
        const Vector2f* uv;
        bool separate;
    } cases[] = {{&same, false}, {&other, true}};
    for (const Case& c : cases)
    {
        Mesh* mesh = Sheet(3, true, c.uv);
        InteractiveCloth* cloth = MakeCloth(mesh, Vector3f::zero);
        ASSERT_NE(nullptr, cloth->GetKitCloth());
        // The repeated vertex is simulated once in either case: 10 mesh vertices give 9 particles,
        // and only the number of render vertices differs.
        EXPECT_EQ(9u, cloth->GetNumVertices());
        EXPECT_EQ(c.separate, !cloth->GetVertexRemap().empty());
        EXPECT_EQ(c.separate ? 10 : 9, cloth->GetNumRenderVertices());
        // Only the separate layout draws from render vertices of its own; the shared one draws
        // from another buffer, so the two addresses differ.
        EXPECT_EQ(c.separate, &cloth->GetRenderVertexSource() == &cloth->GetRenderVertices());
        EXPECT_EQ(24u, cloth->GetNumRenderIndices());
        if (c.separate)
        {
            // The mesh's own triangles, naming the repeated vertex.
            EXPECT_EQ(9, cloth->GetRenderIndices()[21]);
            // The render vertices follow the simulated ones after a step.
            cloth->UpdateRenderBuffers();
            EXPECT_TRUE(cloth->GetRenderVertices()[9] == cloth->GetVertices()[0]);
        }
    }
}

TEST_F(ClothTest, AMeshWithoutNormalsWarnsAndStillMakesACloth)
{
    Mesh* mesh = Sheet(3, false);
    ConsoleCapture console;
    InteractiveCloth* cloth = MakeCloth(mesh, Vector3f::zero);
    EXPECT_TRUE(console.Contains("Cloth simulation requires normals!"));
    EXPECT_NE(nullptr, cloth->GetKitCloth());
    // The missing normals are filled with zeros instead of leaving the list short, so the cloth
    // can still be built.
    for (const Vector3f& n : cloth->GetNormals())
        EXPECT_TRUE(n == Vector3f::zero);
}

TEST_F(ClothTest, SettersClampOutOfRangeValuesWithTheirMessages)
{
    InteractiveCloth* cloth = MakeCloth(Sheet(3), Vector3f::zero);
    struct Case
    {
        const char* name;
        void (*set)(InteractiveCloth&, float);
        float (*get)(const InteractiveCloth&);
        // The value given and the value expected afterwards. Thickness and stretching must be
        // greater than 0, yet a refused value is still stored as 0. NaN ends at the lower bound
        // with the lower bound's message, which also keeps the exact comparison below usable,
        // since NaN equals nothing.
        float value, stored;
        const char* message;
    } cases[] = {
        {"thickness 0", [](InteractiveCloth& c, float v) { c.SetThickness(v); },
         [](const InteractiveCloth& c) { return c.GetThickness(); }, 0.0f, 0.0f, "value must be greater than 0"},
        {"damping 1.5", [](InteractiveCloth& c, float v) { c.SetDamping(v); },
         [](const InteractiveCloth& c) { return c.GetDamping(); }, 1.5f, 1.0f,
         "value must be smaller than or equal to 1"},
        {"bending -1", [](InteractiveCloth& c, float v) { c.SetBendingStiffness(v); },
         [](const InteractiveCloth& c) { return c.GetBendingStiffness(); }, -1.0f, 0.0f,
         "value must be greater than or equal to 0"},
        {"stretching 0", [](InteractiveCloth& c, float v) { c.SetStretchingStiffness(v); },
         [](const InteractiveCloth& c) { return c.GetStretchingStiffness(); }, 0.0f, 0.0f,
         "value must be greater than 0"},
        {"friction 2", [](InteractiveCloth& c, float v) { c.SetFriction(v); },
         [](const InteractiveCloth& c) { return c.GetFriction(); }, 2.0f, 1.0f,
         "value must be smaller than or equal to 1"},
        {"pressure -1", [](InteractiveCloth& c, float v) { c.SetPressure(v); },
         [](const InteractiveCloth& c) { return c.GetPressure(); }, -1.0f, 0.0f,
         "value must be greater than or equal to 0"},
        {"attachment response 3", [](InteractiveCloth& c, float v) { c.SetAttachmentResponse(v); },
         [](const InteractiveCloth& c) { return c.GetAttachmentResponse(); }, 3.0f, 1.0f,
         "value must be smaller than or equal to 1"},
        {"friction NaN", [](InteractiveCloth& c, float v) { c.SetFriction(v); },
         [](const InteractiveCloth& c) { return c.GetFriction(); }, std::nanf(""), 0.0f,
         "value must be greater than or equal to 0"},
        {"thickness NaN", [](InteractiveCloth& c, float v) { c.SetThickness(v); },
         [](const InteractiveCloth& c) { return c.GetThickness(); }, std::nanf(""), 0.0f,
         "value must be greater than 0"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case, so that a message printed by an earlier case cannot
        // satisfy a later one.
        ConsoleCapture console;
        c.set(*cloth, c.value);
        EXPECT_EQ(c.stored, c.get(*cloth)) << c.name;
        EXPECT_TRUE(console.Contains(c.message)) << c.name << ": " << console.Text();
    }
    // Bending 0 clears the kit's bending flag.
    cloth->SetBendingStiffness(0.5f);
    // Checked as set first, so that the check after the next call shows a real change and not a
    // flag that was never there.
    EXPECT_NE(0u, cloth->GetKitCloth()->GetFlags() & Tavro::Cloth::kFlagBending);
    cloth->SetBendingStiffness(0.0f);
    EXPECT_EQ(0u, cloth->GetKitCloth()->GetFlags() & Tavro::Cloth::kFlagBending);
}

TEST_F(ClothTest, TearabilityAndDensityRebuildTheKitClothOtherValuesArePassedOn)
{
    InteractiveCloth* cloth = MakeCloth(Sheet(3), Vector3f::zero);
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    EXPECT_EQ(9u, cloth->GetVertices().size());
    cloth->SetTearFactor(0.5f);
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    // Becoming tearable needs the reserve, so the buffers grow from 9 to 18 and the kit cloth is
    // made anew.
    EXPECT_EQ(18u, cloth->GetVertices().size());
    EXPECT_NE(0u, cloth->GetKitCloth()->GetFlags() & Tavro::Cloth::kFlagTearable);
    // The kit's factor is the component's plus 1: 0.5 arrives as 1.5, and 0.7 below as 1.7.
    EXPECT_NEAR(1.5f, cloth->GetKitCloth()->GetTearFactor(), 1e-6f);
    // Kept to tell a rebuild from a value passed on: going from 0.5 to 0.7 leaves the cloth
    // tearable, so the same kit cloth must still be there.
    const PhysicsKit::Cloth* kit = cloth->GetKitCloth();
    cloth->SetTearFactor(0.7f);
    EXPECT_EQ(kit, cloth->GetKitCloth());
    EXPECT_NEAR(1.7f, cloth->GetKitCloth()->GetTearFactor(), 1e-6f);
    cloth->SetTearFactor(0.0f);
    EXPECT_EQ(9u, cloth->GetVertices().size());
    EXPECT_EQ(0u, cloth->GetKitCloth()->GetFlags() & Tavro::Cloth::kFlagTearable);
    // The same density passes; another rebuilds; 0 is refused by the kit.
    kit = cloth->GetKitCloth();
    cloth->SetDensity(1.0f);
    EXPECT_EQ(kit, cloth->GetKitCloth());
    cloth->SetDensity(2.0f);
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    EXPECT_EQ(2.0f, cloth->GetKitCloth()->GetDensity());
    ConsoleCapture console;
    cloth->SetDensity(0.0f);
    EXPECT_TRUE(console.Contains("value must be greater than 0"));
    // The old kit cloth is gone and no new one could be made, so the component is left without one
    // until it is built again.
    EXPECT_EQ(nullptr, cloth->GetKitCloth());
    // Without a kit cloth a density is only stored; the next build uses it.
    cloth->SetDensity(1.0f);
    EXPECT_EQ(nullptr, cloth->GetKitCloth());
    // SetDensity alone does not bring a cloth back, so the build is asked for directly.
    cloth->Create();
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    // A mesh set to none releases the kit cloth.
    cloth->SetMesh(PPtr<Mesh>());
    EXPECT_EQ(nullptr, cloth->GetKitCloth());
    EXPECT_EQ(0u, cloth->GetNumVertices());
    EXPECT_FALSE(cloth->HasVertices());
}

TEST_F(ClothTest, SuspensionCountsAndPausesTheKitCloth)
{
    InteractiveCloth* cloth = MakeCloth(Sheet(3), Vector3f::zero);
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    // Passing false lowers the count from 0 to -1 and pauses the cloth; passing true below raises
    // it to 0 again and lets it run.
    cloth->SetSuspended(false);
    EXPECT_EQ(-1, cloth->GetSuspendCount());
    EXPECT_TRUE(cloth->IsPaused());
    EXPECT_TRUE(cloth->GetKitCloth()->IsSleeping());
    EXPECT_NE(0u, cloth->GetKitCloth()->GetFlags() & Tavro::Cloth::kFlagStatic);
    // A paused cloth is not woken by parameter changes.
    cloth->SetFriction(0.25f);
    cloth->FixedUpdate();
    EXPECT_TRUE(cloth->GetKitCloth()->IsSleeping());
    // The friction change must leave no wake request behind, or the cloth would be woken by a
    // change made while it was paused.
    EXPECT_FALSE(cloth->NeedsWakeUp());
    cloth->SetSuspended(true);
    EXPECT_EQ(0, cloth->GetSuspendCount());
    EXPECT_FALSE(cloth->IsPaused());
    EXPECT_FALSE(cloth->GetKitCloth()->IsSleeping());
    EXPECT_EQ(0u, cloth->GetKitCloth()->GetFlags() & Tavro::Cloth::kFlagStatic);
}

TEST_F(ClothTest, EveryFixedStepOfAKitClothDrawsThreeRandomValues)
{
    InteractiveCloth* with = MakeCloth(Sheet(3), Vector3f::zero);
    InteractiveCloth* without = Add<InteractiveCloth>(*Make("no mesh", Vector3f::zero));
    ASSERT_NE(nullptr, with->GetKitCloth());
    // A copy of the generator's state from before the steps. It is advanced by hand below, and the
    // two are compared through their w member.
    RandomGenerator expected = GetInternalRandom(kClothRandom);
    // Without a kit cloth the step draws nothing, so the sequence other cloths get does not depend
    // on components that have no mesh.
    without->FixedUpdate();
    EXPECT_EQ(expected.w, GetInternalRandom(kClothRandom).w);
    with->SetExternalAcceleration(Vector3f(1, 2, 3));
    with->FixedUpdate();
    // The three draws happen although the random acceleration is zero, so setting an amplitude on
    // one cloth does not shift the values the next one gets.
    for (int i = 0; i < 3; i++)
        expected.GetFloat();
    EXPECT_EQ(expected.w, GetInternalRandom(kClothRandom).w);
    // No random amplitude: the constant acceleration alone.
    EXPECT_TRUE(with->GetKitCloth()->GetExternalAcceleration() == Vector3f(1, 2, 3));
}

TEST_F(ClothTest, CountsTheKitWroteAreHeldToTheBuffers)
{
    // Separate layout with tearing room: 9 simulated, 10 mesh vertices.
    const Vector2f other(0.5f, 0.5f);
    InteractiveCloth* cloth = MakeCloth(Sheet(3, true, &other), Vector3f::zero, 0.5f);
    ASSERT_FALSE(cloth->GetVertexRemap().empty());
    // Far beyond each buffer, and also beyond what a 16-bit index can name. The counts must be cut
    // to the buffers before the update uses them, or it would read and write past their ends.
    cloth->SetCountsFromKit(100000, 100000, 100000);
    cloth->UpdateRenderBuffers();
    EXPECT_LE(cloth->GetNumVertices(), cloth->GetVertices().size());
    EXPECT_LE(size_t(cloth->GetNumRenderVertices()), cloth->GetRenderVertices().size());
    EXPECT_LE(cloth->GetNumRenderIndices(), cloth->GetRenderIndices().size());
    EXPECT_LE(cloth->GetVertexRemap().size(), cloth->GetRenderVertices().size());
    // This walks the whole index buffer, reserve included, and not only the part in use.
    for (UInt16 index : cloth->GetRenderIndices())
        EXPECT_LT(index, cloth->GetNumRenderVertices());
    // Counts above those the cloth was built with are taken as a tear.
    EXPECT_TRUE(cloth->GetIsTeared());
}

TEST_F(ClothTest, ATearInTheSharedLayoutGivesNewVerticesTheirParentsAttributes)
{
    InteractiveCloth* cloth = MakeCloth(Sheet(3), Vector3f::zero, 0.5f);
    ASSERT_TRUE(cloth->GetVertexRemap().empty());
    // As the kit writes a split of vertex 4 into vertex 9.
    cloth->GetParentIndicesForWriting()[9] = 4;
    cloth->GetVerticesForWriting()[9] = cloth->GetVertices()[4];
    // One vertex more than the 9 built. The 24 indices stay as they are, because a split adds a
    // vertex but no triangle.
    cloth->SetCountsFromKit(10, 24, 10);
    cloth->UpdateRenderBuffers();
    EXPECT_EQ(10u, cloth->GetNumVertices());
    EXPECT_EQ(10, cloth->GetNumRenderVertices());
    // Vertex 4 has (0.5, 0.5), and the new vertex must have the same, since the kit knows nothing
    // of texture coordinates.
    EXPECT_TRUE(cloth->GetTexCoord0()[9] == cloth->GetTexCoord0()[4]);
}

TEST_F(ClothTest, ATearInTheSeparateLayoutGivesTheNewRenderVertexItsParentsAttributes)
{
    // The duplicate of vertex 0 comes second, so the mesh vertices after it
    // are one further on than the simulated ones: simulated vertex 2 (texture
    // coordinate (0, 1)) is shown by render vertex 3, and render vertex 2 has
    // (0, 0.5).
    const Vector2f other(0.5f, 0.5f);
    InteractiveCloth* cloth = MakeCloth(Sheet(3, true, &other, 1), Vector3f::zero, 0.5f);
    ASSERT_FALSE(cloth->GetVertexRemap().empty());
    ASSERT_EQ(10, cloth->GetNumRenderVertices());
    // The remap goes from render vertex to simulated vertex. Render vertices 0 and 1 share
    // simulated vertex 0, and from there on each is one ahead, so entry 3 holds 2.
    ASSERT_EQ(2, cloth->GetVertexRemap()[3]);
    // Confirms that the two candidates differ: a parent index wrongly used as a render index would
    // give (0, 0.5) where (0, 1) is expected.
    ASSERT_TRUE(cloth->GetTexCoord0()[2] == Vector2f(0, 0.5f));
    // As the kit writes a split of vertex 2 into vertex 9.
    cloth->GetParentIndicesForWriting()[9] = 2;
    // Lifted by 0.25 so that the new vertex and its parent are at different places, and the last
    // check can tell which one the render vertex follows.
    cloth->GetVerticesForWriting()[9] = cloth->GetVertices()[2] + Vector3f(0, 0.25f, 0);
    cloth->SetCountsFromKit(10, 24, 10);
    cloth->UpdateRenderBuffers();
    EXPECT_EQ(10u, cloth->GetNumVertices());
    // The split adds one render vertex to the 10 there were. It takes slot 10, and its remap entry
    // names simulated vertex 9.
    ASSERT_EQ(11, cloth->GetNumRenderVertices());
    EXPECT_EQ(9, cloth->GetVertexRemap()[10]);
    EXPECT_TRUE(cloth->GetTexCoord0()[10] == Vector2f(0, 1)) << "the parent's render vertex's, not render vertex 2's";
    EXPECT_TRUE(cloth->GetRenderVertices()[10] == cloth->GetVertices()[9]);
}

TEST_F(ClothTest, AMainSceneThatHoldsAnInteractiveClothIsNotRemadeAsEmpty)
{
    // A cloth kept across a level load with nothing else left: the kit
    // cloth the component points at lives in the main scene.
    InteractiveCloth* cloth = MakeCloth(Sheet(3), Vector3f::zero);
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    // The scene has no actors, so a test for emptiness that looked at actors alone would remake it
    // and leave the component with a dangling kit cloth.
    ASSERT_EQ(0, GetPhysicsScene()->GetActorCount());
    manager->ResetSceneIfEmpty();
    ASSERT_EQ(1, GetPhysicsScene()->GetClothCount());
    EXPECT_EQ(cloth->GetKitCloth(), GetPhysicsScene()->GetCloth(0));
    // Destroying the game object must take the cloth out of the scene as well. TearDown later
    // finds no object under this ID and passes over it.
    DestroyObjectImmediate(&cloth->GetGameObject(), true);
    EXPECT_EQ(0, GetPhysicsScene()->GetClothCount());
}

TEST_F(ClothTest, AnInteractiveClothHangsFromTwoAttachedColliders)
{
    InteractiveCloth* cloth = MakeCloth(Sheet(5), Vector3f(0, 2, 0));
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    // Thin enough that only the corner vertices lie at the holders.
    cloth->SetThickness(0.05f);
    BoxCollider* holders[2];
    // The places of vertices 0 and 4, the two ends of the x = 0 edge.
    const Vector3f corners[2] = {Vector3f(0, 2, 0), Vector3f(0, 2, 1)};
    for (int k = 0; k < 2; k++)
    {
        holders[k] = Add<BoxCollider>(*Make("holder", corners[k]));
        holders[k]->SetSize(Vector3f(0.1f, 0.1f, 0.1f));
        cloth->AttachToCollider(holders[k], false, false);
    }
    // No collider is a permitted argument and attaches nothing, so the count below stays 2.
    cloth->AttachToCollider(nullptr, false, false);
    EXPECT_EQ(2, cloth->GetKitCloth()->GetAttachedVertexCount());
    cloth->SetDamping(0.9f);
    for (int i = 0; i < 150; i++)
    {
        // The component hands the kit its acceleration first, then the manager steps the scene; in
        // the other order the step would run with the values of the frame before.
        cloth->FixedUpdate();
        manager->FixedUpdate();
    }
    // With tear factor 0 the cloth cannot split, so the count is still that of the mesh.
    EXPECT_EQ(25, cloth->GetNumVerticesFromKit());
    cloth->UpdateRenderBuffers();
    EXPECT_NEAR(2.0f, cloth->GetVertices()[0].y, 1e-3f);
    EXPECT_NEAR(2.0f, cloth->GetVertices()[4].y, 1e-3f);
    // Vertex 24 is the corner opposite the held edge. It started at height 2 like the rest and
    // must have swung well down.
    EXPECT_LT(cloth->GetVertices()[24].y, 1.5f);
    // A push wakes the cloth and moves it.
    const float before = cloth->GetVertices()[12].y;
    cloth->AddForceAtPosition(Vector3f(0, 50, 0), cloth->GetVertices()[12], 0.3f, 2);
    manager->FixedUpdate();
    EXPECT_GT(cloth->GetVertices()[12].y, before);
    // Detaching lets go.
    cloth->DetachFromCollider(holders[0]);
    EXPECT_EQ(1, cloth->GetKitCloth()->GetAttachedVertexCount());
}

TEST_F(ClothTest, TheSerializedFormsRoundTripByteForByte)
{
    InteractiveCloth* cloth = MakeCloth(Sheet(3), Vector3f::zero);
    cloth->SetBendingStiffness(0.25f);
    cloth->SetSelfCollision(true);
    cloth->SetRandomAcceleration(Vector3f(1, 2, 3));
    cloth->SetFriction(0.75f);
    cloth->SetTearFactor(0.5f);
    BoxCollider* box = Add<BoxCollider>(*Make("holder", Vector3f::zero));
    Tavro::ClothAttachment attachment;
    attachment.m_Collider = PPtr<Collider>(box);
    attachment.m_Tearable = true;
    // The list gets a copy, so the same variable can be changed and pushed again: the first entry
    // is tearable only, the second is two-way as well.
    cloth->GetAttachedColliders().push_back(attachment);
    attachment.m_TwoWayInteraction = true;
    cloth->GetAttachedColliders().push_back(attachment);
    // Made without a game object and not recorded in the fixture's lists, so the test has to
    // destroy it itself.
    InteractiveCloth* loadedCloth = Object::Produce<InteractiveCloth>();
    std::vector<UInt8> bytes = RoundTrip(*cloth, *loadedCloth);
    EXPECT_EQ(2u, loadedCloth->GetAttachedColliders().size());
    EXPECT_TRUE(loadedCloth->GetAttachedColliders()[1].m_TwoWayInteraction);
    // After the behaviour's enabled byte (padded to 4): four floats, the two
    // bools padded to 4, six floats, the mesh reference, seven floats, the
    // count and two 10-byte attachments.
    const size_t base = bytes.size() - (16 + 4 + 24 + 8 + 28 + 4 + 20);
    float bending;
    memcpy(&bending, bytes.data() + base, 4);
    EXPECT_EQ(0.25f, bending);
    EXPECT_EQ(1, bytes[base + 16]);
    EXPECT_EQ(1, bytes[base + 17]);
    float ry;
    // The six floats start at base + 20, after four floats and the padded bools. Offset 16 is the
    // fifth of them, the y of the random acceleration, set to 2 above.
    memcpy(&ry, bytes.data() + base + 20 + 16, 4);
    EXPECT_EQ(2.0f, ry);
    SInt32 count;
    // The count stands right before the two attachments: 4 + 20 = 24 bytes from the end.
    memcpy(&count, bytes.data() + bytes.size() - 24, 4);
    EXPECT_EQ(2, count);
    DestroyObjectImmediate(loadedCloth, true);

    SkinnedCloth* skinned = Object::Produce<SkinnedCloth>();
    skinned->Reset();
    skinned->SetWorldVelocityScale(0.25f);
    SkinnedCloth* loadedSkinned = Object::Produce<SkinnedCloth>();
    bytes = RoundTrip(*skinned, *loadedSkinned);
    EXPECT_EQ(0.25f, loadedSkinned->GetWorldVelocityScale());
    DestroyObjectImmediate(skinned, true);
    DestroyObjectImmediate(loadedSkinned, true);
}

// Adds a character with a skinned mesh renderer, which is kept so that tests can check its link to
// the cloth and change its mesh.
class SkinnedClothTest : public ClothTest
{
protected:
    SkinnedCloth* MakeSkinned(Mesh* mesh)
    {
        GameObject* go = Make("character", Vector3f::zero);
        renderer = Add<Tavro::SkinnedMeshRenderer>(*go);
        // The renderer must have its mesh before the cloth is added, because the skinned cloth has
        // no mesh of its own and builds its kit cloth from the renderer's.
        renderer->SetMesh(PPtr<Mesh>(mesh));
        return Add<SkinnedCloth>(*go);
    }
    Tavro::SkinnedMeshRenderer* renderer = nullptr;
};

TEST_F(SkinnedClothTest, RemakingAnEmptiedSceneKeepsTheClothScenesThatStillHoldACloth)
{
    // A skinned cloth kept across a level load: its cloth scene (and the
    // kit cloth the component points at) stays, while a cloth scene with
    // no cloth is released and its slot cleared.
    SkinnedCloth* cloth = MakeSkinned(Sheet(3));
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    PhysicsKit::Scene* own = cloth->GetClothScene();
    // Asking the manager for a cloth scene can hand out one other than the cloth's own. If so,
    // that scene holds no cloth and is one the reset must release; the flag is only printed on
    // failure.
    const bool spare = PhysicsManager::GetClothScene() != own;
    ASSERT_EQ(0, GetPhysicsScene()->GetActorCount());
    ASSERT_EQ(0, GetPhysicsScene()->GetClothCount());

    manager->ResetSceneIfEmpty();
    int kept = 0, empty = 0;
    for (int i = 0; i < PhysicsManager::GetClothSceneSlotCount(); i++)
    {
        PhysicsKit::Scene* slot = PhysicsManager::GetClothSceneSlot(i);
        kept += slot == own ? 1 : 0;
        // An empty slot is fine, but a scene still in a slot without a cloth in it counts as one
        // that was not released.
        empty += slot != nullptr && slot->GetClothCount() == 0 ? 1 : 0;
    }
    EXPECT_EQ(1, kept);
    EXPECT_EQ(0, empty) << "with a spare scene made before: " << spare;
    ASSERT_EQ(1, own->GetClothCount());
    EXPECT_EQ(cloth->GetKitCloth(), own->GetCloth(0));
    DestroyObjectImmediate(&cloth->GetGameObject(), true);
    EXPECT_EQ(0, own->GetClothCount());
}

TEST_F(SkinnedClothTest, ANewSkinnedClothHasDefaultCoefficientsAndFadesIn)
{
    SkinnedCloth* cloth = MakeSkinned(Sheet(3));
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    EXPECT_NE(GetPhysicsScene(), cloth->GetClothScene());
    // Adding the cloth also links it to the renderer, which is how the skinned buffers reach it.
    EXPECT_EQ(cloth, renderer->GetSkinnedCloth());
    EXPECT_NE(0u, cloth->GetKitCloth()->GetFlags() & Tavro::Cloth::kFlagDisableCollision);
    ASSERT_EQ(9u, cloth->GetCoefficients().size());
    for (const Tavro::ClothConstrainCoefficients& c : cloth->GetCoefficients())
    {
        EXPECT_EQ(0.05f, c.maxDistance);
        EXPECT_EQ(0.5f, c.collisionSphereRadius);
    }
    EXPECT_EQ(0.0f, cloth->GetFade());
    // Half the fade after 0.05 s means the default takes 0.1 s in all. The third step would go to
    // 1.5 and must stop at 1.
    const float steps[] = {0.05f, 0.05f, 0.05f};
    const float fades[] = {0.5f, 1.0f, 1.0f};
    for (int i = 0; i < 3; i++)
    {
        // LateUpdate takes its step from the time manager, so the frame is advanced first.
        GetTimeManager().NextFrame(steps[i]);
        cloth->LateUpdate();
        EXPECT_NEAR(fades[i], cloth->GetFade(), 1e-4f) << i;
        // The kit holds the vertices as far as the fade lets them go.
        const std::vector<PhysicsKit::ClothConstraintCoefficients>& kit =
            cloth->GetKitCloth()->GetConstrainCoefficients();
        ASSERT_EQ(9u, kit.size()) << i;
        // Only the distance is scaled by the fade: 0.05 * 0.5 = 0.025 after the first step. The
        // sphere inside the body keeps its full radius, so the vertex stays out of it from the
        // start.
        EXPECT_NEAR(0.05f * fades[i], kit[4].maxDistance, 1e-6f) << i;
        EXPECT_EQ(0.5f, kit[4].collisionSphereRadius) << i;
    }
    // Fading out over no time disables the cloth at the next late update.
    cloth->SetEnabledFading(false, 0.0f);
    cloth->LateUpdate();
    EXPECT_EQ(0.0f, cloth->GetFade());
    EXPECT_FALSE(cloth->GetEnabled());
    // A disabled cloth must be unlinked, or the renderer would go on handing it skinned buffers.
    EXPECT_EQ(nullptr, renderer->GetSkinnedCloth());
    // Enabling again starts from the skin.
    cloth->SetEnabledFading(true, 0.25f);
    EXPECT_TRUE(cloth->GetEnabled());
    EXPECT_EQ(0.0f, cloth->GetFade());
    EXPECT_EQ(0.25f, cloth->GetFadeTime());
    // The cloth's vertices are out of date after the pause, so it waits for the next skinned
    // buffers and starts from those.
    EXPECT_TRUE(cloth->NeedsInitialPositions());
    // A script's fade time that is not a positive number fades at once, as
    // 0 does, instead of moving away from the target or to NaN.
    const float times[] = {-0.5f, std::numeric_limits<float>::quiet_NaN()};
    // A plain division would give 0.05 / -0.5 = -0.1 per frame, away from the target, and NaN
    // would stay in the fade for good. Each pass fades in and out, ending disabled, so the next
    // one begins by enabling again.
    for (float time : times)
    {
        cloth->SetEnabledFading(true, time);
        GetTimeManager().NextFrame(0.05f);
        cloth->LateUpdate();
        EXPECT_EQ(1.0f, cloth->GetFade()) << time;
        cloth->SetEnabledFading(false, time);
        GetTimeManager().NextFrame(0.05f);
        cloth->LateUpdate();
        EXPECT_EQ(0.0f, cloth->GetFade()) << time;
        EXPECT_FALSE(cloth->GetEnabled()) << time;
    }
}

// The root's motion reaches the kit as drag (velocity squared, scale 0.5)
// and inertia (acceleration, scale 1) in the external acceleration.
TEST_F(SkinnedClothTest, TheRootsMotionGivesDragAndInertia)
{
    SkinnedCloth* cloth = MakeSkinned(Sheet(3));
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    Tavro::Transform* root = cloth->GetGameObject().QueryComponent<Tavro::Transform>();
    struct Frame
    {
        Vector3f position;
        float acceleration; // along x
    };
    // Moved 1 along x in 0.1 s: m = -10, drag -10 * 10 * 0.5, inertia -(0 + 10) * 10;
    // then still: no drag, inertia -(-10 - 0) * 10.
    const Frame frames[] = {{Vector3f(1, 0, 0), -150.0f}, {Vector3f(1, 0, 0), 100.0f}, {Vector3f(1, 0, 0), 0.0f}};
    // The frames build on one another: each motion is measured from the position the last late
    // update saw, and the inertia from the motion it stored. The third frame is still after a
    // still one, so both terms vanish.
    for (const Frame& f : frames)
    {
        root->SetPosition(f.position);
        GetTimeManager().NextFrame(0.1f);
        cloth->LateUpdate();
        const Vector3f a = cloth->GetKitCloth()->GetExternalAcceleration();
        EXPECT_NEAR(f.acceleration, a.x, 1e-2f);
        EXPECT_NEAR(0.0f, a.y, 1e-4f);
        EXPECT_NEAR(0.0f, a.z, 1e-4f);
    }

    // A renderer that now draws another mesh rebuilds the cloth on its next
    // skinned buffers.
    renderer->SetMesh(PPtr<Mesh>(Sheet(4)));
    // One position for each vertex of the new 4 x 4 mesh, because the rebuilt cloth reads 16 of
    // them.
    std::vector<Vector3f> skin(16, Vector3f(0, 1, 0));
    // Normals and tangents may be left out. The stride is a bare position here, as nothing is
    // interleaved with it.
    cloth->SetSkinnedTargets(skin.data(), nullptr, nullptr, int(sizeof(Vector3f)));
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    EXPECT_EQ(16, cloth->GetKitCloth()->GetNumberOfParticles());
}

TEST_F(SkinnedClothTest, SkinnedBuffersGoToTheKitAndComeBackAfterTheStep)
{
    SkinnedCloth* cloth = MakeSkinned(Sheet(3));
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    // Nothing remembered yet: the write-back does nothing.
    cloth->WriteBackSkinnedBuffers();
    struct SkinnedVertex
    {
        // Position and normal lie interleaved, so both pointers are stepped by the size of this
        // struct and not by that of a vector.
        Vector3f position, normal;
    };
    std::vector<SkinnedVertex> skin(9);
    for (size_t i = 0; i < skin.size(); i++)
        skin[i] = {Vector3f(float(i), 1, 0), Vector3f(0, 1, 0)};
    // The cloth remembers these addresses until the write-back, so the vector must not grow or be
    // freed in between.
    cloth->SetSkinnedTargets(&skin[0].position, &skin[0].normal, nullptr, int(sizeof(SkinnedVertex)));
    EXPECT_FALSE(cloth->NeedsInitialPositions());
    for (size_t i = 0; i < skin.size(); i++)
        skin[i].position = Vector3f(-1, -1, -1);
    cloth->WriteBackSkinnedBuffers();
    // The cloth's vertices, which started on the skin, are written back.
    EXPECT_TRUE(skin[4].position == Vector3f(4, 1, 0));
    // Coefficients of another length are the scripting layer's to refuse;
    // a full list replaces them.
    std::vector<Tavro::ClothConstrainCoefficients> list(9);
    list[3].maxDistance = 0.5f;
    cloth->SetCoefficients(list.data());
    EXPECT_EQ(0.5f, cloth->GetCoefficients()[3].maxDistance);
}
} // namespace

namespace
{
TEST_F(ClothTest, AClothPulledApartTearsIntoItsReserveAndKeepsItsRenderBuffersInStep)
{
    // A factor of 0.2 reaches the kit as 1.2, low enough for the pull below to tear the sheet, and
    // it gives the buffers their reserve.
    InteractiveCloth* cloth = MakeCloth(Sheet(5), Vector3f::zero, 0.2f);
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    cloth->SetThickness(0.05f);
    // Without gravity the sheet does not sag, so the pull of the holders alone decides when it
    // tears.
    cloth->SetUseGravity(false);
    // Two long holders along the x = 0 and x = 1 edges.
    GameObject* holders[2];
    for (int k = 0; k < 2; k++)
    {
        holders[k] = Make("holder", Vector3f(float(k), 0, 0.5f));
        BoxCollider* box = Add<BoxCollider>(*holders[k]);
        // Centred at z = 0.5 and 1.2 long, a holder spans -0.1 to 1.1 and covers the 5 vertices of
        // its edge. The next row is 0.25 away and stays free, which gives the 10 attached vertices
        // checked below.
        box->SetSize(Vector3f(0.1f, 0.1f, 1.2f));
        cloth->AttachToCollider(box, false, false);
    }
    EXPECT_EQ(10, cloth->GetKitCloth()->GetAttachedVertexCount());
    EXPECT_FALSE(cloth->GetIsTeared());
    // Stops at the first tear, with 120 steps as the limit in case there is none. The second
    // holder moves 0.02 further each step, so the sheet is stretched to 1.2 times its width at i =
    // 10.
    for (int i = 0; i < 120 && !cloth->GetIsTeared(); i++)
    {
        holders[1]->QueryComponent<Tavro::Transform>()->SetPosition(Vector3f(1.0f + 0.02f * float(i), 0, 0.5f));
        cloth->FixedUpdate();
        manager->FixedUpdate();
    }
    // Needed after the loop, which also ends when the limit is reached without a tear.
    EXPECT_TRUE(cloth->GetIsTeared());
    cloth->UpdateRenderBuffers();
    EXPECT_GT(cloth->GetNumVertices(), 25u);
    EXPECT_LE(cloth->GetNumVertices(), cloth->GetVertices().size());
    // The sheet has no repeated vertex and so uses the shared layout, where each simulated vertex
    // is also the one drawn.
    EXPECT_EQ(SInt32(cloth->GetNumVertices()), cloth->GetNumRenderVertices());
    // The kit rewrites indices when it splits a vertex; one beyond the vertices in use would draw
    // from the zeroed reserve.
    for (UInt32 i = 0; i < cloth->GetNumRenderIndices(); i++)
        EXPECT_LT(cloth->GetRenderIndexSource()[i], cloth->GetNumVertices());
    // A torn cloth holds no pressure.
    cloth->SetPressure(1.0f);
    EXPECT_EQ(0u, cloth->GetKitCloth()->GetFlags() & Tavro::Cloth::kFlagPressure);
}
} // namespace
