#include "Runtime/Audio/AudioClassRegistration.h"

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"

void RegisterAudioClasses()
{
    Object::RegisterClassCallbacks(kAudioManagerClassID, AudioManager::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kAudioBehaviourClassID, AudioBehaviour::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kAudioListenerClassID, AudioListener::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kAudioSourceClassID, AudioSource::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kAudioClipClassID, AudioClip::RegisterClass, nullptr, nullptr, nullptr);
}
