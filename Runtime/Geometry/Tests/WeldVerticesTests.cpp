/*
 * Checks that welding merges equal vertices, packs the survivors to the front and rewrites the
 * index list in place. The remap output gives the new position of each old vertex. A return of
 * false means that nothing was welded, either because there were no duplicates or because the
 * input was refused. In a refusal the vertices and indices stay as they were and remap comes back
 * empty, with the reason on the console.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Geometry/WeldVertices.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
// T is named by the caller, so integer literals in the braces become uint16_t elements instead of
// int.
template <class T> dynamic_array<T> Array(std::initializer_list<T> values)
{
    return dynamic_array<T>(values, kMemGeometry);
}

// Slots that are not given hold weight 0 and bone 0, so two records built from the same arguments
// match in all four slots.
BoneInfluence Influence(float w0, int b0, float w1 = 0.0F, int b1 = 0)
{
    BoneInfluence b = {{w0, w1, 0, 0}, {b0, b1, 0, 0}};
    return b;
}
}

TEST(WeldVertices, WithoutDuplicatesNothingChanges)
{
    auto positions = Array<Vector3f>({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)});
    auto indices = Array<uint16_t>({0, 1, 2});
    dynamic_array<uint16_t> remap(kMemGeometry);
    // False here is not an error: remap is still filled, with the identity.
    EXPECT_FALSE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), 3u);
    ASSERT_EQ(remap.size(), 3u);
    for (uint16_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(remap[i], i);
        EXPECT_EQ(indices[i], i);
    }

    // remap still holds three entries from the call above, so a size of 0 shows that it is reset
    // even when there is nothing to weld.
    dynamic_array<Vector3f> none(kMemGeometry);
    dynamic_array<uint16_t> noIndices(kMemGeometry);
    EXPECT_FALSE(WeldVertices(none, noIndices, remap));
    EXPECT_EQ(remap.size(), 0u);
}

TEST(WeldVertices, SharedEdgeOfTwoTriangles)
{
    // Vertices 3 and 4 repeat vertices 2 and 1.
    auto positions = Array<Vector3f>(
        {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0)});
    auto indices = Array<uint16_t>({0, 1, 2, 3, 4, 5});
    dynamic_array<uint16_t> remap(kMemGeometry);
    // Vertices 0, 1, 2 and 5 survive, and vertex 5 moves down into slot 3 to close the gap.
    ASSERT_TRUE(WeldVertices(positions, indices, remap));
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_EQ(positions[3], Vector3f(1, 1, 0));
    const uint16_t expectedRemap[6] = {0, 1, 2, 2, 1, 3};
    // The same numbers as the remap, because the indices started out as 0 to 5 in order.
    const uint16_t expectedIndices[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(remap[i], expectedRemap[i]);
        EXPECT_EQ(indices[i], expectedIndices[i]);
    }
}

TEST(WeldVertices, NegativeZeroFallsIntoTheSameChain)
{
    // The hash masks off bit 31, so a -0 component hashes like +0 and the
    // float comparison then merges them.
    auto positions = Array<Vector3f>({Vector3f(0, 1, 2), Vector3f(-0.0F, 1, 2), Vector3f(3, -0.0F, -0.0F),
                                      Vector3f(3, 0, 0)});
    auto indices = Array<uint16_t>({0, 1, 2, 3});
    dynamic_array<uint16_t> remap(kMemGeometry);
    ASSERT_TRUE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), 2u);
    // Vertex 1 merges into vertex 0. Vertex 2 is then the second survivor, so vertex 3 maps to 1,
    // a position in the packed array and not the old number 2.
    EXPECT_EQ(remap[1], 0);
    EXPECT_EQ(remap[3], 1);
    // -0 == +0 for floats, so the sign bit has to be read to show that the first of the two
    // vertices was the one kept.
    EXPECT_FALSE(std::signbit(positions[0].x));
}

TEST(WeldVertices, SkinRecordsMustMatch)
{
    // The positions are identical, which leaves the skin records to decide what merges.
    auto positions = Array<Vector3f>({Vector3f(1, 1, 1), Vector3f(1, 1, 1), Vector3f(1, 1, 1), Vector3f(1, 1, 1)});
    auto skin = Array<BoneInfluence>({Influence(1.0F, 3), Influence(1.0F, 4),
                                      Influence(1.0F + 5e-7F, 3), Influence(0.999F, 3)});
    auto indices = Array<uint16_t>({0, 1, 2, 3});
    dynamic_array<uint16_t> remap(kMemGeometry);
    ASSERT_TRUE(WeldVerticesWithSkin(positions, skin, indices, remap));
    // Other bone: separate; weight within 1e-6: merged; weight off by 1e-3: separate.
    ASSERT_EQ(positions.size(), 3u);
    ASSERT_EQ(skin.size(), 3u);
    EXPECT_EQ(remap[1], 1);
    EXPECT_EQ(remap[2], 0);
    EXPECT_EQ(remap[3], 2);
    // The skin array is packed in step with the positions: old record 1 stays in slot 1 and old
    // record 3 moves to slot 2.
    EXPECT_EQ(skin[1].boneIndex[0], 4);
    EXPECT_EQ(skin[2].weight[0], 0.999F);
}

TEST(WeldVertices, RefusesBadInputUnchanged)
{
    struct Case
    {
        const char* message;
        size_t skinCount;
        uint16_t badIndex;
    };
    // The first row has no skin records at all and still gets as far as the index check, so an
    // empty skin array counts as an unskinned mesh and not as a count mismatch.
    const Case cases[] = {
        {"index 7 names no vertex (3 vertices)", 0, 7},
        {"2 skin records for 3 vertices", 2, 0},
    };
    for (const Case& c : cases)
    {
        // The first two positions are equal, so a weld that ran before the checks would leave two
        // vertices instead of three.
        auto positions = Array<Vector3f>({Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(1, 0, 0)});
        dynamic_array<BoneInfluence> skin(c.skinCount, Influence(1, 0), kMemGeometry);
        auto indices = Array<uint16_t>({0, 1, c.badIndex});
        // Starts with a stale entry, so that an empty remap afterwards proves it was cleared.
        auto remap = Array<uint16_t>({5});
        ConsoleCapture console;
        EXPECT_FALSE(WeldVerticesWithSkin(positions, skin, indices, remap));
        EXPECT_TRUE(console.Contains(c.message)) << console.Text();
        EXPECT_EQ(positions.size(), 3u);
        EXPECT_EQ(indices[2], c.badIndex);
        EXPECT_EQ(remap.size(), 0u);
    }
}

namespace
{
// count vertices of which the first `unique` are distinct and the rest
// repeat vertex 0.
dynamic_array<Vector3f> ManyVertices(size_t count, size_t unique)
{
    dynamic_array<Vector3f> positions(kMemGeometry);
    positions.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        // Distinct vertices lie on a grid 256 wide: k = 255 gives (255, 0), k = 256 gives (0, 1)
        // and k = 65536 gives (0, 256). Such small whole numbers are exact in a float, so no two
        // of them coincide by rounding.
        size_t k = i < unique ? i : 0;
        positions.push_back(Vector3f((float)(k % 256), (float)(k / 256), 0.5F));
    }
    return positions;
}
}

TEST(WeldVertices, SixteenBitOutputNeverOverflows)
{
    // 65536 vertices still fit 16-bit indices.
    {
        dynamic_array<Vector3f> positions = ManyVertices(70000, 65536);
        // 65535 is the highest uint16_t value, which makes 65536 the largest vertex count that
        // such indices can reach.
        auto indices = Array<uint16_t>({0, 65535});
        dynamic_array<uint16_t> remap(kMemGeometry);
        ASSERT_TRUE(WeldVertices(positions, indices, remap));
        EXPECT_EQ(positions.size(), 65536u);
        EXPECT_EQ(remap[65535], 65535);
        EXPECT_EQ(remap[69999], 0);
    }
    // One more cannot be addressed: refused, not wrapped around.
    {
        dynamic_array<Vector3f> positions = ManyVertices(70000, 65537);
        auto indices = Array<uint16_t>({0, 65535});
        dynamic_array<uint16_t> remap(kMemGeometry);
        ConsoleCapture console;
        EXPECT_FALSE(WeldVertices(positions, indices, remap));
        EXPECT_TRUE(console.Contains("65537 vertices remain, more than 16-bit indices can address"));
        // The count is checked before the caller's array is shortened, so all 70000 vertices are
        // still there.
        EXPECT_EQ(positions.size(), 70000u);
        EXPECT_EQ(remap.size(), 0u);
    }
    // The 32-bit form welds the same mesh.
    {
        dynamic_array<Vector3f> positions = ManyVertices(70000, 65537);
        dynamic_array<uint32_t> indices(kMemGeometry);
        // Vertex 69999 repeats vertex 0 and so becomes index 0. Vertex 65536 is the last distinct
        // one and keeps an index that 16 bits cannot hold.
        indices.push_back(69999);
        indices.push_back(65536);
        dynamic_array<uint32_t> remap(kMemGeometry);
        ASSERT_TRUE(WeldVertices(positions, indices, remap));
        EXPECT_EQ(positions.size(), 65537u);
        EXPECT_EQ(indices[0], 0u);
        EXPECT_EQ(indices[1], 65536u);
        EXPECT_EQ(positions[65536], Vector3f(0, 256, 0.5F));
    }
}
