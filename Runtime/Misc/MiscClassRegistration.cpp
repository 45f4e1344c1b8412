/*
 * Gives the class registry the ID and callbacks of the player, build and quality settings, the
 * notification manager and Transform. Only PlayerSettings supplies initialize and post-initialize
 * steps of its own; the others pass null or the empty callback there, so a class that gains such a
 * step must have it named here.
 */
#include "Runtime/Misc/MiscClassRegistration.h"

#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/NotificationManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/Transform.h"

void RegisterMiscClasses()
{
    Object::RegisterClassCallbacks(kPlayerSettingsClassID, PlayerSettings::RegisterClass,
                                   PlayerSettings::InitializeClass, PlayerSettings::PostInitializeClass,
                                   EmptyClassCallback);
    Object::RegisterClassCallbacks(kBuildSettingsClassID, BuildSettings::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kQualitySettingsClassID, QualitySettings::RegisterClass, EmptyClassCallback, nullptr,
                                   EmptyClassCallback);
    Object::RegisterClassCallbacks(kNotificationManagerClassID, NotificationManager::RegisterClass, nullptr, nullptr,
                                   nullptr);
    Object::RegisterClassCallbacks(kTransformClassID, Tavro::Transform::RegisterClass, nullptr, nullptr, nullptr);
}
