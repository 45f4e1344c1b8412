/*
 * Sounds are filled from capture drivers at the pace of the mixer's clock. The drivers are listed
 * once, on demand, and each shares its index with a slot in s.recordings; a slot whose sound is
 * null is idle. RecordStart ties a sound to a slot, PumpRecordings then pulls samples into it, and
 * a stop, a full sound or the release of the sound resets the slot. The public methods hold the
 * state's lock; ListRecordDrivers, PumpRecordings and StopRecordingsOf take none, so their callers
 * have to hold it.
 */
#include "Platform/AudioKit/AudioKitState.h"

#include <algorithm>

namespace AudioKit
{
namespace
{
// The mutex is recursive, so a thread that already holds it can enter another of these methods.
typedef std::lock_guard<std::recursive_mutex> Lock;
}

Result System::SetRecordTestDrivers(const std::vector<RecordTestDriver>& drivers)
{
    Lock lock(m_State->lock);
    SystemState& s = *m_State;
    // The settings are read only when the list is made, so later ones are refused rather than
    // ignored.
    if (s.recordDriversListed)
        return kErrInitialized;
    s.recordTestDrivers = drivers;
    return kOk;
}

// The drivers are made once, on the first query: opening SDL's capture list
// costs a device scan.
void System::ListRecordDrivers()
{
    SystemState& s = *m_State;
    if (s.recordDriversListed)
        return;
    // Set before the drivers are made, so a list that comes out empty is not built again.
    s.recordDriversListed = true;
    if (s.recordTestDrivers.empty())
        s.recordDrivers = CreateSDLRecordDrivers();
    else
        for (const RecordTestDriver& settings : s.recordTestDrivers)
            s.recordDrivers.push_back(CreateTestRecordDriver(settings));
    // One slot per driver, in the same order; the other methods use one index for both vectors.
    s.recordings.assign(s.recordDrivers.size(), Recording());
}

Result System::GetRecordNumDrivers(int& count)
{
    Lock lock(m_State->lock);
    count = 0;
    // Failing here leaves the list unmade, so test drivers can still be set afterwards.
    if (!m_State->initialized)
        return kErrInitialization;
    ListRecordDrivers();
    count = int(m_State->recordDrivers.size());
    return kOk;
}

Result System::GetRecordDriverInfo(int driver, std::string& name)
{
    Lock lock(m_State->lock);
    name.clear();
    ListRecordDrivers();
    if (driver < 0 || size_t(driver) >= m_State->recordDrivers.size())
        return kErrInvalidParam;
    name = m_State->recordDrivers[size_t(driver)]->Name();
    return kOk;
}

// On an invalid index the out-parameters keep their old values.
Result System::GetRecordDriverCaps(int driver, uint32_t& caps, int& minFrequency, int& maxFrequency)
{
    Lock lock(m_State->lock);
    ListRecordDrivers();
    if (driver < 0 || size_t(driver) >= m_State->recordDrivers.size())
        return kErrInvalidParam;
    const RecordDriver& d = *m_State->recordDrivers[size_t(driver)];
    caps = d.Caps();
    minFrequency = d.MinFrequency();
    maxFrequency = d.MaxFrequency();
    return kOk;
}

Result System::RecordStart(int driver, Sound* sound, bool loop)
{
    Lock lock(m_State->lock);
    SystemState& s = *m_State;
    if (!s.initialized)
        return kErrInitialization;
    ListRecordDrivers();
    if (driver < 0 || size_t(driver) >= s.recordDrivers.size() || sound == nullptr || sound->m_System != this ||
        sound->m_Channels != 1 || sound->m_Frames == 0 || (sound->m_Mode & kModeCreateStream))
        return kErrInvalidParam;
    RecordDriver& d = *s.recordDrivers[size_t(driver)];
    Recording& recording = s.recordings[size_t(driver)];
    if (recording.sound != nullptr)
        d.Stop();
    // The slot is reset before Start, so that a driver that fails to start leaves it idle and
    // PumpRecordings passes it by.
    recording = Recording();
    if (!d.Start(sound->m_Frequency))
        return kErrOutputInit;
    recording.sound = sound;
    recording.loop = loop;
    // Counting begins at the present clock; otherwise all the time mixed before the start would be
    // due at the first pull.
    recording.clock = s.dspClock;
    return kOk;
}

Result System::RecordStop(int driver)
{
    Lock lock(m_State->lock);
    SystemState& s = *m_State;
    // Until the drivers are listed the slots are empty, so every index is invalid here. Stopping a
    // listed but idle driver succeeds.
    if (driver < 0 || size_t(driver) >= s.recordings.size())
        return kErrInvalidParam;
    if (s.recordings[size_t(driver)].sound != nullptr)
        s.recordDrivers[size_t(driver)]->Stop();
    s.recordings[size_t(driver)] = Recording();
    return kOk;
}

Result System::IsRecording(int driver, bool& recording)
{
    Lock lock(m_State->lock);
    recording = false;
    if (driver < 0 || size_t(driver) >= m_State->recordings.size())
        return kErrInvalidParam;
    recording = m_State->recordings[size_t(driver)].sound != nullptr;
    return kOk;
}

Result System::GetRecordPosition(int driver, uint32_t& position)
{
    Lock lock(m_State->lock);
    position = 0;
    if (driver < 0 || size_t(driver) >= m_State->recordings.size())
        return kErrInvalidParam;
    position = m_State->recordings[size_t(driver)].position;
    return kOk;
}

// Moves what each driver captured into its sound. The frames due are the
// mixed time since the last pull at the recording's rate, so that a test
// driver records exactly as much as was played, also without real time.
void System::PumpRecordings()
{
    SystemState& s = *m_State;
    for (size_t i = 0; i < s.recordings.size(); ++i)
    {
        Recording& r = s.recordings[i];
        if (r.sound == nullptr)
            continue;
        Sound& sound = *r.sound;
        const uint64_t elapsed = s.dspClock - r.clock;
        r.clock = s.dspClock;
        // The remainder carries the fraction of a frame to the next pull, so rounding never adds
        // up. With 1024 frames mixed at 48000 Hz and a sound at 44100 Hz, 45158400 / 48000 gives
        // 940 frames and leaves 38400; the next 1024 frames give 941.
        const uint64_t scaled = elapsed * uint64_t(sound.m_Frequency) + r.remainder;
        const uint64_t due = scaled / uint64_t(std::max(1, s.sampleRate));
        r.remainder = scaled % uint64_t(std::max(1, s.sampleRate));
        r.pulled.clear();
        s.recordDrivers[i]->Pull(r.pulled, uint32_t(std::min<uint64_t>(due, sound.m_Frames)));
        for (float value : r.pulled)
        {
            sound.m_Samples[r.position] = value;
            if (++r.position < sound.m_Frames)
                continue;
            if (!r.loop)
            {
                // The sound is full: the kit ends the recording.
                s.recordDrivers[i]->Stop();
                // The reset also replaces r.pulled, which this loop is walking, so the break has
                // to follow at once.
                r = Recording();
                break;
            }
            r.position = 0;
        }
    }
}

// A released sound takes its recording with it.
void StopRecordingsOf(SystemState& s, const Sound* sound)
{
    // Several drivers may record into the same sound, so the search goes on after a match.
    for (size_t i = 0; i < s.recordings.size(); ++i)
        if (s.recordings[i].sound == sound)
        {
            s.recordDrivers[i]->Stop();
            s.recordings[i] = Recording();
        }
}

} // namespace AudioKit
