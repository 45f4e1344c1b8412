#pragma once

// What the recording GL tables of both devices share: the text of a
// recorded call ("Enable(3042)"; strings quoted, pointers as "ptr" or
// "null") and the names offline Gen* calls hand out.

#include <string>
#include <type_traits>

#include "Runtime/GfxDevice/GLCallLog.h"
#include "Runtime/GfxDevice/opengl/GLApi.h"

namespace GLRecording
{
void AppendArg(std::string& out, const char* value);
void AppendArg(std::string& out, float value);
template <class T> void AppendArg(std::string& out, T value)
{
    if constexpr (std::is_pointer<T>::value)
        out += value != nullptr ? "ptr" : "null";
    else
        out += std::to_string(static_cast<long long>(value));
}

inline void AppendArgs(std::string&) {}
template <class T, class... Rest> void AppendArgs(std::string& out, T first, Rest... rest)
{
    AppendArg(out, first);
    if (sizeof...(rest) > 0)
        out += ", ";
    AppendArgs(out, rest...);
}

// Writes each call, under the name set before it, to the log (none: nothing).
struct Recorder
{
    GLCallLog* log = nullptr;
    const char* callName = "";
    template <class... A> void operator()(A... args) const
    {
        if (log == nullptr)
            return;
        std::string text(callName);
        text += '(';
        AppendArgs(text, args...);
        text += ')';
        log->calls.push_back(text);
    }
};

// Fills names with increasing numbers, as the offline Gen* calls answer.
void FillNames(GLsizei count, GLuint* names);
} // namespace GLRecording
