#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Platform/PhysicsKit/OnDemand/KitModule.h"
#include "Platform/PhysicsKit/PhysicsKit.h"

// This program links the kit's stubs (as the players do): the kit's own
// tests run on it unchanged, and these check the module's opening itself.
// Each check that needs a program whose module is not yet open runs in a
// fresh copy of the test program.

using namespace PhysicsKit;

namespace
{
bool ModuleMapped()
{
    void* module = dlopen(TAVRO_PHYSICS_KIT_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (module == nullptr)
        return false;
    dlclose(module);
    return true;
}

// A box resting on a static ground box after a second of steps, and a ray
// down onto it: integers, floats, descriptors by reference and a pose
// returned by value all cross the stubs.
void DropABox()
{
    SDK* sdk = SDK::Create();
    Scene* scene = sdk->CreateScene();
    scene->SetGravity(Vector3f(0, -9.81f, 0));
    ActorDesc ground;
    ShapeDesc groundShape(kBoxShape);
    groundShape.dimensions = Vector3f(10, 1, 10);
    ground.shapes.push_back(groundShape);
    ground.globalPose.position = Vector3f(0, -1, 0);
    ASSERT_NE(nullptr, scene->CreateActor(ground));
    ActorDesc box;
    ShapeDesc boxShape(kBoxShape);
    boxShape.dimensions = Vector3f(0.5f, 0.5f, 0.5f);
    box.shapes.push_back(boxShape);
    box.mass = 1.0f;
    box.globalPose.position = Vector3f(0, 3, 0);
    Actor* falling = scene->CreateActor(box);
    ASSERT_NE(nullptr, falling);
    for (int i = 0; i < 50; i++)
    {
        scene->Simulate(0.02f);
        scene->FetchResults();
    }
    EXPECT_NEAR(0.5f, falling->GetGlobalPose().position.y, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(scene->RaycastClosestShape(Vector3f(0, 10, 0), Vector3f(0, -1, 0), 100.0f, 0xFFFFFFFFu, hit));
    EXPECT_NEAR(9.0f, hit.distance, 0.05f);
    sdk->Release();
}
} // namespace

// The SDK and descriptors are the program's own; the module opens with the
// first call into Bullet's side, and the kit then works as linked.
TEST(KitModuleDeathTest, OpensWithTheFirstCallIntoBullet)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SDK* sdk = SDK::Create();
            MaterialDesc material;
            BodyDesc body;
            if (IsKitModuleLoaded() || ModuleMapped() || sdk != SDK::GetInstance())
                std::exit(2);
            sdk->Release();
            DropABox();
            std::exit(IsKitModuleLoaded() && ModuleMapped() && !::testing::Test::HasFailure() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

// Eight threads making their first kit calls at once all land in the kit.
TEST(KitModuleDeathTest, FirstCallsFromManyThreadsAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atomic<bool> go(false);
            std::atomic<int> valid(0);
            std::vector<std::thread> threads;
            for (int i = 0; i < 8; i++)
                threads.emplace_back([&] {
                    while (!go.load())
                    {
                    }
                    ShapeDesc shape(kSphereShape);
                    shape.radius = 0.5f;
                    TireFunctionDesc curve;
                    if (curve.IsValid() && curve.Evaluate(0.0f) == 0.0f && shape.IsValid())
                        valid++;
                });
            go.store(true);
            for (std::thread& thread : threads)
                thread.join();
            std::exit(valid.load() == 8 && IsKitModuleLoaded() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A file that is not there, or a library without the kit's functions: false,
// the reason given, the stubs still unbound.
TEST(KitModuleDeathTest, AMissingOrWrongModuleIsRefused)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string missing;
            std::string wrong;
            const bool loadedMissing = LoadKitModule("/nonexistent/libTavroPhysicsKit.so", missing);
            const bool loadedWrong = LoadKitModule("libm.so.6", wrong);
            const bool reasons = missing.find("/nonexistent/libTavroPhysicsKit.so") != std::string::npos &&
                                 wrong.find("no function _ZN") == 0 && wrong.find("libm.so.6") != std::string::npos;
            std::exit(!loadedMissing && !loadedWrong && reasons && !IsKitModuleLoaded() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
