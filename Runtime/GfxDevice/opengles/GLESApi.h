#pragma once

// Every GL call of the ES 1.1 device goes through one table of entry
// points, resolved once from the current context. Tests and benchmarks swap
// in a recording table (with or without a real context behind it) to see the
// exact calls that reach GL.

#include <GLES/gl.h>
#include <GLES/glext.h>

#include "Runtime/GfxDevice/GLCallLog.h"
#include "Runtime/GfxDevice/opengl/GLApi.h"

#define GLES_OWN_API_FUNCTIONS(X)                                                                                \
    X(void, AlphaFunc, (GLenum a, GLfloat b), (a, b))                                                            \
    X(void, BlendFunc, (GLenum a, GLenum b), (a, b))                                                             \
    X(void, ClientActiveTexture, (GLenum a), (a))                                                                \
    X(void, Color4f, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))                                 \
    X(void, ColorPointer, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))                           \
    X(void, DisableClientState, (GLenum a), (a))                                                                 \
    X(void, EnableClientState, (GLenum a), (a))                                                                  \
    X(void, Fogf, (GLenum a, GLfloat b), (a, b))                                                                 \
    X(void, Fogfv, (GLenum a, const GLfloat* b), (a, b))                                                         \
    X(void, Fogx, (GLenum a, GLfixed b), (a, b))                                                                 \
    X(void, Hint, (GLenum a, GLenum b), (a, b))                                                                  \
    X(void, LightModelf, (GLenum a, GLfloat b), (a, b))                                                          \
    X(void, LightModelfv, (GLenum a, const GLfloat* b), (a, b))                                                  \
    X(void, Lightf, (GLenum a, GLenum b, GLfloat c), (a, b, c))                                                  \
    X(void, Lightfv, (GLenum a, GLenum b, const GLfloat* c), (a, b, c))                                          \
    X(void, LoadIdentity, (), ())                                                                                \
    X(void, LoadMatrixf, (const GLfloat* a), (a))                                                                \
    X(void, Materialf, (GLenum a, GLenum b, GLfloat c), (a, b, c))                                               \
    X(void, Materialfv, (GLenum a, GLenum b, const GLfloat* c), (a, b, c))                                       \
    X(void, MatrixMode, (GLenum a), (a))                                                                         \
    X(void, NormalPointer, (GLenum a, GLsizei b, const void* c), (a, b, c))                                      \
    X(void, TexCoordPointer, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))                        \
    X(void, TexEnvf, (GLenum a, GLenum b, GLfloat c), (a, b, c))                                                 \
    X(void, TexEnvfv, (GLenum a, GLenum b, const GLfloat* c), (a, b, c))                                         \
    X(void, TexEnvi, (GLenum a, GLenum b, GLint c), (a, b, c))                                                   \
    X(void, VertexPointer, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))

// The entry points of the table resolved under their own name: the shared
// ones and the fixed-function ones (the framebuffer objects of the base take
// the OES suffix).
#define GLES_API_FUNCTIONS(X) GL_SHARED_API_FUNCTIONS(X) GLES_OWN_API_FUNCTIONS(X)

struct GLESApi : GLApi
{
#define GLES_API_MEMBER(ret, name, params, args) ret(GL_APIENTRY* name) params = nullptr;
    GLES_OWN_API_FUNCTIONS(GLES_API_MEMBER)
#undef GLES_API_MEMBER
};

// The table the ES 1.1 device calls.
extern GLESApi gGLES;

// Resolves every entry point of the current context (GetGLProcAddress);
// returns false when a core ES 1.1 entry point is missing. The OES ones stay
// null when the driver lacks them; callers check the extension first.
bool InitializeGLESApi();

// Routes every call of gGLES through the recorder. With forwardToReal the
// previously installed table still runs (a real context behind the log);
// without it the calls stop at the log: Gen* hand out increasing names,
// framebuffer status queries answer complete and everything else returns
// zero.
void InstallRecordingGLESApi(GLCallLog* log, bool forwardToReal);
// Puts back the table that was installed before recording.
void UninstallRecordingGLESApi();
