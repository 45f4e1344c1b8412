/*
 * Drives render textures, the pool of temporary ones, the matrix stack and the drawing helpers,
 * mostly against a test device that logs calls, counts surfaces and can be told to fail. The
 * fixture writes a known set of capabilities into the global DeviceCaps, and tests lower or raise
 * single ones before creating a texture. MakeRenderTexture only configures and awakens; surfaces
 * appear on Create or on the first SetActive. Window and camera sizes come from small local
 * services that a test installs by pointer and TearDown removes.
 */
#include <gtest/gtest.h>

#include <climits>

#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderViewServices.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"

namespace
{
class RenderTextureFixture : public TextureFixture
{
protected:
    // The base runs first so that the capabilities written here have the last word.
    void SetUp() override
    {
        TextureFixture::SetUp();
        DeviceCaps.hasRenderToTexture = true;
        DeviceCaps.hasRenderToCubemap = true;
        DeviceCaps.hasCubeMaps = true;
        DeviceCaps.npotSupport = 1;
        DeviceCaps.maxRenderTextureSize = 1024;
        DeviceCaps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
        DeviceCaps.supportsRenderTextureFormat[kRTFormatRGB565] = true;
        RenderTexture::SetEnabled(true);
    }
    void TearDown() override
    {
        // Services installed by a test are locals of its body and are already gone when TearDown
        // runs, so the pointer is cleared before the rest is taken down.
        SetRenderViewServices(nullptr);
        TextureFixture::TearDown();
    }

    // The size and dimension are set before OnAwake because waking corrects them: sizes below 1
    // become 1, and a cube takes its height from its width.
    RenderTexture* MakeRenderTexture(int width, int height, int dimension = kTexDim2D)
    {
        RenderTexture* texture = Object::Produce<RenderTexture>();
        texture->Reset();
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->SetDimension(dimension);
        texture->OnAwake(4);
        return texture;
    }
};

struct CreateCase
{
    // The final size is read after the attempt. A null message means the console must stay empty.
    int width, height, dimension;
    bool created;
    int finalWidth, finalHeight;
    const char* message;
};

TEST_F(RenderTextureFixture, CreateHalvesRefusesAndReports)
{
    // Power-of-two sizes above 1024 are halved until they fit: 4096 takes two steps. Two steps
    // would bring 8 down to 2, but the short side stops at 4. 3000x2000 is not a power of two and
    // is refused unchanged. The 128x64 cube succeeds because waking has already squared it.
    const CreateCase cases[] = {
        {256, 128, kTexDim2D, true, 256, 128, nullptr},
        {4096, 4096, kTexDim2D, true, 1024, 1024, nullptr},
        {4096, 8, kTexDim2D, true, 1024, 4, nullptr},
        {300, 200, kTexDim2D, true, 300, 200, nullptr},
        {3000, 2000, kTexDim2D, false, 3000, 2000, "RenderTexture.Create failed: requested size is too large."},
        {128, 64, kTexDimCUBE, true, 128, 128, nullptr},
        {100, 100, kTexDimCUBE, false, 100, 100,
         "RenderTexture.Create failed: cube maps must be power of two and width must match height"},
        {64, 64, kTexDim3D, false, 64, 64, "RenderTexture.Create failed: volume texture not supported."},
    };
    for (const CreateCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " dim " << c.dimension);
        RenderTexture* texture = MakeRenderTexture(c.width, c.height, c.dimension);
        ConsoleCapture console;
        EXPECT_EQ(c.created, texture->Create());
        EXPECT_EQ(c.created, texture->IsCreated());
        EXPECT_EQ(c.finalWidth, texture->GetWidth());
        EXPECT_EQ(c.finalHeight, texture->GetHeight());
        if (c.message != nullptr)
            EXPECT_TRUE(console.Contains(c.message)) << console.Text();
        else
            EXPECT_EQ("", console.Text());
        // Destroying each texture lets the totals after the loop expose a surface or memory count
        // left behind by any case, refused ones included.
        Object::DestroyAndFree(texture);
    }
    EXPECT_EQ(0, m_Device->liveSurfaces);
    EXPECT_EQ(0, m_Device->GetRenderTextureMemory());
}

