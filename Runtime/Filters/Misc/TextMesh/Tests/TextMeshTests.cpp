/*
 * Builds text meshes from a font with fixed, made-up glyph metrics, so that the size of a block of
 * text can be worked out by hand and compared with the mesh's bounds. The fixture registers the
 * classes, installs a counting device and creates the font; MakeText then creates an object and
 * gives it the font and the text. The tests read the result back through the mesh, the rebuild
 * counter, the neighbouring renderer and the serialized bytes. Teardown runs from users to used:
 * the generator's meshes are flushed first, then the objects go, then the font.
 */
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh/TextMesh.h"
#include "Runtime/IMGUI/TextMeshGenerator2.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferUtility.h"

using Tavro::GameObject;
using Tavro::MeshRenderer;
using Tavro::TextMesh;

namespace
{
void RegisterTextMeshTestClasses()
{
    RegisterMeshTestClasses();
    Font::RegisterClass();
    TextMesh::RegisterClass();
}

// SetUp does its own class registration and device setup and doesn't call MeshFixture::SetUp,
// whereas TearDown does end in the base's version. A change to the base's setup therefore has to
// be checked against the steps here.
class TextMeshTest : public MeshFixture
{
protected:
    void SetUp() override
    {
        InitializeClassRegistryForTests(RegisterTextMeshTestClasses);
        Tavro::Renderer::InitializeClass();
        Tavro::MeshFilter::InitializeClass();
        Tavro::MeshRenderer::InitializeClass();
        TextMesh::InitializeClass();
        BuildMessageHandler();
        // Puts the global capabilities back to their defaults, so values changed by an earlier
        // test don't carry over.
        DeviceCaps = GfxDeviceCaps();
        m_Device = new CountingDevice();
        SetGfxDevice(m_Device);
        // Static because its address is handed to SetGameObjectServices and must outlive this
        // function.
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        // Comes last, since a Font can be produced only after its class is registered.
        m_Font = FixedFont();
    }
    void TearDown() override
    {
        TextMeshGenerator2::FlushAll();
        for (GameObject* go : m_Objects)
            DestroyObjectImmediate(go, false);
        DestroyObjectImmediate(m_Font, false);
        MeshFixture::TearDown();
    }

    // A static font whose glyphs are 10 pixels wide and 12 high, lines 16
    // apart, and one pixel a tenth of a unit.
    static Font* FixedFont()
    {
        Font* font = Object::Produce<Font>();
        font->Reset();
        font->SetAsciiStartOffset(0);
        font->SetLineSpacing(16.0F);
        font->SetKerning(1.0F);
        font->SetPixelScale(0.1F);
        for (int c = 32; c < 128; ++c)
        {
            CharacterInfo info;
            info.index = c;
            // Ten pixels at 0.1 units per pixel make a glyph one unit wide, which is the figure
            // the bounds checks build on.
            info.width = 10.0F;
            info.vert = Rectf(0.0F, 0.0F, 10.0F, -12.0F);
            // Gives each glyph its own column of the texture: 'a' is 97, so it starts at 0.65, and
            // the last one, 127, ends at 0.96, still inside the texture.
            info.uv = Rectf(0.01F * (c - 32), 0.0F, 0.01F, 0.1F);
            font->GetCharacterRects().push_back(info);
        }
        // Has to follow the loop, because the lookup is built from the character list as it stands
        // at this call.
        font->RebuildLookup();
        return font;
    }

    GameObject* Make(const char* const* components)
    {
        GameObject* go = CreateGameObjectWithComponents("Text", components);
        m_Objects.push_back(go);
        return go;
    }

    // Without a renderer the object holds just the transform and the text mesh, which lets a test
    // add the renderer later.
    TextMesh* MakeText(const char* text, bool withRenderer = true)
    {
        const char* const both[] = {"Transform", "MeshRenderer", "TextMesh", nullptr};
        const char* const textOnly[] = {"Transform", "TextMesh", nullptr};
        GameObject* go = Make(withRenderer ? both : textOnly);
        TextMesh* mesh = go->QueryComponent<TextMesh>();
        mesh->SetFont(PPtr<Font>(m_Font));
        mesh->SetText(text);
        return mesh;
    }

    Font* m_Font = nullptr;
    std::vector<GameObject*> m_Objects;
};
} // namespace

