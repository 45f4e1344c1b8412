/*
 * Registers the delayed-call manager under its class ID, leaving the three remaining arguments
 * null.
 */
#include "Runtime/GameCode/GameCodeClassRegistration.h"

#include "Runtime/GameCode/DelayedCallManager.h"

void RegisterGameCodeClasses()
{
    Object::RegisterClassCallbacks(kDelayedCallManagerClassID, DelayedCallManager::RegisterClass, nullptr, nullptr,
                                   nullptr);
}
