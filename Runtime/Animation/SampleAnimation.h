#pragma once

// Puts a game object and the objects below it into the pose a clip gives at
// one time: every curve with at least two keys is evaluated once and
// written straight into what it binds to, without an Animation component,
// states or blending. Curves that do not bind are skipped.

class AnimationClip;
namespace Tavro
{
class GameObject;
}

void SampleAnimation(Tavro::GameObject& go, AnimationClip& clip, float time, int wrapMode);
