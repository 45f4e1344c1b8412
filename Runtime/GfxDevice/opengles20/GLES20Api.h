#pragma once

// Every GL call of the ES 2.0 device goes through one table of entry
// points, resolved once from the current context. Tests and benchmarks swap
// in a recording table (with or without a real context behind it) to see the
// exact calls that reach GL.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include "Runtime/GfxDevice/GLCallLog.h"
#include "Runtime/GfxDevice/opengl/GLApi.h"

#define GLES20_OWN_API_FUNCTIONS(X)                                                                              \
    X(void, AttachShader, (GLuint a, GLuint b), (a, b))                                                          \
    X(void, BindAttribLocation, (GLuint a, GLuint b, const GLchar* c), (a, b, c))                                \
    X(void, BlendEquationSeparate, (GLenum a, GLenum b), (a, b))                                                 \
    X(void, BlendFuncSeparate, (GLenum a, GLenum b, GLenum c, GLenum d), (a, b, c, d))                           \
    X(void, BufferSubData, (GLenum a, GLintptr b, GLsizeiptr c, const void* d), (a, b, c, d))                    \
    X(void, CompileShader, (GLuint a), (a))                                                                      \
    X(GLuint, CreateProgram, (), ())                                                                             \
    X(GLuint, CreateShader, (GLenum a), (a))                                                                     \
    X(void, DeleteProgram, (GLuint a), (a))                                                                      \
    X(void, DeleteShader, (GLuint a), (a))                                                                       \
    X(void, DisableVertexAttribArray, (GLuint a), (a))                                                           \
    X(void, EnableVertexAttribArray, (GLuint a), (a))                                                            \
    X(void, GetActiveAttrib, (GLuint a, GLuint b, GLsizei c, GLsizei* d, GLint* e, GLenum* f, GLchar* g),        \
      (a, b, c, d, e, f, g))                                                                                     \
    X(void, GetActiveUniform, (GLuint a, GLuint b, GLsizei c, GLsizei* d, GLint* e, GLenum* f, GLchar* g),       \
      (a, b, c, d, e, f, g))                                                                                     \
    X(GLint, GetAttribLocation, (GLuint a, const GLchar* b), (a, b))                                             \
    X(void, GetProgramInfoLog, (GLuint a, GLsizei b, GLsizei* c, GLchar* d), (a, b, c, d))                       \
    X(void, GetProgramiv, (GLuint a, GLenum b, GLint* c), (a, b, c))                                             \
    X(void, GetShaderInfoLog, (GLuint a, GLsizei b, GLsizei* c, GLchar* d), (a, b, c, d))                        \
    X(void, GetShaderSource, (GLuint a, GLsizei b, GLsizei* c, GLchar* d), (a, b, c, d))                         \
    X(void, GetShaderiv, (GLuint a, GLenum b, GLint* c), (a, b, c))                                              \
    X(GLint, GetUniformLocation, (GLuint a, const GLchar* b), (a, b))                                            \
    X(void, LinkProgram, (GLuint a), (a))                                                                        \
    X(void, ShaderSource, (GLuint a, GLsizei b, const GLchar* const* c, const GLint* d), (a, b, c, d))           \
    X(void, StencilFuncSeparate, (GLenum a, GLenum b, GLint c, GLuint d), (a, b, c, d))                          \
    X(void, StencilOpSeparate, (GLenum a, GLenum b, GLenum c, GLenum d), (a, b, c, d))                           \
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
    X(void*, MapBufferOES, (GLenum a, GLenum b), (a, b))                                                         \
    X(GLboolean, UnmapBufferOES, (GLenum a), (a))                                                                \
    X(void, DiscardFramebufferEXT, (GLenum a, GLsizei b, const GLenum* c), (a, b, c))

// Every entry point of the table: the shared ones, the framebuffer objects
// (core in ES 2.0) and the programmable pipeline's.
#define GLES20_API_FUNCTIONS(X) \
    GL_SHARED_API_FUNCTIONS(X) GL_FRAMEBUFFER_API_FUNCTIONS(X) GLES20_OWN_API_FUNCTIONS(X)

struct GLES20Api : GLApi
{
#define GLES20_API_MEMBER(ret, name, params, args) ret(GL_APIENTRY* name) params = nullptr;
    GLES20_OWN_API_FUNCTIONS(GLES20_API_MEMBER)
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
