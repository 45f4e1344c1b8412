// The kit's cloths: cooking and its refusals, the descriptors a scene
// refuses, hanging from attached shapes, collisions, pushes, skin
// constraints, sleeping, and tearing within the engine's buffers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/PhysicsKit/ClothKit.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Platform/PhysicsKit/Tests/BytesStream.h"
#include "Platform/PhysicsKit/Tests/ClothGrid.h"

using namespace PhysicsKit;

namespace
{
// The engine's side: buffers with room for tearing, and guard entries after
// them that the kit must never touch.
struct Buffers
{
    // Four extra entries follow the usable part of each array. They are never counted in the sizes
    // given to the kit, so a write past a limit lands here instead of in foreign memory.
    static constexpr size_t kGuard = 4;
    std::vector<Vector3f> positions, normals;
    std::vector<uint16_t> indices, parents;
    // The counts start at 0 and are handed over by pointer in Bind, so a count that is still 0
    // after some steps shows that the cloth was never written out.
    int32_t numVertices = 0;
    uint32_t numIndices = 0, numParents = 0;
    size_t maxVertices = 0, maxIndices = 0;

    // The factor sets how much room tearing gets. With 1 the arrays hold exactly the grid; with 2
    // a grid of 25 points gets 50 vertex slots. Unused slots and guards share the filler values 99
    // and 0xBEEF.
    Buffers(const ClothGrid& grid, int factor)
    {
        maxVertices = grid.points.size() * size_t(factor);
        maxIndices = grid.triangles.size() * size_t(factor);
        positions.assign(maxVertices + kGuard, Vector3f(99, 99, 99));
        std::copy(grid.points.begin(), grid.points.end(), positions.begin());
        normals.assign(maxVertices + kGuard, Vector3f(99, 99, 99));
        indices.assign(maxIndices + kGuard, 0xBEEF);
        std::copy(grid.triangles.begin(), grid.triangles.end(), indices.begin());
        parents.assign(maxVertices + kGuard, 0xBEEF);
    }

    // The result holds raw pointers into this object's vectors and counts. The object has to stay
    // where it is, with its vectors unresized, for as long as the scene steps the cloth. The
    // limits passed leave out the guard entries.
    ClothMeshData Bind()
    {
        ClothMeshData data;
        data.positions = positions.data();
        data.normals = normals.data();
        data.maxVertices = uint32_t(maxVertices);
        data.numVerticesPtr = &numVertices;
        data.indices = indices.data();
        data.maxIndices = uint32_t(maxIndices);
        data.numIndicesPtr = &numIndices;
        data.parentIndices = parents.data();
        data.maxParentIndices = uint32_t(maxVertices);
        data.numParentIndicesPtr = &numParents;
        return data;
    }

