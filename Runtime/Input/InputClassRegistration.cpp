/*
 * Registers the input manager and the time manager with the class registry, passing just a
 * registration function for each.
 */
#include "Runtime/Input/InputClassRegistration.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"

void RegisterInputClasses()
{
    Object::RegisterClassCallbacks(kInputManagerClassID, InputManager::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kTimeManagerClassID, TimeManager::RegisterClass, nullptr, nullptr, nullptr);
}
