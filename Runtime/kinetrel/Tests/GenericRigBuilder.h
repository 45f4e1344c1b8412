/*
 * Makes a small generic character and runs it through the controller evaluation. GenericRigBuilder
 * creates the avatar, clips and controller in its Builder's blob; Rig creates the changing records
 * from an allocator, binds the clips to leaves and undoes both in its destructor. After that a
 * caller sets Go, calls StatePass once for each frame and reads the state or result records. Rig
 * only borrows the constants, so the builder must be declared before it and destroyed after it.
 */
#pragma once

// A hand-made generic character for tests and benchmarks: a chain of nodes
// below a root (node i's ID is the name ID of "n<i>"), dense clips whose
// curves drive transform channels of those nodes, and a controller whose
// layers each run a state machine of two states, "A" playing one clip and
// "B" another, with a transition A -> B while the bool parameter "Go" is
// set. Rig binds a whole set of an animator's records the way an animator
// does, through the allocator given.

#include <string>
#include <vector>

#include "Runtime/kinetrel/NameID.h"
#include "Runtime/kinetrel/Tests/ConstantBuilder.h"
#include "Runtime/kinetrel/animation/AvatarConstant.h"
#include "Runtime/kinetrel/animation/ClipBinding.h"
#include "Runtime/kinetrel/animation/ClipMuscleConstant.h"
#include "Runtime/kinetrel/animation/ControllerEvaluation.h"
#include "Runtime/kinetrel/animation/ControllerConstant.h"

namespace kinetrel
{
namespace test
{

struct GenericRigBuilder
{
    struct Curve
    {
        int node;    // -1 for path 0
        int channel; // 0-2 t, 4-7 q, 8-10 s
        float start, stop;
    };

    Builder b;

    static UInt32 NodeID(int node) { return NameID(("n" + std::to_string(node)).c_str()); }
    // Maps a channel to its predefined name, counted from kPositionXName. The names have no gap
    // where the channels skip 3, so channel 4 is name 3 and channel 10 is name 9. Channel 3 has no
    // name and must not be passed, nor anything outside 0 to 10.
    static UInt32 ChannelAttribute(int channel)
    {
        static const int kNames[11] = {0, 1, 2, -1, 3, 4, 5, 6, 7, 8, 9};
        return GetPredefinedNameID(kPositionXName + kNames[channel]);
    }

    animation::AvatarConstant* Avatar(UInt32 nodes, SInt32 rootMotionNode = -1)
    {
        animation::AvatarConstant* avatar = b.New<animation::AvatarConstant>();
        skeleton::Skeleton* s = b.New<skeleton::Skeleton>();
        skeleton::Node* n = memory::ConstructArray<skeleton::Node>(b.blob, nodes);
        UInt32* ids = memory::AllocateArray<UInt32>(b.blob, nodes);
        for (UInt32 i = 0; i < nodes; i++)
        {
            // Node 0 gets parent -1, and every other node hangs below the one before it.
            n[i].m_ParentId = (SInt32)i - 1;
            // The root has ID 0, not the name ID of "n0". A curve reaches that ID with node -1,
            // whereas node 0 in a curve stores the name ID of "n0".
            ids[i] = i == 0 ? 0 : NodeID((int)i);
        }
        s->m_Node = n;
        s->m_ID = ids;
        s->m_Count = nodes;
        avatar->m_Skeleton = s;
        skeleton::SkeletonPose* pose = b.New<skeleton::SkeletonPose>();
        xform* x = memory::ConstructArray<xform>(b.blob, nodes, 16);
        // Each node sits one unit above its parent, so node 3 stands at height 3 in the default
        // pose. The root keeps its default transform.
        for (UInt32 i = 1; i < nodes; i++)
            x[i].t = float4(0, 1, 0, 0);
        pose->m_X = x;
        pose->m_Count = nodes;
        avatar->m_SkeletonPose = pose;
        avatar->m_RootMotionBoneIndex = rootMotionNode;
        return avatar;
    }

