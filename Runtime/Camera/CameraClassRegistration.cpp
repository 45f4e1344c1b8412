/*
 * Hands the object system one set of class callbacks for each camera-area class, keyed by class
 * ID, in a single pass that keeps no state of its own.
 */
#include "Runtime/Camera/CameraClassRegistration.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/SceneSettings.h"

void RegisterCameraClasses()
{
    // The position of each function argument carries its meaning: register, initialize, a slot
    // that is null in all these calls, then clean up. A class without work for a slot passes
    // nullptr or EmptyClassCallback, so keep the position when adding a class.
    Object::RegisterClassCallbacks(kRenderManagerClassID, RenderManager::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kCameraClassID, Tavro::Camera::RegisterClass, Tavro::Camera::InitializeClass,
                                   nullptr, EmptyClassCallback);
    Object::RegisterClassCallbacks(kSceneSettingsClassID, SceneSettings::RegisterClass, SceneSettings::InitializeClass,
                                   nullptr, SceneSettings::CleanupClass);
    Object::RegisterClassCallbacks(kOcclusionPortalClassID, OcclusionPortal::RegisterClass, nullptr, nullptr,
                                   nullptr);
    Object::RegisterClassCallbacks(kOcclusionAreaClassID, OcclusionArea::RegisterClass, OcclusionArea::InitializeClass,
                                   nullptr, EmptyClassCallback);
    Object::RegisterClassCallbacks(kLODGroupClassID, Tavro::LODGroup::RegisterClass, Tavro::LODGroup::InitializeClass,
                                   nullptr, Tavro::LODGroup::CleanupClass);
    Object::RegisterClassCallbacks(kLightProbesClassID, LightProbes::RegisterClass, EmptyClassCallback, nullptr,
                                   EmptyClassCallback);
}
