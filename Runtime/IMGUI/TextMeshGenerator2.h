#pragma once

// The cached text layout. A generator lays one UTF-16 text out with a font
// and settings (wrap width, tab size, line spacing, alignment, rich text,
// pixel correction, size and style overrides) into one quad per character
// and remembers the result with the caret position before every character.
// Lookups with the same settings return the same generator; a generator not
// looked up or rendered for 6 frames is purged, and all are flushed when a
// font's texture is rebuilt (their texture coordinates point into it).

#include <vector>

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/IMGUI/TextUtil.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Font;
class Mesh;

class TextMeshGenerator2
{
public:
    enum
    {
        kMaxCharacters = 16382,
        kMaxMaterials = 8,
        kPurgeAfterFrames = 6,
    };

    static TextMeshGenerator2& Get(const UTF16Text& text, Font* font, int anchor, int alignment, float width,
                                   float tabSize, float lineSpacing, bool richText, bool pixelCorrect,
                                   int fontSize, int fontStyle);
    static void GarbageCollect();
    static void FlushAll();
    static size_t GetCachedCount();
    // The font used when none is given: the built-in "Arial.ttf".
    static Font* GetDefaultFont();

    Vector2f GetAlignedOffset(const Rectf& rect) const;
    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
    int GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const;
    Font* GetFont() const;
    // The laid-out quads as a mesh (made on first need); marks the generator used.
    Mesh* GetMesh();
    void MarkUsed();

    const Rectf& GetBounds() const { return m_Bounds; }
    float GetWidth() const { return m_Bounds.width; }
    float GetHeight() const { return m_Bounds.height; }
    const UTF16Text& GetText() const { return m_Text; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    const std::vector<Vector3f>& GetVertices() const { return m_Vertices; }
    const std::vector<Vector2f>& GetUVs() const { return m_UVs; }
    const std::vector<ColorRGBA32>& GetColors() const { return m_Colors; }
    // Triangles of one material (16-bit, six per visible quad).
    const std::vector<UInt16>& GetIndices(int material) const { return m_Indices[material]; }
    int GetMaterialCount() const { return m_MaterialCount; }
    int GetLastUsedFrame() const { return m_LastUsedFrame; }
    int GetAnchor() const { return m_Anchor; }
    int GetAlignment() const { return m_Alignment; }

private:
    TextMeshGenerator2(const UTF16Text& text, Font* font, int anchor, int alignment, float width, float tabSize,
                       float lineSpacing, bool richText, bool pixelCorrect, int fontSize, int fontStyle);
    ~TextMeshGenerator2();
    TextMeshGenerator2(const TextMeshGenerator2&) = delete;
    TextMeshGenerator2& operator=(const TextMeshGenerator2&) = delete;

    void Generate();
    bool Matches(const UTF16Text& text, InstanceID font, int anchor, int alignment, float width, float tabSize,
                 float lineSpacing, bool richText, bool pixelCorrect, int fontSize, int fontStyle) const;

    float m_Width;
    int m_Anchor;
    int m_Alignment;
    float m_LineSpacing;
    float m_TabSize;
    bool m_RichText;
    InstanceID m_Font;
    int m_FontSize;
    int m_FontStyle;
    bool m_PixelCorrect;
    Rectf m_Bounds;
    UTF16Text m_Text;
    Mesh* m_Mesh;
    std::vector<Vector2f> m_CursorPositions;
    std::vector<Vector3f> m_Vertices;
    std::vector<Vector2f> m_UVs;
    std::vector<ColorRGBA32> m_Colors;
    std::vector<UInt16> m_Indices[kMaxMaterials];
    int m_MaterialCount;
    int m_LastUsedFrame;
};
