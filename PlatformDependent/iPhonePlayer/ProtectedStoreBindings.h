#pragma once
// Internal calls of TavroEngine.ProtectedStore over the protected store;
// registered with the saved settings' calls.
void RegisterProtectedStoreBindings();