    // Parents are sized by vertices, not by indices, so their guards begin at maxVertices. The
    // filler is compared exactly, since an untouched entry keeps its very bits.
    bool GuardsIntact() const
    {
        for (size_t k = 0; k < kGuard; k++)
            if (!(positions[maxVertices + k] == Vector3f(99, 99, 99)) ||
                !(normals[maxVertices + k] == Vector3f(99, 99, 99)) || indices[maxIndices + k] != 0xBEEF ||
                parents[maxVertices + k] != 0xBEEF)
                return false;
        return true;
    }
};

// The descriptor only points at the grid's points and triangles, so the grid has to outlive every
// use of it. The triangle count is the index count divided by three.
ClothMeshDesc MeshDesc(const ClothGrid& grid, bool tearable)
{
    ClothMeshDesc desc;
    desc.numVertices = uint32_t(grid.points.size());
    desc.numTriangles = uint32_t(grid.triangles.size() / 3);
    desc.points = grid.points.data();
    desc.triangles = grid.triangles.data();
    desc.flags = kClothMesh16BitIndices | (tearable ? kClothMeshTearable : 0);
    return desc;
}

class PhysicsKitClothTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sdk = SDK::Create();
        scene = sdk->CreateScene();
        scene->SetGravity(Vector3f(0, -9.81f, 0));
    }
    void TearDown() override { sdk->Release(); }

    // Cooks into a memory stream and builds the mesh from that same stream. A null result can come
    // from either half; callers that need the mesh assert on it.
    ClothMesh* Cook(const ClothGrid& grid, bool tearable)
    {
        BytesStream stream;
        if (!CookClothMesh(MeshDesc(grid, tearable), stream))
            return nullptr;
        return sdk->CreateClothMesh(stream);
    }

    // The common starting point of the tests: gravity and damping, with collisions left on. The
    // buffers are bound by pointer, so they belong to the caller and are read after the steps.
    ClothDesc Desc(ClothMesh* mesh, Buffers& buffers)
    {
        ClothDesc desc;
        desc.clothMesh = mesh;
        desc.meshData = buffers.Bind();
        desc.dampingCoefficient = 0.9f;
        desc.flags = kClothGravity | kClothDamping;
        return desc;
    }

    // Neither a mass nor the kinematic flag is set, unlike the moving holders of the tearing test,
    // so the box stays where it is put.
    Actor* StaticBox(const Vector3f& position, const Vector3f& halfExtents)
    {
        ActorDesc actor;
        actor.globalPose.position = position;
        ShapeDesc box(kBoxShape);
        box.dimensions = halfExtents;
        actor.shapes.push_back(box);
        return scene->CreateActor(actor);
    }

    // Each Simulate is paired with a FetchResults before the next one starts, so the buffers can
    // be read as soon as this returns. At the default step, 60 steps are one second.
    void Run(int steps, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < steps; i++)
        {
            scene->Simulate(dt);
            scene->FetchResults();
        }
    }

    SDK* sdk = nullptr;
    Scene* scene = nullptr;
};

TEST_F(PhysicsKitClothTest, CookingRefusesDescriptorsItCannotSimulate)
{
    const ClothGrid grid = MakeClothGrid(3, 1.0f, 0.0f);
    std::vector<uint16_t> outside = grid.triangles;
    // The 3 x 3 grid has vertices 0 to 8, so 9 is the first index out of range and catches a check
    // that is off by one.
    outside[4] = 9;
    std::vector<Vector3f> nan = grid.points;
    nan[2].y = std::nanf("");
    // Each row breaks one thing and leaves the rest as in a good descriptor, so a refusal can be
    // put down to that one fault.
    struct Case
    {
        const char* name;
        const void* points;
        const void* triangles;
        uint32_t triangleCount;
        uint32_t flags;
    } cases[] = {
        {"an index past the vertices", grid.points.data(), outside.data(), 8, kClothMesh16BitIndices},
        {"no triangles", grid.points.data(), grid.triangles.data(), 0, kClothMesh16BitIndices},
        {"32-bit indices", grid.points.data(), grid.triangles.data(), 8, 0},
        {"a point that is not a number", nan.data(), grid.triangles.data(), 8, kClothMesh16BitIndices},
        {"no points", nullptr, grid.triangles.data(), 8, kClothMesh16BitIndices},
    };
    for (const Case& c : cases)
    {
        ClothMeshDesc desc = MeshDesc(grid, false);
        desc.points = c.points;
        desc.triangles = c.triangles;
        desc.numTriangles = c.triangleCount;
        desc.flags = c.flags;
        BytesStream stream;
        EXPECT_FALSE(CookClothMesh(desc, stream)) << c.name;
        // A refusal has to come before the first byte is written, or a caller could keep half a
        // mesh.
        EXPECT_TRUE(stream.bytes.empty()) << c.name;
    }
    // The same grid cooks once nothing is wrong with it, which shows that the refusals above came
    // from the changed fields and not from the grid.
    ClothMesh* mesh = Cook(grid, true);
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(9, mesh->GetVertexCount());
    EXPECT_EQ(8, mesh->GetTriangleCount());
    EXPECT_NE(0u, mesh->GetFlags() & kClothMeshTearable);
    // Cooking keeps the triangles in their order, so the engine can go on using its own index
    // order for the cooked mesh.
    EXPECT_TRUE(std::equal(grid.triangles.begin(), grid.triangles.end(), mesh->GetTriangles()));
    SDK::ReleaseClothMesh(*mesh);
}

