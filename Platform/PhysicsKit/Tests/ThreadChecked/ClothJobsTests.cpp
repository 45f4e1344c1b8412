// Cloth scenes stepped as the physics manager steps them in a rendered
// frame: one job per scene on the job scheduler's workers, the main thread
// waiting, then reading the cloths' buffers and changing their settings
// before the next frame. Built with ThreadSanitizer.

#include <gtest/gtest.h>

#include <vector>

#include "Platform/PhysicsKit/ClothKit.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Platform/PhysicsKit/Tests/BytesStream.h"
#include "Platform/PhysicsKit/Tests/ClothGrid.h"
#include "Runtime/Threads/JobScheduler.h"

using namespace PhysicsKit;

namespace
{
const int kSide = 12;
const int kScenes = 4;

struct ClothScene
{
    Scene* scene = nullptr;
    Cloth* cloth = nullptr;
    std::vector<Vector3f> positions, normals;
    std::vector<uint16_t> indices;
    int32_t numVertices = 0;
    uint32_t numIndices = 0;
};

void* StepScene(void* data)
{
    ClothScene& s = *static_cast<ClothScene*>(data);
    s.scene->StepClothFrame(Vector3f(0, -9.81f, 0), 1.0f, 1.0f / 60.0f);
    return nullptr;
}

TEST(ClothJobs, ScenesSteppedOnWorkersWhileTheMainThreadWaits)
{
    SDK* sdk = SDK::Create();
    std::vector<ClothScene> scenes(kScenes);
    for (int k = 0; k < kScenes; k++)
    {
        ClothScene& s = scenes[size_t(k)];
        s.scene = sdk->CreateScene();
        const ClothGrid grid = MakeClothGrid(kSide, 1.0f, 0.0f);
        s.positions = grid.points;
        s.indices = grid.triangles;
        s.normals.assign(s.positions.size(), Vector3f(0, 1, 0));
        ClothMeshDesc meshDesc;
        meshDesc.numVertices = uint32_t(s.positions.size());
        meshDesc.numTriangles = uint32_t(s.indices.size() / 3);
        meshDesc.points = s.positions.data();
        meshDesc.triangles = s.indices.data();
        BytesStream stream;
        ASSERT_TRUE(CookClothMesh(meshDesc, stream));
        ClothDesc desc;
        desc.clothMesh = sdk->CreateClothMesh(stream);
        desc.meshData.positions = s.positions.data();
        desc.meshData.normals = s.normals.data();
        desc.meshData.maxVertices = uint32_t(s.positions.size());
        desc.meshData.numVerticesPtr = &s.numVertices;
        desc.meshData.indices = s.indices.data();
        desc.meshData.maxIndices = uint32_t(s.indices.size());
        desc.meshData.numIndicesPtr = &s.numIndices;
        desc.flags = kClothGravity | kClothBending;
        s.cloth = s.scene->CreateCloth(desc);
        ASSERT_NE(nullptr, s.cloth);
        SDK::ReleaseClothMesh(*desc.clothMesh);
    }
    JobScheduler scheduler(4, JobScheduler::kDefaultGroupCount);
    for (int frame = 0; frame < 30; frame++)
    {
        const int group = scheduler.BeginGroup(kScenes);
        ASSERT_GE(group, 0);
        for (ClothScene& s : scenes)
            ASSERT_TRUE(scheduler.SubmitJob(group, StepScene, &s, nullptr));
        scheduler.WaitForGroup(group);
        // Between frames the main thread reads what the jobs wrote and sets
        // what the next step uses.
        for (ClothScene& s : scenes)
        {
            ASSERT_EQ(kSide * kSide, s.numVertices);
            EXPECT_LT(s.positions[0].y, 0.0f);
            s.cloth->SetExternalAcceleration(Vector3f(0.1f * float(frame), 0, 0));
            s.cloth->SetStretchingStiffness(frame % 2 == 0 ? 0.9f : 1.0f);
        }
    }
    sdk->Release();
}
} // namespace
