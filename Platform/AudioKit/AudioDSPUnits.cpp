// DSP units, group chains and 3D reverbs: the handles and their calls. The
// mixer (AudioSystem.cpp) runs them under the system's lock, so a call that
// takes the lock returns only once the mixer has left every unit.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/AudioKit/AudioDSP.h"
#include "Platform/AudioKit/AudioKitState.h"

namespace AudioKit
{
namespace
{
// The mutex is recursive, so a thread already inside the lock can make another of these calls
// without blocking on itself.
typedef std::lock_guard<std::recursive_mutex> Lock;

// Takes the unit out of its chain and clears its back-pointer together, keeping the order of the
// remaining units. Here group is a reference to the unit's own m_Group, so clearing it updates the
// unit. The caller must hold the lock.
void Unchain(DSP* dsp, ChannelGroup*& group, std::vector<DSP*>& chain)
{
    chain.erase(std::remove(chain.begin(), chain.end(), dsp), chain.end());
    group = nullptr;
}
} // namespace

DSP::DSP() {}
DSP::~DSP() {}

Result DSP::Release()
{
    // The system pointer is copied out first because the erase below destroys this unit, and no
    // member may be read after it. The lock belongs to the system's state, so it outlives the
    // unit.
    System* system = m_System;
    Lock lock(system->m_State->lock);
    // The group holds a bare pointer in its chain, so the unit has to leave the chain before it is
    // freed.
    if (m_Group != nullptr)
        Unchain(this, m_Group, m_Group->m_Chain);
    // A channel playing the unit as its signal ends with it.
    for (ChannelSlot& slot : system->m_State->channels)
        if (slot.active && slot.dsp == this)
        {
            // The slot is retired in place: its generation moves on and its pointer is cleared, so
            // no active slot still refers to the unit about to be freed.
            ++slot.generation;
            slot.active = false;
            slot.dsp = nullptr;
        }
    auto& list = system->m_State->dsps;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == this)
        {
            list.erase(it); // deletes this
            return kOk;
        }
    return kErrInvalidHandle;
}

// Only unlinks the unit. The system still owns it, so AddDSP can chain it again, and a unit that
// is in no chain also returns kOk.
Result DSP::Remove()
{
    Lock lock(m_System->m_State->lock);
    if (m_Group != nullptr)
        Unchain(this, m_Group, m_Group->m_Chain);
    return kOk;
}

Result DSP::SetBypass(bool bypass)
{
    Lock lock(m_System->m_State->lock);
    m_Bypass = bypass;
    return kOk;
}

Result DSP::GetBypass(bool& bypass) const
{
    Lock lock(m_System->m_State->lock);
    bypass = m_Bypass;
    return kOk;
}

Result DSP::SetParameter(int index, float value)
{
    Lock lock(m_System->m_State->lock);
    // Units made by CreateDSP have no processor, so each index is refused for them.
    if (m_Processor == nullptr || index < 0 || index >= m_Processor->ParameterCount())
        return kErrInvalidParam;
    const DSPParameterInfo& info = m_Processor->Parameter(index);
    // Both limits are accepted and a value outside them is refused, not clamped: with a range of 0
    // to 1, 1.0 passes and 1.01 fails. The test is written as a negated "in range" because
    // comparisons with NaN are false.
    if (!(value >= info.minimum && value <= info.maximum))
        return kErrInvalidParam; // NaN included
    m_Processor->SetParameter(index, value);
    return kOk;
}

Result DSP::GetParameter(int index, float& value) const
{
    Lock lock(m_System->m_State->lock);
    if (m_Processor == nullptr || index < 0 || index >= m_Processor->ParameterCount())
        return kErrInvalidParam;
    value = m_Processor->GetParameter(index);
    return kOk;
}

Result DSP::GetNumParameters(int& count) const
{
    Lock lock(m_System->m_State->lock);
    count = m_Processor != nullptr ? m_Processor->ParameterCount() : 0;
    return kOk;
}

// Reads without the lock, as GetName does: creation sets both values before the unit joins the
// system's list, and nothing here changes them later.
Result DSP::GetType(int& type) const
{
    type = m_Type;
    return kOk;
}

Result DSP::GetUserData(void*& userData) const
{
    Lock lock(m_System->m_State->lock);
    userData = m_UserData;
    return kOk;
}

Result DSP::SetUserData(void* userData)
{
    Lock lock(m_System->m_State->lock);
    m_UserData = userData;
    return kOk;
}

Result DSP::GetName(std::string& name) const
{
    name = m_Name;
    return kOk;
}

// ---------------------------------------------------------------------------
// Chains

Result ChannelGroup::AddDSP(DSP* dsp)
{
    Lock lock(m_System->m_State->lock);
    if (dsp == nullptr || dsp->m_System != m_System)
        return kErrInvalidParam;
    // A unit sits in at most one chain, so adding it moves it. Adding it to the group it is
    // already in moves it to the end: A, B, C with A added again becomes B, C, A.
    if (dsp->m_Group != nullptr)
        Unchain(dsp, dsp->m_Group, dsp->m_Group->m_Chain);
    // The chain entry and the back-pointer must change together, since Release and Remove trust
    // m_Group to find the chain that holds the unit.
    m_Chain.push_back(dsp);
    dsp->m_Group = this;
    return kOk;
}

