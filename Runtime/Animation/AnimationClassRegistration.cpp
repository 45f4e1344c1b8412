/*
 * Hands the animation area's classes to the object system's class registry in one call, each with
 * its class ID, its RegisterClass function and its optional start-up and clean-up callbacks.
 */
#include "Runtime/Animation/AnimationClassRegistration.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Motion.h"

void RegisterAnimationClasses()
{
    // Motion goes in ahead of AnimationClip, which derives from it. It has nothing to set up or
    // tear down, so its callbacks are null.
    Object::RegisterClassCallbacks(kMotionClassID, Motion::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kAnimationClipClassID, AnimationClip::RegisterClass, AnimationClip::InitializeClass,
                                   nullptr, EmptyClassCallback);
    Object::RegisterClassCallbacks(kAnimationClassID, Animation::RegisterClass, Animation::InitializeClass, nullptr,
                                   EmptyClassCallback);
    Object::RegisterClassCallbacks(kAnimationManagerClassID, AnimationManager::RegisterClass, nullptr, nullptr,
                                   nullptr);
    Object::RegisterClassCallbacks(kAvatarClassID, Avatar::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kAnimatorControllerClassID, AnimatorController::RegisterClass,
                                   AnimatorController::InitializeClass, nullptr, EmptyClassCallback);
    // Animator passes a CleanupClass of its own, where the other classes with an InitializeClass
    // pass EmptyClassCallback.
    Object::RegisterClassCallbacks(kAnimatorClassID, Animator::RegisterClass, Animator::InitializeClass, nullptr,
                                   Animator::CleanupClass);
}
