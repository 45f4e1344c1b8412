// The cloth renderer against a stand-in cloth: when it copies into its
// buffer, the channels it cannot supply, white for missing colours, bounds,
// suspension while invisible, a game object without cloth, and its
// serialized form.

#include "Runtime/Filters/Deformation/Tests/SkinTestSupport.h"

#include <algorithm>

#include "Runtime/Filters/Deformation/ClothRenderSource.h"
#include "Runtime/Filters/Deformation/ClothRenderer.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"

using Tavro::ClothRenderer;

namespace
{
// A 2 x 2 quad of world positions, as a cloth's shared layout holds it.
class StandInCloth : public Tavro::ClothRenderSource
{
public:
    // The four corners span x 0 to 2, y 0 to 1 and z 0 to 4, so their box has centre (1, 0.5, 2)
    // and extent (1, 0.5, 2), the numbers the bounds tests expect. Texture coordinates, tangents
    // and colours start empty.
    StandInCloth()
    {
        const Vector3f p[4] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 4}, {0, 1, 4}};
        positions.assign(p, p + 4);
        normals.resize_initialized(4, Vector3f(0, 0, -1));
        const UInt16 triangles[6] = {0, 1, 2, 0, 2, 3};
        indices.assign(triangles, triangles + 6);
    }
    // Pending data counts as having vertices even while the positions are empty, so a test that
    // wants nothing to draw must clear both.
    bool HasVertices() const override { return !positions.empty() || newData; }
    bool HasNewData() const override { return newData; }
    void ClearNewData() override { newData = false; }
    // Positions are edited directly by the tests, so there is nothing to bring up to date here.
    // The count shows how often the renderer took a new state.
    void UpdateRenderBuffers() override { updates++; }
    // Hands out pointers into this object's arrays, which go stale when an array is resized.
    // Colours go out as the array itself, so the renderer can fill it.
    void GetRenderBuffers(Tavro::ClothRenderBuffers& out) override
    {
        out.positions = positions.data();
        out.normals = normals.data();
        out.sourceSize = positions.size();
        out.vertexCount = int(positions.size());
        // Clamped to the array: the default ~0u gives 4, while 2 leaves two vertices that are
        // drawn but not simulated.
        out.simulatedCount = std::min(simulated, UInt32(positions.size()));
        out.indices = indices.data();
        out.indexCount = UInt32(indices.size());
        out.indexSourceSize = indices.size();
        out.uv0 = uv0.data();
        out.uv0Size = uv0.size();
        out.tangents = tangents.data();
        out.tangentSize = tangents.size();
        out.colors = &colors;
    }
    void SetSuspended(bool suspended) override { suspensions.push_back(suspended); }

    dynamic_array<Vector3f> positions, normals;
    dynamic_array<UInt16> indices;
    dynamic_array<Vector2f> uv0;
    dynamic_array<Vector4f> tangents;
    dynamic_array<ColorRGBA32> colors;
    bool newData = true;
    // How many of the vertices the simulation moves; the rest are drawn too.
    UInt32 simulated = ~0u;
    int updates = 0;
    // Keeps each call in order, so a repeated or missing suspend shows up as well as a wrong
    // value.
    std::vector<bool> suspensions;
};

// The lookup is a plain function without a context argument, so the fixture passes its cloth and
// game object through these two globals.
StandInCloth* gCloth = nullptr;
Tavro::GameObject* gClothOwner = nullptr;

Tavro::ClothRenderSource* FindStandIn(Tavro::GameObject& gameObject)
{
    // With the owner set to null no game object matches, which is how a test takes the cloth away.
    return &gameObject == gClothOwner ? gCloth : nullptr;
}

void RegisterClothTestClasses()
{
    RegisterSkinTestClasses();
    ClothRenderer::RegisterClass();
}

class ClothRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeClassRegistryForTests(RegisterClothTestClasses);
        Tavro::Renderer::InitializeClass();
        BuildMessageHandler();
        DeviceCaps = GfxDeviceCaps();
        device = new SkinDevice();
        // The device is in place before the renderer is created, because the renderer's vertex
        // buffer comes from it.
        SetGfxDevice(device);
        Tavro::SetClothRenderSourceLookup(FindStandIn);
        // Added beside the transform directly: the cloth component it
        // requires in the player is the stand-in here.
        const char* const components[] = {"Transform", nullptr};
        owner = CreateGameObjectWithComponents("cloth", components);
        renderer = Object::Produce<ClothRenderer>();
        renderer->Reset();
        owner->AddComponentInternal(renderer);
        renderer->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
        gCloth = &cloth;
        gClothOwner = owner;
    }
    void TearDown() override
    {
        DestroyObjectImmediate(owner, false);
        gCloth = nullptr;
        gClothOwner = nullptr;
        Tavro::SetClothRenderSourceLookup(nullptr);
        DestroyGfxDevice();
    }

    static ChannelBinding Binding(std::initializer_list<int> channels)
    {
        ChannelBinding binding;
        for (int c : channels)
            binding.Bind(c, StandardTargetForChannel(c));
        return binding;
    }

    // The cast is unchecked and relies on the fixture's device handing out MappedVBO buffers.
    MappedVBO* VBO() const { return static_cast<MappedVBO*>(renderer->GetVBO()); }

    SkinDevice* device = nullptr;
    Tavro::GameObject* owner = nullptr;
    ClothRenderer* renderer = nullptr;
    StandInCloth cloth;
};

