/*
 * Connects three script calls to one function that converts the managed arguments and hands them
 * to the movie player.
 */
#include "PlatformDependent/iPhonePlayer/MovieBindings.h"

#include "PlatformDependent/iPhonePlayer/MoviePlayer.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

namespace
{
// The three calls are one: whether the text is a URL is read from the text.
ScriptingBool PlayMovie(ScriptingStringPtr path, const ColorRGBAf* color, int controlMode, int scalingMode)
{
    // A null path becomes an empty one, for which the player starts nothing, though the call still
    // returns true.
    std::string text = path != nullptr ? ScriptingStringToStdString(path) : std::string();
    // A null colour gives opaque black.
    ColorRGBA32 bytes = color != nullptr ? ColorRGBA32(*color) : ColorRGBA32(0, 0, 0, 255);
    return PlayMovieFromPathOrURL(text, bytes, controlMode, scalingMode);
}
} // namespace

void RegisterMovieBindings()
{
    // The entries share one function pointer, so a change to its parameters affects all three
    // script calls.
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie", (const void*)&PlayMovie},
        {"TavroEngine.iPhoneUtils::INTERNAL_CALL_PlayMovie", (const void*)&PlayMovie},
        {"TavroEngine.iPhoneUtils::INTERNAL_CALL_PlayMovieURL", (const void*)&PlayMovie},
    };
    RegisterInternalCalls(kCalls);
}
