#include "Runtime/GfxDevice/opengles20/GLES20Api.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Utilities/LogAssert.h"

GLES20Api gGL;

bool InitializeGLES20Api()
{
    bool complete = true;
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
GLCallLog* gLog = nullptr;
bool gForward = false;
GLES20Api gSaved;
bool gRecording = false;
GLuint gNextName = 1;

void AppendArg(std::string& out, const char* value)
{
    out += '"';
    out += value != nullptr ? value : "";
    out += '"';
}
void AppendArg(std::string& out, float value)
{
    char buffer[32];
    snprintf(buffer, sizeof(buffer), "%g", double(value));
    out += buffer;
}
template <class T> void AppendArg(std::string& out, T value)
{
    if constexpr (std::is_pointer<T>::value)
        out += value != nullptr ? "ptr" : "null";
    else
        out += std::to_string(static_cast<long long>(value));
}

void AppendArgs(std::string&) {}
template <class T, class... Rest> void AppendArgs(std::string& out, T first, Rest... rest)
{
    AppendArg(out, first);
    if (sizeof...(rest) > 0)
        out += ", ";
    AppendArgs(out, rest...);
}

const char* gRecordName = "";

template <class... A> void RecordCall(A... args)
{
    if (gLog == nullptr)
        return;
    std::string text(gRecordName);
    text += '(';
    AppendArgs(text, args...);
    text += ')';
    gLog->calls.push_back(text);
}

// What a call answers when no context is behind the recorder.
template <class R> struct Fallback
{
    static R Value(const char*) { return R(); }
};

void FillNames(GLsizei count, GLuint* names)
{
    for (GLsizei i = 0; i < count; ++i)
        names[i] = gNextName++;
}
} // namespace

#define GLES20_API_RECORDER(ret, name, params, args)                     \
    static ret GL_APIENTRY Record_##name params                          \
    {                                                                    \
        gRecordName = #name;                                             \
        RecordCall args;                                                 \
        if (gForward && gSaved.name != nullptr)                          \
            return gSaved.name args;                                     \
        return RecordFallback_##name args;                               \
    }

namespace
{
// Offline answers: names for Gen*/Create*, success for status queries.
#define GLES20_DEFAULT_FALLBACK(ret, name, params, args)                                     \
    template <class... A> ret RecordFallback_##name(A...) { return Fallback<ret>::Value(#name); }
GLES20_API_FUNCTIONS(GLES20_DEFAULT_FALLBACK)
#undef GLES20_DEFAULT_FALLBACK

void RecordFallback_GenBuffers(GLsizei count, GLuint* names) { FillNames(count, names); }
void RecordFallback_GenTextures(GLsizei count, GLuint* names) { FillNames(count, names); }
void RecordFallback_GenFramebuffers(GLsizei count, GLuint* names) { FillNames(count, names); }
void RecordFallback_GenRenderbuffers(GLsizei count, GLuint* names) { FillNames(count, names); }
void RecordFallback_GenVertexArraysOES(GLsizei count, GLuint* names) { FillNames(count, names); }
GLuint RecordFallback_CreateProgram() { return gNextName++; }
GLuint RecordFallback_CreateShader(GLenum) { return gNextName++; }
GLenum RecordFallback_CheckFramebufferStatus(GLenum) { return GL_FRAMEBUFFER_COMPLETE; }
GLint RecordFallback_GetUniformLocation(GLuint, const GLchar*) { return -1; }
GLint RecordFallback_GetAttribLocation(GLuint, const GLchar*) { return -1; }
void RecordFallback_GetShaderiv(GLuint, GLenum pname, GLint* value)
{
    *value = pname == GL_COMPILE_STATUS ? 1 : 0;
}
void RecordFallback_GetProgramiv(GLuint, GLenum pname, GLint* value)
{
    *value = pname == GL_LINK_STATUS ? (gLog != nullptr && gLog->failLinks ? 0 : 1) : 0;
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
    if (!gRecording)
        gSaved = gGL;
    gRecording = true;
    gLog = log;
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
    gLog = nullptr;
}
