// Height fields: what creation refuses, rays onto the grid between samples,
// block modification in place, reloads under live shapes, and the lifetime
// of a field under its shapes.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"

using namespace PhysicsKit;

namespace
{
// Packed samples row by row: the height, then the two material bytes.
std::vector<uint8_t> Pack(const std::vector<int16_t>& heights, uint8_t material = 0)
{
    std::vector<uint8_t> bytes(heights.size() * 4);
    for (size_t i = 0; i < heights.size(); i++)
    {
        std::memcpy(&bytes[4 * i], &heights[i], 2);
        bytes[4 * i + 2] = uint8_t(material | 0x80);
        bytes[4 * i + 3] = material;
    }
    return bytes;
}

HeightFieldDesc Describe(uint32_t rows, uint32_t columns, const std::vector<uint8_t>& samples)
{
    HeightFieldDesc desc;
    desc.nbRows = rows;
    desc.nbColumns = columns;
    desc.format = kHeightFieldS16TM;
    desc.sampleStride = 4;
    desc.samples = samples.data();
    desc.convexEdgeThreshold = 4.0f;
    return desc;
}

class PhysicsKitHeightFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sdk = SDK::Create();
        scene = sdk->CreateScene();
    }
    void TearDown() override { sdk->Release(); }

    // A static actor with one shape over the field, its origin at `at`.
    Actor* Place(HeightField* field, const Vector3f& at, float heightScale, float rowScale, float columnScale)
    {
        ShapeDesc shape(kHeightFieldShape);
        shape.heightField = field;
        shape.heightScale = heightScale;
        shape.rowScale = rowScale;
        shape.columnScale = columnScale;
        ActorDesc actor;
        actor.globalPose = Pose(Quaternionf::identity(), at);
        actor.shapes.push_back(shape);
        return scene->CreateActor(actor);
    }

    float HeightBelow(float x, float z)
    {
        RaycastHit hit;
        if (!scene->RaycastClosestShape(Vector3f(x, 1000, z), Vector3f(0, -1, 0), 5000, 0xFFFFFFFF, hit))
            return -1.0f;
        return hit.point.y;
    }

    SDK* sdk = nullptr;
    Scene* scene = nullptr;
};

TEST_F(PhysicsKitHeightFieldTest, CreationRefusesInvalidDescriptions)
{
    std::vector<uint8_t> samples = Pack(std::vector<int16_t>(9, 0));
    struct Case
    {
        const char* what;
        uint32_t rows, columns, format, stride;
        bool withSamples;
    };
    const Case cases[] = {
        {"one row", 1, 9, kHeightFieldS16TM, 4, true},
        {"no columns", 9, 0, kHeightFieldS16TM, 4, true},
        {"unknown format", 3, 3, 2, 4, true},
        {"stride below a sample", 3, 3, kHeightFieldS16TM, 2, true},
        {"no samples", 3, 3, kHeightFieldS16TM, 4, false},
        {"sizes beyond any grid", 1u << 15, 1u << 15, kHeightFieldS16TM, 4, true},
    };
    for (const Case& c : cases)
    {
        HeightFieldDesc desc = Describe(c.rows, c.columns, samples);
        desc.format = c.format;
        desc.sampleStride = c.stride;
        if (!c.withSamples)
            desc.samples = nullptr;
        EXPECT_EQ(sdk->CreateHeightField(desc), nullptr) << c.what;
    }
    HeightField* field = sdk->CreateHeightField(Describe(3, 3, samples));
    ASSERT_NE(field, nullptr);
    SDK::ReleaseHeightField(*field);
}

TEST_F(PhysicsKitHeightFieldTest, RaysMeetTheGridOnTheCellDiagonal)
{
    // Rows along x, columns along z: sample (x, z) at x * 3 + z.
    const std::vector<int16_t> heights = {0, 0, 0, 100, 200, 0, 0, 0, 0};
    std::vector<uint8_t> samples = Pack(heights, 5);
    HeightField* field = sdk->CreateHeightField(Describe(3, 3, samples));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetHeight(1, 1), 200);
    EXPECT_EQ(field->GetHeight(1, 0), 100);
    EXPECT_EQ(field->GetMaterialIndex0(1, 1), 5);
    // Each height unit 0.01: sample (1, 1) stands 2 high at world (12, 1, 24).
    Actor* actor = Place(field, Vector3f(10, 1, 20), 0.01f, 2.0f, 4.0f);
    ASSERT_NE(actor, nullptr);
    struct Case
    {
        float x, z, height;
    };
    const Case cases[] = {
        {12, 24, 3.0f},  // on the sample
        {11, 20, 1.5f},  // half way between (0, 0) and (1, 0) on the first row
        {11, 22, 2.0f},  // the diagonal of cell (0, 0): half of 0 and of 2
        {11.5f, 20.5f, 1.875f}, // below the diagonal: dx 0.75 > dz 0.125
        {14, 28, 1.0f},  // the far corner
    };
    for (const Case& c : cases)
        EXPECT_NEAR(HeightBelow(c.x, c.z), c.height, 1e-3f) << c.x << ", " << c.z;
    // Beside the grid there is nothing.
    EXPECT_LT(HeightBelow(9, 24), 0.0f);
    scene->ReleaseActor(*actor);
    SDK::ReleaseHeightField(*field);
}

