// The animators' state passes run as the animator manager runs them in a
// frame: one job per animator on the job scheduler's workers, all reading
// the same avatar, controller and clip constants, the main thread waiting,
// then reading the poses and changing the parameters before the next frame.
// Built with ThreadSanitizer.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/kinetrel/Tests/GenericRigBuilder.h"
#include "Runtime/kinetrel/Tests/KinetrelTestSupport.h"

using namespace kinetrel;
using namespace kinetrel::animation;
using kinetrel::test::CountingAllocator;
using kinetrel::test::GenericRigBuilder;
using kinetrel::test::Rig;

namespace
{
const int kAnimators = 12;
const int kFrames = 24;

void* StatePassJob(void* data)
{
    static_cast<Rig*>(data)->StatePass(1.0f / 30.0f);
    return nullptr;
}

std::vector<float> RunFrames(int processors)
{
    CreateJobScheduler(processors);
    GenericRigBuilder rig;
    CountingAllocator allocator;
    AvatarConstant* avatar = rig.Avatar(6, 1);
    // Two layers, the second additive: both blend paths and the stored
    // layer states of transitions run on the workers.
    ControllerConstant* controller = rig.Controller(2, 0.3f, 1);
    const ClipMuscleConstant* walk = rig.Clip({{1, 0, 0, 2}, {2, 5, 0, 0.5f}, {3, 1, 1, 2}});
    const ClipMuscleConstant* run = rig.Clip({{1, 0, 3, 3}, {4, 8, 1, 2}});
    std::vector<std::unique_ptr<Rig>> animators;
    for (int i = 0; i < kAnimators; i++)
    {
        animators.push_back(std::make_unique<Rig>(
            allocator, avatar, controller,
            std::vector<std::vector<const ClipMuscleConstant*>>{{walk, run}, {run, walk}}));
        animators.back()->controllerState->m_LayerWeights[1] = 0.5f;
    }
    std::vector<float> poses;
    JobScheduler& scheduler = GetJobScheduler();
    for (int frame = 0; frame < kFrames; frame++)
    {
        // The main thread's part of the frame: scripts set parameters.
        for (int i = 0; i < kAnimators; i++)
            if (frame == 3 + i)
                animators[size_t(i)]->Go() = true;
        int group = scheduler.BeginGroup(kAnimators);
        for (auto& animator : animators)
            scheduler.SubmitJob(group, StatePassJob, animator.get(), nullptr);
        scheduler.WaitForGroup(group);
        // ... and reads what the jobs wrote.
        for (auto& animator : animators)
            for (UInt32 n = 0; n < 6; n++)
                poses.push_back(animator->Node(n).t.x + animator->Node(n).q.y);
    }
    animators.clear();
    DestroyJobScheduler();
    return poses;
}
} // namespace

TEST(AnimatorJobs, StatePassesOnWorkersWhileTheMainThreadWaits)
{
    const std::vector<float> alone = RunFrames(1);
    const std::vector<float> workers = RunFrames(5);
    EXPECT_EQ(alone, workers);
}
