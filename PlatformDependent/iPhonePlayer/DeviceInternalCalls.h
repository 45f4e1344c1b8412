#pragma once
// The device layer's internal calls: the screen, input, saved settings and
// the protected store, the keyboard, device information, movies, sensors,
// notifications, camera capture, ads and Game Center. Every player that runs
// the game's data registers them (the shell, TavroPlayer, TavroPlayerGL), so
// a script finds the same calls whichever player runs it. After the script
// runtime has started, once.
void RegisterDeviceInternalCalls();
