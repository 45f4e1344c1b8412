/*
 * Runs GLContext against the real driver: headless contexts on ES 2.0 and ES 1.1, windowed ones
 * where a display exists, and the PNG writer by itself. Each context test makes a context, issues
 * GL calls at once because creation leaves it current, checks the result and deletes it. Colour
 * checks clear to a known colour and index straight into the RGBA bytes that ReadPixels returns.
 */
#include <GLES2/gl2.h>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#include "Platform/GL/FramebufferImage.h"
#include "Platform/GL/GLContext.h"

TEST(GLContext, HeadlessContextClearsAndReadsBackItsFramebuffer)
{
    GLContext* context = GLContext::CreateHeadless(32, 16);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetKind(), GLContext::kHeadless);
    EXPECT_NE(context->GetMainFramebuffer(), 0u);

    // Nothing is bound before these queries, so they also check that creation leaves the main
    // framebuffer bound.
    GLint depthBits = 0, redBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_RED_BITS, &redBits);
    EXPECT_EQ(depthBits, 24);
    EXPECT_EQ(redBits, 8);

    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(context->ReadPixels(pixels));
    ASSERT_EQ(pixels.size(), 32u * 16u * 4u);
    EXPECT_EQ(pixels[0], 255);
    // 0.5 of 255 is 127.5, which may be stored as 127 or 128, hence the tolerance.
    EXPECT_NEAR(pixels[1], 128, 1);
    EXPECT_EQ(pixels[2], 0);
    EXPECT_EQ(pixels[3], 255);
    delete context;
}

TEST(GLContext, ExtensionEntryPointsResolveThroughEGL)
{
    GLContext* context = GLContext::CreateHeadless(4, 4);
    ASSERT_NE(context, nullptr);
    // Extension functions, not core ES 2.0 ones, so linking alone would not provide them.
    EXPECT_NE(GetEGLProcAddress("glMapBufferOES"), nullptr);
    EXPECT_NE(GetEGLProcAddress("glBindVertexArrayOES"), nullptr);
    delete context;
}

TEST(FramebufferImage, WritesAPNGFileAndRefusesAnEmptyImage)
{
    // Red, green, blue and white, each opaque.
    const uint8_t pixels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::string path = std::string(TAVRO_BINARY_DIR) + "/FramebufferImageTest.png";
    ASSERT_TRUE(WriteRGBAImageToPNG(path, 2, 2, pixels));
    FILE* file = fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    unsigned char signature[8] = {};
    EXPECT_EQ(fread(signature, 1, 8, file), 8u);
    fclose(file);
    // A PNG signature starts with a non-text byte, so the letters sit at indices 1 to 3.
    EXPECT_EQ(signature[1], 'P');
    EXPECT_EQ(signature[2], 'N');
    EXPECT_EQ(signature[3], 'G');
    remove(path.c_str());

    // The pixel pointer is valid here, so only the zero width can cause the refusal.
    EXPECT_FALSE(WriteRGBAImageToPNG(path, 0, 2, pixels));
}

TEST(GLContext, WindowedContextWhenADisplayIsThere)
{
    const char* display = getenv("DISPLAY");
    // An empty DISPLAY counts as none, as an unset one does.
    if (display == nullptr || display[0] == 0)
        GTEST_SKIP() << "no display";
    GLContext* context = GLContext::CreateWindowed("Tavro test", 32, 32);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetKind(), GLContext::kWindowed);
    glClearColor(0.0F, 1.0F, 0.0F, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(context->ReadPixels(pixels));
    // Byte 1 is the green of the first pixel.
    EXPECT_EQ(pixels[1], 255);
    context->Present();
    // The present asks the driver for resets (where the context was granted
    // reset notification; Xvfb's software GLX grants none): an undisturbed
    // frame leaves the context whole.
    EXPECT_FALSE(context->IsLost());
    delete context;
}

TEST(GLContext, HeadlessFramebufferResizes)
{
    GLContext* context = GLContext::CreateHeadless(32, 16);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->Resize(8, 24));
    EXPECT_EQ(8, context->GetWidth());
    EXPECT_EQ(24, context->GetHeight());
    context->BindMainFramebuffer();
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    glViewport(0, 0, 8, 24);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(context->ReadPixels(pixels));
    ASSERT_EQ(8u * 24u * 4u, pixels.size());
    // 8 x 24 x 4 is 768 bytes, so this is byte 765, the green of the last pixel. Looking at the
    // end shows that the clear reached the far corner of the new size.
    EXPECT_EQ(255, pixels[pixels.size() - 3]);
    // A refused size must leave the old one in force, so the width is still 8 afterwards.
    EXPECT_FALSE(context->Resize(0, 24));
    EXPECT_EQ(8, context->GetWidth());
    delete context;
}

// An OpenGL ES 1.1 context: its main framebuffer comes from the OES entry
// points, and resizing goes through them too.
TEST(GLContext, FixedFunctionContextOnRequest)
{
    GLSurfaceFormat format;
    format.clientVersion = 1;
    GLContext* context = GLContext::CreateHeadless(32, 16, format);
    ASSERT_NE(context, nullptr);
    int major = 0, minor = 0;
    GetGLVersion(major, minor);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 1);
    EXPECT_TRUE(ContextHasGLExtension("GL_OES_framebuffer_object"));
    ASSERT_TRUE(context->Resize(8, 24));
    context->BindMainFramebuffer();
    glViewport(0, 0, 8, 24);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(context->ReadPixels(pixels));
    ASSERT_EQ(8u * 24u * 4u, pixels.size());
    // Byte 766 of 768, the blue of the last pixel.
    EXPECT_EQ(255, pixels[pixels.size() - 2]);
    // GL keeps an error recorded until it is queried, so one check at the end can speak for the
    // calls before it.
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    delete context;
}

TEST(GLContext, FixedFunctionWindowedContextWhenADisplayIsThere)
{
    const char* display = getenv("DISPLAY");
    if (display == nullptr || display[0] == 0)
        GTEST_SKIP() << "no display";
    GLSurfaceFormat format;
    format.clientVersion = 1;
    GLContext* context = GLContext::CreateWindowed("Tavro test", 32, 32, format);
    ASSERT_NE(context, nullptr);
    int major = 0, minor = 0;
    GetGLVersion(major, minor);
    EXPECT_EQ(major, 1);
    glClearColor(0.0F, 1.0F, 0.0F, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(context->ReadPixels(pixels));
    EXPECT_EQ(pixels[1], 255);
    context->Present();
    delete context;
}
