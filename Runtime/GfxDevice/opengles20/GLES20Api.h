#pragma once

// Every GL call of the ES 2.0 device goes through one table of entry
// points, resolved once from the current context. Tests and benchmarks swap
// in a recording table (with or without a real context behind it) to see the
// exact calls that reach GL.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include "Runtime/GfxDevice/GLCallLog.h"

#define GLES20_API_FUNCTIONS(X)                                                                                  \
    X(void, ActiveTexture, (GLenum a), (a))                                                                      \
    X(void, AttachShader, (GLuint a, GLuint b), (a, b))                                                          \
    X(void, BindAttribLocation, (GLuint a, GLuint b, const GLchar* c), (a, b, c))                                \
    X(void, BindBuffer, (GLenum a, GLuint b), (a, b))                                                            \
    X(void, BindFramebuffer, (GLenum a, GLuint b), (a, b))                                                       \
    X(void, BindRenderbuffer, (GLenum a, GLuint b), (a, b))                                                      \
    X(void, BindTexture, (GLenum a, GLuint b), (a, b))                                                           \
    X(void, BlendEquationSeparate, (GLenum a, GLenum b), (a, b))                                                 \
    X(void, BlendFuncSeparate, (GLenum a, GLenum b, GLenum c, GLenum d), (a, b, c, d))                           \
    X(void, BufferData, (GLenum a, GLsizeiptr b, const void* c, GLenum d), (a, b, c, d))                         \
    X(void, BufferSubData, (GLenum a, GLintptr b, GLsizeiptr c, const void* d), (a, b, c, d))                    \
    X(GLenum, CheckFramebufferStatus, (GLenum a), (a))                                                           \
    X(void, Clear, (GLbitfield a), (a))                                                                          \
    X(void, ClearColor, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))                              \
    X(void, ClearDepthf, (GLfloat a), (a))                                                                       \
    X(void, ClearStencil, (GLint a), (a))                                                                        \
    X(void, ColorMask, (GLboolean a, GLboolean b, GLboolean c, GLboolean d), (a, b, c, d))                       \
    X(void, CompileShader, (GLuint a), (a))                                                                      \
    X(void, CompressedTexImage2D, (GLenum a, GLint b, GLenum c, GLsizei d, GLsizei e, GLint f, GLsizei g,         \
                                   const void* h),                                                               \
      (a, b, c, d, e, f, g, h))                                                                                  \
    X(void, CopyTexSubImage2D, (GLenum a, GLint b, GLint c, GLint d, GLint e, GLint f, GLsizei g, GLsizei h),     \
      (a, b, c, d, e, f, g, h))                                                                                  \
    X(GLuint, CreateProgram, (), ())                                                                             \
    X(GLuint, CreateShader, (GLenum a), (a))                                                                     \
    X(void, CullFace, (GLenum a), (a))                                                                           \
    X(void, DeleteBuffers, (GLsizei a, const GLuint* b), (a, b))                                                 \
    X(void, DeleteFramebuffers, (GLsizei a, const GLuint* b), (a, b))                                            \
    X(void, DeleteProgram, (GLuint a), (a))                                                                      \
    X(void, DeleteRenderbuffers, (GLsizei a, const GLuint* b), (a, b))                                           \
    X(void, DeleteShader, (GLuint a), (a))                                                                       \
    X(void, DeleteTextures, (GLsizei a, const GLuint* b), (a, b))                                                \
    X(void, DepthFunc, (GLenum a), (a))                                                                          \
    X(void, DepthMask, (GLboolean a), (a))                                                                       \
    X(void, Disable, (GLenum a), (a))                                                                            \
    X(void, DisableVertexAttribArray, (GLuint a), (a))                                                           \
    X(void, DrawArrays, (GLenum a, GLint b, GLsizei c), (a, b, c))                                               \
    X(void, DrawElements, (GLenum a, GLsizei b, GLenum c, const void* d), (a, b, c, d))                          \
    X(void, Enable, (GLenum a), (a))                                                                             \
    X(void, EnableVertexAttribArray, (GLuint a), (a))                                                            \
    X(void, Finish, (), ())                                                                                      \
    X(void, Flush, (), ())                                                                                       \
    X(void, FramebufferRenderbuffer, (GLenum a, GLenum b, GLenum c, GLuint d), (a, b, c, d))                     \
    X(void, FramebufferTexture2D, (GLenum a, GLenum b, GLenum c, GLuint d, GLint e), (a, b, c, d, e))            \
    X(void, FrontFace, (GLenum a), (a))                                                                          \
    X(void, GenBuffers, (GLsizei a, GLuint* b), (a, b))                                                          \
    X(void, GenFramebuffers, (GLsizei a, GLuint* b), (a, b))                                                     \
    X(void, GenRenderbuffers, (GLsizei a, GLuint* b), (a, b))                                                    \
    X(void, GenTextures, (GLsizei a, GLuint* b), (a, b))                                                         \
    X(void, GenerateMipmap, (GLenum a), (a))                                                                     \
    X(void, GetActiveAttrib, (GLuint a, GLuint b, GLsizei c, GLsizei* d, GLint* e, GLenum* f, GLchar* g),        \
      (a, b, c, d, e, f, g))                                                                                     \
    X(void, GetActiveUniform, (GLuint a, GLuint b, GLsizei c, GLsizei* d, GLint* e, GLenum* f, GLchar* g),       \
      (a, b, c, d, e, f, g))                                                                                     \
    X(GLint, GetAttribLocation, (GLuint a, const GLchar* b), (a, b))                                             \
    X(GLenum, GetError, (), ())                                                                                  \
    X(void, GetIntegerv, (GLenum a, GLint* b), (a, b))                                                           \
    X(void, GetFloatv, (GLenum a, GLfloat* b), (a, b))                                                           \
    X(void, GetProgramInfoLog, (GLuint a, GLsizei b, GLsizei* c, GLchar* d), (a, b, c, d))                       \
    X(void, GetProgramiv, (GLuint a, GLenum b, GLint* c), (a, b, c))                                             \
    X(void, GetShaderInfoLog, (GLuint a, GLsizei b, GLsizei* c, GLchar* d), (a, b, c, d))                        \
    X(void, GetShaderSource, (GLuint a, GLsizei b, GLsizei* c, GLchar* d), (a, b, c, d))                         \
    X(void, GetShaderiv, (GLuint a, GLenum b, GLint* c), (a, b, c))                                              \
    X(const GLubyte*, GetString, (GLenum a), (a))                                                                \
    X(GLint, GetUniformLocation, (GLuint a, const GLchar* b), (a, b))                                            \
    X(void, LinkProgram, (GLuint a), (a))                                                                        \
    X(void, PixelStorei, (GLenum a, GLint b), (a, b))                                                            \
    X(void, PolygonOffset, (GLfloat a, GLfloat b), (a, b))                                                       \
    X(void, ReadPixels, (GLint a, GLint b, GLsizei c, GLsizei d, GLenum e, GLenum f, void* g),                   \
      (a, b, c, d, e, f, g))                                                                                     \
    X(void, RenderbufferStorage, (GLenum a, GLenum b, GLsizei c, GLsizei d), (a, b, c, d))                       \
    X(void, Scissor, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))                                     \
    X(void, ShaderSource, (GLuint a, GLsizei b, const GLchar* const* c, const GLint* d), (a, b, c, d))           \
    X(void, StencilFunc, (GLenum a, GLint b, GLuint c), (a, b, c))                                               \
    X(void, StencilFuncSeparate, (GLenum a, GLenum b, GLint c, GLuint d), (a, b, c, d))                          \
    X(void, StencilMask, (GLuint a), (a))                                                                        \
    X(void, StencilOp, (GLenum a, GLenum b, GLenum c), (a, b, c))                                                \
    X(void, StencilOpSeparate, (GLenum a, GLenum b, GLenum c, GLenum d), (a, b, c, d))                           \
    X(void, TexImage2D, (GLenum a, GLint b, GLint c, GLsizei d, GLsizei e, GLint f, GLenum g, GLenum h,          \
                         const void* i),                                                                         \
      (a, b, c, d, e, f, g, h, i))                                                                               \
    X(void, TexParameteri, (GLenum a, GLenum b, GLint c), (a, b, c))                                             \
    X(void, TexParameterf, (GLenum a, GLenum b, GLfloat c), (a, b, c))                                           \
    X(void, TexSubImage2D, (GLenum a, GLint b, GLint c, GLint d, GLsizei e, GLsizei f, GLenum g, GLenum h,       \
                            const void* i),                                                                      \
      (a, b, c, d, e, f, g, h, i))                                                                               \
    X(void, Uniform1fv, (GLint a, GLsizei b, const GLfloat* c), (a, b, c))                                       \
    X(void, Uniform1i, (GLint a, GLint b), (a, b))                                                               \
    X(void, Uniform2fv, (GLint a, GLsizei b, const GLfloat* c), (a, b, c))                                       \
    X(void, Uniform3fv, (GLint a, GLsizei b, const GLfloat* c), (a, b, c))                                       \
    X(void, Uniform4fv, (GLint a, GLsizei b, const GLfloat* c), (a, b, c))                                       \
    X(void, UniformMatrix3fv, (GLint a, GLsizei b, GLboolean c, const GLfloat* d), (a, b, c, d))                 \
    X(void, UniformMatrix4fv, (GLint a, GLsizei b, GLboolean c, const GLfloat* d), (a, b, c, d))                 \
    X(void, UseProgram, (GLuint a), (a))                                                                         \
    X(void, VertexAttribPointer, (GLuint a, GLint b, GLenum c, GLboolean d, GLsizei e, const void* f),           \
      (a, b, c, d, e, f))                                                                                        \
    X(void, Viewport, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))                                    \
    X(void*, MapBufferOES, (GLenum a, GLenum b), (a, b))                                                         \
    X(GLboolean, UnmapBufferOES, (GLenum a), (a))                                                                \
    X(void, BindVertexArrayOES, (GLuint a), (a))                                                                 \
    X(void, DeleteVertexArraysOES, (GLsizei a, const GLuint* b), (a, b))                                         \
    X(void, GenVertexArraysOES, (GLsizei a, GLuint* b), (a, b))                                                  \
    X(void, DiscardFramebufferEXT, (GLenum a, GLsizei b, const GLenum* c), (a, b, c))

struct GLES20Api
{
#define GLES20_API_MEMBER(ret, name, params, args) ret(GL_APIENTRY* name) params = nullptr;
    GLES20_API_FUNCTIONS(GLES20_API_MEMBER)
#undef GLES20_API_MEMBER
};

// The table the device calls.
extern GLES20Api gGL;

// Resolves every entry point of the current context (GetGLProcAddress);
// returns false when a core ES 2.0 entry point is missing.
bool InitializeGLES20Api();

// Routes every call of gGL through the recorder. With forwardToReal the
// previously installed table still runs (a real context behind the log);
// without it the calls stop at the log: Gen*/Create* hand out increasing
// names, status queries answer success and everything else returns zero.
void InstallRecordingGLES20Api(GLCallLog* log, bool forwardToReal);
// Puts back the table that was installed before recording.
void UninstallRecordingGLES20Api();
