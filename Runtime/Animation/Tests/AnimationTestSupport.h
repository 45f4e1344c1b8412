#pragma once

// The class registry with the object model's and the animation area's
// classes, made once per test program, and small clip helpers.

#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/NotificationManager.h"
#include "Runtime/Misc/Transform.h"

class AnimationClassesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static bool registered = [] {
            RegisterMaximumClassID(kLargestEditorClassID);
            RegisterObjectModelClasses();
            // The Animation component's neighbours: transforms, behaviours,
            // renderers and the destruction notices.
            RegisterTransformClass();
            Object::RegisterClassCallbacks(kBehaviourClassID, Tavro::Behaviour::RegisterClass,
                                           Tavro::Behaviour::InitializeClass, Tavro::Behaviour::CleanupClass, nullptr);
            Object::RegisterClassCallbacks(kNotificationManagerClassID, NotificationManager::RegisterClass, nullptr,
                                           nullptr, nullptr);
            Object::RegisterClassCallbacks(kTimeManagerClassID, TimeManager::RegisterClass, nullptr, nullptr,
                                           nullptr);
            RegisterMeshClasses();
            RegisterAnimationClasses();
            Object::InitializeAllClasses();
            Object::CallInitializeClassCallbacks();
            GetMessageHandler().InitializeMessageIdentifiers();
            BuildMessageHandler();
            return true;
        }();
        (void)registered;
    }

    // A clip as the engine makes one: produced, then awake.
    static AnimationClip* NewClip(const char* name = "clip")
    {
        AnimationClip* clip = Object::Produce<AnimationClip>();
        clip->SetName(name);
        clip->OnAwake(0);
        return clip;
    }
};

// Destroys the clip at the end of a test.
struct ClipHolder
{
    explicit ClipHolder(AnimationClip* clip) : clip(clip) {}
    ~ClipHolder() { DeleteObject(clip); }
    ClipHolder(const ClipHolder&) = delete;
    ClipHolder& operator=(const ClipHolder&) = delete;
    AnimationClip* operator->() const { return clip; }
    AnimationClip& operator*() const { return *clip; }
    AnimationClip* clip;
};
