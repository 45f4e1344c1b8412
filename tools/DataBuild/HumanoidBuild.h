#pragma once

// Humanoids in the player's data: human avatars over a figure's nodes and
// human clips, whose curves are body-root, goal and muscle channels.
//
// A human avatar is an Avatar source whose nodes name the human bones they
// carry (AnimatorBuild.h has the node list itself):
//   {"name": "Hips", "parent": 0, "position": [0, 1, 0], "bone": "Hips"},
//   {"name": "Left Leg", "parent": 1, "position": [-0.1, 0, 0], "bone": "LeftUpperLeg",
//    "min": [-40, -60, -90], "max": [40, 60, 50], "sign": [1, 1, 1], "length": 0.45}
//   "bone" is one of kHumanBoneNames; the hips are node 1, right below the
//   root, and the hips, both legs, lower legs and feet, the spine, the head,
//   both upper arms, forearms and hands are needed. "min" and "max" are the
//   muscle limits of the bone's x (twist), y and z axes in degrees
//   (default -40 and 40); a muscle of -1 turns the bone to its minimum, 1 to
//   its maximum. "sign" flips an axis; "length" defaults to the distance to
//   the bone's child (the parent's for a bone without one).
//   A bone's axes follow the figure: x points to its first child that is a
//   human bone (else its first child, else on from its parent), z is the
//   figure's right (+x) made square to it, or its front (+z) when the bone
//   lies along the right. The nodes carry no rotation of their own, so
//   these axes are also the bone's pre- and post-rotation.
//   An optional "human": {"armTwist": 0.5, "foreArmTwist": 0.5,
//   "upperLegTwist": 0.5, "legTwist": 0.5, "armStretch": 0.05,
//   "legStretch": 0.05, "feetSpacing": 0} sets the human parameters. The
//   human scale is the height of the figure's centre of mass.
//
// A human clip is an AnimationClip source with "humanCurves":
//   [{"channel": "RootT.y", "keys": [[time, value], ...]},
//    {"muscle": 18, "keys": ...}, {"leftFinger": 0..19, ...}, {"rightFinger": ...}]
//   channels: "RootT.x" .. "RootT.z" and "RootQ.x" .. "RootQ.w" (the body
//   root, in units of the human scale), and the same for the goals
//   "LeftFoot", "RightFoot", "LeftHand", "RightHand" ("LeftFootT.x" ..
//   "RightHandQ.w"); "muscle" is a body muscle 0..51 of the human model.
//   "loop" (loop blend), "sampleRate" as for generic clips, and the clip's
//   root-motion settings: "mirror", "heightFromFeet", "level",
//   "cycleOffset", "keepOriginalOrientation", "keepOriginalPositionY"
//   (default true), "keepOriginalPositionXZ", "loopBlendOrientation",
//   "loopBlendPositionY", "loopBlendPositionXZ". The start transforms and the
//   start-to-end pose difference come from the curves.

#include <string>

#include "tools/DataBuild/SourceReader.h"

class AnimationClip;
class Avatar;

// Names of the 24 human bones in the human model's order.
extern const char* const kHumanBoneNames[24];

// Whether an Avatar source describes a humanoid (a node names a bone, or it
// gives "human").
bool IsHumanAvatarSource(const SourceValue& asset);
// Adds the human description to an avatar whose skeleton and default pose
// are already built from the same source's nodes.
bool BuildHumanDescription(const SourceValue& asset, Avatar& avatar, std::string& error);
// Fills the clip's muscle clip from "humanCurves" and makes it a human clip.
bool BuildHumanClip(const SourceValue& asset, AnimationClip& clip, std::string& error);