TEST_F(PhysicsKitClothTest, DamagedCookedDataMakesNoMesh)
{
    const ClothGrid grid = MakeClothGrid(3, 1.0f, 0.0f);
    BytesStream good;
    ASSERT_TRUE(CookClothMesh(MeshDesc(grid, false), good));
    BytesStream truncated;
    // Cutting a few bytes off the end leaves the start intact, so the loader has to notice that
    // the data runs out while reading.
    truncated.bytes.assign(good.bytes.begin(), good.bytes.end() - 7);
    EXPECT_EQ(nullptr, sdk->CreateClothMesh(truncated));
    BytesStream wrongTag = good;
    // Flipping all bits of the first byte changes it whatever its value was.
    wrongTag.bytes[0] ^= 0xFF;
    EXPECT_EQ(nullptr, sdk->CreateClothMesh(wrongTag));
    BytesStream badIndex = good;
    // The last two bytes are taken as the last 16-bit index, low byte first. With 0xFF in the low
    // one the index is at least 255, far past the 9 vertices.
    badIndex.bytes[badIndex.bytes.size() - 2] = 0xFF;
    EXPECT_EQ(nullptr, sdk->CreateClothMesh(badIndex));
}

TEST_F(PhysicsKitClothTest, TheSceneRefusesClothsItCannotWriteOrSimulate)
{
    const ClothGrid grid = MakeClothGrid(3, 1.0f, 0.0f);
    ClothMesh* plain = Cook(grid, false);
    ASSERT_NE(nullptr, plain);
    // With a factor of 1 the limits are exactly 9 vertices and 24 indices, so the 8 and 23 below
    // are each one too few.
    Buffers buffers(grid, 1);
    struct Case
    {
        const char* name;
        void (*change)(ClothDesc&);
    } cases[] = {
        {"no cloth mesh", [](ClothDesc& d) { d.clothMesh = nullptr; }},
        {"a position buffer too small", [](ClothDesc& d) { d.meshData.maxVertices = 8; }},
        {"an index buffer too small", [](ClothDesc& d) { d.meshData.maxIndices = 23; }},
        {"no index buffer", [](ClothDesc& d) { d.meshData.indices = nullptr; }},
        {"a density of 0", [](ClothDesc& d) { d.density = 0.0f; }},
        {"a stiffness above 1", [](ClothDesc& d) { d.stretchingStiffness = 1.5f; }},
        {"tearing a mesh not cooked for it", [](ClothDesc& d) { d.flags |= kClothTearable; }},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a fresh descriptor, as the change made by the case before would
        // otherwise still be in it.
        ClothDesc desc = Desc(plain, buffers);
        c.change(desc);
        EXPECT_EQ(nullptr, scene->CreateCloth(desc)) << c.name;
    }
    EXPECT_EQ(0, scene->GetClothCount());
    SDK::ReleaseClothMesh(*plain);
}

