/*
 * Hands the engine's object system the static callbacks of three networking classes in one call,
 * so the caller needs no knowledge of the classes themselves.
 */
#include "Runtime/Network/NetworkClassRegistration.h"

#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"

void RegisterNetworkClasses()
{
    Object::RegisterClassCallbacks(kNetworkManagerClassID, NetworkManager::RegisterClass,
                                   NetworkManager::InitializeClass, nullptr, NetworkManager::CleanupClass);
    Object::RegisterClassCallbacks(kNetworkViewClassID, NetworkView::RegisterClass, NetworkView::InitializeClass,
                                   nullptr, NetworkView::CleanupClass);
    // This class has no class-wide setup or teardown, so null fills those places.
    Object::RegisterClassCallbacks(kMasterServerInterfaceClassID, MasterServerInterface::RegisterClass, nullptr,
                                   nullptr, nullptr);
}
