/*
 * Checks that a requested surface format reaches the headless framebuffer, by asking GL for the
 * bit counts of the one bound, and that it survives a resize or changes with SetColorDepth. The
 * extension and version queries are checked on a context too.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "Platform/GL/GLContext.h"

namespace
{
// A requested format and the bit counts GL must report for it.
struct FormatCase
{
    bool use32BitColor;
    int depthBits;
    int redBits, greenBits, alphaBits, expectedDepth;
};
} // namespace

TEST(GLSurfaceFormat, HeadlessMainFramebufferHasTheRequestedColourAndDepth)
{
    // RGB565 has no alpha, so the second case expects 5, 6 and 0. A depth of 0 makes no depth
    // buffer, and GL then reports 0 bits.
    const FormatCase cases[] = {
        {true, 24, 8, 8, 8, 24},
        {false, 16, 5, 6, 0, 16},
        {true, 0, 8, 8, 8, 0},
    };
    for (const FormatCase& c : cases)
    {
        GLSurfaceFormat format;
        format.use32BitColor = c.use32BitColor;
        format.depthBits = c.depthBits;
        format.samples = 4;
        GLContext* context = GLContext::CreateHeadless(16, 8, format);
        ASSERT_NE(context, nullptr);
        // Headless, samples belong to the surface's own framebuffer.
        EXPECT_EQ(context->GetFormat().samples, 0);
        context->BindMainFramebuffer();
        GLint red = 0, green = 0, alpha = 0, depth = 0;
        glGetIntegerv(GL_RED_BITS, &red);
        glGetIntegerv(GL_GREEN_BITS, &green);
        glGetIntegerv(GL_ALPHA_BITS, &alpha);
        glGetIntegerv(GL_DEPTH_BITS, &depth);
        // The request is printed because all the cases share this line.
        EXPECT_EQ(red, c.redBits) << c.use32BitColor << " " << c.depthBits;
        EXPECT_EQ(green, c.greenBits);
        EXPECT_EQ(alpha, c.alphaBits);
        EXPECT_EQ(depth, c.expectedDepth);
        // A resize keeps the formats.
        ASSERT_TRUE(context->Resize(20, 10));
        // Nothing is bound again after the resize, so this relies on Resize leaving the main
        // framebuffer bound.
        glGetIntegerv(GL_RED_BITS, &red);
        EXPECT_EQ(red, c.redBits);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        delete context;
    }
}

TEST(GLSurfaceFormat, ExtensionQueryMatchesWholeNamesOnly)
{
    GLContext* context = GLContext::CreateHeadless(4, 4);
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(ContextHasGLExtension("GL_OES_depth24"));
    // A prefix of a listed name is not an extension.
    EXPECT_FALSE(ContextHasGLExtension("GL_OES_depth"));
    EXPECT_FALSE(ContextHasGLExtension(""));
    EXPECT_FALSE(ContextHasGLExtension("GL_TAVRO_no_such_extension"));
    int major = 0, minor = 0;
    GetGLVersion(major, minor);
    // A driver may answer a request for ES 2.0 with a later compatible version, such as 3.2, so
    // only the lower bound is fixed.
    EXPECT_GE(major, 2);
    delete context;
}

TEST(GLSurfaceFormat, HeadlessColourDepthChangesInPlace)
{
    GLContext* context = GLContext::CreateHeadless(8, 8);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->SetColorDepth(false));
    EXPECT_FALSE(context->GetFormat().use32BitColor);
    context->BindMainFramebuffer();
    GLint red = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    EXPECT_EQ(red, 5);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    ASSERT_TRUE(context->SetColorDepth(true));
    // Read without a new bind, as after a resize.
    glGetIntegerv(GL_RED_BITS, &red);
    EXPECT_EQ(red, 8);
    delete context;
}
