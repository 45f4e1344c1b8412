/*
 * Turns the kit's result codes into fixed English text, and answers the debug level call with
 * kErrUnsupported. The texts are string literals, so a caller may keep the pointer and must not
 * free it. No state is read or changed, so threads need no lock to ask.
 */
#include "Platform/AudioKit/AudioKit.h"

namespace AudioKit
{

const char* ErrorText(int result)
{
    switch (result)
    {
        case kOk: return "No errors.";
        case kErrBadCommand: return "Tried to call a function on a data type that does not allow this type of functionality.";
        case kErrChannelAlloc: return "Error trying to allocate a channel.";
        case kErrFileBad: return "Error loading file: the data is corrupt or truncated.";
        case kErrFileCouldNotSeek: return "Couldn't perform seek operation.";
        case kErrFileEOF: return "End of file unexpectedly reached while trying to read essential data (truncated data?).";
        case kErrFileNotFound: return "File not found.";
        case kErrFormat: return "Unsupported file or audio format.";
        case kErrInitialization: return "The audio kit was not initialized correctly to support this function.";
        case kErrInitialized: return "Cannot call this command after the system has been initialized.";
        case kErrInvalidHandle: return "An invalid object handle was used.";
        case kErrInvalidParam: return "An invalid parameter was passed to this function.";
        case kErrMemory: return "Not enough memory or resources.";
        case kErrNeeds3D: return "Tried to call a command on a 2D sound when the command was meant for 3D sound.";
        case kErrNotReady: return "Operation could not be performed because specified sound is not ready.";
        case kErrNotReadyConnection:
            return "Operation could not be performed because specified sound/DSP connection is not ready.";
        case kErrOutputInit: return "Error initializing output device.";
        case kErrUnsupported: return "A command issued was not supported by this object.";
        case kErrSoundTooLong:
            return "The sound decodes to more than a clip holds (ten minutes at its own rate); it was not loaded.";
        default: break;
    }
    // Reached only by codes without a case above, so a listed code keeps its own text whatever its
    // value. The whole "or" test picks the text: -1 and 96 give "Unknown error.", while an
    // unlisted code from 0 to 95 gives the general failure text.
    return result > 95 || result < 0 ? "Unknown error." : "The audio kit failed this call.";
}

// Ignores the level and reports the call as unsupported, so callers must not treat that result as
// fatal.
Result Debug_SetLevel(uint32_t)
{
    return kErrUnsupported;
}

} // namespace AudioKit
