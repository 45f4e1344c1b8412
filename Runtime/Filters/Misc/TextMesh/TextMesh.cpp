/*
 * Turns a string and its layout settings into geometry in a mesh the component owns, then points
 * the game object's mesh renderer at that mesh. Setters, awake and font rebuilds all end in
 * ApplyToMesh, which lays the text out, places it with one matrix and copies it over. The mesh is
 * created on demand, so the renderer link and the layout may come in either order. Instances share
 * one list: the constructor enters them, the destructor takes them out, and the rebuild after a
 * font texture change walks it.
 */
#include "Runtime/Filters/Misc/TextMesh/TextMesh.h"

#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/IMGUI/TextMeshGenerator2.h"
#include "Runtime/IMGUI/TextUtil.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace Tavro
{

IMPLEMENT_CLASS(TextMesh, kTextMeshClassID)
IMPLEMENT_OBJECT_SERIALIZE(TextMesh)

namespace
{
// Put on the generated mesh, which Transfer does not store: the text and settings are enough to
// build it again.
const int kHideAndDontSave = 13;

// The live text meshes, for the rebuild after a font texture changed.
std::vector<TextMesh*>& LiveTextMeshes()
{
    // A function-local static is constructed on the first call, so the list exists whenever the
    // first text mesh is constructed.
    static std::vector<TextMesh*> meshes;
    return meshes;
}

void TextMeshDidAddComponent(void* receiver, int, MessageData&)
{
    // The cast holds because InitializeClass registers this callback under the text mesh class ID.
    static_cast<TextMesh*>(receiver)->SetupMeshRenderer();
}
} // namespace

TextMesh::TextMesh(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode), m_OffsetZ(0.0f), m_CharacterSize(1.0f), m_LineSpacing(1.0f), m_Anchor(0),
      m_Alignment(0), m_TabSize(4.0f), m_FontSize(0), m_FontStyle(0), m_RichText(true), m_Mesh(nullptr),
      m_RebuildCount(0)
{
    // Entered before awake, so a font rebuild can reach an object that is not awake yet.
    // ApplyToMesh copes: it makes the mesh on demand and checks the game object for null.
    LiveTextMeshes().push_back(this);
}

TextMesh::~TextMesh()
{
    std::vector<TextMesh*>& live = LiveTextMeshes();
    // std::remove merely moves the kept pointers forward; erase then cuts the tail.
    // ApplyToAllTextMeshes relies on this entry being gone to skip a destroyed object.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (m_Mesh != nullptr)
        DeleteObject(m_Mesh);
    m_Mesh = nullptr;
}

void TextMesh::InitializeClass()
{
    RegisterMessageCallback(kTextMeshClassID, kDidAddComponent, TextMeshDidAddComponent, 0);
}

void TextMesh::Reset()
{
    // Text, font, font size, style and rich text keep their values, and no rebuild is started
    // here.
    Component::Reset();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_LineSpacing = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_TabSize = 4.0f;
}

void TextMesh::OnAwake(int mode)
{
    Component::OnAwake(mode);
    GameObject* go = GetGameObjectPtr();
    // On an inactive object nothing is built at awake; a later awake, a changed property or a font
    // rebuild does it.
    if (go == nullptr || !go->IsActiveInHierarchy())
        return;
    SetupMeshRenderer();
    ApplyToMesh();
}

Font* TextMesh::GetFont() const
{
    // Tests the resolved pointer, not the stored reference, so a reference whose font is gone also
    // takes the default.
    if (Font* font = m_Font)
        return font;
    return TextMeshGenerator2::GetDefaultFont();
}

Mesh* TextMesh::GetMesh()
{
    if (m_Mesh == nullptr)
    {
        // The mesh is produced in code rather than loaded, so its reset and awake steps are run by
        // hand before the pointer is given out.
        m_Mesh = Object::Produce<Mesh>();
        m_Mesh->Reset();
        m_Mesh->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Mesh->SetHideFlags(kHideAndDontSave);
    }
    return m_Mesh;
}

void TextMesh::SetupMeshRenderer()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy())
        return;
    // The mesh may still be empty here. ApplyToMesh later fills the same object, so the renderer's
    // reference stays right.
    if (Component* renderer = go->FindComponentOfExactClass(kMeshRendererClassID))
        static_cast<Tavro::MeshRenderer*>(renderer)->SetSharedMesh(PPtr<Mesh>(GetMesh()));
}