Result ChannelGroup::GetNumDSPs(int& count) const
{
    Lock lock(m_System->m_State->lock);
    count = int(m_Chain.size());
    return kOk;
}

Result ChannelGroup::GetDSP(int index, DSP*& dsp) const
{
    Lock lock(m_System->m_State->lock);
    // Cleared before the range check, so a bad index leaves the caller with null and not an old
    // pointer.
    dsp = nullptr;
    if (index < 0 || size_t(index) >= m_Chain.size())
        return kErrInvalidParam;
    dsp = m_Chain[size_t(index)];
    return kOk;
}

// ---------------------------------------------------------------------------
// Reverbs

Reverb::Reverb() {}
Reverb::~Reverb() {}

Result Reverb::Release()
{
    System* system = m_System;
    Lock lock(system->m_State->lock);
    auto& list = system->m_State->reverbs;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == this)
        {
            list.erase(it); // deletes this
            return kOk;
        }
    return kErrInvalidHandle;
}

Result Reverb::Set3DAttributes(const Vector* position, float minDistance, float maxDistance)
{
    Lock lock(m_System->m_State->lock);
    // Equal distances are allowed, zero included. The finite tests are needed because NaN would
    // slip through both ordering comparisons.
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance) || minDistance < 0.0f || maxDistance < minDistance)
        return kErrInvalidParam;
    // A null position keeps the current one and updates just the distances. Each check comes
    // before the first store, so a refused call changes nothing.
    if (position != nullptr)
    {
        if (!std::isfinite(position->x) || !std::isfinite(position->y) || !std::isfinite(position->z))
            return kErrInvalidParam;
        m_Position = *position;
    }
    m_MinDistance = minDistance;
    m_MaxDistance = maxDistance;
    return kOk;
}

Result Reverb::Get3DAttributes(Vector& position, float& minDistance, float& maxDistance) const
{
    Lock lock(m_System->m_State->lock);
    position = m_Position;
    minDistance = m_MinDistance;
    maxDistance = m_MaxDistance;
    return kOk;
}

Result Reverb::SetProperties(const ReverbProperties& properties)
{
    Lock lock(m_System->m_State->lock);
    // The record is kept as given while the processor receives clamped values, so GetProperties
    // returns what was set, not what is in effect.
    m_Properties = properties;
    ApplyReverbProperties(*m_Processor, properties);
    return kOk;
}

Result Reverb::GetProperties(ReverbProperties& properties) const
{
    Lock lock(m_System->m_State->lock);
    properties = m_Properties;
    return kOk;
}

Result Reverb::SetActive(bool active)
{
    Lock lock(m_System->m_State->lock);
    m_Active = active;
    return kOk;
}

Result Reverb::GetActive(bool& active) const
{
    Lock lock(m_System->m_State->lock);
    active = m_Active;
    return kOk;
}

// ---------------------------------------------------------------------------
// Creation

Result System::CreateDSPByType(int type, DSP*& dsp)
{
    dsp = nullptr;
    // The processor is built before the lock is taken, so the mixer is not held up meanwhile. If
    // the system turns out not to be initialized, the local pointer frees it.
    std::unique_ptr<DSPProcessor> processor = CreateDSPProcessor(type);
    if (processor == nullptr)
        return kErrInvalidParam;
    Lock lock(m_State->lock);
    if (!m_State->initialized)
        return kErrInitialization;
    std::unique_ptr<DSP> made(new DSP());
    made->m_System = this;
    made->m_Type = type;
    made->m_Name = DSPTypeName(type);
    made->m_Processor = std::move(processor);
    // The bare pointer has to be taken before the move, which leaves made empty. Ownership stays
    // with the system's list until Release.
    dsp = made.get();
    m_State->dsps.push_back(std::move(made));
    return kOk;
}

Result System::CreateDSP(const DSPDescription& description, DSP*& dsp)
{
    dsp = nullptr;
    Lock lock(m_State->lock);
    if (!m_State->initialized)
        return kErrInitialization;
    std::unique_ptr<DSP> made(new DSP());
    made->m_System = this;
    // The length is bounded by the array, so a name that fills it with no terminator is still
    // copied correctly.
    made->m_Name.assign(description.name, strnlen(description.name, sizeof(description.name)));
    made->m_Read = description.read;
    made->m_UserData = description.userData;
    dsp = made.get();
    m_State->dsps.push_back(std::move(made));
    return kOk;
}

Result System::CreateReverb(Reverb*& reverb)
{
    reverb = nullptr;
    Lock lock(m_State->lock);
    if (!m_State->initialized)
        return kErrInitialization;
    std::unique_ptr<Reverb> made(new Reverb());
    made->m_System = this;
    made->m_Processor = CreateDSPProcessor(kDSPTypeSFXReverb);
    // Loads the record's initial values, so the processor and m_Properties agree before the first
    // SetProperties call.
    ApplyReverbProperties(*made->m_Processor, made->m_Properties);
    reverb = made.get();
    m_State->reverbs.push_back(std::move(made));
    return kOk;
}

} // namespace AudioKit
