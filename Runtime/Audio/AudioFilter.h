#pragma once

// The base of the six effect components. Each owns one kit DSP unit of a
// fixed built-in type and keeps the unit's parameters as serialized fields;
// it creates, parameterizes, bypasses and releases the unit, and the audio
// source or listener of its game object chains it (component order). A
// disabled filter stays in its chain, bypassed.

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/GameCode/Behaviour.h"

namespace Tavro
{
class GameObject;
class Component;
}

class AudioFilter : public Tavro::Behaviour
{
    REGISTER_DERIVED_CLASS(AudioFilter, Behaviour)
public:
    AudioFilter(MemLabelId label, ObjectCreationMode mode);
    ~AudioFilter() override;

    void OnAwake(int mode) override;
    // Pushes every parameter to the unit (no-op without one); runs only when
    // called: on awake, when enabled, from the scripting setters and from
    // the source's distance update.
    void Update() override {}

    void Init();
    // The unit, made on first need with the bypass given by the enabled flag.
    AudioKit::DSP* GetDSP();
    AudioKit::DSP* GetExistingDSP() const { return m_DSP; }
    void Cleanup();

protected:
    void AddToManager() override;
    void RemoveFromManager() override;
    void SetParameter(int index, float value)
    {
        if (m_DSP != nullptr)
            m_DSP->SetParameter(index, value);
    }

    int m_Type;
    AudioKit::DSP* m_DSP;
};

// Below the minimum becomes the minimum, above the maximum the maximum;
// anything else, NaN included, stays.
template<class T>
inline void ClampFilterValue(T& value, T minimum, T maximum)
{
    if (value < minimum)
        value = minimum;
    else if (value > maximum)
        value = maximum;
}

// The script filter of a behaviour whose script has the audio-filter
// callback, installed by the scripting layer: (component, create on need) ->
// filter, or null when the component is no such behaviour (or, without
// `create`, has none yet).
class AudioCustomFilter;
typedef AudioCustomFilter* (*ScriptFilterGetter)(Tavro::Component& component, bool create);
void SetScriptFilterGetter(ScriptFilterGetter getter);
AudioCustomFilter* GetScriptFilter(Tavro::Component& component, bool create);

// Every filter of a game object's components whose unit the source or the
// listener chains, in component order; script filters included.
void ChainFilterUnits(Tavro::GameObject& gameObject, AudioKit::ChannelGroup& group);
// Takes the existing units of a game object's filters out of whatever chain
// holds them; creates none.
void UnchainFilterUnits(Tavro::GameObject& gameObject);
// Releases the units of a game object's filters (kit shutdown).
void CleanupFilterUnits(Tavro::GameObject& gameObject);