    // Two dense frames, at clip times 0 and 1.
    animation::ClipMuscleConstant* Clip(const std::vector<Curve>& curves, bool loop = true)
    {
        animation::ClipMuscleConstant* clip = b.New<animation::ClipMuscleConstant>();
        // Set to -1 so that no entry refers to a curve; the curves are described by the binding
        // instead.
        for (SInt32& e : clip->m_IndexArray)
            e = -1;
        clip->m_LoopBlend = loop;
        animation::Clip* c = b.New<animation::Clip>();
        UInt32 count = (UInt32)curves.size();
        // Samples lie frame by frame: first all start values, then all stop values. With two
        // curves, the second one has its start at sample 1 and its stop at sample 3.
        float* samples = memory::AllocateArray<float>(b.blob, count * 2, 4);
        ValueConstant* values = memory::ConstructArray<ValueConstant>(b.blob, count);
        for (UInt32 k = 0; k < count; k++)
        {
            samples[k] = curves[k].start;
            samples[count + k] = curves[k].stop;
            values[k].m_ID = curves[k].node < 0 ? 0 : NodeID(curves[k].node);
            values[k].m_TypeID = ChannelAttribute(curves[k].channel);
            values[k].m_Type = kFloatType;
            // All curves are floats, so the position among the floats equals the curve number and
            // matches the order of the samples.
            values[k].m_Index = k;
        }
        c->m_DenseClip.m_FrameCount = 2;
        c->m_DenseClip.m_CurveCount = count;
        // One frame per second puts the two frames at times 0 and 1, which agrees with the leaf
        // duration of 1 in Controller.
        c->m_DenseClip.m_SampleRate = 1.0f;
        c->m_DenseClip.m_SampleArraySize = count * 2;
        c->m_DenseClip.m_SampleArray = samples;
        ValueArrayConstant* binding = b.New<ValueArrayConstant>();
        binding->m_Count = count;
        binding->m_ValueArray = values;
        c->m_Binding = binding;
        clip->m_Clip = c;
        return clip;
    }

    // layers state machines, each with states A (leaf 0) and B (leaf 1).
    animation::ControllerConstant* Controller(UInt32 layers, float transitionDuration = 0.25f,
                                              SInt32 secondLayerMode = 0)
    {
        using namespace statemachine;
        animation::ControllerConstant* c = b.New<animation::ControllerConstant>();
        UInt32 go = NameID("Go");
        // The trees have no blend parameters, so every state shares this one empty list.
        ValueArrayConstant* events = b.Values({});
        std::vector<StateMachineConstant*> machines;
        std::vector<animation::HumanLayerConstant*> layerList;
        for (UInt32 l = 0; l < layers; l++)
        {
            // Clip ID, leaf ID and index offset agree within each state: 0 for A and 1 for B. Rig
            // binds its clips in that same order.
            StateConstant* a = b.State(b.Tree({b.Leaf(0, 1)}, events), {0}, 0);
            StateConstant* s2 = b.State(b.Tree({b.Leaf(1, 1)}, events), {1}, 1);
            a->m_ID = NameID("Base.A");
            s2->m_ID = NameID("Base.B");
            a->m_Loop = s2->m_Loop = true;
            // Destination 1 is B's place in the state array linked below, so the order there must
            // stay A, B. Nothing leads back from B, even when Go is cleared.
            TransitionConstant* t = b.Transition(1, transitionDuration, 0, {Condition(kConditionModeIf, go, 0)});
            b.Links({t}, a->m_TransitionCount, a->m_TransitionConstantArray);
            StateMachineConstant* machine = b.New<StateMachineConstant>();
            b.Links({a, s2}, machine->m_StateCount, machine->m_StateConstantArray);
            machine->m_MotionSetCount = 1;
            machines.push_back(machine);
            animation::HumanLayerConstant* layer = b.New<animation::HumanLayerConstant>();
            // Each layer has a state machine of its own, but all of them react to the same Go
            // parameter.
            layer->m_StateMachineIndex = l;
            layer->m_BodyMask = human::FullHumanPoseMask();
            // The first layer always has mode 0. The mode given applies to every later layer, not
            // just to the second.
            layer->m_LayerBlendingMode = l == 0 ? 0 : secondLayerMode;
            layerList.push_back(layer);
        }
        OffsetPtr<StateMachineConstant>* m = memory::ConstructArray<OffsetPtr<StateMachineConstant>>(b.blob, layers);
        OffsetPtr<animation::HumanLayerConstant>* h =
            memory::ConstructArray<OffsetPtr<animation::HumanLayerConstant>>(b.blob, layers);
        for (UInt32 l = 0; l < layers; l++)
            m[l] = machines[l], h[l] = layerList[l];
        c->m_StateMachineArray = m;
        c->m_StateMachineCount = layers;
        c->m_HumanLayerArray = h;
        c->m_LayerCount = layers;
        // Positions count per kind, so Go is bool 0 and Speed is float 0. The default arrays below
        // must hold their values at those same positions, and Rig::Go relies on bool 0.
        c->m_Values = b.Values({{go, kBoolType}, {NameID("Speed"), kFloatType}});
        ValueArray* defaults = b.New<ValueArray>();
        b.Array({false}, defaults->m_BoolCount, defaults->m_BoolValues);
        b.Array({0.0f}, defaults->m_FloatCount, defaults->m_FloatValues);
        c->m_DefaultValues = defaults;
        return c;
    }
};

// An animator's records over an avatar and a controller, clips bound per
// (layer, leaf) in leaf order.
struct Rig
{
    // Held by reference and used again in the destructor, so it has to outlive the Rig.
    memory::Allocator& allocator;
    const animation::AvatarConstant* avatar;
    const animation::ControllerConstant* controller;
    animation::AvatarSettings* settings = nullptr;
    animation::AvatarState* state = nullptr;
    animation::AvatarResult* result = nullptr;
    animation::AvatarScratch* scratch = nullptr;
    animation::ControllerState* controllerState = nullptr;
    animation::LeafClipTable* clips = nullptr;
    animation::LeafSlotTable* slots = nullptr;
    animation::LeafBinding binding;

