/*
 * Builds the assets and the component of the Animator system from their source descriptions:
 * sampled curves for clips, a skeleton for avatars, a one-layer state machine for controllers. The
 * constant records are allocated from the blob allocator of the asset they belong to, so the asset
 * is produced before its records, and a later failure deletes it whole. Names become NameID hashes
 * in the records, and avatars and controllers also keep the text in a table from hash to name.
 * Controllers read the duration and loop flag out of their clips, so the clips must be built
 * first, and a component needs its avatar and controller to exist already.
 */
#include "tools/DataBuild/AnimatorBuild.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/kinetrel/NameID.h"
#include "Runtime/kinetrel/animation/ClipBinding.h"
#include "tools/DataBuild/HumanoidBuild.h"

using namespace kinetrel;
using namespace kinetrel::animation;
using namespace kinetrel::statemachine;

namespace
{
template<class T>
T* Records(memory::Allocator& blob, size_t count)
{
    return memory::ConstructArray<T>(blob, count, 16);
}

// Gathers separately built records into the array of links that a constant record points to. An
// empty list gives an array of no entries, as for a state without transitions.
template<class T>
OffsetPtr<T>* Links(memory::Allocator& blob, const std::vector<T*>& records)
{
    OffsetPtr<T>* links = Records<OffsetPtr<T>>(blob, records.size());
    for (size_t i = 0; i < records.size(); i++)
        links[i] = records[i];
    return links;
}

// The order matters: BuildMuscleClip adds an entry's position here to kPositionXName, so
// QuaternionX, at position 3, becomes kPositionXName + 3. Reordering this list alone would bind
// curves to the wrong channels.
const char* const kAttributes[] = {"PositionX",   "PositionY",   "PositionZ", "QuaternionX", "QuaternionY",
                                   "QuaternionZ", "QuaternionW", "ScaleX",    "ScaleY",      "ScaleZ"};

} // namespace

// Straight segments between the keys; the ends hold.
float SampleMuscleKeys(const std::vector<MuscleKey>& keys, float t)
{
    // Needs at least one key, with rising times, both of which ReadMuscleKeys ensures. With keys
    // (0, 0) and (2, 10), time 0.5 gives f = 0.25 and the value 2.5.
    if (t <= keys.front().time)
        return keys.front().value;
    for (size_t k = 1; k < keys.size(); k++)
        if (t <= keys[k].time)
        {
            float f = (t - keys[k - 1].time) / (keys[k].time - keys[k - 1].time);
            return keys[k - 1].value + f * (keys[k].value - keys[k - 1].value);
        }
    return keys.back().value;
}

bool ReadClipTiming(const SourceValue& asset, const SourceValue& curves, bool& loop, float& rate, std::string& error)
{
    if (!curves.CheckList(error) || !asset["loop"].Get(loop, error) || !asset["sampleRate"].Get(rate, error))
        return false;
    // The negated test also refuses NaN. The rate is a divisor later, for the time of each frame
    // and for the stop time of a clip of no length, so it must be above zero.
    if (!(rate > 0.0f) || rate > 1000.0f)
    {
        error = asset["sampleRate"].Refuse("is not a rate above 0 and up to 1000");
        return false;
    }
    return true;
}

bool ReadVector(const SourceValue& value, float out[3], std::string& error)
{
    // A missing vector counts as success and leaves out as it was, so the caller has to fill in
    // the default beforehand.
    if (value.IsMissing())
        return true;
    if (!value.Json().is_array() || value.Size() != 3)
    {
        error = value.Refuse("is not a list of three numbers");
        return false;
    }
    for (size_t i = 0; i < 3; i++)
        if (!value[i].Get(out[i], error))
            return false;
    return true;
}

