#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Input/TimeManager.h"

namespace Tavro
{

void ParticleSystem::Play(bool allowPrewarm)
{
    ParticleSystemState& state = *m_State;
    if (!IsActiveInScene() || state.isSubEmitter)
        return;
    state.stopEmitting = false;
    state.playing = true;
    if (state.stopped)
    {
        if (!m_Settings->prewarm)
            state.delayRemaining = m_Settings->startDelay;
        else if (allowPrewarm && m_Settings->looping)
        {
            // The prewarm spreads the particles over one lifetime and ends
            // paused, as every restarting simulation does; the system was
            // asked to play, so it plays on from there.
            Simulate(0.0f, true);
            state.playing = true;
        }
        state.t = 0.0f;
        state.loopCount = 0;
        state.invalidateProcedural = false;
        state.accumulatedTime = 0.0f;
        state.emissionState.Clear();
    }
    // A culled system that can replay in closed form stays culled.
    if (state.culled && CanUseProceduralMode())
        Cull();
    else
        AddToLiveList();
}

void ParticleSystem::Stop()
{
    m_State->stopped = true;
    m_State->stopEmitting = true;
}

void ParticleSystem::Pause()
{
    m_State->playing = false;
    m_State->stopped = false;
    RemoveFromLiveList();
}

void ParticleSystem::Clear(bool updateBounds)
{
    m_Particles.Resize(0);
    m_IncomingParticles.Resize(0);
    m_State->emissionQueue.clear();
    if (m_State->stopEmitting)
    {
        m_State->playing = false;
        RemoveFromLiveList();
    }
    if (updateBounds)
    {
        UpdateBounds();
        EndUpdate();
    }
}

bool ParticleSystem::IsAlive() const
{
    return m_State->playing || !m_State->stopped || m_Particles.GetParticleCount() > 0;
}

void ParticleSystem::Simulate(float t, bool restart)
{
    // A script's NaN acts as 0; the update itself bounds the steps of a huge span.
    if (!(t == t))
        t = 0.0f;
    ParticleSystemState& state = *m_State;
    if (!restart)
    {
        state.playing = true;
        UpdateImmediate(t, true, false, 0);
        state.playing = false;
        state.stopped = false;
        RemoveFromLiveList();
        return;
    }
    m_InitialModule.ResetSeed(*m_Settings);
    m_ShapeModule.ResetSeed(*m_Settings);
    state.stopped = state.stopEmitting = true;
    Clear(true);
    Play(false);
    if (state.delayRemaining > 0.0f)
    {
        float delay = state.delayRemaining;
        state.delayRemaining = std::max(delay - t, 0.0f);
        t = std::max(t - delay, 0.0f);
    }
    const float L = m_Settings->lengthInSec;
    const float T = m_InitialModule.startLifetime.GetValueRange().highest;
    if (!m_Settings->looping && T + L < t)
    {
        state.stopped = state.stopEmitting = true;
        Clear(true);
        return;
    }
    TimeManager* time = GetTimeManagerPtr();
    const float h = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    const float W = std::max(T, GetSubEmitterChainLength());
    const float e = h > 0.0f ? std::fmod(t, h) : 0.0f;
    float span = W + e;
    float g = t - W - e;
    if (!m_Settings->prewarm)
    {
        span = std::min(span, t);
        g = std::max(g, 0.0f);
    }
    float start = g;
    float p = g;
    if (g < 0.0f)
    {
        start = g + std::ceil(-g / L) * L;
        p = -g;
    }
    state.t = std::fmod(start, L);
    // Pre-roll the emission over the skipped span so that the window starts
    // with the phase it would have had. Walked in double with a step count
    // fixed up front, and at most the last kMaxPreRollSteps steps: a float
    // walk of a long span never ends once s + h rounds to s.
    float ph = 0.0f;
    if (m_EmissionModule.enabled && h > 0.0f && p > 0.0001f)
    {
        const double kMaxPreRollSteps = 65536.0;
        const double steps = std::ceil((double(p) - 0.0001) / double(h));
        const double skipped = std::max(steps - kMaxPreRollSteps, 0.0);
        EmissionState scratch;
        const Vector3f still(0.0f, 0.0f, 0.0f);
        for (double k = skipped; k < steps; k += 1.0)
        {
            const double s = double(start) + k * double(h);
            const float t0 = float(std::fmod(s, double(L)));
            const float t1 = float(std::fmod(s + double(h), double(L)));
            m_EmissionModule.ComputeCount(scratch, still, t0, t1, h, L, m_InitialModule.maxNumParticles);
        }
        ph = scratch.phase;
    }
    state.emissionState.phase = (g < 0.0f ? 1.0f - ph : ph) + 0.0001f;
    UpdateImmediate(span, true, CanUseProceduralMode(), 0);
    state.playing = false;
    state.stopped = false;
    RemoveFromLiveList();
}

void ParticleSystem::Emit(int count)
{
    if (count < 1)
        return;
    StartForScriptEmit();
    ParticleSystemState& state = *m_State;
    Matrix4x4f savedL2W = state.localToWorld, savedW2L = state.worldToLocal;
    Vector3f savedScale = state.emitterScale;
    TakeTransform();
    EmitNow(m_Particles, count, 0, state.t, 0.0f, 0);
    state.localToWorld = savedL2W;
    state.worldToLocal = savedW2L;
    state.emitterScale = savedScale;
}

void ParticleSystem::EmitParticle(ParticleSystemParticleRecord& record)
{
    ParticleSystemState& state = *m_State;
    state.invalidateProcedural = true;
    record.lifetime = std::min(record.lifetime, record.startLifetime);
    state.sizeMargin = std::max(state.sizeMargin, record.size);
    if (!(record.lifetime > 0.0f))
        return;
    StartForScriptEmit();
    m_Particles.AddParticle(record);
    if (!state.playing)
        UpdateBounds();
}

void ParticleSystem::SetParticles(const ParticleSystemParticleRecord* records, int count)
{
    ParticleSystemState& state = *m_State;
    state.invalidateProcedural = true;
    count = std::max(count, 0);
    m_Particles.SetUsesAxisOfRotation();
    m_Particles.SetAccumulatorCount(2);
    m_Particles.Resize(size_t(count));
    m_Particles.CopyFromRecords(records, size_t(count));
    size_t n = size_t(count);
    for (size_t i = 0; i < n;)
    {
        m_Particles.lifetime[i] = std::min(m_Particles.lifetime[i], m_Particles.startLifetime[i]);
        state.sizeMargin = std::max(state.sizeMargin, m_Particles.size[i]);
        if (m_Particles.lifetime[i] < 0.0f)
            KillParticle(m_Particles, i, n);
        else
            ++i;
    }
    m_Particles.Resize(n);
    // A system that does not play refreshes its own bounds and its
    // renderer's, so particles placed outside the old ones are not culled.
    if (!state.playing)
    {
        UpdateBounds();
        EndUpdate();
    }
}

int ParticleSystem::GetParticles(ParticleSystemParticleRecord* records, int count)
{
    m_Particles.SetUsesAxisOfRotation();
    m_Particles.SetAccumulatorCount(2);
    int n = std::min(std::max(count, 0), int(m_Particles.GetParticleCount()));
    m_Particles.CopyToRecords(records, size_t(n));
    return n;
}

} // namespace Tavro