TEST_F(PhysicsKitClothTest, AClothHangsFromTheShapesItIsAttachedTo)
{
    // A 2 x 2 sheet at y = 1, held at the two corners of its x = 0 edge.
    const ClothGrid grid = MakeClothGrid(9, 2.0f, 1.0f);
    ClothMesh* mesh = Cook(grid, false);
    Buffers buffers(grid, 1);
    Cloth* cloth = scene->CreateCloth(Desc(mesh, buffers));
    ASSERT_NE(nullptr, cloth);
    // The cloth holds its own reference to the mesh, which is what lets the mesh be released
    // before the cloth further down.
    EXPECT_EQ(1, mesh->GetReferenceCount());
    // Vertices lie 0.25 apart and the boxes reach only 0.05 from their centres, so each box takes
    // hold of a single corner vertex: 0 at z = 0 and 8 at z = 2.
    Actor* left = StaticBox(Vector3f(0, 1, 0), Vector3f(0.05f, 0.05f, 0.05f));
    Actor* right = StaticBox(Vector3f(0, 1, 2), Vector3f(0.05f, 0.05f, 0.05f));
    cloth->AttachToShape(*left->GetShape(0), 0);
    cloth->AttachToShape(*right->GetShape(0), 0);
    EXPECT_EQ(2, cloth->GetAttachedVertexCount());
    // Five seconds, enough for the sheet to swing down and for damping to calm it.
    Run(300);
    EXPECT_EQ(81, buffers.numVertices);
    EXPECT_EQ(uint32_t(grid.triangles.size()), buffers.numIndices);
    // The held corners stay; the far edge hangs below them.
    EXPECT_NEAR(1.0f, buffers.positions[0].y, 1e-4f);
    EXPECT_NEAR(1.0f, buffers.positions[8].y, 1e-4f);
    // Vertices 72 and 80 are the corners of the x = 2 edge. A sheet 2 long held at y = 1 can hang
    // down to about y = -1, so anything below 0 shows that it swung down.
    EXPECT_LT(buffers.positions[80].y, 0.0f);
    EXPECT_LT(buffers.positions[72].y, 0.0f);
    EXPECT_TRUE(buffers.GuardsIntact());
    // Released shapes let go of the cloth.
    scene->ReleaseActor(*left);
    EXPECT_EQ(1, cloth->GetAttachedVertexCount());
    // A released mesh lives on while its cloth does.
    SDK::ReleaseClothMesh(*mesh);
    scene->ReleaseCloth(*cloth);
}

TEST_F(PhysicsKitClothTest, AFallingClothRestsOnASphereAndDoesNotPassIt)
{
    // The offsets of -0.5 centre the sheet over the ball at the origin. Its middle vertex is
    // number 4 * 9 + 4 = 40.
    const ClothGrid grid = MakeClothGrid(9, 1.0f, 1.0f, -0.5f, -0.5f);
    ClothMesh* mesh = Cook(grid, false);
    Buffers buffers(grid, 1);
    ClothDesc desc = Desc(mesh, buffers);
    // The cloth rests its thickness away from a surface, so the middle is expected at 0.4 + 0.02 =
    // 0.42. The check on the other vertices asks only for the bare radius and leaves the thickness
    // as slack.
    desc.thickness = 0.02f;
    Cloth* cloth = scene->CreateCloth(desc);
    ASSERT_NE(nullptr, cloth);
    ActorDesc ball;
    ShapeDesc sphere(kSphereShape);
    sphere.radius = 0.4f;
    ball.shapes.push_back(sphere);
    scene->CreateActor(ball);
    Run(90);
    for (int i = 0; i < buffers.numVertices; i++)
        EXPECT_GE(Magnitude(buffers.positions[size_t(i)]), 0.4f) << i;
    // The middle lies on top of the ball.
    EXPECT_NEAR(0.42f, buffers.positions[40].y, 0.03f);
    SDK::ReleaseClothMesh(*mesh);
}

