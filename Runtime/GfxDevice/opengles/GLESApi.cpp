/*
 * Fills gGLES, the table of GL function pointers, and can replace its entries with functions that
 * log each call. InitializeGLESApi looks the entries up by name, so it needs a current context.
 * Installing the recorder copies the live table to gSaved and points gGLES at the generated
 * Record_ functions; these log, then run the saved entry or give a fixed offline answer, until
 * uninstalling copies gSaved back. The function lists drive all of these steps, so an entry added
 * to a list is resolved, recorded and installed together.
 */
#include "Runtime/GfxDevice/opengles/GLESApi.h"

#include <cstring>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/opengl/GLApiRecording.h"
#include "Runtime/Utilities/LogAssert.h"

GLESApi gGLES;

bool InitializeGLESApi()
{
    // A missing entry does not stop the loop, so one run reports every absent core function.
    bool complete = true;
// A name containing OES may stay null without an error or a false result.
#define GLES_API_RESOLVE(ret, name, params, args)                                                   \
    gGLES.name = reinterpret_cast<ret(GL_APIENTRY*) params>(GetGLProcAddress("gl" #name));          \
    if (gGLES.name == nullptr && strstr(#name, "OES") == nullptr)                                   \
    {                                                                                               \
        ErrorString("GLES: missing entry point gl" #name);                                          \
        complete = false;                                                                           \
    }
    GLES_API_FUNCTIONS(GLES_API_RESOLVE)
#undef GLES_API_RESOLVE
    // The framebuffer objects are the OES extension's, null without it.
#define GLES_API_RESOLVE_OES(ret, name, params, args)                                               \
    gGLES.name = reinterpret_cast<ret(GL_APIENTRY*) params>(GetGLProcAddress("gl" #name "OES"));
    GL_FRAMEBUFFER_API_FUNCTIONS(GLES_API_RESOLVE_OES)
#undef GLES_API_RESOLVE_OES
    return complete;
}

namespace
{
GLRecording::Recorder gRecorder;
bool gForward = false;
// The table from before recording, meaningful only while gRecording is true.
GLESApi gSaved;
bool gRecording = false;
using GLRecording::FillNames;

// Offline answers: names for Gen*, completeness for status queries, zero
// for everything else.
#define GLES_DEFAULT_FALLBACK(ret, name, params, args)                                       \
    template <class... A> ret RecordFallback_##name(A...) { return static_cast<ret>(0); }
// These templates take any arguments. The plain overloads below win only when their parameter
// types match the call exactly; with a mismatch the template is chosen silently and returns zero.
// They also have to be declared before the recorders that call them.
GLES_API_FUNCTIONS(GLES_DEFAULT_FALLBACK)
GL_FRAMEBUFFER_API_FUNCTIONS(GLES_DEFAULT_FALLBACK)
#undef GLES_DEFAULT_FALLBACK

void RecordFallback_GenBuffers(GLsizei count, GLuint* names) { FillNames(count, names); }
void RecordFallback_GenTextures(GLsizei count, GLuint* names) { FillNames(count, names); }
void RecordFallback_GenFramebuffers(GLsizei count, GLuint* names) { FillNames(count, names); }
void RecordFallback_GenRenderbuffers(GLsizei count, GLuint* names) { FillNames(count, names); }
void RecordFallback_GenVertexArraysOES(GLsizei count, GLuint* names) { FillNames(count, names); }
// The zero of the general fallback would read as a framebuffer that is not complete.
GLenum RecordFallback_CheckFramebufferStatus(GLenum) { return GL_FRAMEBUFFER_COMPLETE_OES; }
// Nothing is written through the pointer, so the caller reads back what it stored there before the
// call.
void RecordFallback_GetIntegerv(GLenum, GLint*) {}
void RecordFallback_GetFloatv(GLenum, GLfloat*) {}
void RecordFallback_GetFramebufferAttachmentParameteriv(GLenum, GLenum, GLenum, GLint*) {}

// The name is set first because the argument list passed to gRecorder does not carry it. When
// forwarding, an entry that is null in gSaved still gets the offline answer.
#define GLES_API_RECORDER(ret, name, params, args)                       \
    ret GL_APIENTRY Record_##name params                                 \
    {                                                                    \
        gRecorder.callName = #name;                                      \
        gRecorder args;                                                  \
        if (gForward && gSaved.name != nullptr)                          \
            return gSaved.name args;                                     \
        return RecordFallback_##name args;                               \
    }
GLES_API_FUNCTIONS(GLES_API_RECORDER)
#undef GLES_API_RECORDER
// Recorded under the entry point's own name, with its OES suffix.
#define GLES_API_RECORDER_OES(ret, name, params, args)                   \
    ret GL_APIENTRY Record_##name params                                 \
    {                                                                    \
        gRecorder.callName = #name "OES";                                \
        gRecorder args;                                                  \
        if (gForward && gSaved.name != nullptr)                          \
            return gSaved.name args;                                     \
        return RecordFallback_##name args;                               \
    }
GL_FRAMEBUFFER_API_FUNCTIONS(GLES_API_RECORDER_OES)
#undef GLES_API_RECORDER_OES
} // namespace

void InstallRecordingGLESApi(GLCallLog* log, bool forwardToReal)
{
    // Installing again while recording changes only the log and the forwarding. Saving again would
    // put the Record_ functions into gSaved, and a forwarded call would then call itself without
    // end.
    if (!gRecording)
        gSaved = gGLES;
    gRecording = true;
    gRecorder.log = log;
    gForward = forwardToReal;
#define GLES_API_INSTALL(ret, name, params, args) gGLES.name = &Record_##name;
    GLES_API_FUNCTIONS(GLES_API_INSTALL)
    GL_FRAMEBUFFER_API_FUNCTIONS(GLES_API_INSTALL)
#undef GLES_API_INSTALL
}

void UninstallRecordingGLESApi()
{
    // Without an install gSaved holds only nulls, and copying it would wipe the resolved table.
    if (!gRecording)
        return;
    gGLES = gSaved;
    gRecording = false;
    gRecorder.log = nullptr;
}
