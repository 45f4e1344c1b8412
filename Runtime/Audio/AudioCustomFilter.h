#pragma once

// The kit unit behind a script behaviour's audio-filter callback. The
// scripting layer owns one per behaviour whose script has the callback and
// supplies the owner side; the source or listener of the same game object
// chains the unit like a filter's, and a source without a clip can play it
// as its signal. The unit's read callback runs on the kit's mixing thread:
// a block the script cannot process (owner disabled, no managed object, no
// attach slot for the thread, an exception) passes through unchanged.

#include "Platform/AudioKit/AudioKit.h"

class AudioSource;

class AudioCustomFilterOwner
{
public:
    virtual ~AudioCustomFilterOwner() {}
    // Read on the mixing thread: the behaviour's enabled byte.
    virtual bool IsFilterEnabled() const = 0;
    // The scripting domain of the calling (main) thread.
    virtual void* CurrentScriptingDomain() const = 0;
    // Runs the callback on `samples` (count floats of `channels` interleaved)
    // in place, on the mixing thread; false leaves them as they were.
    virtual bool RunAudioFilter(void* domain, float* samples, int count, int channels) = 0;
};

class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(AudioCustomFilterOwner& owner);
    ~AudioCustomFilter();

    void Init();
    AudioKit::DSP* GetOrCreateDSP();
    AudioKit::DSP* GetDSP() const { return m_DSP; }
    void Cleanup();
    AudioSource* GetPlayingSource() const { return m_PlayingSource; }
    void SetPlayingSource(AudioSource* source) { m_PlayingSource = source; }

    // Every script filter: the audio manager releases their units when the
    // kit shuts down and makes them again, bypassed as their owners say,
    // after a restart.
    static void CleanupAll();
    static void ReloadAll();

    static AudioKit::Result ReadCallback(AudioKit::DSPState* state, float* in, float* out, uint32_t length,
                                         int inChannels, int outChannels);

private:
    void* m_ScriptingDomain;
    AudioKit::DSP* m_DSP;
    AudioCustomFilterOwner& m_Owner;
    AudioSource* m_PlayingSource;
};
