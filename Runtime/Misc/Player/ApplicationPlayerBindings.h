#pragma once

// The Application internal calls whose native side is the player's: level
// loading, the loaded level's name, the playing flag, objects kept across
// loads, running in the background, the target frame rate and screenshots.
// Registered with the player's areas (RegisterPlayerInternalCalls), after the
// scripting library's own calls.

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
