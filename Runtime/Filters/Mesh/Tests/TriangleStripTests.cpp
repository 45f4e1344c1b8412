/*
 * Checks the strip builder against exact expected strips, refused inputs and strips expanded back
 * into lists. Canonical and TrianglesOf reduce a list to a multiset of rotated triangles, so the
 * round trip over a grid ignores triangle order and starting vertex but still notices a flipped
 * winding, a lost triangle or a repeated one. The tests share no state.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "Runtime/Filters/Mesh/TriangleStrips.h"

namespace
{
typedef std::tuple<uint32_t, uint32_t, uint32_t> Triangle;

// A triangle up to rotation, which keeps its winding.
Triangle Canonical(uint32_t a, uint32_t b, uint32_t c)
{
    // The smallest index goes first: (2, 0, 1) becomes (0, 1, 2), while the flipped (0, 2, 1)
    // stays apart from it. A triangle that repeats its smallest index is not rotated.
    if (b < a && b < c)
        return Triangle(b, c, a);
    if (c < a && c < b)
        return Triangle(c, a, b);
    return Triangle(a, b, c);
}

std::multiset<Triangle> TrianglesOf(const std::vector<uint32_t>& list)
{
    std::multiset<Triangle> out;
    for (size_t i = 0; i + 2 < list.size(); i += 3)
        out.insert(Canonical(list[i], list[i + 1], list[i + 2]));
    return out;
}
} // namespace

TEST(TriangleStrips, GeneratorExamples)
{
    const struct
    {
        std::vector<uint32_t> triangles;
        std::vector<uint32_t> strip;
    } cases[] = {
        {{0, 1, 2}, {2, 0, 1}},
        {{0, 1, 2, 2, 1, 3}, {3, 2, 1, 0}},
        // Opposite winding across the shared edge: two strips joined.
        {{0, 1, 2, 1, 2, 3}, {2, 0, 1, 1, 3, 3, 3, 1, 2}},
        // A seventh index is ignored.
        {{0, 1, 2, 2, 1, 3, 9}, {3, 2, 1, 0}},
    };
    for (const auto& c : cases)
    {
        std::vector<uint32_t> strip;
        ASSERT_TRUE(BuildTriangleStrip(c.triangles.data(), int(c.triangles.size()), strip));
        EXPECT_EQ(c.strip, strip);
        EXPECT_EQ(strip.size(), strip.capacity());
    }
    // Only windows 0 and 6 of the joined strip hold three different indices; the five between them
    // repeat one. Both start at an even index, so their vertices come out in stored order.
    std::vector<uint32_t> list(3 * CountStripTriangles(cases[2].strip.data(), int(cases[2].strip.size())));
    StripToTriangleList(cases[2].strip.data(), int(cases[2].strip.size()), list.data());
    EXPECT_EQ((std::vector<uint32_t>{2, 0, 1, 3, 1, 2}), list);
}

TEST(TriangleStrips, RefusedInputsLeaveTheOutputUntouched)
{
    // Edge 0-1 belongs to three triangles of the fan, which the adjacency refuses; the other two
    // inputs lack a whole triangle.
    const std::vector<uint32_t> fan = {0, 1, 2, 0, 1, 3, 1, 0, 4};
    const std::vector<uint32_t> inputs[] = {{}, {0, 1}, fan};
    for (const auto& input : inputs)
    {
        std::vector<uint32_t> out = {7, 7};
        EXPECT_FALSE(BuildTriangleStrip(input.data(), int(input.size()), out)) << input.size();
        EXPECT_EQ((std::vector<uint32_t>{7, 7}), out);
    }
}

TEST(TriangleStrips, CountingAndExpanding)
{
    // Window 3, (2, 3, 4), starts at an odd index and so expands to (3, 2, 4). Windows 1 and 2
    // repeat the index 2 and give nothing.
    const uint16_t strip[] = {0, 1, 2, 2, 3, 4};
    EXPECT_EQ(2, CountStripTriangles(strip, 6));
    uint16_t list[6];
    EXPECT_EQ(6, StripToTriangleList(strip, 6, list));
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 2, 4}), std::vector<uint16_t>(list, list + 6));
    // Fewer than three indices hold no triangle.
    for (int count = 0; count < 3; count++)
    {
        EXPECT_EQ(0, CountStripTriangles(strip, count));
        std::vector<uint32_t> out = {5};
        AppendStripAsTriangles(strip, count, out);
        EXPECT_EQ(1u, out.size());
    }
}

TEST(TriangleStrips, AGridStripsBackToItsOwnTriangles)
{
    // A grid of quads with consistent winding, plus a shuffled order.
    const int size = 20;
    std::vector<uint32_t> triangles;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
        {
            // The two triangles of a quad run along the diagonal b-c in opposite directions, so
            // their windings agree. The first quad gives (0, 1, 21) and (21, 1, 22).
            const uint32_t a = y * (size + 1) + x, b = a + 1, c = a + size + 1, d = c + 1;
            triangles.insert(triangles.end(), {a, b, c, c, b, d});
        }
    std::mt19937 random(7);
    std::vector<size_t> order(triangles.size() / 3);
    for (size_t i = 0; i < order.size(); i++)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    std::vector<uint32_t> shuffled;
    for (size_t t : order)
        shuffled.insert(shuffled.end(), triangles.begin() + 3 * t, triangles.begin() + 3 * t + 3);
    for (const auto* input : {&triangles, &shuffled})
    {
        std::vector<uint32_t> strip;
        ASSERT_TRUE(BuildTriangleStrip(input->data(), int(input->size()), strip));
        std::vector<uint32_t> back;
        AppendStripAsTriangles(strip.data(), int(strip.size()), back);
        EXPECT_EQ(TrianglesOf(*input), TrianglesOf(back));
        EXPECT_LT(strip.size(), input->size()) << "a strip is shorter than its list";
    }
}
