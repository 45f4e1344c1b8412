/*
 * Ties each camera effect class ID to its type's registration callback and, where given, its
 * initialise and cleanup callbacks, as one run of calls that keeps no state of its own.
 */
#include "Runtime/Camera/Effects/CameraEffectsClassRegistration.h"

#include "Runtime/Camera/Effects/Flare.h"
#include "Runtime/Camera/Effects/HaloManager.h"
#include "Runtime/Camera/Effects/Projector.h"

void RegisterCameraEffectsClasses()
{
    Object::RegisterClassCallbacks(kHaloManagerClassID, HaloManager::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kHaloClassID, Tavro::Halo::RegisterClass, Tavro::Halo::InitializeClass, nullptr,
                                   EmptyClassCallback);
    Object::RegisterClassCallbacks(kHaloLayerClassID, Tavro::HaloLayer::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kProjectorClassID, Tavro::Projector::RegisterClass,
                                   Tavro::Projector::InitializeClass, nullptr, EmptyClassCallback);
    Object::RegisterClassCallbacks(kFlareClassID, Flare::RegisterClass, nullptr, nullptr, nullptr);
    // LensFlare passes a real cleanup callback because its InitializeClass installs a flare
    // renderer for the cameras, which CleanupClass has to take out again.
    Object::RegisterClassCallbacks(kLensFlareClassID, Tavro::LensFlare::RegisterClass,
                                   Tavro::LensFlare::InitializeClass, nullptr, Tavro::LensFlare::CleanupClass);
    Object::RegisterClassCallbacks(kFlareLayerClassID, Tavro::FlareLayer::RegisterClass, nullptr, nullptr, nullptr);
}
