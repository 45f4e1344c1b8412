#pragma once

// State-machine animation in the player's data: generic avatars, animator
// controllers of one layer, the muscle clips they play and Animator
// components.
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
//    "states": [{"name": "Idle", "clip": clip id, "speed": 1}],
//    "transitions": [{"from": 0, "to": 1, "duration": 0.25, "offset": 0,
//      "if": "Go" | "ifNot": "Go" | "exitTime": 0.9 | "greater"/"less": ["Speed", 0.5]}]}
//     one layer ("Base Layer"); the first state is the default; state
//     names hash as "Base Layer.<name>".
//   {"class": "Animator", "avatar": id, "controller": id, "applyRootMotion": true,
//    "animatePhysics": false, "cullingMode": 0}

#include <map>
#include <string>

#include "Runtime/BaseClasses/InstanceID.h"
#include "tools/DataBuild/SourceReader.h"

class AnimationClip;
class Animator;
class AnimatorController;
class Avatar;
namespace Tavro
{
class GameObject;
}

// Fills the clip's muscle clip from "muscleCurves"; true (and nothing done)
// when the source has none.
bool BuildMuscleClip(const SourceValue& asset, AnimationClip& clip, std::string& error);
Avatar* BuildAvatarAsset(const SourceValue& asset, std::string& error);
AnimatorController* BuildAnimatorControllerAsset(const SourceValue& asset, const std::map<int, InstanceID>& clips,
                                                 std::string& error);
Animator* BuildAnimatorComponent(const SourceValue& component, const std::map<int, InstanceID>& avatars,
                                 const std::map<int, InstanceID>& controllers, Tavro::GameObject& go,
                                 std::string& error);
