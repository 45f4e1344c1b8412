/*
 * Turns two lists of GL functions into a struct of function pointers. Each list is a macro that
 * takes another macro, X, and applies it once per function, passing return type, name without the
 * gl prefix, parameter list and argument list. GLApi expands both lists with a macro that declares
 * one pointer member per entry, so a function added to a list becomes a member with no further
 * edit here. Other code can expand the same lists with its own X and so stay in step with the
 * struct. The pointers start null and have to be filled before calls go through them.
 */
#pragma once

// The GL entry points both OpenGL ES devices call the same way, as the base
// of each device's own table (GLESApi, GLES20Api). The code the devices
// share (this folder) calls GL through a GLApi reference to the device's
// table, so a recording table installed in its place sees those calls too.
//
// GL enumerations are spelt with the ES 2.0 headers' core names; ES 1.1 has
// the same numbers under its OES names. The framebuffer-object entry points
// are core in ES 2.0 and the GL_OES_framebuffer_object extension in ES 1.1,
// where they are resolved (and recorded) with the OES suffix and stay null
// without the extension.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

// The parameter and argument lists carry their own parentheses, because bare commas would split
// them into extra macro arguments. The last column repeats the parameter names in order, so that
// an expansion which defines a wrapper can forward them: for DepthFunc, (GLenum a) declares and
// (a) calls. Types must match the GL prototype exactly, as calls go through a pointer of this
// type. Each line but the last needs its trailing backslash, and a // comment inside the list
// would swallow the lines joined after it. The three VertexArray names carry the OES suffix
// because ES 2.0 has them only as an extension.
#define GL_SHARED_API_FUNCTIONS(X)                                                                               \
    X(void, ActiveTexture, (GLenum a), (a))                                                                      \
    X(void, BindBuffer, (GLenum a, GLuint b), (a, b))                                                            \
    X(void, BindTexture, (GLenum a, GLuint b), (a, b))                                                           \
    X(void, BufferData, (GLenum a, GLsizeiptr b, const void* c, GLenum d), (a, b, c, d))                         \
    X(void, Clear, (GLbitfield a), (a))                                                                          \
    X(void, ClearColor, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))                              \
    X(void, ClearDepthf, (GLfloat a), (a))                                                                       \
    X(void, ClearStencil, (GLint a), (a))                                                                        \
    X(void, ColorMask, (GLboolean a, GLboolean b, GLboolean c, GLboolean d), (a, b, c, d))                       \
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
    X(void, DrawArrays, (GLenum a, GLint b, GLsizei c), (a, b, c))                                               \
    X(void, DrawElements, (GLenum a, GLsizei b, GLenum c, const void* d), (a, b, c, d))                          \
    X(void, Enable, (GLenum a), (a))                                                                             \
    X(void, Finish, (), ())                                                                                      \
    X(void, Flush, (), ())                                                                                       \
    X(void, FrontFace, (GLenum a), (a))                                                                          \
    X(void, GenBuffers, (GLsizei a, GLuint* b), (a, b))                                                          \
    X(void, GenTextures, (GLsizei a, GLuint* b), (a, b))                                                         \
    X(GLenum, GetError, (), ())                                                                                  \
    X(void, GetFloatv, (GLenum a, GLfloat* b), (a, b))                                                           \
    X(void, GetIntegerv, (GLenum a, GLint* b), (a, b))                                                           \
    X(const GLubyte*, GetString, (GLenum a), (a))                                                                \
    X(void, PixelStorei, (GLenum a, GLint b), (a, b))                                                            \
    X(void, PolygonOffset, (GLfloat a, GLfloat b), (a, b))                                                       \
    X(void, ReadPixels, (GLint a, GLint b, GLsizei c, GLsizei d, GLenum e, GLenum f, void* g),                   \
      (a, b, c, d, e, f, g))                                                                                     \
    X(void, Scissor, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))                                     \
    X(void, StencilFunc, (GLenum a, GLint b, GLuint c), (a, b, c))                                               \
    X(void, StencilMask, (GLuint a), (a))                                                                        \
    X(void, StencilOp, (GLenum a, GLenum b, GLenum c), (a, b, c))                                                \
    X(void, TexImage2D, (GLenum a, GLint b, GLint c, GLsizei d, GLsizei e, GLint f, GLenum g, GLenum h,          \
                         const void* i),                                                                         \
      (a, b, c, d, e, f, g, h, i))                                                                               \
    X(void, TexParameterf, (GLenum a, GLenum b, GLfloat c), (a, b, c))                                           \
    X(void, TexParameteri, (GLenum a, GLenum b, GLint c), (a, b, c))                                             \
    X(void, TexSubImage2D, (GLenum a, GLint b, GLint c, GLint d, GLsizei e, GLsizei f, GLenum g, GLenum h,       \
                            const void* i),                                                                      \
      (a, b, c, d, e, f, g, h, i))                                                                               \
    X(void, Viewport, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))                                    \
    X(void, BindVertexArrayOES, (GLuint a), (a))                                                                 \
    X(void, DeleteVertexArraysOES, (GLsizei a, const GLuint* b), (a, b))                                         \
    X(void, GenVertexArraysOES, (GLsizei a, GLuint* b), (a, b))

