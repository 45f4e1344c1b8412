// Render surfaces of the ES 2.0 device: the exact GL calls on a recording
// table, and render-to-texture for real on the headless context (render
// into a render texture, read it back, draw it to the screen).

#include "Runtime/GfxDevice/opengles20/Tests/GLES20TestSupport.h"

#include <cmath>

#include "External/lumerka/Library/PropertySheet.h"
#include "Runtime/GfxDevice/MainFramebuffer.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/opengles20/RenderSurfaceGLES20.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderViewServices.h"
#include "Platform/GL/FramebufferImage.h"

namespace
{
bool Has(ConsoleCapture& console, const std::string& text)
{
    return console.Text().find(text) != std::string::npos;
}

// GL names are logged as decimal numbers, so expected call strings are built with std::to_string
// and compared as text.
const std::string kFB = std::to_string(GL_FRAMEBUFFER);

// Fixture for tests that compare logged GL calls. Texture names such as 20 or 40 are plain numbers
// chosen by the tests, which lets an expected string name the exact texture.
class RecordedSurfaceTest : public RecordedDeviceTest
{
protected:
    void SetUp() override
    {
        RecordedDeviceTest::SetUp();
        // Set after the base SetUp, so the values the tests depend on are the last ones written.
        // They turn on colour, depth and cube targets and the discard path.
        DeviceCaps.hasRenderToTexture = true;
        DeviceCaps.hasRenderToCubemap = DeviceCaps.hasCubeMaps = true;
        DeviceCaps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
        DeviceCaps.supportsRenderTextureFormat[kRTFormatDepth] = true;
        DeviceCaps.gles20.hasDiscardFramebuffer = true;
    }
    void TearDown() override
    {
        // The multisample test installs a shell that lives on its own stack. If an ASSERT there
        // returns early, the shell is already gone when TearDown runs, so the pointer is dropped
        // before the base class tears anything down.
        SetMainFramebufferShell(nullptr);
        RecordedDeviceTest::TearDown();
    }
    // Binds one colour surface with a depth surface. A face of -1 selects no cube face, and two
    // null handles select the main framebuffer. The colour handle is a by-value copy, so its
    // address is good for the duration of the call and the caller's handle stays as it was.
    void Bind(RenderSurfaceHandle color, RenderSurfaceHandle depth, int face = -1)
    {
        m_Device->BindRenderTarget(1, &color, depth, face, 0);
    }
};

// A discard request is stored on the surface and sent with the next bind that uses the surface,
// once. Requests on colour and depth are merged into a single GL call.
TEST_F(RecordedSurfaceTest, DiscardIsConsumedByTheNextBind)
{
    RenderSurfaceHandle color = m_Device->CreateColorSurface(20, 64, 64, 1, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = m_Device->CreateDepthSurface(0, 64, 64, kDepthFormat24, 0);
    RenderSurfaceHandle other = m_Device->CreateColorSurface(21, 64, 64, 1, kTexDim2D, kRTFormatARGB32, 0);
    ASSERT_NE(nullptr, color);
    ASSERT_NE(nullptr, depth);
    m_Device->DiscardContents(color);
    m_Device->DiscardContents(depth);
    m_Log.Clear();
    Bind(color, depth);
    // The second argument is the attachment count: one for colour plus two for the 24-bit depth
    // surface, which stands for depth and stencil. The array itself is logged as "ptr", so its
    // contents are not compared.
    EXPECT_EQ(1, m_Log.Count("DiscardFramebufferEXT(" + kFB + ", 3, ptr)")) << m_Log.Joined();
    Bind(other, depth);
    Bind(color, depth);
    // The log was not cleared after the first bind, so a total of one shows that the two later
    // binds sent no further discard.
    EXPECT_EQ(1, m_Log.Count("DiscardFramebufferEXT(")) << "the request was consumed";
    m_Device->DiscardContents(depth);
    m_Log.Clear();
    // Colour has to differ from the surface bound just before, because binding an identical target
    // is skipped. With a request on depth alone the attachment count drops from 3 to 2.
    Bind(other, depth);
    EXPECT_EQ(1, m_Log.Count("DiscardFramebufferEXT(" + kFB + ", 2, ptr)"));
    // The surface called other is still bound at this point. Destroying it switches to the main
    // framebuffer, so depth is no longer part of the current target when its turn comes.
    m_Device->DestroySurface(color);
    m_Device->DestroySurface(other);
    m_Device->DestroySurface(depth);
}

// A colour surface of depth format holds no colour image. It gets a small-format renderbuffer to
// fill the colour attachment, and clears must leave the colour bit out even when the caller asks
// for everything.
TEST_F(RecordedSurfaceTest, DepthOnlyTargetHasPlaceholderColourAndClearsNoColour)
{
    RenderSurfaceHandle color = m_Device->CreateColorSurface(0, 32, 32, 1, kTexDim2D, kRTFormatDepth, 0);
    ASSERT_NE(nullptr, color);
    // The log still holds everything since SetUp, so this finds the storage call made while the
    // surface was created.
    EXPECT_EQ(1, m_Log.Count("RenderbufferStorage(" + std::to_string(GL_RENDERBUFFER) + ", " +
                             std::to_string(GL_RGBA4) + ", 32, 32)"));
    RenderSurfaceHandle depth = m_Device->CreateDepthSurface(30, 32, 32, kDepthFormat24, 0);
    m_Log.Clear();
    Bind(color, depth);
    // The renderbuffer name is generated by the device, so it is read from the surface to build
    // the expected string. The null check above has to come before this cast.
    const unsigned renderbuffer = static_cast<RenderSurfaceGL*>(color)->renderbuffer;
    EXPECT_EQ(1, m_Log.Count("FramebufferRenderbuffer(" + kFB + ", " + std::to_string(GL_COLOR_ATTACHMENT0) + ", " +
                             std::to_string(GL_RENDERBUFFER) + ", " + std::to_string(renderbuffer) + ")"));
    // This depth surface was created with texture name 30, so it is attached as a texture at level
    // 0 and not as a renderbuffer.
    EXPECT_EQ(1, m_Log.Count("FramebufferTexture2D(" + kFB + ", " + std::to_string(GL_DEPTH_ATTACHMENT) + ", " +
                             std::to_string(GL_TEXTURE_2D) + ", 30, 0)"));
    m_Log.Clear();
    const float black[4] = {0, 0, 0, 0};
    m_Device->Clear(kGfxClearAll, black, 1.0F, 0);
    // The mask is 256 for depth plus 1024 for stencil, so the expected entry is "Clear(1280)". A
    // colour bit would add 16384 and the string would no longer match.
    EXPECT_EQ(1, m_Log.Count("Clear(" + std::to_string(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT) + ")"))
        << m_Log.Joined();
    EXPECT_EQ(0, m_Log.Count("ClearColor("));
    m_Device->DestroySurface(color);
    m_Device->DestroySurface(depth);
}

TEST_F(RecordedSurfaceTest, CubeFaceAttachesThatFace)
{
    RenderSurfaceHandle cube = m_Device->CreateColorSurface(40, 16, 16, 1, kTexDimCUBE, kRTFormatARGB32, 0);
    // Storage is allocated face by face, which gives six image calls for one cube surface.
    EXPECT_EQ(6, m_Log.Count("TexImage2D("));
    RenderSurfaceHandle depth = m_Device->CreateDepthSurface(0, 16, 16, kDepthFormat16, 0);
    m_Log.Clear();
    Bind(cube, depth, 3);
    // Face targets are consecutive GL enums starting at positive X, so face 3 is negative Y.
    // Texture 40 is attached at level 0.
    EXPECT_EQ(1, m_Log.Count("FramebufferTexture2D(" + kFB + ", " + std::to_string(GL_COLOR_ATTACHMENT0) + ", " +
                             std::to_string(GL_TEXTURE_CUBE_MAP_POSITIVE_X + 3) + ", 40, 0)"))
        << m_Log.Joined();
    // Read after the first bind, so that the comparison below covers the repeated bind alone.
    const int changes = m_Device->GetStats().renderTargetChanges;
    Bind(cube, depth, 3);
    EXPECT_EQ(changes, m_Device->GetStats().renderTargetChanges) << "the same target changes nothing";
    m_Device->DestroySurface(cube);
    m_Device->DestroySurface(depth);
}

// Deleting the current target must first move the device to framebuffer 0 and then delete the
// texture. The surface has a mip chain on purpose: leaving such a target normally regenerates the
// chain, and here that step must be skipped.
TEST_F(RecordedSurfaceTest, DestroyingTheBoundSurfaceReturnsToTheMainFramebuffer)
{
    RenderSurfaceHandle color =
        m_Device->CreateColorSurface(50, 16, 16, 1, kTexDim2D, kRTFormatARGB32, kSurfaceCreateMipmap);
    RenderSurfaceHandle depth = m_Device->CreateDepthSurface(0, 16, 16, kDepthFormat16, 0);
    Bind(color, depth);
    ConsoleCapture console;
    m_Log.Clear();
    m_Device->DestroySurface(color);
    // DestroySurface takes the handle by reference and nulls it, so the caller is not left holding
    // a dead surface.
    EXPECT_EQ(nullptr, color);
    EXPECT_TRUE(Has(console, "RenderTexture warning: Destroying active render texture. Switching to main context."));
    EXPECT_EQ(nullptr, m_Device->CurrentColorSurface());
    EXPECT_EQ(1, m_Log.Count("BindFramebuffer(" + kFB + ", 0)")) << m_Log.Joined();
    // The dying texture is neither bound again nor given a mip chain after
    // its deletion.
    EXPECT_EQ(0, m_Log.Count("GenerateMipmap("));
    const std::string joined = m_Log.Joined();
    // Compares the first position of both calls in the joined log: the switch to the main
    // framebuffer has to come before the deletion.
    EXPECT_LT(joined.find("BindFramebuffer"), joined.find("DeleteTextures"));
    m_Device->DestroySurface(depth);
}

TEST_F(RecordedSurfaceTest, SwitchingAwayRebuildsTheMipChain)
{
    RenderSurfaceHandle color =
        m_Device->CreateColorSurface(60, 16, 16, 1, kTexDim2D, kRTFormatARGB32, kSurfaceCreateMipmap);
    RenderSurfaceHandle depth = m_Device->CreateDepthSurface(0, 16, 16, kDepthFormat16, 0);
    Bind(color, depth);
    // Creating a mipmapped surface also generates a chain. Clearing the log here keeps that call
    // out of the count, so the one expected below comes from switching away.
    m_Log.Clear();
    Bind(nullptr, nullptr);
    EXPECT_EQ(1, m_Log.Count("GenerateMipmap(" + std::to_string(GL_TEXTURE_2D) + ")"));
    m_Device->DestroySurface(color);
    m_Device->DestroySurface(depth);
}

// Fake shell that names framebuffer 7 as the main one and reports any other framebuffer as
// multisampled. A resolve always succeeds and notes the colour texture it was given, so a test can
// tell where the pixels were sent.
class MultisampledShell : public MainFramebufferShell
{
public:
    unsigned GetMainFramebuffer() override { return 7; }
    bool IsMultisampleActive(unsigned framebuffer) override { return framebuffer != 7; }
    bool ResolveMultisampleInto(unsigned, unsigned colorTexture, unsigned, unsigned, unsigned) override
    {
        resolvedInto.push_back(colorTexture);
        return true;
    }
    std::vector<unsigned> resolvedInto;
};

// A resolve cannot serve as the offset copy by itself, so the device resolves into a temporary
// pair, copies the wanted rectangle from there into texture 70, deletes the pair and binds the
// earlier targets again.
TEST_F(RecordedSurfaceTest, CopyOfPartOfAMultisampledScreenGoesThroughTemporaries)
{
    MultisampledShell shell;
    SetMainFramebufferShell(&shell);
    RenderSurfaceHandle color = m_Device->CreateColorSurface(70, 64, 64, 1, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = m_Device->CreateDepthSurface(0, 64, 64, kDepthFormat16, 0);
    RenderSurfaceHandle previous = m_Device->CreateColorSurface(71, 64, 64, 1, kTexDim2D, kRTFormatARGB32, 0);
    // Makes a framebuffer other than 7 current, which the shell reports as multisampled; that
    // sends the copy down the resolve path.
    Bind(previous, depth);
    m_Log.Clear();
    m_Device->CopyFramebufferToTexture(color, depth, 10, 10, 64, 64);
    ASSERT_EQ(1u, shell.resolvedInto.size());
    EXPECT_NE(70u, shell.resolvedInto[0]) << "resolved into a temporary";
    // Arguments after the target are level 0, destination offset 0, 0, source corner 10, 10 and
    // size 64 by 64. The source offset is applied in this step and not during the resolve.
    EXPECT_EQ(1, m_Log.Count("CopyTexSubImage2D(" + std::to_string(GL_TEXTURE_2D) + ", 0, 0, 0, 10, 10, 64, 64)"));
    EXPECT_EQ(2, m_Log.Count("DeleteTextures(")) << "both temporaries are destroyed";
    EXPECT_EQ(previous, m_Device->CurrentColorSurface());
    EXPECT_EQ(depth, m_Device->CurrentDepthSurface());
    SetMainFramebufferShell(nullptr);
    Bind(nullptr, nullptr);
    m_Device->DestroySurface(color);
    m_Device->DestroySurface(previous);
    m_Device->DestroySurface(depth);
}

// Render textures for real.
const float kRed[4] = {1, 0, 0, 1};
const float kGreen[4] = {0, 1, 0, 1};
const float kBlue[4] = {0, 0, 1, 1};
const float kBlack[4] = {0, 0, 0, 1};
const uint32_t kTextureOnly = (1u << 24) | (1u << 16);

// The back buffer's window as the shell reports it.
class WindowView : public RenderViewServices
{
public:
    // The pixel positions checked on the screen rely on this 64 by 64 window.
    RenderViewRect GetWindowRect() override { return RenderViewRect{0, 0, 64, 64}; }
    bool GetCurrentCameraPixelRect(CameraPixelRect&) override { return false; }
    bool GetCurrentCameraWorldToCamera(Matrix4x4f&) override { return false; }
};

// Fixture for tests that create real RenderTexture objects and read pixels back from the driver.
// Tests do not free the textures they make; TearDown sweeps up whatever objects are left.
class RenderTextureImageTest : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        // The class registry is rebuilt for each test: old classes are dropped, the ID limit and
        // graphics classes are registered, and then everything is initialised. Objects can be
        // produced after that.
        Object::CleanupAllClasses();
        RegisterMaximumClassID(kLargestEditorClassID);
        RegisterGraphicsClasses();
        Object::InitializeAllClasses();
        RenderTexture::SetEnabled(true);
        GfxRasterState noCull;
        // DrawTexture's two triangles have opposite windings, so with culling on, either setting
        // would drop half of the quad.
        noCull.cullMode = kCullOff;
        GetDevice().BindRasterState(GetDevice().MakeRasterState(noCull));
        GetDevice().GLColor(1.0F, 1.0F, 1.0F, 1.0F);
        // Asked from the driver before a render texture is bound, so the tests do not assume that
        // the headless context draws to framebuffer 0.
        m_MainFramebuffer = CurrentFramebuffer();
        SetRenderViewServices(&m_View);
    }
    void TearDown() override
    {
        // Unbinding first matters: destroying a texture that is still active takes the warning
        // path tested at the end of the file.
        RenderTexture::SetActive(nullptr);
        std::vector<Object*> all;
        // The objects are gathered into a separate list before the first one is destroyed. This
        // happens ahead of the base TearDown, while the device still exists to release their
        // surfaces.
        Object::FindObjectsOfClass(kObjectClassID, &all, false);
        for (Object* object : all)
            Object::DestroyAndFree(object);
        Object::CleanupAllClasses();
        // The services pointer refers to a member of this fixture, so it must not outlive it.
        SetRenderViewServices(nullptr);
        GLES20DeviceTest::TearDown();
    }

    // Sets up the object without creating its GL surfaces. Those come with Create or the first
    // SetActive, so a test can still change settings such as the depth format in between.
    RenderTexture* MakeRenderTexture(int width, int height, int dimension = kTexDim2D, int format = kRTFormatARGB32)
    {
        RenderTexture* texture = Object::Produce<RenderTexture>();
        texture->Reset();
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->SetDimension(dimension);
        texture->SetFormat(format);
        texture->OnAwake(4);
        return texture;
    }

    static GLint CurrentFramebuffer()
    {
        // Starts at -1, which is no framebuffer name, so a query that writes nothing cannot pass
        // for a match.
        GLint bound = -1;
        gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        return bound;
    }

    // A pixel of whatever framebuffer is bound now; a mismatch writes the
    // bound framebuffer as PNG.
    void ExpectBoundPixel(int x, int y, int width, int height, RGBA expected)
    {
        // Width and height must be those of the bound target, because the pixel is found by row
        // length. For pixel (4, 10) in a 32-wide image the offset is (10 * 32 + 4) * 4 = 1296
        // bytes.
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
        ASSERT_TRUE(GetDevice().CaptureScreenshot(0, 0, width, height, pixels.data()));
        const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        // Each channel may differ by up to 3 of 255, which leaves room for rounding in the driver.
        const bool ok = std::abs(p[0] - expected.r) <= 3 && std::abs(p[1] - expected.g) <= 3 &&
                        std::abs(p[2] - expected.b) <= 3 && std::abs(p[3] - expected.a) <= 3;
        EXPECT_TRUE(ok) << "pixel (" << x << ", " << y << ") is " << int(p[0]) << " " << int(p[1]) << " "
                        << int(p[2]) << " " << int(p[3]);
        if (!ok)
        {
            // The file is named after the running test, so several mismatches within one test
            // share a single file name.
            const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
            const std::string directory = std::string(TAVRO_BINARY_DIR) + "/gfx-failures";
            const std::string command = "mkdir -p '" + directory + "'";
            if (system(command.c_str()) == 0)
                WriteRGBAImageToPNG(directory + "/" + info->test_suite_name() + "." + info->name() + "-target.png",
                                    width, height, pixels.data());
        }
    }

    // Draws the texture over the whole bound target with a one-stage combiner and immediate-mode
    // vertices. The texture reaches the stage through the property sheet, matched by the _MainTex
    // name index.
    void DrawTexture(TextureName texture)
    {
        GfxDeviceGLES20& device = GetDevice();
        Lumerka::PropertySheet sheet;
        const int mainTex = FastPropertyName("_MainTex").index;
        sheet.SetTextureID(mainTex, texture, kTexDim2D);
        ShaderTexStage stage;
        stage.textureNameID = mainTex;
        stage.colorCombiner = stage.alphaCombiner = kTextureOnly;
        TextureCombinersHandle* combiners = device.CreateCombiners(1, &stage, nullptr, false, false);
        ASSERT_NE(combiners, nullptr);
        device.SetCombiners(combiners, &sheet);
        device.GLBegin(kPrimitiveTriangles);
        const float xs[6] = {-1, 1, 1, -1, 1, -1}, ys[6] = {-1, 1, -1, -1, 1, 1};
        for (int i = 0; i < 6; ++i)
        {
            // Maps clip positions -1..1 to texture coordinates 0..1, so -1 gives 0 and 1 gives 1.
            // The coordinate has to be set before its vertex, since GLVertex takes the current
            // attributes.
            device.GLTexCoord((xs[i] + 1) * 0.5F, (ys[i] + 1) * 0.5F, 0.0F);
            device.GLVertex(xs[i], ys[i], 0.0F);
        }
        device.GLEnd();
        device.DeleteCombiners(combiners);
    }

    GLint m_MainFramebuffer = 0;
    WindowView m_View;
};

TEST_F(RenderTextureImageTest, RenderIntoTextureReadBackAndDrawIt)
{
    RenderTexture* texture = MakeRenderTexture(32, 32);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), gGL.CheckFramebufferStatus(GL_FRAMEBUFFER));
    EXPECT_NE(m_MainFramebuffer, CurrentFramebuffer());
    GfxDeviceGLES20& device = GetDevice();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    // The left half green through the device's scissor.
    device.SetScissorRect(0, 0, 16, 32);
    device.Clear(kGfxClearColor, kGreen, 1.0F, 0);
    // Left on, the scissor would also clip the red clear and the quad drawn to the screen below.
    device.DisableScissor();
    ExpectBoundPixel(4, 10, 32, 32, RGBA{0, 255, 0, 255});
    ExpectBoundPixel(28, 10, 32, 32, RGBA{0, 0, 0, 255});

    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(m_MainFramebuffer, CurrentFramebuffer());
    // Red occurs in neither half of the texture, so a quad that failed to draw would show up in
    // both pixel checks.
    device.Clear(kGfxClearAll, kRed, 1.0F, 0);
    DrawTexture(texture->GetTextureID());
    // Screen x = 8 of 64 samples texture column 4 of 32, which is green, and x = 56 samples column
    // 28, which is black.
    ExpectPixel(8, 32, RGBA{0, 255, 0, 255});
    ExpectPixel(56, 32, RGBA{0, 0, 0, 255});
}