TEST_F(RenderTextureFixture, CreateRefusalsFromTheDevice)
{
    struct Case
    {
        const char* what;
        int format;
        int width;
        // A lambda without captures converts to this pointer; it can still change DeviceCaps
        // because that is global.
        void (*setup)();
        const char* message;
    } cases[] = {
        {"format", kRTFormatARGB4444, 64, [] {}, "RenderTexture.Create failed: format unsupported."},
        {"npot", kRTFormatARGB32, 100, [] { DeviceCaps.npotSupport = 0; },
         "RenderTexture.Create failed: non-power-of-two sizes not supported."},
        {"tiny", kRTFormatARGB32, 64, [] { DeviceCaps.maxRenderTextureSize = 2; },
         "RenderTexture.Create failed: maxRenderTextureSize is too small"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Restores the full capabilities so that one case's reduction does not reach the next. It
        // has to precede setup, which it would otherwise overwrite.
        SetUp();
        c.setup();
        RenderTexture* texture = MakeRenderTexture(c.width, c.width);
        // The format can still be changed after waking, as no surfaces exist yet; once created,
        // the setter refuses.
        texture->SetFormat(c.format);
        ConsoleCapture console;
        EXPECT_FALSE(texture->Create());
        EXPECT_TRUE(console.Contains(c.message)) << console.Text();
        TearDown();
    }
}

TEST_F(RenderTextureFixture, VolumeTargetsAndDepthTexturesNeedEachCapabilityTheyUse)
{
    struct Case
    {
        const char* what;
        int dimension;
        // A volume target needs both volume textures and rendering into them. A depth texture
        // needs the native capability without the workaround; with the workaround creation still
        // succeeds, but no depth texture is reported.
        bool volumeTextures, renderToVolume, nativeDepth, depthWorkaround;
        bool created, depthTexture;
        const char* message;
    } cases[] = {
        {"volume sampled only", kTexDim3D, true, false, false, false, false, false,
         "RenderTexture.Create failed: volume texture not supported."},
        {"volume rendered", kTexDim3D, true, true, false, false, true, false, nullptr},
        {"depth texture", kTexDim2D, false, false, true, false, true, true, nullptr},
        {"depth workaround", kTexDim2D, false, false, true, true, true, false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        DeviceCaps.has3DTextures = c.volumeTextures;
        DeviceCaps.hasRenderTo3D = c.renderToVolume;
        DeviceCaps.hasNativeDepthTexture = c.nativeDepth;
        DeviceCaps.depthTextureWorkaround = c.depthWorkaround;
        RenderTexture* texture = MakeRenderTexture(64, 64, c.dimension);
        ConsoleCapture console;
        EXPECT_EQ(c.created, texture->Create());
        EXPECT_EQ(c.depthTexture, texture->HasDepthTexture());
        if (c.message != nullptr)
            EXPECT_TRUE(console.Contains(c.message)) << console.Text();
        else
            EXPECT_EQ("", console.Text());
        TearDown();
    }
}

TEST_F(RenderTextureFixture, DeviceFailureLeavesTextureNotCreated)
{
    // The request itself is valid, so the refusal comes from the device. The texture must then
    // neither count as created nor add to the memory total.
    m_Device->failSurfaceCreation = true;
    RenderTexture* texture = MakeRenderTexture(64, 64);
    ConsoleCapture console;
    EXPECT_FALSE(texture->Create());
    EXPECT_TRUE(console.Contains("RenderTexture.Create failed"));
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(0, m_Device->GetRenderTextureMemory());
}

TEST_F(RenderTextureFixture, SettersRefusedWhileCreated)
{
    RenderTexture* texture = MakeRenderTexture(64, 64);
    ASSERT_TRUE(texture->Create());
    struct Case
    {
        // Setting the width is refused even when the value is the current 64, whereas mipmap mode
        // and dimension accept their current values silently.
        void (*set)(RenderTexture&);
        const char* message; // null: an unchanged value is accepted silently
    } cases[] = {
        {[](RenderTexture& t) { t.SetWidth(64); }, "Resizing of render texture that is loaded not supported!"},
        {[](RenderTexture& t) { t.SetHeight(32); }, "Resizing of render texture that is loaded not supported!"},
        {[](RenderTexture& t) { t.SetFormat(0); }, "Changing format of render texture that is loaded not supported!"},
        {[](RenderTexture& t) { t.SetDepthFormat(2); }, "Setting depth of render texture that is loaded not supported!"},
        {[](RenderTexture& t) { t.SetSRGB(false); }, "Changing srgb mode of render texture that is loaded not supported!"},
        {[](RenderTexture& t) { t.SetMipMap(true); }, "Setting mipmap mode of render texture that is loaded not supported!"},
        {[](RenderTexture& t) { t.SetEnableRandomWrite(true); },
         "Can't change random write mode of already created render texture!"},
        {[](RenderTexture& t) { t.SetVolumeDepth(4); },
         "Setting volume depth of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetDimension(kTexDimCUBE); },
         "Setting dimension of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetMipMap(false); }, nullptr},
        {[](RenderTexture& t) { t.SetDimension(kTexDim2D); }, nullptr},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        c.set(*texture);
        if (c.message != nullptr)
            EXPECT_TRUE(console.Contains(c.message)) << console.Text();
        else
            EXPECT_EQ("", console.Text());
    }
    // A refused setter must also leave the value alone: height 32, the cube dimension and depth 4
    // were all asked for above.
    EXPECT_EQ(64, texture->GetWidth());
    EXPECT_EQ(64, texture->GetHeight());
    EXPECT_EQ(kTexDim2D, texture->GetDimension());
    EXPECT_EQ(1, texture->GetVolumeDepth());
}

TEST_F(RenderTextureFixture, DefaultFormatAndAwakeRules)
{
    RenderTexture* texture = MakeRenderTexture(100, 100);
    EXPECT_EQ(kTexWrapClamp, texture->GetWrapMode());
    // Written straight into the settings, so the repeat mode stays until the next OnAwake applies
    // the size rule again.
    texture->GetSettings().m_WrapMode = kTexWrapRepeat;
    texture->OnAwake(4);
    EXPECT_EQ(kTexWrapClamp, texture->GetWrapMode()) << "a non-power-of-two size cannot repeat";

    texture->SetFormat(kRTFormatDefault);
    // The placeholder is resolved when it is set, so the getter returns the device's actual format
    // and never the placeholder.
    EXPECT_EQ(m_Device->DefaultRenderTextureFormat(), texture->GetColorFormat());
    EXPECT_NE(kRTFormatDefault, texture->GetColorFormat());

    RenderTexture* cube = MakeRenderTexture(64, 32, kTexDimCUBE);
    EXPECT_EQ(64, cube->GetHeight());
    RenderTexture* empty = MakeRenderTexture(0, -3);
    EXPECT_EQ(1, empty->GetWidth());
    EXPECT_EQ(1, empty->GetHeight());
}

TEST_F(RenderTextureFixture, SetActiveBindsViewportAndAnswersChanges)
{
    // Reports a 320x240 window and no camera, so the back buffer's viewport can only come from the
    // window.
    class View : public RenderViewServices
    {
    public:
        RenderViewRect GetWindowRect() override { return RenderViewRect{0, 0, 320, 240}; }
        bool GetCurrentCameraPixelRect(CameraPixelRect&) override { return false; }
        bool GetCurrentCameraWorldToCamera(Matrix4x4f&) override { return false; }
    } view;
    SetRenderViewServices(&view);
    RenderTexture* texture = MakeRenderTexture(128, 64);
    // The result tells whether the target changed, not whether the call was valid: binding the
    // same texture again answers false and adds nothing to the device's change count.
    EXPECT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_TRUE(texture->IsCreated()) << "binding creates the surfaces";
    EXPECT_EQ(texture, RenderTexture::GetActive());
    int viewport[4];
    m_Device->GetViewport(viewport);
    EXPECT_EQ(128, viewport[2]);
    EXPECT_EQ(64, viewport[3]);
    const int changes = m_Device->GetStats().renderTargetChanges;
    EXPECT_FALSE(RenderTexture::SetActive(texture)) << "the same target again changes nothing";
    EXPECT_EQ(changes, m_Device->GetStats().renderTargetChanges);

    EXPECT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    m_Device->GetViewport(viewport);
    EXPECT_EQ(320, viewport[2]);
    EXPECT_EQ(240, viewport[3]);

    // Flag bit 0 keeps the viewport.
    m_Device->SetViewport(1, 2, 3, 4);
    EXPECT_TRUE(RenderTexture::SetActive(texture, -1, 1));
    m_Device->GetViewport(viewport);
    EXPECT_EQ(3, viewport[2]);
}

TEST_F(RenderTextureFixture, DisablingReleasesEverythingAndBindsBackBuffer)
{
    RenderTexture* a = MakeRenderTexture(64, 64);
    RenderTexture* b = MakeRenderTexture(32, 32);
    // One texture is created directly and the other through activation, so switching off must
    // reach both and also unbind the active one.
    ASSERT_TRUE(b->Create());
    ASSERT_TRUE(RenderTexture::SetActive(a));
    std::vector<RenderTexture*> all;
    RenderTexture::FindAll(all);
    EXPECT_EQ(2u, all.size());
    RenderTexture::SetEnabled(false);
    EXPECT_FALSE(a->IsCreated());
    EXPECT_FALSE(b->IsCreated());
    EXPECT_EQ(nullptr, m_Device->CurrentColorSurface());
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_FALSE(a->Create()) << "no render textures while switched off";
    EXPECT_EQ(0, m_Device->liveSurfaces);
    // The switch is static and outlives this test, so it is turned on again.
    RenderTexture::SetEnabled(true);
}

TEST_F(RenderTextureFixture, ReleasingTheActiveTextureReports)
{
    RenderTexture* texture = MakeRenderTexture(64, 64);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    ConsoleCapture console;
    // The release is reported but still carried out: both the active texture and the device's
    // colour target end up null.
    texture->Release();
    EXPECT_TRUE(console.Contains("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_EQ(nullptr, m_Device->CurrentColorSurface());
}

TEST_F(RenderTextureFixture, GrabFramebufferClipsTheRectangle)
{
    RenderTexture* texture = MakeRenderTexture(64, 32);
    // The left edge moves from -10 to 0, and the 100x100 size is cut to the texture's 64x32. The
    // log entry is matched as a whole, texture ID included.
    texture->GrabFramebuffer(-10, 5, 100, 100);
    EXPECT_EQ(1, m_Device->Count("CopyFramebufferToTexture(" + std::to_string(texture->GetTextureID()) +
                                 ", 0 5 64x32)"))
        << m_Device->log.back();
}

TEST_F(RenderTextureFixture, TempBuffersAreReusedByDescription)
{
    RenderBufferManager buffers;
    RenderTexture* first = buffers.GetTempBuffer(128, 128, 2, kRTFormatARGB32, 0, kTempBufferLinear);
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("TempBuffer 1", first->GetName());
    EXPECT_EQ(kDontSave, first->GetHideFlags());
    buffers.ReleaseTempBuffer(first);
    // One collection after the release must not discard the buffer, so the same description
    // returns the same object.
    buffers.GarbageCollect();
    EXPECT_EQ(first, buffers.GetTempBuffer(128, 128, 2, kRTFormatARGB32, 0, kTempBufferLinear));
    RenderTexture* other = buffers.GetTempBuffer(128, 128, 0, kRTFormatARGB32, 0, kTempBufferLinear);
    EXPECT_NE(first, other) << "another depth format is another buffer";
    EXPECT_STREQ("TempBuffer 2", other->GetName());

    ConsoleCapture console;
    buffers.ReleaseTempBuffer(other);
    // The first release already took the buffer off the taken list, so the second finds nothing
    // and reports, exactly once.
    buffers.ReleaseTempBuffer(other);
    EXPECT_EQ(1u, console.Count("Attempting to release RenderTexture that were not gotten as a temp buffer"));
}

TEST_F(RenderTextureFixture, TempBuffersLiveFifteenFramesOnTheFreeList)
{
    RenderBufferManager buffers;
    // Moves the frame counter to 10, so the age is measured from the release and not from the
    // manager's start.
    for (int frame = 0; frame < 10; ++frame)
        buffers.GarbageCollect();
    RenderTexture* texture = buffers.GetTempBuffer(64, 64, 0, kRTFormatARGB32, 0, 0);
    // The texture is looked up by ID because its pointer becomes invalid once the manager destroys
    // it.
    const InstanceID id = texture->GetInstanceID();
    buffers.ReleaseTempBuffer(texture); // released in frame 10
    // Frame 25 is 15 frames after the release in frame 10 and the buffer is kept; at frame 26 the
    // age is 16 and it goes.
    for (int frame = 11; frame <= 25; ++frame)
        buffers.GarbageCollect();
    EXPECT_EQ(25, buffers.GetFrameCount());
    EXPECT_NE(nullptr, LookUpObjectInIDMap(id)) << "survives the collection of frame 25";
    buffers.GarbageCollect();
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(id)) << "destroyed by the collection of frame 26";
    EXPECT_EQ(0u, buffers.GetFreeCount());
}

TEST_F(RenderTextureFixture, TempBufferRequestsThatCannotBeServed)
{
    RenderBufferManager buffers;
    // A size of -1 asks for the current camera's size. No services are installed yet, so there is
    // none. The cube requests fail because 100 is not a power of two and because a cube cannot
    // take its size from a camera.
    EXPECT_EQ(nullptr, buffers.GetTempBuffer(-1, 64, 0, 0, 0, 0)) << "no current camera";
    EXPECT_EQ(nullptr, buffers.GetTempBuffer(100, 100, 0, 0, kTempBufferCube, 0));
    EXPECT_EQ(nullptr, buffers.GetTempBuffer(-1, -1, 0, 0, kTempBufferCube, 0));

    class Camera : public RenderViewServices
    {
    public:
        RenderViewRect GetWindowRect() override { return RenderViewRect{0, 0, 1, 1}; }
        bool GetCurrentCameraPixelRect(CameraPixelRect& out) override
        {
            // The fractions show rounding to nearest: 199.6 becomes 200 and 99.4 becomes 99.
            out = CameraPixelRect{0, 0, 199.6F, 99.4F};
            return true;
        }
        bool GetCurrentCameraWorldToCamera(Matrix4x4f&) override { return false; }
    } camera;
    SetRenderViewServices(&camera);
    RenderTexture* texture = buffers.GetTempBuffer(-1, -1, 0, 0, 0, 0);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(200, texture->GetWidth());
    EXPECT_EQ(99, texture->GetHeight());
}

TEST_F(RenderTextureFixture, CleanupSkipsBuffersAlreadyDestroyed)
{
    RenderBufferManager buffers;
    RenderTexture* taken = buffers.GetTempBuffer(64, 64, 0, 0, 0, 0);
    RenderTexture* destroyedByScript = buffers.GetTempBuffer(32, 32, 0, 0, 0, 0);
    RenderTexture* free = buffers.GetTempBuffer(16, 16, 0, 0, 0, 0);
    buffers.ReleaseTempBuffer(free);
    // The IDs are kept before Cleanup, since the pointers cannot be used once it has destroyed the
    // buffers.
    const InstanceID takenID = taken->GetInstanceID();
    const InstanceID freeID = free->GetInstanceID();
    // The buffer disappears while the manager still lists it as taken. Cleanup has to notice that
    // and not touch the dead object, yet still empty both lists.
    Object::DestroyAndFree(destroyedByScript);
    buffers.Cleanup();
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(takenID));
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(freeID));
    EXPECT_EQ(0u, buffers.GetTakenCount());
    EXPECT_EQ(0u, buffers.GetFreeCount());
}

TEST_F(RenderTextureFixture, ReusedBufferWithDiscardFlagDiscardsItsSurfaces)
{
    RenderBufferManager buffers;
    RenderTexture* texture = buffers.GetTempBuffer(64, 64, 2, 0, 0, 0);
    // Creates the surfaces first, since otherwise there would be nothing to discard.
    ASSERT_TRUE(texture->Create());
    buffers.ReleaseTempBuffer(texture);
    // Clears earlier calls, so the two discards counted below, matching one colour and one depth
    // surface, come from the reuse alone.
    m_Device->log.clear();
    EXPECT_EQ(texture, buffers.GetTempBuffer(64, 64, 2, 0, kTempBufferDiscardOnReuse, 0));
    EXPECT_EQ(2, m_Device->Count("DiscardContents("));
}

TEST(MatrixStack, PushPopAndLimits)
{
    MatrixStack stack;
    Matrix4x4f a, b;
    // The translations differ in x, which is m_Data[12], so 0, 1 and 4 identify the identity, a
    // and b.
    a.SetTranslate(Vector3f(1, 2, 3));
    b.SetTranslate(Vector3f(4, 5, 6));
    EXPECT_EQ(0.0F, stack.GetMatrix().m_Data[12]) << "identity at depth 1";
    stack.Push(a);
    EXPECT_EQ(1.0F, stack.GetMatrix().m_Data[12]) << "the new top is written, never left stale";
    stack.Push(b);
    EXPECT_EQ(4.0F, stack.GetMatrix().m_Data[12]);
    // Pop uncovers b and not a. That fits a Push which writes its matrix both to the old top and
    // to the new one; the second Pop then shows a where the identity used to be.
    stack.Pop();
    EXPECT_EQ(4.0F, stack.GetMatrix().m_Data[12]) << "after Push(b) and Pop the top is b";
    stack.Pop();
    EXPECT_EQ(1.0F, stack.GetMatrix().m_Data[12]);
    EXPECT_EQ(1, stack.GetDepth());
    {
        // The inner scope ends this capture before the next one begins.
        ConsoleCapture console;
        stack.Pop();
        EXPECT_TRUE(console.Contains("Matrix stack empty"));
    }
    // Back to depth 1, so fifteen pushes reach 16. The next one is refused, and as b differs from
    // a, an overwritten top would show.
    stack.Reset();
    ConsoleCapture console;
    for (int i = 0; i < 15; ++i)
        stack.Push(a);
    EXPECT_EQ("", console.Text()) << "fifteen pushes fit";
    stack.Push(b);
    EXPECT_TRUE(console.Contains("Matrix stack full depth reached"));
    EXPECT_EQ(a.m_Data[12], stack.GetMatrix().m_Data[12]) << "a refused push changes nothing";
    EXPECT_EQ(16, stack.GetDepth());
}

// A vertex buffer that records the ranges it is asked to draw.
class RangeVBO : public VBO
{
public:
    // One entry per DrawRange call: the size counts the draws and the value tells which submesh
    // was drawn.
    std::vector<uint32_t> firstBytes;
    void UploadVertices(const VBOVertexData&) override {}
    void UploadIndices(const VBOIndexData&) override {}
    void DrawRange(const ChannelBinding&, uint32_t firstIndexByte, uint32_t, PrimitiveTopology, uint32_t,
                   uint32_t) override
    {
        firstBytes.push_back(firstIndexByte);
    }
    void DrawCustomIndices(const ChannelBinding&, const uint16_t*, uint32_t, PrimitiveTopology, uint32_t, uint32_t,
                           uint32_t) override
    {
    }
    bool MapStream(VBOStreamMapping&, int) override { return false; }
    void UnmapStream(int) override {}
    bool IsVertexDataLost() const override { return false; }
    int GetMemorySize() const override { return 0; }
};

// A mesh with one shared buffer. Clearing hasBuffer makes it answer null, as a mesh without vertex
// data would.
class TestMesh : public DrawableMesh
{
public:
    std::vector<SubMeshRecord> subMeshes;
    RangeVBO vbo;
    bool hasBuffer = true;
    int GetSubMeshCount() const override { return int(subMeshes.size()); }
    // The checked access throws on a bad index, so a missing clamp in the drawing code fails the
    // test instead of reading stray memory.
    const SubMeshRecord& GetSubMesh(int index) const override { return subMeshes.at(size_t(index)); }
    VBO* GetSharedVBO(uint32_t) override { return hasBuffer ? &vbo : nullptr; }
};

TEST_F(RenderTextureFixture, SubmeshIndexClampsAndEmptyMeshDrawsNothing)
{
    TestMesh mesh;
    for (uint32_t i = 0; i < 3; ++i)
    {
        SubMeshRecord record;
        // Start bytes of 0, 100 and 200 identify the submeshes.
        record.firstByte = 100 * i;
        mesh.subMeshes.push_back(record);
    }
    ChannelBinding channels;
    const struct
    {
        // Both 7 and -5 go to the last submesh, so a negative index does not select the first.
        int index;
        uint32_t firstByte;
    } cases[] = {{0, 0}, {2, 200}, {7, 200}, {-5, 200}};
    for (const auto& c : cases)
    {
        mesh.vbo.firstBytes.clear();
        DrawUtil::DrawMeshSubmesh(channels, mesh, c.index);
        ASSERT_EQ(1u, mesh.vbo.firstBytes.size());
        EXPECT_EQ(c.firstByte, mesh.vbo.firstBytes[0]) << "submesh " << c.index;
    }
    // With no submeshes there is no index to clamp to, so nothing may be drawn.
    TestMesh empty;
    DrawUtil::DrawMeshSubmesh(channels, empty, 0);
    EXPECT_TRUE(empty.vbo.firstBytes.empty());
    mesh.hasBuffer = false;
    mesh.vbo.firstBytes.clear();
    DrawUtil::DrawMeshSubmesh(channels, mesh, 0);
    EXPECT_TRUE(mesh.vbo.firstBytes.empty());
}

TEST_F(RenderTextureFixture, DrawMeshNowRestoresViewAndWorld)
{
    TestMesh mesh;
    mesh.subMeshes.resize(3);
    Matrix4x4f view, world, matrix;
    view.SetTranslate(Vector3f(0, 0, -10));
    world.SetTranslate(Vector3f(1, 0, 0));
    matrix.SetTranslate(Vector3f(0, 5, 0));
    m_Device->LoadViewMatrix(view);
    m_Device->LoadWorldMatrix(world);
    // Cleared after the loads above, so the count below covers only what the draw itself did.
    m_Device->log.clear();
    // Submesh -1 draws all three. The world matrix is replaced for the draw and put back: x is 1
    // again and the 5 from the mesh matrix no longer stands in y.
    DrawUtil::DrawMeshNow(ChannelBinding(), mesh, matrix, -1, 1);
    EXPECT_EQ(3u, mesh.vbo.firstBytes.size());
    EXPECT_EQ(1, m_Device->Count("LoadViewMatrix")) << "only the restore: no camera is current";
    EXPECT_EQ(-10.0F, m_Device->QueryViewMatrix().m_Data[14]);
    EXPECT_EQ(1.0F, m_Device->QueryWorldMatrix().m_Data[12]);
    EXPECT_EQ(0.0F, m_Device->QueryWorldMatrix().m_Data[13]);
}

TEST_F(RenderTextureFixture, DrawProceduralCountsOrRefuses)
{
    m_Device->ClearStats();
    DrawUtil::DrawProcedural(kPrimitiveTopologyTriangles, 300, 1);
    // A reference to the live statistics, so the checks below see later draws without fetching
    // them again.
    const GfxDeviceStats& stats = m_Device->GetStats();
    EXPECT_EQ(1, stats.drawCalls);
    EXPECT_EQ(300, stats.triangles);
    EXPECT_EQ(300, stats.primitives);
    EXPECT_EQ(300, stats.vertices);
    ConsoleCapture console;
    // The device has no instancing at this point, so two instances are refused and the counters
    // keep their values.
    DrawUtil::DrawProcedural(kPrimitiveTopologyTriangles, 300, 2);
    EXPECT_TRUE(console.Contains("Can't do instanced Graphics.DrawProcedural"));
    DrawUtil::DrawProceduralIndirect(kPrimitiveTopologyTriangles, 5, 0);
    EXPECT_TRUE(console.Contains("Can't do indirect Graphics.DrawProcedural"));
    EXPECT_EQ(1, stats.drawCalls);
    EXPECT_EQ(300, stats.vertices);
    // Script counts: negative ones are refused, huge ones never wrap the
    // statistics.
    struct Case
    {
        // Signs have to be checked before multiplying: INT_MIN times -1 does not fit in an int.
        // Drawing INT_MAX twice on top of 300 must stop at INT_MAX.
        int vertices, instances;
        bool drawn;
    } cases[] = {{-1, 1, false}, {INT_MIN, -1, false}, {5, -3, false}, {INT_MAX, 1, true}, {INT_MAX, 1, true}};
    for (const Case& c : cases)
    {
        const int before = stats.drawCalls;
        // The capture covers the whole loop, so each case compares with the count before its own
        // call.
        const size_t refusals = console.Count("must not be negative");
        DrawUtil::DrawProcedural(kPrimitiveTopologyTriangles, c.vertices, c.instances);
        EXPECT_EQ(before + (c.drawn ? 1 : 0), stats.drawCalls) << c.vertices << " x " << c.instances;
        EXPECT_EQ(refusals + (c.drawn ? 0 : 1), console.Count("must not be negative"))
            << c.vertices << " x " << c.instances;
        // A wrapped total would be negative and fail here.
        EXPECT_GE(stats.vertices, 300);
    }
    EXPECT_EQ(INT_MAX, stats.vertices);
    EXPECT_EQ(INT_MAX, stats.triangles);
    // Clears the saturated counters, which would hide any further increase.
    m_Device->ClearStats();
    DrawUtil::DrawProcedural(kPrimitiveTopologyTriangles, 300, 1);
    DeviceCaps.hasInstancing = DeviceCaps.hasComputeShaders = true;
    // The capabilities are now present, so the empty buffer is what gets refused, and no draw is
    // counted.
    DrawUtil::DrawProceduralIndirect(kPrimitiveTopologyTriangles, 0, 0);
    EXPECT_TRUE(console.Contains("Graphics.DrawProcedural with invalid buffer"));
    // An indirect draw takes its vertex count from a buffer, so the statistics count it as one
    // vertex: 300 + 1 = 301.
    DrawUtil::DrawProceduralIndirect(kPrimitiveTopologyTriangles, 5, 0);
    EXPECT_EQ(2, stats.drawCalls);
    EXPECT_EQ(301, stats.vertices);
}
} // namespace
