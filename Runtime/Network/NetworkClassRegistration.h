#pragma once

// The multiplayer layer's engine classes: the network manager and the
// network view.
void RegisterNetworkClasses();
