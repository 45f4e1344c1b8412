#pragma once

// Audio clips of the data folder, from a sound file in the sources or from a
// tone the build encodes:
// {"id": N, "class": "AudioClip", "name": ...,
//  "source": "Audio/x.ogg" (wav, aif, ogg, mp2, mp3, it, mod, s3m, xm; the
//  type from the extension), or
//  "tone": {"frequency": Hz, "seconds": s, "rate": Hz (44100),
//  "channels": 1-2 (1), "amplitude": 0-1 (0.5), "encoding": "ogg" | "wav"},
//  "3D": bool (true), "loadKind": 0 decompress on load | 1 compressed in
//  memory (0)}.
// The bytes are decoded once here, so a clip that would not play is refused.

#include <string>

class AudioClip;
class SourceValue;

// Answers the clip, not yet persistent, or null with the reason in `error`.
AudioClip* BuildAudioClipAsset(const SourceValue& asset, const std::string& sourcesFolder, std::string& error);
