/*
 * Hands the object system the class callbacks for render settings, lights and skyboxes, each under
 * its class ID.
 */
#include "Runtime/Camera/Lighting/LightingClassRegistration.h"

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Lighting/Skybox.h"

void RegisterLightingClasses()
{
    // After the ID come the register, initialize, post-initialize and cleanup callbacks; a class
    // without a step passes null or an empty callback.
    Object::RegisterClassCallbacks(kRenderSettingsClassID, RenderSettings::RegisterClass,
                                   RenderSettings::InitializeClass, RenderSettings::PostInitializeClass,
                                   RenderSettings::CleanupClass);
    Object::RegisterClassCallbacks(kLightClassID, Tavro::Light::RegisterClass, Tavro::Light::InitializeClass, nullptr,
                                   EmptyClassCallback);
    Object::RegisterClassCallbacks(kSkyboxClassID, Tavro::Skybox::RegisterClass, nullptr, nullptr, nullptr);
}