TEST_F(TextMeshTest, PixelsBecomeUnitsWithYUpFromTheUpperLeftAnchor)
{
    TextMesh* text = MakeText("ab");
    Mesh* mesh = text->GetMesh();
    ASSERT_GE(mesh->GetVertexCount(), 8u); // a quad a glyph at least
    // Character size 1 and pixel scale 0.1: the block's upper left corner at
    // the origin, the text reaching 2 units right and down along -y.
    const AABB& bounds = mesh->GetLocalAABB();
    EXPECT_NEAR(0.0F, bounds.GetMin().x, 1e-4F);
    EXPECT_NEAR(2.0F, bounds.GetMax().x, 1e-4F);
    EXPECT_NEAR(0.0F, bounds.GetMax().y, 0.25F);
    // The glyphs are 12 pixels high, or 1.2 units, so the block must reach well below -0.9.
    EXPECT_LT(bounds.GetMin().y, -0.9F);
    MeshRenderer* renderer = text->GetGameObject().QueryComponent<MeshRenderer>();
    EXPECT_EQ(mesh, renderer->GetCachedMesh());

    // Centred anchor and a z offset move the block; a bigger size scales it.
    text->SetAnchor(4);
    text->SetOffsetZ(0.5F);
    text->SetCharacterSize(2.0F);
    // Reads the same mesh pointer as before the three changes, so rebuilding has to refill the
    // mesh and not replace it. Two glyphs now span 20 x 0.1 x 2 = 4 units.
    const AABB& moved = mesh->GetLocalAABB();
    EXPECT_NEAR(0.0F, moved.GetCenter().x, 1e-3F);
    EXPECT_NEAR(4.0F, moved.GetMax().x - moved.GetMin().x, 1e-3F);
    EXPECT_NEAR(0.5F, moved.GetCenter().z, 1e-4F);
}

TEST_F(TextMeshTest, OnlyChangesRebuild)
{
    TextMesh* text = MakeText("hello");
    // Taken after MakeText, whose own setters may already have caused rebuilds, so the checks
    // compare differences.
    const int before = text->GetRebuildCount();
    text->SetText("hello");
    text->SetAnchor(text->GetAnchor());
    text->SetCharacterSize(text->GetCharacterSize());
    text->SetFont(PPtr<Font>(m_Font));
    text->SetRichText(true);
    EXPECT_EQ(before, text->GetRebuildCount());
    text->SetText("hello!");
    text->SetAlignment(2);
    // Two changes give two rebuilds: a setter rebuilds at once and doesn't wait to be combined
    // with the next one.
    EXPECT_EQ(before + 2, text->GetRebuildCount());
    // Rebuilds even though no property has changed.
    TextMesh::ApplyToAllTextMeshes();
    EXPECT_EQ(before + 3, text->GetRebuildCount());
}

TEST_F(TextMeshTest, ARendererAddedLaterGetsTheMesh)
{
    TextMesh* text = MakeText("x", false);
    std::string error;
    Tavro::Component* added = AddComponentByName(text->GetGameObject(), "MeshRenderer", &error);
    ASSERT_NE(nullptr, added) << error;
    // The new renderer receives the existing mesh on being added, with no further call on the
    // text.
    EXPECT_EQ(text->GetMesh(), static_cast<MeshRenderer*>(added)->GetCachedMesh());
}

TEST_F(TextMeshTest, FieldsRoundTripInOrder)
{
    TextMesh* text = MakeText("round trip");
    text->SetAnchor(7);
    text->SetAlignment(1);
    text->SetTabSize(8.0F);
    text->SetFontSize(24);
    text->SetFontStyle(3);
    text->SetRichText(false);
    std::vector<UInt8> bytes;
    ASSERT_TRUE(WriteObjectToVector(*text, bytes));
    const char* const textOnly[] = {"Transform", "TextMesh", nullptr};
    // The copy is made without MakeText, so it has no font of its own and the reference checked at
    // the end must come from the bytes.
    TextMesh* copy = Make(textOnly)->QueryComponent<TextMesh>();
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
    EXPECT_EQ("round trip", copy->GetText());
    EXPECT_EQ(7, copy->GetAnchor());
    EXPECT_EQ(1, copy->GetAlignment());
    EXPECT_EQ(8.0F, copy->GetTabSize());
    EXPECT_EQ(24, copy->GetFontSize());
    EXPECT_EQ(3, copy->GetFontStyle());
    EXPECT_FALSE(copy->GetRichText());
    EXPECT_EQ(m_Font->GetInstanceID(), copy->GetFontReference().GetInstanceID());
}
