#pragma once

// The reader of script clips: the clip's managed "InvokePCMReaderCallback_Internal"
// with the audio manager's clip array of the piece's length. Installed with
// the engine services.

class AudioClip;
bool ReadMonoScriptClip(AudioClip& clip, float* data, int count);
