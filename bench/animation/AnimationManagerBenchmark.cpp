// One AnimationManager update of 200 Animation components, each with 30
// animated transforms and two clips cross-fading (a position and a rotation
// curve of 30 keys per transform and clip), beside the same curves through a
// plain evaluation: a binary search for the segment and the Hermite basis for
// every value, nothing cached, blended by the same weights into the same
// transforms. Time moves by a frame per iteration. The manager's run also
// reports, as plain_difference, how far its pose is from the plain one.
//   animation_manager_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"

namespace
{
// Builds one scene on first use and keeps it for both benchmarks, so state times, weights and
// poses carry over from one to the next. MakeClip puts the same keys into a clip and into the
// scene's plain tables. The manager's side sets the clock and calls Update; the plain side reads
// times and weights from the AnimationStates, evaluates the tables and writes the same transforms
// itself. DifferenceFromPlain joins the two: the manager has to run first, because the plain pose
// is taken at the times its update leaves in the states.
const int kComponents = 200;
const int kTransforms = 30;
const int kKeys = 30;
// Both the time of the last key and the length at which Shifted wraps; the two have to agree.
const float kClipLength = 10.0f;
const double kFrame = 1.0 / 60.0;

template<class T>
void FillKeys(std::vector<KeyframeTpl<T>>& keys, int seed, T (*value)(int, int))
{
    keys.clear();
    // Dividing by kKeys - 1 puts the first key at 0 and the last exactly at kClipLength, about
    // 0.345 seconds apart. Slopes come from the same function under another seed, so they do not
    // simply follow the values.
    for (int i = 0; i < kKeys; i++)
    {
        KeyframeTpl<T> key(kClipLength * float(i) / float(kKeys - 1), value(seed, i));
        key.inSlope = key.outSlope = value(seed + 7, i) * 0.1f;
        keys.push_back(key);
    }
}

Vector3f PositionAt(int seed, int i)
{
    return Vector3f(std::sin(float(seed + i)), std::cos(float(seed * 3 + i)), float(i % 5));
}

Quaternionf RotationAt(int seed, int i)
{
    // The fixed 0.3 and 1.0 keep the magnitude above 1.04, so the division below cannot meet zero.
    Quaternionf q(std::sin(float(seed + i)), std::cos(float(seed + 2 * i)), 0.3f, 1.0f);
    return q / Magnitude(q);
}

// The textbook evaluation, per component of the value.
template<class T>
T PlainHermite(const std::vector<KeyframeTpl<T>>& keys, float time, int components)
{
    // Besides clamping, these returns ensure that the search finds a key with a neighbour on its
    // left. Keys must be sorted and not empty.
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    size_t right = size_t(std::upper_bound(keys.begin(), keys.end(), time,
                                           [](float t, const KeyframeTpl<T>& k) { return t < k.time; }) -
                          keys.begin());
    const KeyframeTpl<T>& l = keys[right - 1];
    const KeyframeTpl<T>& r = keys[right];
    float dx = r.time - l.time;
    float s = (time - l.time) / dx;
    float s2 = s * s, s3 = s2 * s;
    // Copied only to have a value of type T; the loop overwrites its components. The count must
    // match T, 3 for Vector3f and 4 for Quaternionf. An interpolated quaternion is not of unit
    // length here; PlainUpdate normalizes after blending.
    T out = l.value;
    for (int c = 0; c < components; c++)
        out[c] = (2 * s3 - 3 * s2 + 1) * l.value[c] + (s3 - 2 * s2 + s) * dx * l.outSlope[c] +
                 (-2 * s3 + 3 * s2) * r.value[c] + (s3 - s2) * dx * r.inSlope[c];
    return out;
}

struct PlainCurves
{
    std::vector<KeyframeTpl<Vector3f>> position;
    std::vector<KeyframeTpl<Quaternionf>> rotation;
};

// Indices run in parallel: transforms[c] holds the bones of animations[c], and plain[0] and
// plain[1] hold the keys of walk and run. PlainUpdate relies on this order.
struct Scene
{
    std::vector<Animation*> animations;
    std::vector<std::vector<Tavro::Transform*>> transforms;
    // Per clip (2) and transform, the same keys as the clips hold.
    std::vector<PlainCurves> plain[2];
    AnimationManager* manager = nullptr;
    TimeManager* time = nullptr;
};

AnimationClip* MakeClip(const char* name, int seed, std::vector<PlainCurves>& plain)
{
    AnimationClip* clip = Object::Produce<AnimationClip>();
    clip->SetName(name);
    clip->SetWrapMode(kWrapModeLoop);
    plain.resize(kTransforms);
    for (int t = 0; t < kTransforms; t++)
    {
        // The name GetScene gives to bone t. Bones hang directly under the root, so the path is
        // that single name.
        const std::string path = "bone" + std::to_string(t);
        // Adding t to the seed gives each bone its own keys.
        FillKeys(plain[size_t(t)].position, seed + t, PositionAt);
        FillKeys(plain[size_t(t)].rotation, seed + t, RotationAt);
        Vector3Curve position;
        position.path = path;
        position.curve.Assign(plain[size_t(t)].position.data(),
                              plain[size_t(t)].position.data() + plain[size_t(t)].position.size());
        clip->GetPositionCurves().push_back(position);
        QuaternionCurve rotation;
        rotation.path = path;
        rotation.curve.Assign(plain[size_t(t)].rotation.data(),
                              plain[size_t(t)].rotation.data() + plain[size_t(t)].rotation.size());
        clip->GetRotationCurves().push_back(rotation);
    }
    clip->OnAwake(0);
    return clip;
}

Scene& GetScene()
{
    // Later calls return the same scene, which is never deleted, so the raw pointers in it stay
    // usable between benchmarks.
    static Scene* scene = nullptr;
    if (scene != nullptr)
        return *scene;
    scene = new Scene();
    // All class registrations come before InitializeAllClasses, and the managers and components
    // are produced only after the classes and the message handler are set up.
    RegisterMaximumClassID(kLargestEditorClassID);
    RegisterObjectModelClasses();
    RegisterTransformClass();
    Object::RegisterClassCallbacks(kBehaviourClassID, Tavro::Behaviour::RegisterClass, Tavro::Behaviour::InitializeClass,
                                   Tavro::Behaviour::CleanupClass, nullptr);
    Object::RegisterClassCallbacks(kTimeManagerClassID, TimeManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterAnimationClasses();
    Object::InitializeAllClasses();
    Object::CallInitializeClassCallbacks();
    GetMessageHandler().InitializeMessageIdentifiers();
    BuildMessageHandler();
    // Static because its address is handed over and has to outlive this call. The empty
    // initializer leaves the members not set below at null.
    static GameObjectServices services = {};
    services.getParent = GetTransformParentGameObject;
    services.getChildren = GetTransformChildGameObjects;
    SetGameObjectServices(&services);
    scene->manager = Object::Produce<AnimationManager>();
    SetContextManager(ManagerContext::kAnimationManager, scene->manager);
    scene->time = Object::Produce<TimeManager>();
    SetContextManager(ManagerContext::kTimeManager, scene->time);
    scene->time->SetTime(0.0);

    // Only two clips are made; all 200 components are given the same pair.
    AnimationClip* walk = MakeClip("walk", 1, scene->plain[0]);
    AnimationClip* run = MakeClip("run", 100, scene->plain[1]);
    // The nullptr marks the end of the list, so it has to stay last.
    const char* const rootComponents[] = {"Transform", "Animation", nullptr};
    const char* const boneComponents[] = {"Transform", nullptr};
    for (int c = 0; c < kComponents; c++)
    {
        Tavro::GameObject* root = CreateGameObjectWithComponents("figure", rootComponents);
        std::vector<Tavro::Transform*> bones;
        for (int t = 0; t < kTransforms; t++)
        {
            Tavro::GameObject* bone = CreateGameObjectWithComponents(("bone" + std::to_string(t)).c_str(),
                                                                     boneComponents);
            Tavro::Transform* transform = bone->QueryComponent<Tavro::Transform>();
            transform->SetParent(root->QueryComponent<Tavro::Transform>(), 0);
            bones.push_back(transform);
        }
        Animation* animation = root->QueryComponent<Animation>();
        animation->AddClip(*walk);
        animation->AddClip(*run);
        animation->Play("walk", 0);
        // A fade length of 1000 against clips of 10 seconds keeps the cross-fade going over many
        // loops, so that the blend of two clips is what gets measured.
        animation->CrossFade("run", 1000.0f, 0);
        scene->animations.push_back(animation);
        scene->transforms.push_back(bones);
    }
    return *scene;
}

typedef std::vector<std::pair<AnimationState*, AnimationState*>> StatePairs;

// The states are found once, as the engine's bindings are made once.
StatePairs FindStates(Scene& scene)
{
    StatePairs states;
    // The pair at index c belongs to animations[c], with walk first and run second to match
    // plain[0] and plain[1].
    for (Animation* animation : scene.animations)
        states.push_back(std::make_pair(animation->GetState("walk"), animation->GetState("run")));
    return states;
}

// A looping clip's time moved on by shift.
float Shifted(float time, float shift)
{
    // Takes off one clip length at most, which is enough while time lies within the clip and shift
    // is no more than 9 seconds: 8 + 5 = 13 becomes 3.
    time += shift;
    return time >= kClipLength ? time - kClipLength : time;
}

// At the states' own times (which drift from the global clock by float
// rounding as they advance frame by frame) moved on by shift, and weights.
void PlainUpdate(Scene& scene, const StatePairs& states, float shift)
{
    for (size_t c = 0; c < scene.animations.size(); c++)
    {
        const float ta = Shifted(states[c].first->GetWrappedTime(), shift);
        const float tb = Shifted(states[c].second->GetWrappedTime(), shift);
        const float wa = states[c].first->GetWeight(), wb = states[c].second->GetWeight();
        // Scales the weights to add up to 1: 0.3 and 0.1 become 0.75 and 0.25. A sum of nearly
        // zero is replaced by 1 to avoid dividing by it.
        const float total = wa + wb > 0.0001f ? wa + wb : 1.0f;
        for (int b = 0; b < kTransforms; b++)
        {
            const PlainCurves& a = scene.plain[0][size_t(b)];
            const PlainCurves& r = scene.plain[1][size_t(b)];
            // Both clips are evaluated whatever their weights, so the cost of this side does not
            // depend on how far the fade has come.
            Vector3f position =
                PlainHermite(a.position, ta, 3) * (wa / total) + PlainHermite(r.position, tb, 3) * (wb / total);
            Quaternionf qa = PlainHermite(a.rotation, ta, 4), qb = PlainHermite(r.rotation, tb, 4);
            // q and -q are the same rotation. Turning qb to the side of qa makes the sum blend the
            // shorter way round instead of partly cancelling out.
            if (Dot(qa, qb) < 0.0f)
                qb = -qb;
            Quaternionf q = qa * (wa / total) + qb * (wb / total);
            Tavro::Transform* transform = scene.transforms[c][size_t(b)];
            // Written straight through the returned references, so the change has to be announced
            // separately; one call after both writes covers position and rotation.
            transform->GetLocalPositionForAnimation() = position;
            // A weighted sum of unit quaternions is generally shorter than 1, so it is scaled back
            // to unit length.
            transform->GetLocalRotationForAnimation() = q / Magnitude(q);
            transform->SendTransformChanged(kPositionChanged | kRotationChanged);
        }
    }
}

// The largest difference between what one manager update and the plain
// evaluation write at the same time: both must pose the same transforms.
float DifferenceFromPlain(Scene& scene, double now)
{
    scene.time->SetTime(now);
    scene.manager->Update();
    // The manager's pose is copied out first, because PlainUpdate overwrites the very same
    // transforms.
    std::vector<Vector3f> positions;
    std::vector<Quaternionf> rotations;
    for (const std::vector<Tavro::Transform*>& bones : scene.transforms)
        for (Tavro::Transform* bone : bones)
        {
            positions.push_back(bone->GetLocalPositionForAnimation());
            rotations.push_back(bone->GetLocalRotationForAnimation());
        }
    // A shift of 0 uses the states' times just as the update above left them.
    PlainUpdate(scene, FindStates(scene), 0.0f);
    float most = 0.0f;
    size_t i = 0;
    // Walks the bones in the same order as the copying loop, which is what makes index i match.
    for (const std::vector<Tavro::Transform*>& bones : scene.transforms)
        for (Tavro::Transform* bone : bones)
        {
            most = std::max(most, Magnitude(bone->GetLocalPositionForAnimation() - positions[i]));
            // Compared component by component, so a quaternion of opposite sign would show as a
            // difference of about 2 although it is the same rotation. Positions and rotations
            // share one maximum.
            Quaternionf d = bone->GetLocalRotationForAnimation() - rotations[i];
            most = std::max(most, Magnitude(d));
            i++;
        }
    return most;
}

void Animation_ManagerUpdate(benchmark::State& state)
{
    Scene& scene = GetScene();
    double now = 0.0;
    for (auto _ : state)
    {
        now += kFrame;
        // The clock goes back to the first frame once it passes 9 seconds, after about 540 frames,
        // so it stays short of the clips' end.
        if (now > kClipLength * 0.9)
            now = kFrame;
        scene.time->SetTime(now);
        scene.manager->Update();
    }
    benchmark::DoNotOptimize(scene.transforms[0][0]->GetLocalPosition());
    // Runs after the loop, one frame further on, so the comparison adds nothing to the measured
    // time.
    state.counters["plain_difference"] = DifferenceFromPlain(scene, now + kFrame);
}
BENCHMARK(Animation_ManagerUpdate)->Unit(benchmark::kMicrosecond);

void Animation_PlainHermiteBinarySearch(benchmark::State& state)
{
    Scene& scene = GetScene();
    // Looked up before the loop, so finding states by name is not timed.
    const StatePairs states = FindStates(scene);
    double shift = 0.0;
    for (auto _ : state)
    {
        // The manager does not run here, so the states' own times stand still and the growing
        // shift moves the pose instead. It restarts past 9 seconds, which keeps it within what
        // Shifted can wrap.
        shift += kFrame;
        if (shift > kClipLength * 0.9)
            shift = kFrame;
        PlainUpdate(scene, states, float(shift));
    }
    benchmark::DoNotOptimize(scene.transforms[0][0]->GetLocalPosition());
}
BENCHMARK(Animation_PlainHermiteBinarySearch)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