// A cloth dropped on a floor that is a triangle mesh or a height field comes
// to rest on it, no particle below it.
TEST_F(PhysicsKitClothTest, AFallingClothRestsOnMeshAndHeightFieldFloors)
{
    const Vector3f floorPoints[4] = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}};
    // Both triangles are wound so that their normals, taken as (p1 - p0) x (p2 - p0) over the
    // listed corners, point up at the falling cloth.
    const uint16_t floorTriangles[6] = {0, 2, 1, 0, 3, 2};
    std::vector<uint8_t> samples(5 * 5 * 4, 0);
    for (const char* floor : {"mesh", "height field"})
    {
        SCOPED_TRACE(floor);
        // Each floor gets a new SDK and scene, so the cloth and floor of the pass before cannot
        // take part. The test framework's own SetUp and TearDown still pair up around the loop.
        TearDown();
        SetUp();
        ActorDesc ground;
        ShapeDesc shape(kTriangleMeshShape);
        CollisionMesh* collisionMesh = nullptr;
        HeightField* field = nullptr;
        if (std::string(floor) == "mesh")
        {
            TriangleMeshDesc triangles;
            triangles.numVertices = 4;
            triangles.numTriangles = 2;
            triangles.points = floorPoints;
            triangles.triangles = floorTriangles;
            BytesStream cooked;
            ASSERT_TRUE(CookTriangleMesh(triangles, cooked));
            collisionMesh = sdk->CreateTriangleMesh(cooked);
            ASSERT_NE(nullptr, collisionMesh);
            shape.mesh = collisionMesh;
        }
        else
        {
            HeightFieldDesc heights;
            heights.nbRows = heights.nbColumns = 5;
            heights.format = kHeightFieldS16TM;
            heights.sampleStride = 4;
            heights.samples = samples.data();
            field = sdk->CreateHeightField(heights);
            ASSERT_NE(nullptr, field);
            shape = ShapeDesc(kHeightFieldShape);
            shape.heightField = field;
            // A height field grows from its origin towards +x and +z, so it is moved back by 2 to
            // lie under the cloth, which is centred on the origin.
            ground.globalPose.position = Vector3f(-2, 0, -2);
        }
        ground.shapes.push_back(shape);
        ASSERT_NE(nullptr, scene->CreateActor(ground));
        const ClothGrid grid = MakeClothGrid(9, 1.0f, 0.5f, -0.5f, -0.5f);
        ClothMesh* mesh = Cook(grid, false);
        Buffers buffers(grid, 1);
        ClothDesc desc = Desc(mesh, buffers);
        desc.thickness = 0.02f;
        ASSERT_NE(nullptr, scene->CreateCloth(desc));
        Run(120);
        for (int i = 0; i < buffers.numVertices; i++)
        {
            EXPECT_GE(buffers.positions[size_t(i)].y, 0.0f) << i;
            // The upper bound matters as much as the lower one: a cloth that never fell would
            // still be at 0.5 and pass the first check.
            EXPECT_LT(buffers.positions[size_t(i)].y, 0.05f) << i;
        }
        SDK::ReleaseClothMesh(*mesh);
    }
}

// A sheet falling edge first onto the floor folds onto itself; with
// self-collision no two particles come closer than its thickness.
TEST_F(PhysicsKitClothTest, SelfCollisionKeepsTheFoldsOfACrumpledClothApart)
{
    // The grid's z becomes the height below, so the sheet stands from y = 0.05 to 1.05. The small
    // sine wave bends it out of its plane, as a perfectly flat upright sheet has no side to buckle
    // towards.
    ClothGrid grid = MakeClothGrid(9, 1.0f, 0.0f, -0.5f, 0.0f);
    // Stand the sheet up: its rows run up from just above the floor.
    for (Vector3f& point : grid.points)
        point = Vector3f(point.x, 0.05f + point.z, 0.02f * std::sin(7.0f * point.z));
    StaticBox(Vector3f(0, -1, 0), Vector3f(3, 1, 3));
    ClothMesh* mesh = Cook(grid, false);
    Buffers buffers(grid, 1);
    ClothDesc desc = Desc(mesh, buffers);
    desc.thickness = 0.01f;
    // This has to stay below the grid spacing of 1 / 8 = 0.125, or neighbouring particles would be
    // pushed apart while the sheet is still flat.
    desc.selfCollisionThickness = 0.05f;
    desc.flags |= kClothSelfCollision;
    // Without resistance to bending the sheet crumples under its own weight instead of standing or
    // tipping over stiffly.
    desc.bendingStiffness = 0.0f;
    ASSERT_NE(nullptr, scene->CreateCloth(desc));
    Run(120);
    float closest = 1e9f;
    for (int i = 0; i < buffers.numVertices; i++)
        for (int j = i + 1; j < buffers.numVertices; j++)
            closest = std::min(closest, Magnitude(buffers.positions[size_t(i)] - buffers.positions[size_t(j)]));
    // The solver may leave a little overlap, so a tenth of the 0.05 is allowed.
    EXPECT_GT(closest, 0.045f);
    for (int i = 0; i < buffers.numVertices; i++)
        EXPECT_GE(buffers.positions[size_t(i)].y, -0.005f) << i;
    // It did fold: the top row came down to the floor's pile.
    EXPECT_LT(buffers.positions[8].y, 0.5f);
    SDK::ReleaseClothMesh(*mesh);
}