// Has three ways through: human curves are handed to BuildHumanClip, muscle curves are sampled
// here, and a clip with neither succeeds and is left untouched. Having both is refused.
bool BuildMuscleClip(const SourceValue& asset, AnimationClip& clip, std::string& error)
{
    SourceValue curves = asset["muscleCurves"];
    if (!asset["humanCurves"].IsMissing())
    {
        if (!curves.IsMissing())
        {
            error = curves.Refuse("cannot go with \"humanCurves\": a clip is generic or human");
            return false;
        }
        return BuildHumanClip(asset, clip, error);
    }
    if (curves.IsMissing())
        return true;
    bool loop = false;
    float rate = 30.0f;
    if (!ReadClipTiming(asset, curves, loop, rate, error))
        return false;
    std::vector<UInt32> paths, attributes;
    std::vector<std::vector<MuscleKey>> keys;
    float length = 0.0f;
    for (size_t c = 0; c < curves.Size(); c++)
    {
        SourceValue curve = curves[c];
        std::string path, attribute;
        if (!curve.CheckObject(error) || !curve["path"].Get(path, error) ||
            !curve["attribute"].Get(attribute, error))
            return false;
        const char* const* found = std::find(std::begin(kAttributes), std::end(kAttributes), attribute);
        if (found == std::end(kAttributes))
        {
            error = curve["attribute"].Refuse("is not a transform channel (PositionX .. ScaleZ)");
            return false;
        }
        std::vector<MuscleKey> frames;
        if (!ReadMuscleKeys(curve["keys"], frames, error))
            return false;
        // The clip lasts until the latest last key of its curves; a curve that ends sooner holds
        // its final value for the rest. ReadMuscleKeys has refused empty lists, so back() is
        // valid.
        length = std::max(length, frames.back().time);
        // The empty path means the root, whose id BuildAvatarAsset also stores as 0 instead of a
        // hash, so the two match.
        paths.push_back(path.empty() ? 0 : NameID(path.c_str()));
        attributes.push_back(GetPredefinedNameID(kPositionXName + int(found - kAttributes)));
        keys.push_back(frames);
    }
    // Must come before the write below, which converts the frame count to int and allocates the
    // samples without a check of its own.
    if (!CheckMuscleClipSamples(curves, length, rate, keys.size(), error))
        return false;
    ClipMuscleConstant* muscle = WriteDenseMuscleClip(clip, paths, attributes, keys, rate, length);
    muscle->m_LoopBlend = loop;
    clip.SetAnimationType(AnimationClip::kGeneric);
    return true;
}

// Expects error to be empty on entry: it tells a key of the wrong shape, which has no message yet,
// from a number that could not be read and already has one.
bool ReadMuscleKeys(const SourceValue& list, std::vector<MuscleKey>& frames, std::string& error)
{
    if (!list.CheckList(error))
        return false;
    for (size_t k = 0; k < list.Size(); k++)
    {
        MuscleKey key;
        if (!list[k].Json().is_array() || list[k].Size() != 2 || !list[k][0].Get(key.time, error) ||
            !list[k][1].Get(key.value, error))
        {
            if (error.empty())
                error = list[k].Refuse("is not a time and a value");
            return false;
        }
        // Times must be finite, not negative and strictly rising. The sampler divides by the gap
        // between keys, and an infinite last key would make the clip length infinite. Keys at 0,
        // 1, 1 are refused at the third.
        if (!std::isfinite(key.time) || key.time < 0.0f || (!frames.empty() && !(key.time > frames.back().time)))
        {
            error = list[k].Refuse("does not come after the key before it");
            return false;
        }
        frames.push_back(key);
    }
    if (frames.empty())
    {
        error = list.Refuse("has no keys");
        return false;
    }
    return true;
}

bool CheckMuscleClipSamples(const SourceValue& curves, float length, float rate, size_t curveCount,
                            std::string& error)
{
    // The frame count of a far key time passed the int range (converting it
    // was undefined) and its samples the stored clip's 32-bit byte size.
    const double kMostSamples = 16.0 * 1024 * 1024;
    // Counted in double, so that a huge length gives a large number to compare instead of
    // overflowing. Ten seconds at rate 30 are 301 frames, and four such curves hold 1204 samples.
    double frames = std::ceil((double)length * rate) + 1.0;
    if (frames * (double)curveCount > kMostSamples)
    {
        error = curves.Refuse("holds more than 16777216 samples at its rate (the last key is too late)");
        return false;
    }
    return true;
}

