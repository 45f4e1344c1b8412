/*
 * Manages the kit units of effect components and links them, with those of script filters, into a
 * channel group. A unit is made on first need by GetDSP or when the component is enabled, and is
 * kept through disabling until Cleanup. The free functions walk a game object's components in
 * order, so component order decides the order in which units are added.
 */
#include "Runtime/Audio/AudioFilter.h"

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_ABSTRACT_CLASS(AudioFilter, kAudioFilterClassID)

namespace
{
// Marks a filter without a unit type; Init makes nothing until a derived constructor has set
// m_Type.
const int kNoDSPType = 65536;
ScriptFilterGetter gScriptFilterGetter = nullptr;

void LogKit(int result)
{
    if (result != AudioKit::kOk)
        ErrorString(AudioKit::ErrorText(result));
}
} // namespace

void SetScriptFilterGetter(ScriptFilterGetter getter)
{
    gScriptFilterGetter = getter;
}

AudioCustomFilter* GetScriptFilter(Tavro::Component& component, bool create)
{
    // With no getter installed no component counts as a script filter, and only the built-in
    // effects are chained.
    return gScriptFilterGetter != nullptr ? gScriptFilterGetter(component, create) : nullptr;
}

void ChainFilterUnits(Tavro::GameObject& gameObject, AudioKit::ChannelGroup& group)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Tavro::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr)
            continue;
        AudioKit::DSP* dsp = nullptr;
        if (Object::IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), kAudioFilterClassID))
            dsp = static_cast<AudioFilter*>(component)->GetDSP();
        else if (AudioCustomFilter* script = GetScriptFilter(*component, true))
        {
            // A unit a source plays as its signal is in no chain.
            if (script->GetPlayingSource() == nullptr)
                dsp = script->GetOrCreateDSP();
        }
        if (dsp == nullptr)
            continue;
        // Taken out of any earlier chain first, so chaining again moves the unit to its place in
        // the new order.
        LogKit(dsp->Remove());
        LogKit(group.AddDSP(dsp));
    }
}

void UnchainFilterUnits(Tavro::GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Tavro::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr)
            continue;
        AudioKit::DSP* dsp = nullptr;
        // Uses the existing unit, as GetDSP would make one just to remove it.
        if (Object::IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), kAudioFilterClassID))
            dsp = static_cast<AudioFilter*>(component)->GetExistingDSP();
        else if (AudioCustomFilter* script = GetScriptFilter(*component, false))
            dsp = script->GetDSP();
        if (dsp != nullptr)
            LogKit(dsp->Remove());
    }
}

void CleanupFilterUnits(Tavro::GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Object::IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), kAudioFilterClassID))
            if (Tavro::Component* component = gameObject.GetComponentPtrAtIndex(i))
                static_cast<AudioFilter*>(component)->Cleanup();
}

AudioFilter::AudioFilter(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Type(kNoDSPType), m_DSP(nullptr)
{
}

AudioFilter::~AudioFilter()
{
    Cleanup();
}

void AudioFilter::OnAwake(int mode)
{
    Super::OnAwake(mode);
    // Sends the loaded values if a unit exists; otherwise AddToManager sends them after making
    // one.
    Update();
}

void AudioFilter::Init()
{
    if (m_DSP != nullptr || m_Type == kNoDSPType)
        return;
    AudioManager* manager = GetAudioManagerPtr();
    AudioKit::System* system = manager != nullptr ? manager->GetSystem() : nullptr;
    if (system == nullptr)
        return;
    // A failure leaves the pointer null, so the next GetDSP tries again.
    if (system->CreateDSPByType(m_Type, m_DSP) != AudioKit::kOk)
        m_DSP = nullptr;
    if (m_DSP != nullptr)
        m_DSP->SetBypass(!GetEnabled());
}

AudioKit::DSP* AudioFilter::GetDSP()
{
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

void AudioFilter::Cleanup()
{
    if (m_DSP != nullptr)
        m_DSP->Release();
    // Cleared so that a second Cleanup does nothing and GetDSP can make a new unit after a kit
    // restart.
    m_DSP = nullptr;
}

void AudioFilter::AddToManager()
{
    if (m_DSP == nullptr)
        Init();
    // Parameters go in before the bypass is lifted, so the effect does not start with outdated
    // settings.
    Update();
    if (m_DSP != nullptr)
        m_DSP->SetBypass(false);
}

void AudioFilter::RemoveFromManager()
{
    // Bypassing leaves the unit in its chain, so enabling it again needs no new chaining.
    if (m_DSP != nullptr)
        m_DSP->SetBypass(true);
}