TEST_F(PhysicsKitClothTest, ADirectedForceMovesOnlyTheVerticesWithinItsRadius)
{
    const ClothGrid grid = MakeClothGrid(9, 4.0f, 0.0f);
    ClothMesh* mesh = Cook(grid, false);
    Buffers buffers(grid, 1);
    ClothDesc desc = Desc(mesh, buffers);
    // With no gravity and no damping the push is the only thing that can move a vertex.
    desc.flags = 0;
    // Nearly slack threads keep the pushed corner from dragging the rest of the sheet along within
    // the step.
    desc.stretchingStiffness = 0.001f;
    Cloth* cloth = scene->CreateCloth(desc);
    ASSERT_NE(nullptr, cloth);
    // Vertex 0 sits at the origin; its neighbours are 0.5 away.
    cloth->AddDirectedForceAtPos(Vector3f(0, 0, 0), Vector3f(0, 2, 0), 0.25f, kVelocityChange);
    // One long step: a velocity change of 2 over 0.1 s moves the vertex at most 0.2, and the bound
    // of 0.05 leaves room for a weaker push.
    Run(1, 0.1f);
    EXPECT_GT(buffers.positions[0].y, 0.05f);
    EXPECT_LT(std::fabs(buffers.positions[80].y), 1e-4f);
    SDK::ReleaseClothMesh(*mesh);
}

TEST_F(PhysicsKitClothTest, StaticAndSleepingClothsKeepTheirPlaceUntilWoken)
{
    const ClothGrid grid = MakeClothGrid(5, 1.0f, 1.0f);
    ClothMesh* mesh = Cook(grid, false);
    Buffers buffers(grid, 1);
    Cloth* cloth = scene->CreateCloth(Desc(mesh, buffers));
    ASSERT_NE(nullptr, cloth);
    cloth->SetFlags(cloth->GetFlags() | kClothStatic);
    Run(10);
    // The positions would look unmoved in any case, as they were filled from the grid, so the
    // vertex count is what tells that nothing was written.
    EXPECT_EQ(0, buffers.numVertices);
    cloth->SetFlags(cloth->GetFlags() & ~uint32_t(kClothStatic));
    // The static flag is cleared first, so from here on only sleep can hold the cloth still.
    cloth->PutToSleep();
    EXPECT_TRUE(cloth->IsSleeping());
    Run(10);
    EXPECT_EQ(0, buffers.numVertices);
    cloth->WakeUp();
    Run(10);
    EXPECT_EQ(25, buffers.numVertices);
    EXPECT_LT(buffers.positions[12].y, 1.0f);
    SDK::ReleaseClothMesh(*mesh);
}

TEST_F(PhysicsKitClothTest, SkinConstraintsKeepVerticesWithinTheirDistance)
{
    const float distances[] = {0.0f, 0.1f};
    for (float distance : distances)
    {
        const ClothGrid grid = MakeClothGrid(5, 1.0f, 1.0f);
        ClothMesh* mesh = Cook(grid, false);
        Buffers buffers(grid, 1);
        ClothDesc desc = Desc(mesh, buffers);
        // Collisions are off, so only gravity and the constraints decide where a vertex ends up.
        desc.flags |= kClothDisableCollision;
        Cloth* cloth = scene->CreateCloth(desc);
        ASSERT_NE(nullptr, cloth);
        // One entry per vertex; the first of the four numbers is the distance it may stray. A
        // distance of 0 pins the vertex to its constraint position.
        std::vector<ClothConstraintCoefficients> coefficients(grid.points.size(), {distance, 0.0f, 0.0f, 0.0f});
        cloth->SetConstrainCoefficients(coefficients.data(), sizeof(ClothConstraintCoefficients));
        // The constraint positions are the starting points, so the distances below are measured
        // from where each vertex began.
        cloth->SetConstrainPositions(grid.points.data(), sizeof(Vector3f));
        Run(60);
        for (size_t i = 0; i < grid.points.size(); i++)
            EXPECT_LE(Magnitude(buffers.positions[i] - grid.points[i]), distance + 1e-4f) << distance << " " << i;
        // With room to move, gravity takes it all.
        if (distance > 0.0f)
        {
            // Every vertex may drop by the same amount, so the middle sinks as far as it is
            // allowed: 1.0 - 0.1 = 0.9.
            EXPECT_NEAR(1.0f - distance, buffers.positions[12].y, 1e-3f);
        }
        // The scene lives on into the next pass while these buffers do not, so the cloth has to go
        // before they leave scope.
        scene->ReleaseCloth(*cloth);
        SDK::ReleaseClothMesh(*mesh);
    }
}