// Samples the curves at a fixed rate into one dense array and binds each column to its id and
// channel. The three lists run in parallel, one entry per curve. The caller must have checked the
// sample count, and gets the muscle record back to set what is not decided here, such as looping.
ClipMuscleConstant* WriteDenseMuscleClip(AnimationClip& clip, const std::vector<UInt32>& ids,
                                         const std::vector<UInt32>& typeIDs,
                                         const std::vector<std::vector<MuscleKey>>& keys, float rate, float length)
{
    memory::ChainedAllocator& blob = clip.GetBlobAllocator();
    ClipMuscleConstant* muscle = clip.EnsureMuscleClip();
    for (SInt32& e : muscle->m_IndexArray)
        e = -1;
    UInt32 count = (UInt32)keys.size();
    // The extra frame puts a sample at or after the last key: one second at rate 30 needs 31
    // frames, 0 to 30. A clip whose only key is at time 0 would get one frame, and is raised to
    // two.
    int frames = std::max(2, int(std::ceil(length * rate)) + 1);
    float* samples = memory::AllocateArray<float>(blob, (size_t)frames * count, 4);
    // Stored frame by frame, with all curves of a frame side by side: with 3 curves, curve 1 of
    // frame 2 is at 2 * 3 + 1 = 7. The m_Index values below are the column numbers in this layout.
    for (int f = 0; f < frames; f++)
        for (UInt32 k = 0; k < count; k++)
            samples[(size_t)f * count + k] = SampleMuscleKeys(keys[k], float(f) / rate);
    ValueConstant* values = Records<ValueConstant>(blob, count);
    for (UInt32 k = 0; k < count; k++)
    {
        values[k].m_ID = ids[k];
        values[k].m_TypeID = typeIDs[k];
        values[k].m_Type = kFloatType;
        values[k].m_Index = k;
    }
    ValueArrayConstant* binding = memory::Construct<ValueArrayConstant>(blob);
    binding->m_Count = count;
    binding->m_ValueArray = values;
    Clip* data = memory::Construct<Clip>(blob);
    data->m_DenseClip.m_FrameCount = frames;
    data->m_DenseClip.m_CurveCount = count;
    data->m_DenseClip.m_SampleRate = rate;
    data->m_DenseClip.m_SampleArraySize = (UInt32)frames * count;
    data->m_DenseClip.m_SampleArray = samples;
    data->m_Binding = binding;
    muscle->m_Clip = data;
    muscle->m_StartTime = 0.0f;
    // A clip with its keys at time 0 still lasts one frame, so its length is never zero.
    // BuildAnimatorControllerAsset takes a state's duration from the difference of these two
    // times.
    muscle->m_StopTime = length > 0.0f ? length : 1.0f / rate;
    return muscle;
}

