#pragma once

// State-machine animation in the player's data: generic avatars (human
// ones in HumanoidBuild.h), animator controllers of one layer, the muscle
// clips they play and Animator components.
//   {"id": n, "class": "Avatar", "name": "...", "nodes": [{"name": "", "parent": -1,
//    "position": [x, y, z]}, {"name": "Arm", "parent": 0}, ...], "rootMotionNode": -1}
//     node 0 is the character's root (its name is not used); node IDs are
//     the name IDs of the node names, which the animator finds below its
//     game object by name.
//   AnimationClip "muscleCurves": [{"path": "Arm" ("" for the root),
//     "attribute": "PositionX" .. "ScaleZ", "keys": [[time, value], ...]}],
//     "loop": bool, "sampleRate": 30 -> a generic muscle clip sampled at
//     that rate between straight keys.
//   {"id": n, "class": "AnimatorController", "name": "...",
//    "parameters": [{"name": "Go", "type": "bool"|"float"|"int", "default": v}],
//    "states": [{"name": "Idle", "clip": clip id, "speed": 1, "footIK": false}],
//    "transitions": [{"from": 0, "to": 1, "duration": 0.25, "offset": 0,
//      "if": "Go" | "ifNot": "Go" | "exitTime": 0.9 | "greater"/"less": ["Speed", 0.5]}]}
//     one layer ("Base Layer"); the first state is the default; state
//     names hash as "Base Layer.<name>"; "footIK" holds a human avatar's
//     feet by IK on the foot goals of the state's human clip.
//   {"class": "Animator", "avatar": id, "controller": id, "applyRootMotion": true,
//    "animatePhysics": false, "cullingMode": 0}

#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/InstanceID.h"
#include "tools/DataBuild/SourceReader.h"

namespace kinetrel
{
namespace animation
{
struct ClipMuscleConstant;
}
} // namespace kinetrel

class AnimationClip;
class Animator;
class AnimatorController;
class Avatar;
namespace Tavro
{
class GameObject;
}

// A clip's curve list, its "loop" and its "sampleRate" (above 0, up to 1000).
bool ReadClipTiming(const SourceValue& asset, const SourceValue& curves, bool& loop, float& rate, std::string& error);

// A list of three numbers into out; a missing value leaves out as it is.
bool ReadVector(const SourceValue& value, float out[3], std::string& error);

// One key of a muscle clip's curve: straight segments run between keys.
struct MuscleKey
{
    float time, value;
};
// A list of [time, value] keys, times from 0 and rising; at least one.
bool ReadMuscleKeys(const SourceValue& list, std::vector<MuscleKey>& keys, std::string& error);
// Whether a clip of this length, rate and curve count has dense samples that
// fit a stored muscle clip; refuses the curve list otherwise.
bool CheckMuscleClipSamples(const SourceValue& curves, float length, float rate, size_t curveCount,
                            std::string& error);
// The value at t: straight between the keys, the ends held.
float SampleMuscleKeys(const std::vector<MuscleKey>& keys, float t);
// The clip's muscle clip as dense samples of the curves at the rate from 0
// to length, each curve bound to its value ID and type ID; its channel
// table is cleared (all -1) for the caller to fill.
kinetrel::animation::ClipMuscleConstant* WriteDenseMuscleClip(AnimationClip& clip, const std::vector<UInt32>& ids,
                                                              const std::vector<UInt32>& typeIDs,
                                                              const std::vector<std::vector<MuscleKey>>& keys,
                                                              float rate, float length);

// Fills the clip's muscle clip from "muscleCurves" (generic) or
// "humanCurves" (human); true (and nothing done) when the source has
// neither.
bool BuildMuscleClip(const SourceValue& asset, AnimationClip& clip, std::string& error);
Avatar* BuildAvatarAsset(const SourceValue& asset, std::string& error);
AnimatorController* BuildAnimatorControllerAsset(const SourceValue& asset, const std::map<int, InstanceID>& clips,
                                                 std::string& error);
Animator* BuildAnimatorComponent(const SourceValue& component, const std::map<int, InstanceID>& avatars,
                                 const std::map<int, InstanceID>& controllers, Tavro::GameObject& go,
                                 std::string& error);
