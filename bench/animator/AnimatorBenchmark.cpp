// One frame of 200 Animator components: the state pass (state machines, two
// layers of clips, root motion) and the output pass (the writing of 20
// bound transforms each), as the player loop runs them, with the job
// scheduler's workers (one fewer than the processors) beside the same frame
// with no workers at all. The two runs show the speed-up of the jobs as a
// ratio; it should come close to the worker count.
//   animator_bench

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/kinetrel/Tests/GenericRigBuilder.h"
#include "bench/PairedRounds.h"

namespace
{
const int kAnimators = 200;
const UInt32 kNodes = 21; // the root and 20 bones
const float kFrame = 1.0f / 60.0f;

struct Scene
{
    kinetrel::test::GenericRigBuilder rig;
    std::vector<Animator*> animators;
};

// Every bone's position and rotation move over the clip.
AnimationClip* MakeClip(kinetrel::test::GenericRigBuilder& rig, const char* name, float seed)
{
    std::vector<kinetrel::test::GenericRigBuilder::Curve> curves;
    for (int n = 1; n < (int)kNodes; n++)
    {
        curves.push_back({n, 0, 0.0f, seed * 0.1f * float(n)});
        curves.push_back({n, 1, 1.0f, 1.0f + seed * 0.05f});
        curves.push_back({n, 5, 0.0f, 0.3f * seed});
        curves.push_back({n, 7, 1.0f, 0.9f});
    }
    AnimationClip* clip = Object::Produce<AnimationClip>();
    clip->SetName(name);
    clip->OnAwake(0);
    *clip->EnsureMuscleClip() = *rig.Clip(curves);
    return clip;
}

Scene& GetScene()
{
    static Scene* scene = nullptr;
    if (scene != nullptr)
        return *scene;
    scene = new Scene();
    RegisterMaximumClassID(kLargestEditorClassID);
    RegisterObjectModelClasses();
    RegisterTransformClass();
    Object::RegisterClassCallbacks(kBehaviourClassID, Tavro::Behaviour::RegisterClass, Tavro::Behaviour::InitializeClass,
                                   Tavro::Behaviour::CleanupClass, nullptr);
    Object::RegisterClassCallbacks(kTimeManagerClassID, TimeManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterAnimationClasses();
    Object::InitializeAllClasses();
    GetMessageHandler().InitializeMessageIdentifiers();
    Object::CallInitializeClassCallbacks();
    BuildMessageHandler();
    static GameObjectServices services = {};
    services.getParent = GetTransformParentGameObject;
    services.getChildren = GetTransformChildGameObjects;
    SetGameObjectServices(&services);
    TimeManager* time = Object::Produce<TimeManager>();
    SetContextManager(ManagerContext::kTimeManager, time);

    kinetrel::test::GenericRigBuilder& rig = scene->rig;
    Avatar* avatar = Object::Produce<Avatar>();
    *avatar->EnsureConstant() = *rig.Avatar(kNodes);
    for (UInt32 i = 1; i < kNodes; i++)
        avatar->GetTOS()[kinetrel::test::GenericRigBuilder::NodeID((int)i)] = "n" + std::to_string(i);
    AnimatorController* controller = Object::Produce<AnimatorController>();
    *controller->EnsureConstant() = *rig.Controller(2);
    AnimatorController::Clips clips;
    for (int c = 0; c < 4; c++)
        clips.push_back(MakeClip(rig, "clip", float(c + 1)));
    controller->SetAnimationClips(clips);

    const char* const rootComponents[] = {"Transform", "Animator", nullptr};
    const char* const boneComponents[] = {"Transform", nullptr};
    for (int a = 0; a < kAnimators; a++)
    {
        Tavro::GameObject* root = CreateGameObjectWithComponents("figure", rootComponents);
        Tavro::Transform* parent = root->QueryComponent<Tavro::Transform>();
        for (UInt32 n = 1; n < kNodes; n++)
        {
            Tavro::GameObject* bone = CreateGameObjectWithComponents(("n" + std::to_string(n)).c_str(),
                                                                     boneComponents);
            Tavro::Transform* transform = bone->QueryComponent<Tavro::Transform>();
            transform->SetParent(parent, 0);
            parent = transform;
        }
        Animator* animator = root->QueryComponent<Animator>();
        animator->SetCullingMode(Animator::kCullingAlwaysAnimate);
        animator->SetController(controller);
        animator->SetAvatar(avatar);
        animator->SetLayerWeight(1, 0.5f);
        scene->animators.push_back(animator);
    }
    return *scene;
}

void UseScheduler(bool workers)
{
    DestroyJobScheduler();
    if (workers)
        CreateJobScheduler();
    else
        CreateJobScheduler(1);
}

void OneFrame(Scene& scene, int& frame)
{
    // Half way through a run the second state is asked for, so frames
    // with transitions are measured too.
    if (++frame % 120 == 60)
        for (Animator* a : scene.animators)
            a->SetBool((int)kinetrel::NameID("Go"), frame % 240 == 60);
    AnimatorManager::UpdateAnimators(scene.animators.data(), scene.animators.size(), kFrame, true, true);
}

void Frame(benchmark::State& state, bool workers)
{
    Scene& scene = GetScene();
    UseScheduler(workers);
    state.counters["workers"] = GetJobScheduler().GetWorkerCount();
    int frame = 0;
    for (auto _ : state)
        OneFrame(scene, frame);
    state.counters["animators"] = kAnimators;
}

// The two sides in turns, 10 rounds of 300 frames each: the median of the
// rounds' ratios is the workers' speed-up.
void BM_AnimatorFrameWorkersPaired(benchmark::State& state)
{
    Scene& scene = GetScene();
    int frame = 0;
    auto oneFrame = [&] { OneFrame(scene, frame); };
    for (auto _ : state)
    {
        PairedFigures figures =
            RunPairedRounds(10, 300, {[] { UseScheduler(true); }, oneFrame}, {[] { UseScheduler(false); }, oneFrame});
        state.counters["workers_us"] = figures.firstMicroseconds;
        state.counters["no_workers_us"] = figures.secondMicroseconds;
        state.counters["speedup"] = figures.ratio;
    }
}

void BM_AnimatorFrameWithWorkers(benchmark::State& state)
{
    Frame(state, true);
}

void BM_AnimatorFrameWithoutWorkers(benchmark::State& state)
{
    Frame(state, false);
}
} // namespace

BENCHMARK(BM_AnimatorFrameWithoutWorkers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimatorFrameWithWorkers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimatorFrameWorkersPaired)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