Avatar* BuildAvatarAsset(const SourceValue& asset, std::string& error)
{
    std::string name;
    SInt32 rootMotionNode = -1;
    SourceValue nodes = asset["nodes"];
    if (!asset["name"].Get(name, error) || !nodes.CheckList(error))
        return nullptr;
    // Refused before the root motion node is read, whose upper limit is the last node's index.
    if (nodes.Size() == 0)
    {
        error = nodes.Refuse("has no nodes");
        return nullptr;
    }
    if (!asset["rootMotionNode"].GetInteger(rootMotionNode, error, -1, SInt32(nodes.Size()) - 1))
        return nullptr;
    // Produced before the nodes are read because their records live in its blob. From here on,
    // each failing path has to delete the avatar.
    Avatar* avatar = Object::Produce<Avatar>();
    avatar->SetName(name.c_str());
    memory::ChainedAllocator& blob = avatar->GetBlobAllocator();
    AvatarConstant* constant = avatar->EnsureConstant();
    UInt32 count = (UInt32)nodes.Size();
    skeleton::Node* records = Records<skeleton::Node>(blob, count);
    UInt32* ids = Records<UInt32>(blob, count);
    xform* pose = Records<xform>(blob, count);
    for (UInt32 i = 0; i < count; i++)
    {
        SourceValue node = nodes[i];
        std::string nodeName;
        SInt32 parent = -1;
        float position[3] = {0, 0, 0};
        // The upper limit i - 1 makes a parent come before its children, which also rules out
        // loops. For node 0 the range shrinks to -1 alone.
        if (!node.CheckObject(error) || !node["name"].Get(nodeName, error) ||
            !node["parent"].GetInteger(parent, error, -1, SInt32(i) - 1) ||
            !ReadVector(node["position"], position, error))
        {
            DeleteObject(avatar);
            return nullptr;
        }
        // Only node 0 may be a root. For a later node, -1 is within the range above, and is also
        // the value parent starts with, so it has to be refused here.
        if (i > 0 && (parent < 0 || nodeName.empty()))
        {
            error = node.Refuse("needs a name and an earlier parent");
            DeleteObject(avatar);
            return nullptr;
        }
        records[i].m_ParentId = i == 0 ? -1 : parent;
        // The root has id 0 whatever its name, and is left out of the name table; the other nodes
        // are known by the hash of their name.
        ids[i] = i == 0 ? 0 : NameID(nodeName.c_str());
        pose[i] = xform();
        // Only the position comes from the source; rotation and scale keep what the default xform
        // holds.
        pose[i].t = float4(position[0], position[1], position[2], 0.0f);
        if (i > 0)
            avatar->GetTOS()[ids[i]] = nodeName;
    }
    skeleton::Skeleton* s = memory::Construct<skeleton::Skeleton>(blob);
    s->m_Count = count;
    s->m_Node = records;
    s->m_ID = ids;
    skeleton::SkeletonPose* defaults = memory::Construct<skeleton::SkeletonPose>(blob, 16);
    defaults->m_Count = count;
    defaults->m_X = pose;
    constant->m_Skeleton = s;
    constant->m_SkeletonPose = defaults;
    constant->m_RootMotionBoneIndex = rootMotionNode;
    // Runs once the skeleton and its pose are in the constant, and before the validity check, so
    // that the check covers the human data too.
    if (IsHumanAvatarSource(asset) && !BuildHumanDescription(asset, *avatar, error))
    {
        DeleteObject(avatar);
        return nullptr;
    }
    const char* reason = nullptr;
    if (!animation::IsAvatarConstantValid(constant, reason))
    {
        error = asset.Path() + ": the avatar is not valid (" + (reason != nullptr ? reason : "") + ")";
        DeleteObject(avatar);
        return nullptr;
    }
    return avatar;
}

namespace
{
// Fills out with the first condition found in the order of the table, not in the order of the
// source: a transition with both "if" and "exitTime" gets the "if" alone. The parameters must be
// complete by now, as the name is looked up among them. As in ReadMuscleKeys, error has to be
// empty on entry.
bool BuildCondition(const SourceValue& transition, const ValueArrayConstant& parameters, ConditionConstant& out,
                    std::string& error)
{
    struct Form
    {
        const char* key;
        UInt32 mode;
        bool withThreshold;
    } forms[] = {{"if", kConditionModeIf, false},          {"ifNot", kConditionModeIfNot, false},
                 {"greater", kConditionModeGreater, true}, {"less", kConditionModeLess, true},
                 {"exitTime", kConditionModeExitTime, false}};
    for (const Form& form : forms)
    {
        SourceValue value = transition[form.key];
        if (value.IsMissing())
            continue;
        out.m_ConditionMode = form.mode;
        // An exit time depends on no parameter, so it skips the lookup below.
        if (form.mode == kConditionModeExitTime)
            return value.Get(out.m_ExitTime, error);
        std::string parameter;
        if (form.withThreshold)
        {
            // These two forms take a pair, such as ["Speed", 0.5], while "if" and "ifNot" take the
            // name alone.
            if (!value.Json().is_array() || value.Size() != 2 || !value[0].Get(parameter, error) ||
                !value[1].Get(out.m_EventThreshold, error))
            {
                if (error.empty())
                    error = value.Refuse("is not a parameter name and a threshold");
                return false;
            }
        }
        else if (!value.Get(parameter, error))
            return false;
        out.m_EventID = NameID(parameter.c_str());
        // An unknown name is refused here, where the message can point at the source value.
        if (FindValueIndex(&parameters, out.m_EventID) < 0)
        {
            error = value.Refuse("names no parameter of the controller");
            return false;
        }
        return true;
    }
    error = transition.Refuse("has no condition (if, ifNot, greater, less or exitTime)");
    return false;
}
} // namespace

