#pragma once

// Internal calls of the engine test host for the multiplayer tests.
void RegisterNetworkHostProbes();