// A separate list lets an expansion treat these names differently from the shared ones, for
// example by adding a suffix to each when it looks them up. GenerateMipmap belongs here rather
// than with the texture calls because ES 1.1 gets it from the same framebuffer-object extension.
// As the pointers can stay null, a caller that may run without the extension tests them first, as
// GfxDeviceGL does with GenFramebuffers and DeleteFramebuffers. The rules for columns and
// backslashes are those of the list above.
#define GL_FRAMEBUFFER_API_FUNCTIONS(X)                                                                          \
    X(void, BindFramebuffer, (GLenum a, GLuint b), (a, b))                                                       \
    X(void, BindRenderbuffer, (GLenum a, GLuint b), (a, b))                                                      \
    X(GLenum, CheckFramebufferStatus, (GLenum a), (a))                                                           \
    X(void, DeleteFramebuffers, (GLsizei a, const GLuint* b), (a, b))                                            \
    X(void, DeleteRenderbuffers, (GLsizei a, const GLuint* b), (a, b))                                           \
    X(void, FramebufferRenderbuffer, (GLenum a, GLenum b, GLenum c, GLuint d), (a, b, c, d))                     \
    X(void, FramebufferTexture2D, (GLenum a, GLenum b, GLenum c, GLuint d, GLint e), (a, b, c, d, e))            \
    X(void, GenFramebuffers, (GLsizei a, GLuint* b), (a, b))                                                     \
    X(void, GenRenderbuffers, (GLsizei a, GLuint* b), (a, b))                                                    \
    X(void, GenerateMipmap, (GLenum a), (a))                                                                     \
    X(void, GetFramebufferAttachmentParameteriv, (GLenum a, GLenum b, GLenum c, GLint* d), (a, b, c, d))         \
    X(void, RenderbufferStorage, (GLenum a, GLenum b, GLsizei c, GLsizei d), (a, b, c, d))

// A plain struct with public, writable pointers and no virtual functions. Users hold it by
// reference, so replacing a pointer in the table changes the next call of every holder at once,
// without telling them. It has no virtual destructor either, so a derived table must not be
// deleted through a GLApi pointer. A call through a member that is still null is undefined
// behaviour; the struct itself checks nothing.
struct GLApi
{
// Makes DepthFunc, for example, into void(GL_APIENTRY* DepthFunc)(GLenum a) = nullptr. GL_APIENTRY
// puts the platform's calling convention into the pointer type, which has to agree with the
// driver's functions. The args column is not needed for a declaration and is dropped. The
// semicolon is part of the macro because list entries have no separator between them.
#define GL_API_MEMBER(ret, name, params, args) ret(GL_APIENTRY* name) params = nullptr;
    // Both lists expand into the same struct, so a name may appear in only one of them: a
    // duplicate would declare the member twice and not compile. Members are laid out in list
    // order, shared ones first, which matters only to code that relies on position instead of
    // names.
    GL_SHARED_API_FUNCTIONS(GL_API_MEMBER)
    GL_FRAMEBUFFER_API_FUNCTIONS(GL_API_MEMBER)
#undef GL_API_MEMBER
};