TEST_F(PhysicsKitHeightFieldTest, BlockModifyShowsInLiveShapesAndRefusesBlocksPastTheField)
{
    std::vector<uint8_t> samples = Pack(std::vector<int16_t>(25, 0));
    HeightField* field = sdk->CreateHeightField(Describe(5, 5, samples));
    ASSERT_NE(field, nullptr);
    Actor* actor = Place(field, Vector3f::zero, 0.01f, 1.0f, 1.0f);
    ASSERT_NE(actor, nullptr);
    EXPECT_NEAR(HeightBelow(3, 2), 0.0f, 1e-3f);
    // A block of 2 rows and 3 columns at row 3, column 1; its stride is the
    // block's own row of columns.
    std::vector<uint8_t> block = Pack({100, 100, 100, 300, 300, 300});
    HeightFieldDesc desc = Describe(2, 3, block);
    EXPECT_TRUE(field->ModifySamples(3, 1, desc));
    EXPECT_EQ(field->GetHeight(3, 1), 100);
    EXPECT_EQ(field->GetHeight(4, 3), 300);
    EXPECT_NEAR(HeightBelow(3, 2), 1.0f, 1e-3f);
    EXPECT_NEAR(HeightBelow(4, 2), 3.0f, 1e-3f);
    // One row too many: refused, nothing written.
    std::vector<uint8_t> nine = Pack(std::vector<int16_t>(9, 7));
    HeightFieldDesc tooLong = Describe(3, 3, nine);
    EXPECT_FALSE(field->ModifySamples(3, 1, tooLong));
    EXPECT_FALSE(field->ModifySamples(6, 0, desc));
    EXPECT_EQ(field->GetHeight(3, 1), 100);
    scene->ReleaseActor(*actor);
    SDK::ReleaseHeightField(*field);
}

TEST_F(PhysicsKitHeightFieldTest, AReloadRebuildsTheShapesOverNewSamples)
{
    std::vector<uint8_t> flat = Pack(std::vector<int16_t>(9, 0));
    HeightField* field = sdk->CreateHeightField(Describe(3, 3, flat));
    ASSERT_NE(field, nullptr);
    Actor* actor = Place(field, Vector3f::zero, 0.01f, 1.0f, 1.0f);
    ASSERT_NE(actor, nullptr);
    // A larger grid: the old samples are gone, the shape reads the new ones.
    std::vector<uint8_t> raised = Pack(std::vector<int16_t>(25, 500));
    ASSERT_TRUE(field->LoadFromDesc(Describe(5, 5, raised)));
    EXPECT_EQ(field->GetNbRows(), 5u);
    EXPECT_NEAR(HeightBelow(3.5f, 3.5f), 5.0f, 1e-3f);
    EXPECT_FALSE(field->LoadFromDesc(Describe(1, 5, raised)));
    EXPECT_EQ(field->GetNbRows(), 5u);
    scene->ReleaseActor(*actor);
    SDK::ReleaseHeightField(*field);
}

TEST_F(PhysicsKitHeightFieldTest, AFieldReleasedUnderItsShapesLivesUntilTheLastShapeGoes)
{
    std::vector<uint8_t> samples = Pack(std::vector<int16_t>(9, 100));
    HeightField* field = sdk->CreateHeightField(Describe(3, 3, samples));
    ASSERT_NE(field, nullptr);
    Actor* actor = Place(field, Vector3f::zero, 0.01f, 1.0f, 1.0f);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(field->GetReferenceCount(), 1);
    SDK::ReleaseHeightField(*field);
    EXPECT_NEAR(HeightBelow(1, 1), 1.0f, 1e-3f);
    scene->ReleaseActor(*actor);
}
} // namespace
