// What the particle system does for its renderer: the drawn values of its
// particles, the texture sheet, the renderer it brings along, and culling
// with the closed-form catch-up when it becomes visible again.

#include <cmath>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace Tavro
{

namespace
{
// Yields 0 when there is no time manager. Cull and OnBecameVisible both read this clock, so the
// time spent culled is the difference of two readings.
double CurrentTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}
} // namespace

ParticleSystemRenderer* ParticleSystem::GetRenderer()
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<ParticleSystemRenderer>() : nullptr;
}

void ParticleSystem::ResetToContextDefaults()
{
    Component::ResetToContextDefaults();
    GameObject* go = GetGameObjectPtr();
    // A renderer that is already there stays as it is, materials included, so a reset does not add
    // a second one.
    if (go == nullptr || go->QueryComponent<ParticleSystemRenderer>() != nullptr)
        return;
    std::string error;
    Component* added = AddComponentChecked(*go, kParticleSystemRendererClassID, nullptr, &error);
    ParticleSystemRenderer* renderer = dynamic_cast<ParticleSystemRenderer*>(added);
    if (renderer == nullptr)
    {
        ErrorString(FormatToString("%s", error.c_str()));
        return;
    }
    Object* material = GetBuiltinResourceManager().GetResource(kMaterialClassID, "Default-Particle.mat");
    // Slot 0 has to exist before the default material can go into it; a renderer with more slots
    // keeps them.
    if (renderer->GetMaterialCount() < 1)
        renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(PPtr<Object>(material), 0);
}

Matrix4x4f ParticleSystem::GetLocalToWorldNoScale()
{
    Matrix4x4f m;
    m.SetIdentity();
    GameObject* go = GetGameObjectPtr();
    if (Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr)
        m = transform->GetLocalToWorldMatrixNoScale();
    return m;
}

void ParticleSystem::EnsureAxisOfRotationArrays()
{
    m_Particles.SetUsesAxisOfRotation();
    m_IncomingParticles.SetUsesAxisOfRotation();
}

void ParticleSystem::GetTextureSheetTiles(int& tilesX, int& tilesY) const
{
    tilesX = m_UVModule->enabled ? m_UVModule->tilesX : 1;
    tilesY = m_UVModule->enabled ? m_UVModule->tilesY : 1;
}

// Fills [first, end) of out, whose color and size arrays must already reach end. The by-speed
// modules are handed the arrays that the plain colour and size modules have just written, so they
// see those results.
void ParticleSystem::EvaluateDrawValues(const ParticleSystemParticles& particles, ParticleDrawValues& out,
                                        size_t first, size_t end)
{
    for (size_t i = first; i < end; ++i)
    {
        out.color[i] = particles.color[i];
        out.size[i] = particles.size[i];
    }
    // Only the drawn copies change, so nothing accumulates from draw to draw.
    if (m_ColorModule->enabled)
        m_ColorModule->Update(particles, out.color.data(), first, end);
    if (m_ColorBySpeedModule->enabled)
        m_ColorBySpeedModule->Update(particles, out.color.data(), first, end);
    if (m_SizeModule->enabled)
        m_SizeModule->Update(particles, out.size.data(), first, end);
    if (m_SizeBySpeedModule->enabled)
        m_SizeBySpeedModule->Update(particles, out.size.data(), first, end);
    if (m_UVModule->enabled)
    {
        // The first range with a sheet creates the frames for the whole array and zeroes those
        // before it. If 0 to 9 came from a system without a sheet and 10 to 14 have one, frames 0
        // to 9 become 0 and the module writes the rest.
        if (!out.hasFrames)
        {
            out.frame.resize_uninitialized(out.color.size());
            for (size_t i = 0; i < first; ++i)
                out.frame[i] = 0.0f;
            out.hasFrames = true;
        }
        m_UVModule->Update(particles, out.frame.data(), first, end);
    }
    else if (out.hasFrames)
    {
        // The frame array was sized without being initialised, so a range without a sheet has to
        // write its own zeros.
        for (size_t i = first; i < end; ++i)
            out.frame[i] = 0.0f;
    }
}

void ParticleSystem::Cull()
{
    if (!IsPlayModeActive())
        return;
    m_State->culled = true;
    Clear(false);
    m_State->cullTime = CurrentTime();
    RemoveFromLiveList();
}

void ParticleSystem::OnBecameInvisible()
{
    SyncJobs();
    // Culling throws the particles away, so it is limited to systems whose state can be worked out
    // again from the time alone.
    if (!m_State->culled && CanUseProceduralMode())
        Cull();
}

void ParticleSystem::OnBecameVisible()
{
    SyncJobs();
    ParticleSystemState& state = *m_State;
    if (!state.culled)
        return;
    state.culled = false;
    if (state.playing && IsPlayModeActive() && CanUseProceduralMode())
    {
        const double elapsed = CurrentTime() - state.cullTime;
        // Total time since the start, finished loops included: 1.5 s into the loop after 2 loops
        // of 5 s, culled for 4 s, gives 1.5 + 10 + 4 = 15.5. The sum is made in double and
        // narrowed once.
        const float t = float(double(state.t) + double(state.loopCount) * double(m_Settings->lengthInSec) + elapsed);
        Simulate(t, true);
        Play(true);
    }
}

} // namespace Tavro
