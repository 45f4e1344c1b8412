/*
 * Damages valid tile sets and checks that the loader answers with the exact result expected. Each
 * table row names a fixture, an edit to its bytes and the expected result. The parameterised test
 * writes the fixture out, applies the edit, loads it and, after a refusal, checks that the mesh is
 * still empty. Two further tests cut a set at every length and make allocations fail. Edits deep
 * inside a tile take their offsets from the layout of the undamaged image.
 */
#include <cctype>
#include <cstring>
#include <functional>

#include "External/Recast/Detour/Source/DetourAlloc.h"
#include "External/Recast/Detour/Source/Tests/NavTestSupport.h"

namespace
{
typedef std::vector<uint8_t> Bytes;

// Overwrites one field at a byte offset, using a copy because the offset need not be aligned for
// T. An offset past the end fails the test and writes nothing. Callers spell out T, since it
// decides how many bytes change.
template <typename T>
void Put(Bytes& b, size_t at, T value)
{
    ASSERT_LE(at + sizeof(T), b.size());
    std::memcpy(b.data() + at, &value, sizeof(T));
}

// The first tile image starts after the container header and the record's
// reference and size.
const size_t kTile = 48;

// Offsets are relative to the tile, so callers add kTile. It works from the tile's contents and
// therefore has to run before the edit that damages them.
navtiles::TileLayout FirstLayout(const Bytes& set)
{
    return navtiles::LayoutOf(Bytes(set.begin() + kTile, set.end()));
}

// One row of the table. The name also becomes the test's name through CaseName, so two names must
// not differ in punctuation alone.
struct LoaderCase
{
    const char* name;
    const char* fixture;
    std::function<void(Bytes&)> damage;
    dtResult expected;
};

// The answer to malformed content. Wrong magic, wrong version and memory or slot problems have
// their own results.
const dtResult kBad = DT_FAILURE | DT_INVALID_PARAM;

class TileLoader : public ::testing::TestWithParam<LoaderCase>
{
};

TEST_P(TileLoader, RefusesTheSetOrLoadsIt)
{
    const LoaderCase& c = GetParam();
    Bytes bytes = navtiles::WriteTileSet(FixtureDesc(c.fixture));
    // Edits a freshly written image, so rows cannot affect each other. An edit may also shorten
    // it.
    c.damage(bytes);
    dtTiledMesh mesh;
    EXPECT_EQ(mesh.LoadTileSet(bytes.data(), static_cast<int>(bytes.size())), c.expected) << c.name;
    if (dtFailed(c.expected))
    {
        // Nothing half-built is left behind.
        EXPECT_EQ(mesh.SlotCount(), 0);
        EXPECT_FALSE(mesh.IsLivePolygon(1));
    }
}

const LoaderCase kLoaderCases[] = {
    {"intact", "gap_link", [](Bytes&) {}, DT_SUCCESS},
    {"shorter than the container header", "flat_square", [](Bytes& b) { b.resize(20); }, kBad},
    {"wrong container magic", "flat_square", [](Bytes& b) { Put<uint32_t>(b, 0, 0x12345678); },
     DT_FAILURE | DT_WRONG_MAGIC},
    {"wrong container version", "flat_square", [](Bytes& b) { Put<int32_t>(b, 4, 2); }, DT_FAILURE | DT_WRONG_VERSION},
    {"negative tile count", "flat_square", [](Bytes& b) { Put<int32_t>(b, 8, -1); }, kBad},
    {"no tiles", "flat_square", [](Bytes& b) { Put<int32_t>(b, 8, 0); }, DT_SUCCESS},
    {"more records than the blob holds", "flat_square",
     [](Bytes& b) {
         // Raising the tile limit to 4096 along with the count keeps 3000 within it, so the size
         // of the blob is what rules the set out.
         Put<int32_t>(b, 8, 3000);
         Put<int32_t>(b, 32, 4096);
     },
     kBad},
    {"tile count beyond the tile-index bits", "l_corridor", [](Bytes& b) { Put<int32_t>(b, 32, 1); }, kBad},
    {"reference layout with fewer than 10 salt bits", "flat_square", [](Bytes& b) { Put<int32_t>(b, 36, 1 << 24); },
     kBad},
    {"tile and polygon bits above 32", "flat_square",
     [](Bytes& b) {
         // The first value needs 26 bits and 0xD4, or 212, needs 8. Together that makes 34, more
         // than a 32-bit reference holds.
         Put<int32_t>(b, 32, 0x03000001);
         Put<int32_t>(b, 36, 0xD4);
     },
     kBad},
    {"more polygons than the polygon bits address", "flat_square", [](Bytes& b) { Put<int32_t>(b, 36, 1); }, kBad},
    {"zero tile width", "flat_square", [](Bytes& b) { Put<float>(b, 24, 0.0f); }, kBad},
    {"record header past the end", "flat_square", [](Bytes& b) { b.resize(44); }, kBad},
    {"record size past the end", "flat_square", [](Bytes& b) { Put<int32_t>(b, 44, 0x7FFFFFF0); }, kBad},
    {"negative record size", "flat_square", [](Bytes& b) { Put<int32_t>(b, 44, -8); }, kBad},
    {"record of size zero is skipped", "flat_square", [](Bytes& b) { Put<int32_t>(b, 44, 0); }, DT_SUCCESS},
    {"tile smaller than its header", "flat_square",
     [](Bytes& b) {
         // The recorded size and the blob shrink together, so the record still fits the blob and
         // the refusal has to come from the tile header check.
         Put<int32_t>(b, 44, 60);
         b.resize(kTile + 60);
     },
     kBad},
    {"wrong tile magic", "flat_square", [](Bytes& b) { Put<uint32_t>(b, kTile, 0); }, DT_FAILURE | DT_WRONG_MAGIC},
    {"wrong tile version", "flat_square", [](Bytes& b) { Put<int32_t>(b, kTile + 4, 12); },
     DT_FAILURE | DT_WRONG_VERSION},
    {"negative polygon count", "flat_square", [](Bytes& b) { Put<int32_t>(b, kTile + 24, -1); }, kBad},
    {"vertex section past the end", "flat_square", [](Bytes& b) { Put<int32_t>(b, kTile + 28, 100000); }, kBad},
    {"negative link count", "flat_square", [](Bytes& b) { Put<int32_t>(b, kTile + 32, -5); }, kBad},
    {"off-mesh section past the end", "gap_link", [](Bytes& b) { Put<int32_t>(b, kTile + 52, 2); }, kBad},
    {"polygon with seven vertices", "flat_square",
     [](Bytes& b) { Put<uint8_t>(b, kTile + FirstLayout(b).polys + 32, 7); }, kBad},
    {"vertex index past the vertex section", "flat_square",
     [](Bytes& b) { Put<uint16_t>(b, kTile + FirstLayout(b).polys + 6, 6); }, kBad},
    {"edge code naming a polygon past the count", "flat_square",
     [](Bytes& b) { Put<uint16_t>(b, kTile + FirstLayout(b).polys + 16, 3); }, kBad},
    {"border direction above 7", "flat_square",
     [](Bytes& b) { Put<uint16_t>(b, kTile + FirstLayout(b).polys + 16, 0x8008); }, kBad},
    {"area outside the 32 costs", "flat_square",
     [](Bytes& b) { Put<uint8_t>(b, kTile + FirstLayout(b).polys + 33, 40); }, kBad},
    {"unknown polygon type", "flat_square",
     [](Bytes& b) { Put<uint8_t>(b, kTile + FirstLayout(b).polys + 33, 0x80); }, kBad},
    {"ground polygon without a detail sub-mesh", "flat_square", [](Bytes& b) { Put<int32_t>(b, kTile + 36, 1); },
     kBad},
    {"detail triangles past their section", "flat_square",
     [](Bytes& b) { Put<uint16_t>(b, kTile + FirstLayout(b).detailMeshes + 10, 9); }, kBad},
    {"detail vertex past the detail section", "flat_square",
     [](Bytes& b) { Put<uint16_t>(b, kTile + FirstLayout(b).detailTris, 4); }, kBad},
    {"tree leaf past the polygon count", "flat_square",
     [](Bytes& b) { Put<int32_t>(b, kTile + FirstLayout(b).nodes + 16 + 12, 2); }, kBad},
    {"tree escape leaving the node array", "flat_square",
     [](Bytes& b) { Put<int32_t>(b, kTile + FirstLayout(b).nodes + 12, -4); }, kBad},
    {"tree escape of the most negative count", "flat_square",
     [](Bytes& b) { Put<int32_t>(b, kTile + FirstLayout(b).nodes + 12, INT32_MIN); }, kBad},
    {"off-mesh entry naming a ground polygon", "gap_link",
     [](Bytes& b) { Put<uint16_t>(b, kTile + FirstLayout(b).offMesh + 32, 0); }, kBad},
    {"off-mesh entry past the polygons", "gap_link",
     [](Bytes& b) { Put<uint16_t>(b, kTile + FirstLayout(b).offMesh + 32, 40); }, kBad},
    {"off-mesh range past the polygon count", "gap_link", [](Bytes& b) { Put<int32_t>(b, kTile + 56, 3); }, kBad},
    {"off-mesh side above 7", "gap_link", [](Bytes& b) { Put<uint8_t>(b, kTile + FirstLayout(b).offMesh + 35, 9); },
     kBad},
    {"off-mesh polygon with three vertices", "gap_link",
     [](Bytes& b) { Put<uint8_t>(b, kTile + FirstLayout(b).polys + 2 * 36 + 32, 3); }, kBad},
    {"tile reference with salt 0", "flat_square", [](Bytes& b) { Put<uint32_t>(b, 40, 0x1); },
     DT_FAILURE | DT_INVALID_PARAM},
    {"tile reference naming a slot in use", "l_corridor",
     [](Bytes& b) { Put<uint32_t>(b, kTile + FirstLayout(b).end, 0x20); }, DT_FAILURE | DT_OUT_OF_MEMORY},
    {"two tiles in one place", "l_corridor",
     [](Bytes& b) {
         const int32_t first = 0;
         // The second tile's image follows the first one's end and its own 8-byte record header.
         // Writing 0 at offset 8 of that image puts the tile where the first already is.
         const size_t second = kTile + FirstLayout(b).end + 8;
         Put<int32_t>(b, second + 8, first);
     },
     DT_FAILURE},
};

// Test names may hold only letters, digits and underscores, so other characters become
// underscores. The cast is needed because isalnum is undefined for negative char values.
std::string CaseName(const ::testing::TestParamInfo<LoaderCase>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, TileLoader, ::testing::ValuesIn(kLoaderCases), CaseName);

TEST(TileLoader, EveryTruncationOfAValidSetIsRefusedCleanly)
{
    const Bytes whole = navtiles::WriteTileSet(FixtureDesc("gap_link"));
    // Runs from the empty set to one byte short of the whole, which leaves out the intact set.
    // Each cut is a vector of its own, so its end is the real end of the data the loader may read.
    for (size_t n = 0; n < whole.size(); ++n)
    {
        Bytes cut(whole.begin(), whole.begin() + n);
        dtTiledMesh mesh;
        EXPECT_TRUE(dtFailed(mesh.LoadTileSet(cut.data(), static_cast<int>(cut.size())))) << n;
    }
}

// Allows a set number of allocations and then returns null. The state is static because the hooks
// are plain function pointers and carry no context.
struct FailingAllocator
{
    static int left;
    static void* Allocate(size_t size)
    {
        // Tests before decrementing: a budget of 2 lets two calls through and fails the third. The
        // counter keeps falling, so every later call fails too.
        if (left-- <= 0)
            return nullptr;
        return dtAllocate(size);
    }
};
int FailingAllocator::left = 0;

TEST(TileLoader, AllocationFailureIsOutOfMemory)
{
    const Bytes bytes = navtiles::WriteTileSet(FixtureDesc("flat_square"));
    // Budgets 0, 1 and 2 fail the first, second and third allocation in turn, so each must be
    // checked by the loader and reported the same way.
    for (int budget = 0; budget < 3; ++budget)
    {
        const dtAllocatorHooks hooks = {FailingAllocator::Allocate, dtRelease};
        // Set before the hooks are installed, so that the first hooked allocation already counts
        // against the new budget.
        FailingAllocator::left = budget;
        dtSetAllocatorHooks(&hooks);
        dtTiledMesh mesh;
        const dtResult r = mesh.LoadTileSet(bytes.data(), static_cast<int>(bytes.size()));
        // The hooks are global, so they are reset before the check; otherwise the failing
        // allocator would stay in force for whatever runs next.
        dtSetAllocatorHooks(nullptr);
        EXPECT_EQ(r, DT_FAILURE | DT_OUT_OF_MEMORY) << budget;
    }
}
}
