#pragma once

// Internal calls of the engine test host for the audio tests: the audio
// manager started on the kit's non-real-time WAV writer, tone clips, and the
// manager's per-frame update.
void RegisterAudioHostProbes();
void CleanupAudioHost();
