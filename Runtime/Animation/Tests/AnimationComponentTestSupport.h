/*
 * Sets up a small working scene for tests of the Animation component and takes it down again.
 * SetUp has to run before any object is made, because it installs the game object services and the
 * three context managers. Objects from MakeObject and clips from PositionClip are noted by
 * instance ID in one list, which TearDown walks backwards while the managers are still installed.
 * The curve helpers append one two-key curve to a clip and then wake the clip, so a clip can be
 * built up by several calls.
 */
#pragma once

// Scene objects with Animation components and clips with constant or linear
// curves, for the component tests and the benchmark.

#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Tests/AnimationTestSupport.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"

class AnimationComponentTest : public AnimationClassesTest
{
protected:
    void SetUp() override
    {
        // The clip tests install callbacks of their own.
        AnimationClip::SetClipChangedCallback(AnimationState::OnClipChanged);
        // Static because SetGameObjectServices receives its address and the table has to outlive
        // this call.
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        services.postComponentDestroyed = PostComponentDestroyedNotification;
        SetGameObjectServices(&services);
        manager = Object::Produce<AnimationManager>();
        SetContextManager(ManagerContext::kAnimationManager, manager);
        notifications = Object::Produce<NotificationManager>();
        SetContextManager(ManagerContext::kNotificationManager, notifications);
        time = Object::Produce<TimeManager>();
        SetContextManager(ManagerContext::kTimeManager, time);
        time->SetTime(0.0);
    }
    // Moves the time manager's clock to t and updates the component then, as
    // the manager would.
    void Advance(Animation& animation, double t)
    {
        // The clock moves first, so that it agrees with the time passed to the update and a fade
        // or Play started afterwards begins at that moment.
        time->SetTime(t);
        animation.UpdateAnimation(time->GetCurTime());
    }
    void TearDown() override
    {
        // Newest first, so children go before the parents they were made under. A test may already
        // have destroyed an entry; its ID then finds nothing and is skipped. The index is compared
        // before it is decremented, so an empty list runs no pass.
        for (size_t i = objects.size(); i-- > 0;)
            if (Object* object = LookUpObjectInIDMap(objects[i]))
                DestroyObjectImmediate(object, false);
        // Each slot is emptied before its manager is freed, so the context never holds a dangling
        // pointer. This comes after the objects, whose components may still be linked into the
        // manager's lists.
        SetContextManager(ManagerContext::kAnimationManager, nullptr);
        Object::DestroyAndFree(manager);
        SetContextManager(ManagerContext::kNotificationManager, nullptr);
        Object::DestroyAndFree(notifications);
        SetContextManager(ManagerContext::kTimeManager, nullptr);
        Object::DestroyAndFree(time);
        SetGameObjectServices(nullptr);
    }

    Tavro::GameObject* MakeObject(const char* name, Tavro::GameObject* parent = nullptr, bool animated = false)
    {
        // The lists end in a null pointer because no count is passed with them.
        const char* const plain[] = {"Transform", nullptr};
        const char* const withAnimation[] = {"Transform", "Animation", nullptr};
        Tavro::GameObject* go = CreateGameObjectWithComponents(name, animated ? withAnimation : plain);
        objects.push_back(go->GetInstanceID());
        if (parent != nullptr)
            TransformOf(*go).SetParent(&TransformOf(*parent), 0);
        return go;
    }
    static Tavro::Transform& TransformOf(Tavro::GameObject& go) { return *go.QueryComponent<Tavro::Transform>(); }
    // Only for objects made with animated set, or given the component otherwise: the result is
    // dereferenced directly.
    static Animation& AnimationOf(Tavro::GameObject& go) { return *go.QueryComponent<Animation>(); }