TEST_F(RenderTextureImageTest, DepthTextureTargetIsComplete)
{
    if (!DeviceCaps.hasNativeDepthTexture)
        GTEST_SKIP() << "no depth textures on this driver";
    RenderTexture* texture = MakeRenderTexture(32, 32);
    // Created explicitly because the depth texture is asked about before the first SetActive.
    ASSERT_TRUE(texture->Create());
    EXPECT_TRUE(texture->HasDepthTexture());
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), gGL.CheckFramebufferStatus(GL_FRAMEBUFFER));
    GetDevice().Clear(kGfxClearAll, kBlue, 1.0F, 0);
    ExpectBoundPixel(16, 16, 32, 32, RGBA{0, 0, 255, 255});

    // Same check for a render texture of depth format, whose colour surface holds no colour image.
    RenderTexture* depthOnly = MakeRenderTexture(32, 32, kTexDim2D, kRTFormatDepth);
    ASSERT_TRUE(RenderTexture::SetActive(depthOnly));
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), gGL.CheckFramebufferStatus(GL_FRAMEBUFFER));
}

// A depth texture gets the bits its render texture asked for: 16-bit
// storage for a 16-bit depth (defined with unsigned ints the driver made it
// 32-bit, twice the memory accounted and cleared), 24 or more for 24.
TEST_F(RenderTextureImageTest, DepthTextureHasTheRequestedBits)
{
    if (!DeviceCaps.hasNativeDepthTexture)
        GTEST_SKIP() << "no depth textures on this driver";
    const struct
    {
        int format;
        // Accepted range of depth bits: exactly 16 for the 16-bit format, and 24 to 32 for the
        // other because a driver may store more than was asked.
        int minBits, maxBits;
    } cases[] = {{kDepthFormat16, 16, 16}, {kDepthFormat24, 24, 32}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        RenderTexture* texture = MakeRenderTexture(32, 32);
        texture->SetDepthFormat(c.format);
        ASSERT_TRUE(texture->Create());
        ASSERT_TRUE(texture->HasDepthTexture());
        ASSERT_TRUE(RenderTexture::SetActive(texture));
        EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), gGL.CheckFramebufferStatus(GL_FRAMEBUFFER));
        GLint bits = 0;
        // GL_DEPTH_BITS describes the framebuffer bound now, so the query has to run while the
        // render texture is active.
        gGL.GetIntegerv(GL_DEPTH_BITS, &bits);
        EXPECT_LE(c.minBits, bits);
        EXPECT_GE(c.maxBits, bits);
        GetDevice().Clear(kGfxClearAll, kBlue, 1.0F, 0);
        ExpectBoundPixel(16, 16, 32, 32, RGBA{0, 0, 255, 255});
        EXPECT_EQ(GLenum(GL_NO_ERROR), gGL.GetError());
        ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    }
}

