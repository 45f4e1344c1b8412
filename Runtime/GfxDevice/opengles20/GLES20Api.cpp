/*
 * Fills the gGL table with the GL entry points of the current context, and can swap every pointer
 * in it for a recording wrapper. Members, resolver lines, fallback answers and wrappers are all
 * stamped out from the same macro list, so an entry added there gets each of them. A recorded call
 * goes to gRecorder first, then either to the saved table or to its fallback. The recorder, the
 * saved table and the two flags are globals shared by all wrappers.
 */
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/opengl/GLApiRecording.h"
#include "Runtime/Utilities/LogAssert.h"

GLES20Api gGL;

bool InitializeGLES20Api()
{
    bool complete = true;
// The name tells optional entries apart: one that contains OES or EXT may stay null without
// failing the start, so its users have to test it. Resolution goes on after a miss, so every
// absent core name is logged.
#define GLES20_API_RESOLVE(ret, name, params, args)                                                 \
    gGL.name = reinterpret_cast<ret(GL_APIENTRY*) params>(GetGLProcAddress("gl" #name));            \
    if (gGL.name == nullptr && strstr(#name, "OES") == nullptr && strstr(#name, "EXT") == nullptr)  \
    {                                                                                               \
        ErrorString("GLES20: missing entry point gl" #name);                                        \
        complete = false;                                                                           \
    }
    GLES20_API_FUNCTIONS(GLES20_API_RESOLVE)
#undef GLES20_API_RESOLVE
    return complete;
}

namespace
{
GLRecording::Recorder gRecorder;
bool gForward = false;
GLES20Api gSaved;
bool gRecording = false;
using GLRecording::FillNames;

// What a call answers when no context is behind the recorder.
template <class R> struct Fallback
{
    static R Value(const char*) { return R(); }
};

} // namespace

#define GLES20_API_RECORDER(ret, name, params, args)                     \
    static ret GL_APIENTRY Record_##name params                          \
    {                                                                    \
        gRecorder.callName = #name;                                      \
        gRecorder args;                                                  \
        if (gForward && gSaved.name != nullptr)                          \
            return gSaved.name args;                                     \
        return RecordFallback_##name args;                               \
    }

namespace
{
// Offline answers: names for Gen*/Create*, success for status queries.
#define GLES20_DEFAULT_FALLBACK(ret, name, params, args)                                     \
    template <class... A> ret RecordFallback_##name(A...) { return Fallback<ret>::Value(#name); }
// This template takes any arguments and returns R(). The plain functions below win over it in
// overload resolution as long as their parameter types match the list exactly; otherwise the
// template can be picked without a compile error.
GLES20_API_FUNCTIONS(GLES20_DEFAULT_FALLBACK)
#undef GLES20_DEFAULT_FALLBACK

void RecordFallback_GenBuffers(GLsizei count, GLuint* names) { FillNames(count, names); }
void RecordFallback_GenTextures(GLsizei count, GLuint* names) { FillNames(count, names); }
void RecordFallback_GenFramebuffers(GLsizei count, GLuint* names) { FillNames(count, names); }
void RecordFallback_GenRenderbuffers(GLsizei count, GLuint* names) { FillNames(count, names); }
void RecordFallback_GenVertexArraysOES(GLsizei count, GLuint* names) { FillNames(count, names); }
GLuint RecordFallback_CreateProgram()
{
    GLuint name = 0;
    FillNames(1, &name);
    return name;
}
GLuint RecordFallback_CreateShader(GLenum)
{
    GLuint name = 0;
    FillNames(1, &name);
    return name;
}
GLenum RecordFallback_CheckFramebufferStatus(GLenum) { return GL_FRAMEBUFFER_COMPLETE; }
GLint RecordFallback_GetUniformLocation(GLuint, const GLchar*) { return -1; }
GLint RecordFallback_GetAttribLocation(GLuint, const GLchar*) { return -1; }
void RecordFallback_GetShaderiv(GLuint, GLenum pname, GLint* value)
{
    *value = pname == GL_COMPILE_STATUS ? 1 : 0;
}
void RecordFallback_GetProgramiv(GLuint, GLenum pname, GLint* value)
{
    *value = pname == GL_LINK_STATUS ? (gRecorder.log != nullptr && gRecorder.log->failLinks ? 0 : 1) : 0;
}
void RecordFallback_GetIntegerv(GLenum, GLint*) {}
void RecordFallback_GetShaderInfoLog(GLuint, GLsizei, GLsizei* length, GLchar* log)
{
    if (length != nullptr)
        *length = 0;
    if (log != nullptr)
        log[0] = 0;
}
void RecordFallback_GetProgramInfoLog(GLuint, GLsizei, GLsizei* length, GLchar* log)
{
    if (length != nullptr)
        *length = 0;
    if (log != nullptr)
        log[0] = 0;
}
} // namespace

GLES20_API_FUNCTIONS(GLES20_API_RECORDER)
#undef GLES20_API_RECORDER

void InstallRecordingGLES20Api(GLCallLog* log, bool forwardToReal)
{
    // Only the first install saves the table. A second one, say to change the log, would otherwise
    // save the wrappers themselves, and a forwarded call would then call itself without end.
    if (!gRecording)
        gSaved = gGL;
    gRecording = true;
    // The log is kept by pointer, so it must live until recording is uninstalled or another log is
    // installed.
    gRecorder.log = log;
    gForward = forwardToReal;
#define GLES20_API_INSTALL(ret, name, params, args) gGL.name = &Record_##name;
    GLES20_API_FUNCTIONS(GLES20_API_INSTALL)
#undef GLES20_API_INSTALL
}

void UninstallRecordingGLES20Api()
{
    if (!gRecording)
        return;
    gGL = gSaved;
    gRecording = false;
    gRecorder.log = nullptr;
}