    Rig(memory::Allocator& a, const animation::AvatarConstant* av, const animation::ControllerConstant* c,
        const std::vector<std::vector<const animation::ClipMuscleConstant*>>& layerClips)
        : allocator(a), avatar(av), controller(c)
    {
        using namespace animation;
        state = CreateAvatarState(avatar, allocator);
        settings = CreateAvatarSettings(avatar, allocator);
        scratch = CreateAvatarScratch(avatar, allocator);
        result = CreateAvatarResult(avatar, allocator);
        // Stored inside the avatar scratch, which therefore has to exist first.
        scratch->m_ControllerScratch = CreateControllerScratch(controller, avatar, allocator);
        clips = CreateLeafClipTable(controller, allocator);
        slots = CreateLeafSlotTable(controller, allocator);
        controllerState = CreateControllerState(controller, avatar, allocator);
        state->m_ControllerState = controllerState;
        // Full weight on every layer, so a test that wants less must lower it after construction.
        for (UInt32 l = 0; l < controller->m_LayerCount; l++)
            controllerState->m_LayerWeights[l] = 1.0f;
        // Collects the records that binding a leaf needs, so it can only be filled once they have
        // all been created.
        binding = LeafBinding{avatar, controller, controllerState, scratch, clips, slots, &allocator};
        for (UInt32 l = 0; l < layerClips.size(); l++)
            for (UInt32 k = 0; k < layerClips[l].size(); k++)
                BindLeafClip(binding, l, k, layerClips[l][k], 0, controller->m_HumanLayerArray[l]->m_LayerBlendingMode == 1);
        bound = layerClips;
    }
    ~Rig()
    {
        using namespace animation;
        // Leaves are released first, while the tables and the controller state that the binding
        // points to still exist.
        for (UInt32 l = 0; l < bound.size(); l++)
            for (UInt32 k = 0; k < bound[l].size(); k++)
                ReleaseLeafClip(binding, l, k);
        DestroyLeafClipTable(clips, allocator);
        DestroyLeafSlotTable(slots, allocator);
        DestroyControllerState(controllerState, allocator);
        // Reached through the avatar scratch, so it has to go before the scratch itself is
        // destroyed.
        DestroyControllerScratch(scratch->m_ControllerScratch, allocator);
        ReleaseBlob(state, allocator);
        ReleaseBlob(settings, allocator);
        DestroyAvatarResult(result, allocator);
        DestroyAvatarScratch(scratch, allocator);
    }
    // The controller's "Go" parameter.
    bool& Go() { return controllerState->m_Values->m_BoolValues[0]; }

    // One state pass and the frame's root motion.
    void StatePass(float deltaTime)
    {
        using namespace animation;
        // Set before the calls below, which all receive these settings. State machines go first,
        // then the controller, then root motion, over the same state and scratch.
        settings->m_DeltaTime = deltaTime;
        EvaluateStateMachines(*avatar, *settings, *result, *state, *scratch, controller);
        EvaluateController(*avatar, *settings, *result, *state, *scratch, controller, clips, slots);
        AccumulateRootMotion(*avatar, *settings, *result, *state, *scratch);
        // Cleared last, so none of the three calls above sees it cleared by the pass it belongs
        // to.
        state->m_FirstEvaluation = false;
    }
    // Reads the result pose as it stands and evaluates nothing. n is not checked and must be below
    // the avatar's node count.
    const xform& Node(UInt32 n) const { return result->m_SkeletonPose->m_X[n]; }

    // A copy of the constructor's lists, kept so that the destructor releases exactly the layer
    // and leaf pairs that were bound.
    std::vector<std::vector<const animation::ClipMuscleConstant*>> bound;
};

} // namespace test
} // namespace kinetrel
