#pragma once

// The Application internal calls whose native side is the player's: level
// loading, the loaded level's name, the playing flag, objects kept across
// loads, running in the background, the target frame rate and screenshots;
// and the frame loop's delivery of mouse events to scene objects. Registered
// with the player's areas (RegisterPlayerInternalCalls), after the scripting
// library's own calls.

#include <string>

class PreloadLevelOperation;

void RegisterApplicationPlayerBindings();

// Resolves the level (by name when index is -1) and queues its load on the
// preload manager; the caller owns one reference of the operation. Null,
// with the build-settings error logged, for a level that does not exist.
PreloadLevelOperation* ApplicationLoadLevel(const std::string& name, int index, bool additive,
                                            bool mustCompleteNextFrame);

// The player-settings flag; turning it on also resumes a paused player.
bool GetRunInBackground();
void SetRunInBackground(bool run);

// Once per frame, after input: SendMouseEvents.DoSendMouseEvents when the
// build settings say some script uses mouse messages and the host has
// enabled the dispatch (the dispatcher reads the Input class, whose calls
// only a host with platform input registers).
void PlayerSendMouseEvents();
void SetMouseEventDispatchEnabled(bool enabled);