void TextMesh::ApplyToMesh()
{
    // Unlike SetupMeshRenderer, this does not ask whether the game object is active, so setters
    // also update hidden text.
    Mesh* mesh = GetMesh();
    Font* font = GetFont();
    ++m_RebuildCount;
    TextMeshGenerator2& generator =
        TextMeshGenerator2::Get(UTF16Text(m_Text.c_str()), font, m_Anchor, m_Alignment, 0.0f, m_TabSize,
                                m_LineSpacing, m_RichText, false, m_FontSize, m_FontStyle);
    const float w = generator.GetWidth(), h = generator.GetHeight();
    // The rectangle (0, 0, -w, 2h) puts the anchor point of the block at the
    // origin; the line alignment moves it back across the block.
    Vector2f offset = generator.GetAlignedOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
    // With a block 10 wide, alignment 1 adds 5 and alignment 2 adds 10; any other value leaves the
    // offset alone.
    if (m_Alignment == 1)
        offset.x += w * 0.5f;
    else if (m_Alignment == 2)
        offset.x += w;
    // Layout units to scene units: a character size of 2 and a pixel scale of 0.1 give 0.2.
    // Without any font the pixel scale counts as 1.
    const float s = m_CharacterSize * (font != nullptr ? font->GetPixelScale() : 1.0f);
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix.Get(0, 0) = s;
    // Y is mirrored, and the offset is scaled with the text while m_OffsetZ is not. With s = 0.1
    // and offset (-5, 3), the layout point (10, 2) lands at (0.5, 0.1).
    matrix.Get(1, 1) = -s;
    matrix.Get(2, 2) = s;
    matrix.Get(0, 3) = s * offset.x;
    matrix.Get(1, 3) = s * offset.y;
    matrix.Get(2, 3) = m_OffsetZ;
    // If the generator has no mesh, the previous geometry and bounds stay in place.
    if (Mesh* laidOut = generator.GetMesh())
    {
        mesh->CopyWithTransform(*laidOut, matrix);
        AABB bounds;
        TransformAABBByMatrix(laidOut->GetLocalAABB(), matrix, bounds);
        mesh->SetBounds(bounds);
    }
    // Assigned on each rebuild, so a renderer added since the last one gets the mesh too.
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr)
        if (Component* renderer = go->FindComponentOfExactClass(kMeshRendererClassID))
            static_cast<Tavro::MeshRenderer*>(renderer)->SetSharedMesh(PPtr<Mesh>(mesh));
}

void TextMesh::ApplyToAllTextMeshes()
{
    // A copy: a rebuild can ask the font for characters, which may rebuild
    // its texture again.
    std::vector<TextMesh*> live = LiveTextMeshes();
    // The copied pointer is looked up by value in the current list before it is used, because an
    // earlier rebuild in this loop may have led to a text mesh being destroyed.
    for (TextMesh* text : live)
        if (std::find(LiveTextMeshes().begin(), LiveTextMeshes().end(), text) != LiveTextMeshes().end())
            text->ApplyToMesh();
}

// An equal value returns early, which spares a full layout. Floats are compared exactly, so the
// smallest change rebuilds.
#define TEXT_MESH_SETTER(Name, Type, field)                                                                        \
    void TextMesh::Set##Name(Type value)                                                                            \
    {                                                                                                               \
        if (field == value)                                                                                         \
            return;                                                                                                 \
        field = value;                                                                                              \
        ApplyToMesh();                                                                                              \
    }

TEXT_MESH_SETTER(Text, const std::string&, m_Text)
TEXT_MESH_SETTER(FontSize, int, m_FontSize)
TEXT_MESH_SETTER(FontStyle, int, m_FontStyle)
TEXT_MESH_SETTER(OffsetZ, float, m_OffsetZ)
TEXT_MESH_SETTER(CharacterSize, float, m_CharacterSize)
TEXT_MESH_SETTER(LineSpacing, float, m_LineSpacing)
TEXT_MESH_SETTER(TabSize, float, m_TabSize)
TEXT_MESH_SETTER(RichText, bool, m_RichText)
#undef TEXT_MESH_SETTER

void TextMesh::SetAlignment(int alignment)
{
    // Written out because the field is 16 bits wide: the comparison runs at int width and the
    // value is narrowed when stored.
    if (m_Alignment == alignment)
        return;
    m_Alignment = SInt16(alignment);
    ApplyToMesh();
}

void TextMesh::SetAnchor(int anchor)
{
    if (m_Anchor == anchor)
        return;
    m_Anchor = SInt16(anchor);
    ApplyToMesh();
}

void TextMesh::SetFont(PPtr<Font> font)
{
    // Comparing instance IDs avoids resolving either font.
    if (m_Font.GetInstanceID() == font.GetInstanceID())
        return;
    m_Font = font;
    ApplyToMesh();
}

template<class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    // Names and order define the stored layout, so both must stay in step with existing data.
    // Reading fills the fields directly without a rebuild; OnAwake does that afterwards.
    Component::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    // A string can end at any byte, so padding is needed before the floats. The two 16-bit fields
    // below fill four bytes together and need none.
    transfer.Align();
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
}

} // namespace Tavro

void RegisterTextMeshClasses()
{
    // InitializeClass is handed over here as a callback; it is what hooks up the message that
    // links a newly added renderer.
    Object::RegisterClassCallbacks(kTextMeshClassID, Tavro::TextMesh::RegisterClass, Tavro::TextMesh::InitializeClass,
                                   nullptr, EmptyClassCallback);
}