TEST_F(RenderTextureImageTest, CubeFacesAreSeparateTargets)
{
    RenderTexture* cube = MakeRenderTexture(16, 16, kTexDimCUBE);
    // Neighbouring entries differ, and so do the two faces of each axis. All six faces are cleared
    // before one is read back, so if they shared storage, face 0 would show the last blue instead
    // of red.
    const float* colors[6] = {kRed, kGreen, kBlue, kGreen, kRed, kBlue};
    for (int face = 0; face < 6; ++face)
    {
        ASSERT_TRUE(RenderTexture::SetActive(cube, face)) << face;
        EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), gGL.CheckFramebufferStatus(GL_FRAMEBUFFER));
        GetDevice().Clear(kGfxClearAll, colors[face], 1.0F, 0);
    }
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        RenderTexture::SetActive(cube, face);
        ExpectBoundPixel(8, 8, 16, 16,
                         RGBA{int(colors[face][0] * 255), int(colors[face][1] * 255), int(colors[face][2] * 255), 255});
    }
}

TEST_F(RenderTextureImageTest, CopyFramebufferIntoTexture)
{
    GfxDeviceGLES20& device = GetDevice();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    // Blue covers screen pixels 20 to 27 in both directions. The grab starts at 16, so the square
    // lands on texels 4 to 11: (6, 6) comes from screen (22, 22) and is blue, (1, 1) comes from
    // (17, 17) and is black.
    device.SetScissorRect(20, 20, 8, 8);
    device.Clear(kGfxClearColor, kBlue, 1.0F, 0);
    device.DisableScissor();
    RenderTexture* texture = MakeRenderTexture(16, 16);
    texture->GrabFramebuffer(16, 16, 16, 16);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    ExpectBoundPixel(6, 6, 16, 16, RGBA{0, 0, 255, 255});
    ExpectBoundPixel(1, 1, 16, 16, RGBA{0, 0, 0, 255});
}

