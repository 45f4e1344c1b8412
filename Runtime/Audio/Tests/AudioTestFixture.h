/*
 * The fixture builds a small engine around the audio: SetUp prepares classes, message handler,
 * tags and object services, and StartAudio adds the audio manager when a test asks for it. The mix
 * goes to a WAV file of the test's own. A playback test makes clips and sources after StartAudio,
 * mixes with Frames, and calls Finish once to close and read the file. Created objects are tracked
 * by ID, and TearDown destroys them before the manager.
 */
#pragma once

// The engine's audio over the kit's WAV writer, for the audio tests.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Platform/AudioKit/TestSupport/AudioKitTestSupport.h"
#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

using Tavro::GameObject;
using Tavro::Transform;

// The engine's audio on the kit's non-real-time WAV writer: every manager
// update mixes one 1024-frame block into the file.
class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::RegisterClassCallbacks(kGameObjectClassID, GameObject::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kTransformClassID, Transform::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kBehaviourClassID, Tavro::Behaviour::RegisterClass, Tavro::Behaviour::InitializeClass,
                                       Tavro::Behaviour::CleanupClass, nullptr);
        RegisterAnimationClasses();
        RegisterAudioClasses();
        // The hook runs before InitializeAllClasses, so a derived fixture's classes are set up
        // together with the rest.
        RegisterTestClasses();
        Object::InitializeAllClasses();
        GetMessageHandler().InitializeMessageIdentifiers();
        // As the player's start-up: the classes' message registrations.
        Object::CallInitializeClassCallbacks();
        BuildMessageHandler();
        TagManager::RegisterDefaultTagsAndLayers();
        // Static, so the pointer handed over stays valid after SetUp returns.
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        // The test name and process ID keep tests that run in parallel from writing to one file.
        path = std::string("/tmp/audio-engine-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
               "-" + std::to_string(getpid()) + ".wav";
        AudioOutputChoice choice;
        choice.output = AudioKit::kOutputWavWriterNRT;
        choice.path = path;
        SetAudioOutputChoice(choice);
    }
    void TearDown() override
    {
        // A test may have destroyed an object already, so each ID is looked up and skipped when
        // nothing is found.
        for (InstanceID id : objects)
            if (Object* object = LookUpObjectInIDMap(id))
                DestroyObjectImmediate(object, false);
        if (manager != nullptr)
        {
            SetContextManager(ManagerContext::kAudioManager, nullptr);
            Object::DestroyAndFree(manager);
        }
        SetAudioOutputChoice(AudioOutputChoice());
        SetGameObjectServices(nullptr);
        Object::CleanupAllClasses();
        remove(path.c_str());
    }
    // Classes of a fixture's own, registered with the audio classes.
    virtual void RegisterTestClasses() {}
    AudioManager& StartAudio(int rate = 44100)
    {
        manager = static_cast<AudioManager*>(Object::Produce<AudioManager>());
        // The manager is registered before OnAwake starts the kit, so code that looks it up during
        // start-up finds it.
        SetContextManager(ManagerContext::kAudioManager, manager);
        if (rate != 44100)
        {
            AudioKit::System::Create(kitForRate);
            (void)kitForRate;
        }
        manager->OnAwake(0);
        return *manager;
    }
    AudioClip* MakeClip(const std::vector<float>& samples, int rate, int channels, bool is3D = false)
    {
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce<AudioClip>());
        clip->SetAudioData(AudioKitTest::EncodeWav(samples, rate, channels), AudioKit::kSoundTypeWAV,
                           AudioClip::kDecompressOnLoad, is3D);
        // OnAwake decodes the WAV bytes in the running kit, so StartAudio has to come first.
        clip->OnAwake(0);
        objects.push_back(clip->GetInstanceID());
        return clip;
    }
    AudioSource* MakeSource(const char* name, AudioClip* clip)
    {
        const char* const components[] = {"Transform", "AudioSource", nullptr};
        GameObject* go = CreateGameObjectWithComponents(name, components);
        objects.push_back(go->GetInstanceID());
        AudioSource* source = go->QueryComponent<AudioSource>();
        // The clip may be null, for tests that need just one-shots, curves or distances.
        source->SetAudioClip(clip);
        return source;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            manager->Update();
    }
    AudioKitTest::WavFrames Finish()
    {
        // Shutdown finishes the file before it is read, and kit objects are gone afterwards. The
        // manager pointer stays set so that TearDown can still free the manager.
        manager->Shutdown();
        return AudioKitTest::ReadWav(path);
    }

    AudioManager* manager = nullptr;
    AudioKit::System* kitForRate = nullptr;
    std::vector<InstanceID> objects;
    std::string path;
};

