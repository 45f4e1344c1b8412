/*
 * Keeps each light's halo and lens flare entry in the two managers in step with the light. A
 * caller passes the handle it got last time and stores the one returned: the same call adds an
 * entry, refreshes it or removes it, depending on the show flag and on what the light has. One
 * static object without state of its own serves all lights, so the handle held by the caller is
 * the only link to an entry.
 */
#include "Runtime/Camera/Effects/LightEffects.h"

#include <algorithm>

#include "Runtime/Camera/Effects/Flare.h"
#include "Runtime/Camera/Effects/HaloManager.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Misc/Transform.h"

namespace
{
// Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. Values outside 0 to 1 are clamped
// first, since a bright light can exceed 1.
UInt8 PackChannel(float value)
{
    return UInt8(std::min(std::max(value, 0.0f), 1.0f) * 255.0f + 0.5f);
}

class LightEffects : public LightEffectSources
{
public:
    // Handle 0 means no halo, both coming in and going out.
    int UpdateHalo(Tavro::Light& light, int handle, bool show) override
    {
        HaloManager* manager = GetHaloManagerPtr();
        if (manager == nullptr)
            return 0;
        Tavro::GameObject* go = light.GetGameObjectPtr();
        Tavro::Transform* transform = go != nullptr ? go->QueryComponent<Tavro::Transform>() : nullptr;
        if (!show || transform == nullptr)
        {
            if (handle != 0)
                manager->RemoveHalo(handle);
            return 0;
        }
        if (handle == 0)
            handle = manager->AddHalo();
        RenderSettings* settings = GetRenderSettingsPtr();
        const float strength = settings != nullptr ? settings->GetHaloStrength() : 0.5f;
        manager->UpdateHalo(handle, transform->GetPosition(),
                            LightHaloColor(light.GetColor(), light.GetIntensity(), strength),
                            strength * light.GetRange(), LayerMaskOf(int(go->GetLayer())));
        return handle;
    }

    // Here -1 means no entry, unlike the 0 used for halos.
    int UpdateFlare(Tavro::Light& light, int handle, bool show) override
    {
        FlareManager& manager = GetFlareManager();
        Flare* flare = dynamic_cast<Flare*>(static_cast<Object*>(light.GetFlareReference()));
        Tavro::GameObject* go = light.GetGameObjectPtr();
        Tavro::Transform* transform = go != nullptr ? go->QueryComponent<Tavro::Transform>() : nullptr;
        if (!show || flare == nullptr || transform == nullptr)
        {
            if (handle != -1)
                manager.RemoveEntry(handle);
            return -1;
        }
        if (handle == -1)
            handle = manager.AddEntry();
        // A directional light has no place, so the position passed on is its world-space forward
        // axis, and the flag tells the manager to read it so.
        const bool directional = light.GetType() == kLightTypeDirectional;
        const Vector3f position =
            directional ? transform->TransformDirection(Vector3f(0, 0, 1)) : transform->GetPosition();
        RenderSettings* settings = GetRenderSettingsPtr();
        const float brightness = settings != nullptr ? settings->GetFlareStrength() : 1.0f;
        manager.UpdateEntry(handle, flare, position, directional, brightness, light.GetFinalColor(),
                            LayerMaskOf(int(go->GetLayer())), 6);
        return handle;
    }
};
} // namespace

ColorRGBA32 LightHaloColor(const ColorRGBAf& color, float intensity, float haloStrength)
{
    // Alpha enters twice, through k and again below: strength 1, intensity 1 and alpha 0.5 give k
    // = 0.5 and a packed alpha of 0.25, byte 64.
    const float k = haloStrength * intensity * color.a;
    return ColorRGBA32(PackChannel(color.r * k), PackChannel(color.g * k), PackChannel(color.b * k),
                       PackChannel(color.a * k));
}

LightEffectSources& GetLightEffectSources()
{
    static LightEffects sources;
    return sources;
}