TEST_F(RenderTextureImageTest, DiscardAndMipChainReachTheDriver)
{
    GLCallLog log;
    InstallRecordingGLES20Api(&log, true);
    // This runs against the real context, so the texture name comes from the device and is not a
    // made-up number as in the recorded tests.
    RenderSurfaceHandle color = GetDevice().CreateColorSurface(GetDevice().AllocTextureName(), 16, 16, 1, kTexDim2D,
                                                               kRTFormatARGB32, kSurfaceCreateMipmap);
    RenderSurfaceHandle depth = GetDevice().CreateDepthSurface(0, 16, 16, kDepthFormat16, 0);
    GetDevice().DiscardContents(color);
    GetDevice().BindRenderTarget(1, &color, depth, -1, 0);
    GetDevice().Clear(kGfxClearAll, kGreen, 1.0F, 0);
    // A null colour handle selects the main framebuffer; leaving the mipmapped surface this way
    // triggers the second chain generation.
    RenderSurfaceHandle none = nullptr;
    GetDevice().BindRenderTarget(1, &none, nullptr, -1, 0);
    // Removed before the checks, so their own GL queries are not logged. No ASSERT stands between
    // installing and this line, so an early return cannot leave the table pointing at a log that
    // has gone out of scope.
    UninstallRecordingGLES20Api();
    // The extension is optional: without it the discard request must produce no GL call, so the
    // expected count follows the capability.
    EXPECT_EQ(DeviceCaps.gles20.hasDiscardFramebuffer ? 1 : 0, log.Count("DiscardFramebufferEXT("));
    EXPECT_EQ(2, log.Count("GenerateMipmap(")) << "at creation and on switching away";
    EXPECT_EQ(GLenum(GL_NO_ERROR), gGL.GetError());
    EXPECT_EQ(m_MainFramebuffer, CurrentFramebuffer());
    GetDevice().DestroySurface(color);
    GetDevice().DestroySurface(depth);
}

// Destroys the object while it is the active target. The release has to warn, bind the screen's
// framebuffer again and leave no current colour surface behind.
TEST_F(RenderTextureImageTest, DestroyingTheBoundTargetReturnsToTheScreen)
{
    RenderTexture* texture = MakeRenderTexture(16, 16);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    ConsoleCapture console;
    Object::DestroyAndFree(texture);
    EXPECT_TRUE(Has(console, "Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(m_MainFramebuffer, CurrentFramebuffer());
    EXPECT_EQ(nullptr, GetDevice().CurrentColorSurface());
    EXPECT_EQ(kRTFormatARGB32, GetDevice().DefaultRenderTextureFormat()) << "an 8/8/8/8 back buffer";
}
} // namespace