// The rows run in order on one renderer, and the expected uploads and updates are running totals.
// Asking for normals refills the buffer from the same cloth state, so uploads go from 1 to 2 while
// updates stay at 1. Asking for fewer channels afterwards costs nothing, since the buffer already
// holds them.
TEST_F(ClothRendererTest, TheBufferIsFilledOnlyAfterANewStateNewChannelsOrALoss)
{
    ASSERT_NE(nullptr, VBO());
    struct Step
    {
        const char* name;
        std::initializer_list<int> channels;
        bool newData, lost;
        int uploads, updates;
    } steps[] = {
        {"the first state", {kShaderChannelVertex}, true, false, 1, 1},
        {"nothing new", {kShaderChannelVertex}, false, false, 1, 1},
        {"normals asked for", {kShaderChannelVertex, kShaderChannelNormal}, false, false, 2, 1},
        {"fewer channels", {kShaderChannelVertex}, false, false, 2, 1},
        {"a lost buffer", {kShaderChannelVertex}, false, true, 3, 1},
        {"a simulation step", {kShaderChannelVertex}, true, false, 4, 2},
    };
    for (const Step& s : steps)
    {
        cloth.newData = s.newData;
        VBO()->lost = s.lost;
        renderer->Render(0, Binding(s.channels));
        // Cleared by hand so that the loss applies to this row's draw alone.
        VBO()->lost = false;
        EXPECT_EQ(s.uploads, VBO()->uploads) << s.name;
        EXPECT_EQ(s.updates, cloth.updates) << s.name;
        EXPECT_FALSE(cloth.newData) << s.name;
        ASSERT_FALSE(VBO()->draws.empty()) << s.name;
        EXPECT_EQ(6u, VBO()->draws.back()) << s.name;
    }
}

TEST_F(ClothRendererTest, ChannelsTheClothCannotSupplyAreRecordedAsMissing)
{
    // No tangents; texture coordinates for every vertex.
    cloth.uv0.resize_initialized(4, Vector2f(0.5f, 0.5f));
    renderer->Render(0, Binding({kShaderChannelVertex, kShaderChannelTexCoord0, kShaderChannelTangent}));
    EXPECT_EQ(1u << kShaderChannelTangent, renderer->GetMissingChannels());
    EXPECT_EQ((1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0), renderer->GetUploadedChannels());
    // 12 bytes of position and 8 of texture coordinates; the missing tangent takes no space.
    EXPECT_EQ(20u, VBO()->stride);
    // Texture coordinates of another length do not count either.
    cloth.uv0.resize_initialized(3, Vector2f(0, 0));
    // The same channels are already in the buffer, so without a new state it would be kept and the
    // shorter array would go unnoticed.
    cloth.newData = true;
    renderer->Render(0, Binding({kShaderChannelVertex, kShaderChannelTexCoord0}));
    EXPECT_EQ(1u << kShaderChannelTexCoord0, renderer->GetMissingChannels());
    EXPECT_EQ(12u, VBO()->stride);
}

TEST_F(ClothRendererTest, AClothWithoutColoursIsDrawnWhite)
{
    renderer->Render(0, Binding({kShaderChannelVertex, kShaderChannelColor}));
    // The renderer has filled the cloth's own empty colour array, one entry per vertex.
    ASSERT_EQ(4u, cloth.colors.size());
    EXPECT_EQ(16u, VBO()->stride);
    for (UInt32 i = 0; i < 4; i++)
    {
        UInt32 colour;
        // The colour follows the 12 bytes of position in each 16-byte vertex, so vertex 2 is read
        // at 2 * 16 + 12 = 44.
        memcpy(&colour, VBO()->stream0.data() + size_t(i) * 16 + 12, 4);
        EXPECT_EQ(0xFFFFFFFFu, colour) << i;
    }
    EXPECT_EQ(0u, renderer->GetMissingChannels());
}