    // A figure of five transforms (the root, then "a" to "d" under it)
    // blending the states "walk" at 0.3 and "turn" at 0.6; with
    // emptyStates, 31 more enabled states without curves beside them.
    Animation& MakeBlendingFigure(AnimationClip& walk, AnimationClip& turn, bool emptyStates,
                                  Tavro::Transform* (&poses)[5])
    {
        // Paths are relative to the object with the Animation, so the root's is empty. The others
        // double as the children's names, which ties paths[i] to poses[i].
        const char* const paths[] = {"", "a", "b", "c", "d"};
        Tavro::GameObject* root = MakeObject("figure", nullptr, true);
        poses[0] = &TransformOf(*root);
        for (int i = 1; i < 5; i++)
            poses[i] = &TransformOf(*MakeObject(paths[i], root));
        Animation& animation = AnimationOf(*root);
        animation.AddClip(walk);
        animation.AddClip(turn);
        if (emptyStates)
            for (int extra = 0; extra < 31; extra++)
            {
                // Each name must differ, since adding a clip under a name already present replaces
                // the earlier one.
                AnimationClip* empty = NewClip(("empty" + std::to_string(extra)).c_str());
                objects.push_back(empty->GetInstanceID());
                animation.AddClip(*empty);
                AnimationState* state = animation.GetState(empty->GetName());
                state->SetEnabled(true);
                state->SetWeight(0.5f);
            }
        // Looked up by name, so the clips passed in must be called "walk" and "turn". The weights
        // sum to 0.9, so a normalised blend gives them 1/3 and 2/3.
        AnimationState* a = animation.GetState("walk");
        AnimationState* b = animation.GetState("turn");
        a->SetEnabled(true);
        b->SetEnabled(true);
        a->SetWeight(0.3f);
        b->SetWeight(0.6f);
        return animation;
    }

    // A clip moving the transform at path from `from` to `to` over length
    // seconds (linearly; constant when from == to).
    AnimationClip* PositionClip(const char* name, const std::string& path, const Vector3f& from, const Vector3f& to,
                                float length = 1.0f)
    {
        AnimationClip* clip = NewClip(name);
        objects.push_back(clip->GetInstanceID());
        AddPositionCurve(*clip, path, from, to, length);
        return clip;
    }
    static void AddPositionCurve(AnimationClip& clip, const std::string& path, const Vector3f& from,
                                 const Vector3f& to, float length)
    {
        Vector3Curve record;
        record.path = path;
        KeyframeTpl<Vector3f> keys[2] = {KeyframeTpl<Vector3f>(0.0f, from), KeyframeTpl<Vector3f>(length, to)};
        // Both slopes equal the chord, which makes the cubic segment a straight line: 0 to 4 over
        // 2 s has slope 2 and passes 2 at 1 s. The length divides here, so it must be above 0.
        Vector3f slope = (to - from) / length;
        for (auto& key : keys)
            key.inSlope = key.outSlope = slope;
        record.curve.Assign(keys, keys + 2);
        clip.GetPositionCurves().push_back(record);
        clip.OnAwake(0);
    }
    static void AddRotationCurve(AnimationClip& clip, const std::string& path, const Quaternionf& value,
                                 float length = 1.0f)
    {
        QuaternionCurve record;
        record.path = path;
        KeyframeTpl<Quaternionf> keys[2] = {KeyframeTpl<Quaternionf>(0.0f, value),
                                            KeyframeTpl<Quaternionf>(length, value)};
        // Equal values with zero slopes hold still between the keys. Nothing divides by the
        // length, so 0 is allowed and puts both keys at time 0.
        for (auto& key : keys)
            key.inSlope = key.outSlope = Quaternionf(0, 0, 0, 0);
        record.curve.Assign(keys, keys + 2);
        clip.GetRotationCurves().push_back(record);
        clip.OnAwake(0);
    }
    static void AddFloatCurve(AnimationClip& clip, const std::string& path, int classID, const std::string& attribute,
                              float from, float to, float length = 1.0f)
    {
        FloatCurve record;
        record.path = path;
        record.classID = classID;
        record.attribute = attribute;
        Keyframe keys[2] = {Keyframe(0.0f, from), Keyframe(length, to)};
        for (Keyframe& key : keys)
            key.inSlope = key.outSlope = (to - from) / length;
        record.curve.Assign(keys, keys + 2);
        clip.GetFloatCurves().push_back(record);
        clip.OnAwake(0);
    }

    AnimationManager* manager = nullptr;
    NotificationManager* notifications = nullptr;
    TimeManager* time = nullptr;
    // Instance IDs rather than pointers, so an entry may outlive its object. A test that calls
    // NewClip itself, or gets a copied clip from the component, adds the ID by hand.
    std::vector<InstanceID> objects;
};
