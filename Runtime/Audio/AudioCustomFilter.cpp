/*
 * Gives a script's audio callback a kit unit whose read callback passes mixed blocks to the owner,
 * on the mixing thread. A list of the live filters lets CleanupAll release all units and ReloadAll
 * make them again, so a filter object outlasts its unit. Creation may fail while the kit is down,
 * so GetOrCreateDSP runs Init again whenever there is no unit.
 */
#include "Runtime/Audio/AudioCustomFilter.h"

#include <algorithm>
#include <vector>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Main thread only.
std::vector<AudioCustomFilter*>& AllFilters()
{
    static std::vector<AudioCustomFilter*> filters;
    return filters;
}
} // namespace

AudioCustomFilter::AudioCustomFilter(AudioCustomFilterOwner& owner)
    : m_ScriptingDomain(nullptr), m_DSP(nullptr), m_Owner(owner), m_PlayingSource(nullptr)
{
    AllFilters().push_back(this);
    Init();
}

AudioCustomFilter::~AudioCustomFilter()
{
    // The unit holds this object as its user data, so it has to be released before the object
    // goes.
    Cleanup();
    std::vector<AudioCustomFilter*>& all = AllFilters();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void AudioCustomFilter::CleanupAll()
{
    // Walks the live list itself, so nothing reached from Cleanup may create or destroy a filter.
    for (AudioCustomFilter* filter : AllFilters())
        filter->Cleanup();
}

void AudioCustomFilter::ReloadAll()
{
    // Init leaves a new unit bypassed; the owner's enabled state is applied here.
    for (AudioCustomFilter* filter : AllFilters())
        if (AudioKit::DSP* dsp = filter->GetOrCreateDSP())
            dsp->SetBypass(!filter->m_Owner.IsFilterEnabled());
}

void AudioCustomFilter::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    AudioKit::System* system = manager != nullptr ? manager->GetSystem() : nullptr;
    if (m_DSP == nullptr && system != nullptr && system->IsInitialized())
    {
        AudioKit::DSPDescription description;
        description.read = ReadCallback;
        description.userData = this;
        int result = system->CreateDSP(description, m_DSP);
        if (result != AudioKit::kOk)
        {
            m_DSP = nullptr;
            ErrorString(AudioKit::ErrorText(result));
        }
        else
            m_DSP->SetBypass(true); // a new unit starts bypassed
    }
    // Refreshed on each Init, even when no unit could be made; the read callback passes it to the
    // owner.
    m_ScriptingDomain = m_Owner.CurrentScriptingDomain();
}

AudioKit::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

void AudioCustomFilter::Cleanup()
{
    if (m_DSP == nullptr)
        return;
    if (m_PlayingSource != nullptr)
    {
        // Cleared before Stop, so code that Stop reaches already finds no playing source.
        AudioSource* source = m_PlayingSource;
        m_PlayingSource = nullptr;
        source->Stop();
    }
    int result = m_DSP->Release();
    if (result != AudioKit::kOk)
        ErrorString(AudioKit::ErrorText(result));
    m_DSP = nullptr;
}

AudioKit::Result AudioCustomFilter::ReadCallback(AudioKit::DSPState* state, float*, float* out, uint32_t length,
                                                 int inChannels, int)
{
    // The kit hands the output holding the input already: leaving it alone
    // passes the block through.
    void* data = nullptr;
    state->instance->GetUserData(data);
    AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(data);
    if (filter == nullptr || !filter->m_Owner.IsFilterEnabled())
        return AudioKit::kOk;
    // The length counts frames: 1024 frames of 2 channels make 2048 floats.
    int count = int(length) * inChannels;
    filter->m_Owner.RunAudioFilter(filter->m_ScriptingDomain, out, count, inChannels);
    return AudioKit::kOk;
}
