// Cooked collision meshes: what cooking refuses, what mesh creation refuses
// of damaged cooked data, and the lifetime of a mesh under its shapes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Platform/PhysicsKit/Tests/BytesStream.h"

using namespace PhysicsKit;

namespace
{
// Two triangles sharing the edge from point 0 to point 1: one lies flat in the plane y = 0, the
// other stands upright in the plane z = 0.
const Vector3f kPoints[4] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 1, 0}};
const uint16_t kTriangles[6] = {0, 2, 1, 0, 1, 3};

// The descriptor points at the arrays above rather than copying them; as they are globals, it
// stays usable after the return.
TriangleMeshDesc Triangles()
{
    TriangleMeshDesc desc;
    desc.numVertices = 4;
    desc.numTriangles = 2;
    desc.points = kPoints;
    desc.triangles = kTriangles;
    return desc;
}

class PhysicsKitMeshTest : public ::testing::Test
{
protected:
    void SetUp() override { sdk = SDK::Create(); }
    void TearDown() override { sdk->Release(); }
    SDK* sdk = nullptr;
};

TEST_F(PhysicsKitMeshTest, CookingRefusesDescriptorsThatNameNothingValid)
{
    // Four vertices allow indices 0 to 3, so the last index, 4, is the first one out of range.
    const uint16_t outside[6] = {0, 2, 1, 0, 1, 4};
    const Vector3f nan[4] = {{0, 0, 0}, {1, 0, 0}, {std::nanf(""), 0, 1}, {0, 1, 0}};
    struct Case
    {
        const char* name;
        void (*change)(TriangleMeshDesc&);
    };
    static const uint16_t* gOutside = outside;
    static const Vector3f* gNan = nan;
    // Each change edits a fresh copy of the valid descriptor. The stride of 8 is too short for a
    // point of three floats, which takes 12 bytes.
    const Case cases[] = {
        {"an index past the vertices", [](TriangleMeshDesc& d) { d.triangles = gOutside; }},
        {"no triangles", [](TriangleMeshDesc& d) { d.numTriangles = 0; }},
        {"a point that is not a number", [](TriangleMeshDesc& d) { d.points = gNan; }},
        {"a short stride", [](TriangleMeshDesc& d) { d.pointStrideBytes = 8; }},
        {"a height field", [](TriangleMeshDesc& d) { d.heightFieldVerticalAxis = 1; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TriangleMeshDesc desc = Triangles();
        c.change(desc);
        BytesStream stream;
        EXPECT_FALSE(CookTriangleMesh(desc, stream));
        // A refusal must come before anything is written, so that no partial data is left in the
        // stream.
        EXPECT_TRUE(stream.bytes.empty());
    }
    ConvexMeshDesc hull;
    hull.numVertices = 2;
    hull.points = kPoints;
    BytesStream stream;
    EXPECT_FALSE(CookConvexMesh(hull, stream)) << "two points make no hull";
}

TEST_F(PhysicsKitMeshTest, DamagedCookedDataMakeNoMesh)
{
    BytesStream good;
    ASSERT_TRUE(CookTriangleMesh(Triangles(), good));
    struct Case
    {
        const char* name;
        void (*damage)(std::vector<uint8_t>&);
        bool convex;
    };
    // Each case damages its own copy of the good bytes. Four 0xFF bytes give the count 4294967295
    // if read as unsigned, or -1 if signed. The bad index counts on the cooked data ending with
    // the indices. The last case leaves the bytes whole and hands them to the convex reader
    // instead.
    const Case cases[] = {
        {"cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }, false},
        {"only the header", [](std::vector<uint8_t>& b) { b.resize(16); }, false},
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, false},
        {"a huge triangle count", [](std::vector<uint8_t>& b) { memset(&b[12], 0xFF, 4); }, false},
        {"an index past the vertices", [](std::vector<uint8_t>& b) { b[b.size() - 2] = 9; }, false},
        {"read as a hull", [](std::vector<uint8_t>&) {}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BytesStream stream;
        stream.bytes = good.bytes;
        c.damage(stream.bytes);
        EXPECT_EQ(nullptr, c.convex ? sdk->CreateConvexMesh(stream) : sdk->CreateTriangleMesh(stream));
    }
    // The same bytes undamaged do make a mesh, so the refusals above come from the damage.
    BytesStream intact;
    intact.bytes = good.bytes;
    CollisionMesh* mesh = sdk->CreateTriangleMesh(intact);
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(2, mesh->GetTriangleCount());
    SDK::ReleaseTriangleMesh(*mesh);
}

TEST_F(PhysicsKitMeshTest, AMeshReleasedUnderItsShapesLivesUntilTheLastShapeGoes)
{
    BytesStream stream;
    ASSERT_TRUE(CookTriangleMesh(Triangles(), stream));
    CollisionMesh* mesh = sdk->CreateTriangleMesh(stream);
    ASSERT_NE(nullptr, mesh);
    Scene* scene = sdk->CreateScene();
    ActorDesc desc;
    ShapeDesc shape(kTriangleMeshShape);
    shape.mesh = mesh;
    desc.shapes.push_back(shape);
    Actor* actor = scene->CreateActor(desc);
    ASSERT_NE(nullptr, actor);
    // The count covers the one shape using the mesh; the creator's own hold is not in it.
    EXPECT_EQ(1, mesh->GetReferenceCount());
    ShapeDesc wrongKind(kConvexShape);
    wrongKind.mesh = mesh;
    EXPECT_EQ(nullptr, actor->CreateShape(wrongKind)) << "a triangle mesh is no hull";
    // The creator lets go while the actor's shape still uses the mesh.
    SDK::ReleaseTriangleMesh(*mesh);
    // Still there for the shape's rays.
    RaycastHit hit;
    // The ray goes down at x 0.6, z 0.3, inside the flat triangle, where z runs from 0 up to x. A
    // hit shows that the mesh data is still in use.
    EXPECT_TRUE(scene->RaycastClosestShape(Vector3f(0.6f, 1, 0.3f), Vector3f(0, -1, 0), 10, 0xFFFFFFFF, hit));
    // The actor held the only shape on the mesh, so `mesh` is not used after this.
    scene->ReleaseActor(*actor);
}
} // namespace
