#pragma once

// The script side of a behaviour's audio filter: a behaviour whose script
// has "OnAudioFilterRead" gets one on first need; it runs the callback on
// the kit's mixing thread with the audio manager's filter array of the
// block's length.

#include <memory>

#include "Runtime/Audio/AudioCustomFilter.h"

class MonoBehaviour;
namespace Tavro
{
class Component;
}

class MonoAudioFilter : public AudioCustomFilterOwner
{
public:
    explicit MonoAudioFilter(MonoBehaviour& behaviour);
    AudioCustomFilter& GetFilter() { return m_Filter; }

    bool IsFilterEnabled() const override;
    void* CurrentScriptingDomain() const override;
    bool RunAudioFilter(void* domain, float* samples, int count, int channels) override;

private:
    MonoBehaviour& m_Behaviour;
    AudioCustomFilter m_Filter;
};

// The audio area's way to a behaviour's filter (installed with the engine
// services).
AudioCustomFilter* GetMonoBehaviourAudioFilter(Tavro::Component& component, bool create);