// Works in the order the records depend on each other: parameters first, as conditions look them
// up, then states, then transitions, which are linked to their source states at the end. The
// controller is produced early because its blob holds all of this, so later errors leave through
// fail(), which deletes it.
AnimatorController* BuildAnimatorControllerAsset(const SourceValue& asset, const std::map<int, InstanceID>& clips,
                                                 std::string& error)
{
    std::string name;
    SourceValue parameters = asset["parameters"], states = asset["states"], transitions = asset["transitions"];
    if (!asset["name"].Get(name, error) || !parameters.CheckList(error) || !states.CheckList(error) ||
        !transitions.CheckList(error))
        return nullptr;
    if (states.Size() == 0)
    {
        error = states.Refuse("has no states");
        return nullptr;
    }
    AnimatorController* controller = Object::Produce<AnimatorController>();
    controller->SetName(name.c_str());
    auto fail = [&]() -> AnimatorController* {
        DeleteObject(controller);
        return nullptr;
    };
    memory::ChainedAllocator& blob = controller->GetBlobAllocator();
    ControllerConstant* constant = controller->EnsureConstant();
    const std::string layerName = "Base Layer";

    // Parameters, with their defaults.
    UInt32 count = (UInt32)parameters.Size();
    ValueConstant* entries = Records<ValueConstant>(blob, count);
    // One counter per value type, indexed by the type constant, since each type has its own array
    // of values. Parameters of type bool, float, bool get the indices 0, 0 and 1.
    UInt32 next[8] = {};
    // Defaults of all three types wait here as floats, because the typed arrays can only be
    // created once every parameter has its type and index. A bool is held as 1 or 0.
    std::vector<float> defaults(count, 0.0f);
    for (UInt32 i = 0; i < count; i++)
    {
        SourceValue p = parameters[i];
        std::string parameterName, type;
        if (!p.CheckObject(error) || !p["name"].Get(parameterName, error) || !p["type"].Get(type, error))
            return fail();
        UInt32 kind = type == "bool" ? kBoolType : type == "float" ? kFloatType : type == "int" ? kIntType : kLastType;
        if (kind == kLastType)
        {
            error = p["type"].Refuse("is not bool, float or int");
            return fail();
        }
        bool flag = false;
        if (kind == kBoolType ? !p["default"].Get(flag, error) : !p["default"].Get(defaults[i], error))
            return fail();
        if (kind == kBoolType)
            defaults[i] = flag ? 1.0f : 0.0f;
        entries[i].m_ID = NameID(parameterName.c_str());
        entries[i].m_Type = kind;
        entries[i].m_Index = next[kind]++;
        controller->GetTOS()[entries[i].m_ID] = parameterName;
    }
    ValueArrayConstant* values = memory::Construct<ValueArrayConstant>(blob);
    values->m_Count = count;
    values->m_ValueArray = entries;
    ValueArray* initial = CreateValueArray(values, blob);
    for (UInt32 i = 0; i < count; i++)
    {
        // The position within the type's own array, not the parameter's number i. An int default
        // is cut towards zero, so 2.9 becomes 2.
        UInt32 index = entries[i].m_Index;
        if (entries[i].m_Type == kBoolType)
            initial->m_BoolValues[index] = defaults[i] != 0.0f;
        else if (entries[i].m_Type == kFloatType)
            initial->m_FloatValues[index] = defaults[i];
        else
            initial->m_IntValues[index] = (SInt32)defaults[i];
    }
    constant->m_Values = values;
    constant->m_DefaultValues = initial;

    // States: one clip each, leaf k of state k.
    UInt32 stateCount = (UInt32)states.Size();
    std::vector<StateConstant*> stateRecords;
    // Transitions are listed apart from the states in the source, so they are collected by source
    // state and linked once the counts are known.
    std::vector<std::vector<TransitionConstant*>> outgoing(stateCount);
    AnimatorController::Clips clipList;
    // One empty event list, shared by the blend trees of all states.
    ValueArrayConstant* noEvents = memory::Construct<ValueArrayConstant>(blob);
    for (UInt32 s = 0; s < stateCount; s++)
    {
        SourceValue state = states[s];
        std::string stateName;
        SInt32 clipID = 0;
        float speed = 1.0f;
        bool footIK = false;
        if (!state.CheckObject(error) || !state["name"].Get(stateName, error) ||
            !state["clip"].GetInteger(clipID, error) || !state["speed"].Get(speed, error) ||
            !state["footIK"].Get(footIK, error))
            return fail();
        auto clip = clips.find(clipID);
        if (clip == clips.end())
        {
            error = state["clip"].Refuse("names no shared animation clip asset");
            return fail();
        }
        // One entry per state, even when states share a clip. This keeps clip number, leaf number
        // and state number equal, which m_ClipID, the leaf id and m_IndexOffset below rely on.
        clipList.push_back(PPtr<AnimationClip>(clip->second));
        AnimationClip* clipObject = PPtr<AnimationClip>(clip->second);
        // Duration and looping are copied from the clip now, so the clip's muscle data must be
        // complete before this runs. Without such data the state lasts 1 and does not loop.
        const ClipMuscleConstant* muscle = clipObject != nullptr ? clipObject->GetAnimatedMuscleClip() : nullptr;
        BlendTreeNodeConstant* leaf = memory::Construct<BlendTreeNodeConstant>(blob);
        leaf->m_ClipID = s;
        leaf->m_Duration = muscle != nullptr ? muscle->m_StopTime - muscle->m_StartTime : 1.0f;
        BlendTreeConstant* tree = memory::Construct<BlendTreeConstant>(blob);
        tree->m_NodeCount = 1;
        tree->m_NodeArray = Links<BlendTreeNodeConstant>(blob, {leaf});
        tree->m_BlendEventArrayConstant = noEvents;
        StateConstant* record = memory::Construct<StateConstant>(blob);
        record->m_BlendTreeCount = 1;
        record->m_BlendTreeConstantArray = Links<BlendTreeConstant>(blob, {tree});
        SInt32* treeIndex = Records<SInt32>(blob, 1);
        treeIndex[0] = 0;
        record->m_MotionSetCount = 1;
        record->m_BlendTreeConstantIndexArray = treeIndex;
        LeafInfoConstant* info = Records<LeafInfoConstant>(blob, 1);
        UInt32* leafIDs = Records<UInt32>(blob, 1);
        leafIDs[0] = s;
        info->m_Count = 1;
        info->m_IDArray = leafIDs;
        info->m_IndexOffset = s;
        record->m_LeafInfoArray = info;
        std::string fullName = layerName + "." + stateName;
        // States are hashed by layer and name, as in "Base Layer.Idle", and the name table keeps
        // that full text.
        record->m_ID = NameID(fullName.c_str());
        record->m_Speed = speed;
        record->m_Loop = muscle != nullptr && muscle->m_LoopBlend;
        // Feet held by IK where a human clip's foot goals put them.
        record->m_IKOnFeet = footIK;
        controller->GetTOS()[record->m_ID] = fullName;
        stateRecords.push_back(record);
    }
    for (size_t t = 0; t < transitions.Size(); t++)
    {
        SourceValue transition = transitions[t];
        SInt32 from = 0, to = 0;
        float duration = 0.25f, offset = 0.0f;
        ConditionConstant condition;
        // States are named by their position in the list, and the ranges keep both ends within it,
        // so outgoing can be indexed with from unchecked.
        if (!transition.CheckObject(error) || !transition["from"].GetInteger(from, error, 0, SInt32(stateCount) - 1) ||
            !transition["to"].GetInteger(to, error, 0, SInt32(stateCount) - 1) ||
            !transition["duration"].Get(duration, error) || !transition["offset"].Get(offset, error) ||
            !BuildCondition(transition, *values, condition, error))
            return fail();
        // The condition was read into a local; the transition needs a copy in the blob, which
        // lasts as long as the controller's other records.
        ConditionConstant* conditionRecord = memory::Construct<ConditionConstant>(blob);
        *conditionRecord = condition;
        TransitionConstant* record = memory::Construct<TransitionConstant>(blob);
        record->m_ConditionCount = 1;
        record->m_ConditionConstantArray = Links<ConditionConstant>(blob, {conditionRecord});
        record->m_DestinationState = (UInt32)to;
        record->m_TransitionDuration = duration;
        record->m_TransitionOffset = offset;
        outgoing[(size_t)from].push_back(record);
    }
    for (UInt32 s = 0; s < stateCount; s++)
    {
        stateRecords[s]->m_TransitionCount = (UInt32)outgoing[s].size();
        // Keeps the order in which the source lists a state's transitions. A state without one
        // gets a count of 0 and an empty array.
        stateRecords[s]->m_TransitionConstantArray = Links<TransitionConstant>(blob, outgoing[s]);
    }
    StateMachineConstant* machine = memory::Construct<StateMachineConstant>(blob);
    machine->m_StateCount = stateCount;
    machine->m_StateConstantArray = Links<StateConstant>(blob, stateRecords);
    machine->m_MotionSetCount = 1;
    HumanLayerConstant* layer = memory::Construct<HumanLayerConstant>(blob);
    layer->m_Binding = NameID(layerName.c_str());
    layer->m_BodyMask = human::FullHumanPoseMask();
    controller->GetTOS()[layer->m_Binding] = layerName;
    constant->m_StateMachineCount = 1;
    constant->m_StateMachineArray = Links<StateMachineConstant>(blob, {machine});
    constant->m_LayerCount = 1;
    constant->m_HumanLayerArray = Links<HumanLayerConstant>(blob, {layer});
    controller->SetAnimationClips(clipList);
    // The last gate, with the whole graph linked. The reason may stay null, so the message falls
    // back to empty text instead of adding a null pointer to a string.
    const char* reason = nullptr;
    if (!IsControllerConstantValid(constant, reason))
    {
        error = asset.Path() + ": the controller is not valid (" + (reason != nullptr ? reason : "") + ")";
        return fail();
    }
    return controller;
}