TEST_F(PhysicsKitClothTest, ATornClothAddsVerticesWithTheirParentsWithinTheBuffers)
{
    // A strip held at both ends by boxes that move apart.
    const ClothGrid grid = MakeClothGrid(5, 1.0f, 0.0f);
    ClothMesh* mesh = Cook(grid, true);
    Buffers buffers(grid, 2);
    ClothDesc desc = Desc(mesh, buffers);
    // This replaces the flags from Desc, so gravity and damping are off and the pull of the boxes
    // alone tears the cloth.
    desc.flags = kClothTearable;
    desc.tearFactor = 1.2f;
    Cloth* cloth = scene->CreateCloth(desc);
    ASSERT_NE(nullptr, cloth);
    ActorDesc holder;
    holder.kinematic = true;
    holder.mass = 1.0f;
    ShapeDesc box(kBoxShape);
    // Half extents of 0.6 around z = 0.5 cover a whole edge of 5 vertices, while 0.05 in x stops
    // short of the next column at 0.25. Two boxes make the 10 attached vertices.
    box.dimensions = Vector3f(0.05f, 0.05f, 0.6f);
    holder.shapes.push_back(box);
    holder.globalPose.position = Vector3f(0, 0, 0.5f);
    Actor* a = scene->CreateActor(holder);
    holder.globalPose.position = Vector3f(1, 0, 0.5f);
    Actor* b = scene->CreateActor(holder);
    cloth->AttachToShape(*a->GetShape(0), 0);
    cloth->AttachToShape(*b->GetShape(0), 0);
    EXPECT_EQ(10, cloth->GetAttachedVertexCount());
    for (int i = 0; i < 200; i++)
    {
        // The box creeps from x = 1.00 to 2.99 over the 200 steps, so the sheet is pulled to about
        // three times its width, well beyond the tear factor of 1.2.
        const float x = 1.0f + 0.01f * float(i);
        b->SetGlobalPosition(Vector3f(x, 0, 0.5f));
        Run(1);
    }
    EXPECT_GT(buffers.numVertices, 25);
    EXPECT_LE(size_t(buffers.numVertices), buffers.maxVertices);
    EXPECT_EQ(uint32_t(buffers.numVertices), buffers.numParents);
    // Tearing copies vertices and points triangles at the copies. It adds no triangles, so the
    // index count stays as cooked.
    EXPECT_EQ(uint32_t(grid.triangles.size()), buffers.numIndices);
    for (int v = 0; v < 25; v++)
        EXPECT_EQ(v, buffers.parents[size_t(v)]);
    // A parent is an original vertex even when a copy is torn again, so the engine can look up its
    // other vertex data in one step.
    for (int v = 25; v < buffers.numVertices; v++)
        EXPECT_LT(buffers.parents[size_t(v)], 25) << v;
    // The triangles name every new vertex and nothing past the count.
    std::vector<bool> used(size_t(buffers.numVertices), false);
    for (uint32_t i = 0; i < buffers.numIndices; i++)
    {
        // This has to stop the test at once, because the next line would otherwise write past the
        // end of the flags.
        ASSERT_LT(buffers.indices[i], buffers.numVertices);
        used[buffers.indices[i]] = true;
    }
    for (int v = 25; v < buffers.numVertices; v++)
        EXPECT_TRUE(used[size_t(v)]) << v;
    EXPECT_TRUE(buffers.GuardsIntact());
    SDK::ReleaseClothMesh(*mesh);
}
} // namespace
