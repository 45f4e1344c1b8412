#pragma once

// The script side of script clips: the reader calls the clip's managed
// "InvokePCMReaderCallback_Internal" with the audio manager's clip array of
// the piece's length, the position setter its
// "InvokePCMSetPositionCallback_Internal". Both may run on the kit's mixing
// thread. Installed with the engine services.

class AudioClip;
bool ReadMonoScriptClip(AudioClip& clip, float* data, int count);
void SetMonoScriptClipPosition(AudioClip& clip, int position);
