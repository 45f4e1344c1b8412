/*
 * Writes string and float arguments as log text and numbers GL objects of every kind from one
 * counter.
 */
#include "Runtime/GfxDevice/opengl/GLApiRecording.h"

#include <cstdio>

namespace
{
// Starts at 1 because GL reserves name 0.
GLuint gNextName = 1;
} // namespace

void GLRecording::AppendArg(std::string& out, const char* value)
{
    out += '"';
    out += value != nullptr ? value : "";
    out += '"';
}

void GLRecording::AppendArg(std::string& out, float value)
{
    char buffer[32];
    snprintf(buffer, sizeof(buffer), "%g", double(value));
    out += buffer;
}

void GLRecording::FillNames(GLsizei count, GLuint* names)
{
    for (GLsizei i = 0; i < count; ++i)
        names[i] = gNextName++;
}
