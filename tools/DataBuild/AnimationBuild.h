#pragma once

// Keyframe animation in the player's data: clips with position and rotation
// curves given by keys, and Animation components naming shared clips.
//   {"id": n, "class": "AnimationClip", "name": "...", "wrapMode": 2,
//    "positionCurves": [{"path": "", "keys": [[time, x, y, z], ...]}],
//    "rotationCurves": [{"path": "", "keys": [[time, x, y, z], ...]}]}
// Rotation keys are Euler angles in degrees.
//   {"class": "Animation", "clips": [id, ...], "clip": id, "playAutomatically": true}
// Keys are joined by straight segments.

#include <map>
#include <string>

#include "Runtime/BaseClasses/InstanceID.h"
#include "tools/DataBuild/SourceReader.h"

class AnimationClip;
class Animation;
namespace Tavro
{
class GameObject;
}

// Null, with the problem in error, for a bad description.
AnimationClip* BuildAnimationClipAsset(const SourceValue& asset, std::string& error);
// Attached to the game object; null, with the problem in error, for a bad
// description.
Animation* BuildAnimationComponent(const SourceValue& component, const std::map<int, InstanceID>& clips,
                                   Tavro::GameObject& go, std::string& error);