// Resolves the two source ids to instance ids, and needs both to be known. All checks come before
// the component is produced, so a failure has nothing to delete and leaves the game object
// unchanged.
Animator* BuildAnimatorComponent(const SourceValue& component, const std::map<int, InstanceID>& avatars,
                                 const std::map<int, InstanceID>& controllers, Tavro::GameObject& go,
                                 std::string& error)
{
    SInt32 avatarID = 0, controllerID = 0, cullingMode = 0;
    bool applyRootMotion = true, animatePhysics = false;
    if (!component["avatar"].GetInteger(avatarID, error) || !component["controller"].GetInteger(controllerID, error) ||
        !component["cullingMode"].GetInteger(cullingMode, error, 0, 1) ||
        !component["applyRootMotion"].Get(applyRootMotion, error) ||
        !component["animatePhysics"].Get(animatePhysics, error))
        return nullptr;
    auto avatar = avatars.find(avatarID);
    auto controller = controllers.find(controllerID);
    if (avatar == avatars.end())
    {
        error = component["avatar"].Refuse("names no shared avatar asset");
        return nullptr;
    }
    if (controller == controllers.end())
    {
        error = component["controller"].Refuse("names no shared animator controller asset");
        return nullptr;
    }
    Animator* animator = Object::Produce<Animator>();
    animator->Reset();
    // The stored fields are set after Reset, so that it cannot overwrite them, and before the
    // animator is attached, so that the game object receives it fully set up.
    animator->SetStoredFields(PPtr<Avatar>(avatar->second), PPtr<AnimatorController>(controller->second),
                              cullingMode, applyRootMotion, animatePhysics);
    go.AddComponentInternal(animator);
    return animator;
}
