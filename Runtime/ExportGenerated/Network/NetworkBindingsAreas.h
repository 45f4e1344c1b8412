#pragma once

// The multiplayer layer's internal calls and the scripts' side of its
// remote calls, above the script host: installed by the engine's wiring
// once the script runtime runs.
void RegisterNetworkInternalCalls();
void InstallNetworkScripts();
void UninstallNetworkScripts();

// Parts of RegisterNetworkInternalCalls, one per bindings file.
void RegisterNetworkManagerInternalCalls();
void RegisterBitStreamInternalCalls();
void RegisterPingInternalCalls();
void RegisterMasterServerInternalCalls();
