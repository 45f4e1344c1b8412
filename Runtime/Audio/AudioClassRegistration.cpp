/*
 * Registers the audio classes with the engine's object system, one call per class ID, each pairing
 * the ID with that class's RegisterClass function. The remaining arguments are optional class
 * callbacks, and they differ between the groups. A new audio class needs its own call here as well
 * as its header above.
 */
#include "Runtime/Audio/AudioClassRegistration.h"

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"

void RegisterAudioClasses()
{
    // The manager has no class initialisation of its own, so it passes the empty callback, not
    // null.
    Object::RegisterClassCallbacks(kAudioManagerClassID, AudioManager::RegisterClass, EmptyClassCallback, nullptr,
                                   EmptyClassCallback);
    // An abstract base passes null for all three callbacks. It is registered ahead of the listener
    // and the source.
    Object::RegisterClassCallbacks(kAudioBehaviourClassID, AudioBehaviour::RegisterClass, nullptr, nullptr, nullptr);
    // Only the listener and the source bring an InitializeClass of their own.
    Object::RegisterClassCallbacks(kAudioListenerClassID, AudioListener::RegisterClass, AudioListener::InitializeClass,
                                   nullptr, EmptyClassCallback);
    Object::RegisterClassCallbacks(kAudioSourceClassID, AudioSource::RegisterClass, AudioSource::InitializeClass,
                                   nullptr, EmptyClassCallback);
    Object::RegisterClassCallbacks(kAudioClipClassID, AudioClip::RegisterClass, EmptyClassCallback, nullptr,
                                   EmptyClassCallback);
    // The filter base precedes the concrete filters. From here down no class has callbacks beyond
    // RegisterClass.
    Object::RegisterClassCallbacks(kAudioFilterClassID, AudioFilter::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kAudioLowPassFilterClassID, AudioLowPassFilter::RegisterClass, nullptr, nullptr,
                                   nullptr);
    Object::RegisterClassCallbacks(kAudioHighPassFilterClassID, AudioHighPassFilter::RegisterClass, nullptr, nullptr,
                                   nullptr);
    Object::RegisterClassCallbacks(kAudioEchoFilterClassID, AudioEchoFilter::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kAudioDistortionFilterClassID, AudioDistortionFilter::RegisterClass, nullptr, nullptr,
                                   nullptr);
    Object::RegisterClassCallbacks(kAudioChorusFilterClassID, AudioChorusFilter::RegisterClass, nullptr, nullptr,
                                   nullptr);
    Object::RegisterClassCallbacks(kAudioReverbFilterClassID, AudioReverbFilter::RegisterClass, nullptr, nullptr,
                                   nullptr);
    Object::RegisterClassCallbacks(kAudioReverbZoneClassID, AudioReverbZone::RegisterClass, nullptr, nullptr, nullptr);
}