TEST_F(ClothRendererTest, BoundsAreTakenFromTheClothOnceBeforeTheFirstStep)
{
    renderer->UpdateTransformInfo();
    EXPECT_EQ(1, cloth.updates);
    EXPECT_FALSE(cloth.newData);
    const AABB& bounds = renderer->GetTransformInfo().worldBounds;
    EXPECT_TRUE(bounds.GetCenter() == Vector3f(1, 0.5f, 2));
    EXPECT_TRUE(bounds.GetExtent() == Vector3f(1, 0.5f, 2));
    Matrix4x4f identity;
    identity.SetIdentity();
    // Cloth vertices are already world positions, so any other matrix would move them twice. The
    // comparison is bitwise.
    EXPECT_EQ(0, memcmp(&identity, &renderer->GetTransformInfo().worldMatrix, sizeof(identity)));
    renderer->UpdateTransformInfo();
    EXPECT_EQ(1, cloth.updates);
    // After the cloth jobs the renderers take the new states.
    cloth.positions[0] = Vector3f(-2, 0, 0);
    cloth.newData = true;
    ClothRenderer::UpdateAllClothRenderers();
    EXPECT_EQ(2, cloth.updates);
    // Moving the first corner to x = -2 widens the x range to -2 to 2, which shifts the centre
    // from 1 to 0; y and z keep their ranges.
    EXPECT_TRUE(renderer->GetClothBounds().GetCenter() == Vector3f(0, 0.5f, 2));
}

// The box holds every vertex drawn, also those the simulation does not move.
TEST_F(ClothRendererTest, BoundsHoldEveryDrawnVertex)
{
    // The first two vertices alone would give a flat box with centre (1, 0, 0) and extent (1, 0,
    // 0).
    cloth.simulated = 2;
    renderer->UpdateTransformInfo();
    const AABB& bounds = renderer->GetTransformInfo().worldBounds;
    EXPECT_TRUE(bounds.GetCenter() == Vector3f(1, 0.5f, 2));
    EXPECT_TRUE(bounds.GetExtent() == Vector3f(1, 0.5f, 2));
}

TEST_F(ClothRendererTest, InvisibilitySuspendsTheClothOnlyWhenAskedTo)
{
    renderer->RendererBecameInvisible();
    renderer->RendererBecameVisible();
    EXPECT_EQ((std::vector<bool>{true, false}), cloth.suspensions);
    renderer->SetPauseWhenNotVisible(false);
    renderer->RendererBecameInvisible();
    renderer->RendererBecameVisible();
    EXPECT_EQ(2u, cloth.suspensions.size());
    // Turned on again, it acts at the next invisibility.
    renderer->SetPauseWhenNotVisible(true);
    // Nothing is suspended at this point, so becoming visible must not send a resume.
    renderer->RendererBecameVisible();
    EXPECT_EQ(2u, cloth.suspensions.size());
    renderer->RendererBecameInvisible();
    EXPECT_EQ((std::vector<bool>{true, false, true}), cloth.suspensions);
    EXPECT_TRUE(renderer->IsSuspending());
}

TEST_F(ClothRendererTest, WithoutAClothNothingIsDrawn)
{
    gClothOwner = nullptr;
    renderer->Render(0, Binding({kShaderChannelVertex}));
    renderer->RendererBecameInvisible();
    renderer->RendererBecameVisible();
    renderer->UpdateTransformInfo();
    EXPECT_TRUE(VBO()->draws.empty());
    EXPECT_EQ(0, VBO()->uploads);
    EXPECT_TRUE(cloth.suspensions.empty());
    EXPECT_FALSE(renderer->IsSuspending());
    // A cloth with nothing to draw draws nothing either.
    gClothOwner = owner;
    // The six indices stay, so the draw has to be stopped by the missing vertices.
    cloth.positions.clear();
    cloth.newData = false;
    renderer->Render(0, Binding({kShaderChannelVertex}));
    EXPECT_TRUE(VBO()->draws.empty());
}

TEST_F(ClothRendererTest, TheSerializedFormRoundTripsByteForByte)
{
    // The other tests see the cloth suspended without setting this, so false differs from the
    // default and must have come from the bytes.
    renderer->SetPauseWhenNotVisible(false);
    std::vector<UInt8> bytes = WriteObjectBytes(*renderer);
    ClothRenderer* loaded = Object::Produce<ClothRenderer>();
    ASSERT_TRUE(ReadObjectBytes(*loaded, bytes));
    EXPECT_FALSE(loaded->GetPauseWhenNotVisible());
    EXPECT_EQ(bytes, WriteObjectBytes(*loaded));
    // The setting is the last field, padded to 4.
    EXPECT_EQ(0, bytes[bytes.size() - 4]);
    // This object belongs to no game object, so the fixture's teardown does not reach it.
    Object::DestroyAndFree(loaded);
}
} // namespace
