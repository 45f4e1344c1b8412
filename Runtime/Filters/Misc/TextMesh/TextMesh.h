#pragma once

// A string shown as geometry in the scene: the component fills a mesh of
// its own from the GUI's text generator and hands it to the game object's
// mesh renderer, which draws it with its materials. It rebuilds on awake,
// on each property change and when a dynamic font rebuilt its texture.

#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Misc/Font.h"

class Mesh;

namespace Tavro
{

class TextMesh : public Component
{
    REGISTER_DERIVED_CLASS(TextMesh, Component)
    DECLARE_OBJECT_SERIALIZE(TextMesh)
public:
    TextMesh(MemLabelId label, ObjectCreationMode mode);
    // Destroys the text mesh.
    ~TextMesh() override;

    static void InitializeClass();
    void Reset() override;
    void OnAwake(int mode) override;

    void ApplyToMesh();
    // The mesh the text is laid into, made on first use.
    Mesh* GetMesh();
    // Hands the text mesh to the game object's mesh renderer, when the game
    // object is active and has one.
    void SetupMeshRenderer();
    // The font, or the built-in "Arial.ttf" when none resolves.
    Font* GetFont() const;

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text);
    PPtr<Font> GetFontReference() const { return m_Font; }
    void SetFont(PPtr<Font> font);
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size);
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int style);
    float GetOffsetZ() const { return m_OffsetZ; }
    void SetOffsetZ(float offset);
    int GetAlignment() const { return m_Alignment; }
    void SetAlignment(int alignment);
    int GetAnchor() const { return m_Anchor; }
    void SetAnchor(int anchor);
    float GetCharacterSize() const { return m_CharacterSize; }
    void SetCharacterSize(float size);
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing);
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float size);
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool richText);

    // Every text mesh rebuilds (a dynamic font's texture was rebuilt, so
    // their texture coordinates changed).
    static void ApplyToAllTextMeshes();
    // How often this one has rebuilt its mesh.
    int GetRebuildCount() const { return m_RebuildCount; }

private:
    std::string m_Text;
    float m_OffsetZ;
    float m_CharacterSize;
    float m_LineSpacing;
    SInt16 m_Anchor;
    SInt16 m_Alignment;
    float m_TabSize;
    int m_FontSize;
    int m_FontStyle;
    bool m_RichText;
    PPtr<Font> m_Font;
    Mesh* m_Mesh;
    int m_RebuildCount;
};

} // namespace Tavro

void RegisterTextMeshClasses();
