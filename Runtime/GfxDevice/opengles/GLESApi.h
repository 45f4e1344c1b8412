#pragma once

// Every GL call of the ES 1.1 device goes through one table of entry
// points, resolved once from the current context. Tests and benchmarks swap
// in a recording table (with or without a real context behind it) to see the
// exact calls that reach GL.

#include <GLES/gl.h>
#include <GLES/glext.h>

#include "Runtime/GfxDevice/GLCallLog.h"

#define GLES_API_FUNCTIONS(X)                                                                                    \
    X(void, ActiveTexture, (GLenum a), (a))                                                                      \
    X(void, AlphaFunc, (GLenum a, GLfloat b), (a, b))                                                            \
    X(void, BindBuffer, (GLenum a, GLuint b), (a, b))                                                            \
    X(void, BindTexture, (GLenum a, GLuint b), (a, b))                                                           \
    X(void, BlendFunc, (GLenum a, GLenum b), (a, b))                                                             \
    X(void, BufferData, (GLenum a, GLsizeiptr b, const void* c, GLenum d), (a, b, c, d))                         \
    X(void, Clear, (GLbitfield a), (a))                                                                          \
    X(void, ClearColor, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))                              \
    X(void, ClearDepthf, (GLfloat a), (a))                                                                       \
    X(void, ClearStencil, (GLint a), (a))                                                                        \
    X(void, ClientActiveTexture, (GLenum a), (a))                                                                \
    X(void, Color4f, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))                                 \
    X(void, ColorMask, (GLboolean a, GLboolean b, GLboolean c, GLboolean d), (a, b, c, d))                       \
    X(void, ColorPointer, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))                           \
    X(void, CompressedTexImage2D, (GLenum a, GLint b, GLenum c, GLsizei d, GLsizei e, GLint f, GLsizei g,        \
                                   const void* h),                                                               \
      (a, b, c, d, e, f, g, h))                                                                                  \
    X(void, CopyTexSubImage2D, (GLenum a, GLint b, GLint c, GLint d, GLint e, GLint f, GLsizei g, GLsizei h),    \
      (a, b, c, d, e, f, g, h))                                                                                  \
    X(void, CullFace, (GLenum a), (a))                                                                           \
    X(void, DeleteBuffers, (GLsizei a, const GLuint* b), (a, b))                                                 \
    X(void, DeleteTextures, (GLsizei a, const GLuint* b), (a, b))                                                \
    X(void, DepthFunc, (GLenum a), (a))                                                                          \
    X(void, DepthMask, (GLboolean a), (a))                                                                       \
    X(void, Disable, (GLenum a), (a))                                                                            \
    X(void, DisableClientState, (GLenum a), (a))                                                                 \
    X(void, DrawArrays, (GLenum a, GLint b, GLsizei c), (a, b, c))                                               \
    X(void, DrawElements, (GLenum a, GLsizei b, GLenum c, const void* d), (a, b, c, d))                          \
    X(void, Enable, (GLenum a), (a))                                                                             \
    X(void, EnableClientState, (GLenum a), (a))                                                                  \
    X(void, Finish, (), ())                                                                                      \
    X(void, Flush, (), ())                                                                                       \
    X(void, Fogf, (GLenum a, GLfloat b), (a, b))                                                                 \
    X(void, Fogfv, (GLenum a, const GLfloat* b), (a, b))                                                         \
    X(void, Fogx, (GLenum a, GLfixed b), (a, b))                                                                 \
    X(void, FrontFace, (GLenum a), (a))                                                                          \
    X(void, GenBuffers, (GLsizei a, GLuint* b), (a, b))                                                          \
    X(void, GenTextures, (GLsizei a, GLuint* b), (a, b))                                                         \
    X(GLenum, GetError, (), ())                                                                                  \
    X(void, GetFloatv, (GLenum a, GLfloat* b), (a, b))                                                           \
    X(void, GetIntegerv, (GLenum a, GLint* b), (a, b))                                                           \
    X(const GLubyte*, GetString, (GLenum a), (a))                                                                \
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
    X(void, PixelStorei, (GLenum a, GLint b), (a, b))                                                            \
    X(void, PolygonOffset, (GLfloat a, GLfloat b), (a, b))                                                       \
    X(void, ReadPixels, (GLint a, GLint b, GLsizei c, GLsizei d, GLenum e, GLenum f, void* g),                   \
      (a, b, c, d, e, f, g))                                                                                     \
    X(void, Scissor, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))                                     \
    X(void, StencilFunc, (GLenum a, GLint b, GLuint c), (a, b, c))                                               \
    X(void, StencilMask, (GLuint a), (a))                                                                        \
    X(void, StencilOp, (GLenum a, GLenum b, GLenum c), (a, b, c))                                                \
    X(void, TexCoordPointer, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))                        \
    X(void, TexEnvf, (GLenum a, GLenum b, GLfloat c), (a, b, c))                                                 \
    X(void, TexEnvfv, (GLenum a, GLenum b, const GLfloat* c), (a, b, c))                                         \
    X(void, TexEnvi, (GLenum a, GLenum b, GLint c), (a, b, c))                                                   \
    X(void, TexImage2D, (GLenum a, GLint b, GLint c, GLsizei d, GLsizei e, GLint f, GLenum g, GLenum h,          \
                         const void* i),                                                                         \
      (a, b, c, d, e, f, g, h, i))                                                                               \
    X(void, TexParameterf, (GLenum a, GLenum b, GLfloat c), (a, b, c))                                           \
    X(void, TexParameteri, (GLenum a, GLenum b, GLint c), (a, b, c))                                             \
    X(void, TexSubImage2D, (GLenum a, GLint b, GLint c, GLint d, GLsizei e, GLsizei f, GLenum g, GLenum h,       \
                            const void* i),                                                                      \
      (a, b, c, d, e, f, g, h, i))                                                                               \
    X(void, VertexPointer, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))                          \
    X(void, Viewport, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))                                    \
    X(void, BindFramebufferOES, (GLenum a, GLuint b), (a, b))                                                    \
    X(void, BindRenderbufferOES, (GLenum a, GLuint b), (a, b))                                                   \
    X(GLenum, CheckFramebufferStatusOES, (GLenum a), (a))                                                        \
    X(void, DeleteFramebuffersOES, (GLsizei a, const GLuint* b), (a, b))                                         \
    X(void, DeleteRenderbuffersOES, (GLsizei a, const GLuint* b), (a, b))                                        \
    X(void, FramebufferRenderbufferOES, (GLenum a, GLenum b, GLenum c, GLuint d), (a, b, c, d))                  \
    X(void, FramebufferTexture2DOES, (GLenum a, GLenum b, GLenum c, GLuint d, GLint e), (a, b, c, d, e))         \
    X(void, GenFramebuffersOES, (GLsizei a, GLuint* b), (a, b))                                                  \
    X(void, GenRenderbuffersOES, (GLsizei a, GLuint* b), (a, b))                                                 \
    X(void, GenerateMipmapOES, (GLenum a), (a))                                                                  \
    X(void, GetFramebufferAttachmentParameterivOES, (GLenum a, GLenum b, GLenum c, GLint* d), (a, b, c, d))      \
    X(void, RenderbufferStorageOES, (GLenum a, GLenum b, GLsizei c, GLsizei d), (a, b, c, d))                    \
    X(void, BindVertexArrayOES, (GLuint a), (a))                                                                 \
    X(void, DeleteVertexArraysOES, (GLsizei a, const GLuint* b), (a, b))                                         \
    X(void, GenVertexArraysOES, (GLsizei a, GLuint* b), (a, b))

struct GLESApi
{
#define GLES_API_MEMBER(ret, name, params, args) ret(GL_APIENTRY* name) params = nullptr;
    GLES_API_FUNCTIONS(GLES_API_MEMBER)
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
