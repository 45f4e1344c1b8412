#pragma once

// UTF-16 texts of the GUI and the rich-text markup parser. A UTF16Text owns
// its buffer, or refers to characters it does not own (a managed string's,
// which its caller keeps alive); markup is matched on whole ASCII code units.

#include <string>
#include <vector>

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Math/Color.h"

struct UTF16Text
{
    UTF16Text() = default;
    explicit UTF16Text(const char* utf8);
    UTF16Text(const UInt16* characters, int count);
    UTF16Text(const UTF16Text& other) { CopyFrom(other); }
    UTF16Text& operator=(const UTF16Text& other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }
    ~UTF16Text() { Free(); }

    void CopyFrom(const UTF16Text& other);
    // Refers to the characters without copying them (not owned).
    void Borrow(const UInt16* characters, int count);
    std::string ToUTF8() const;
    bool operator==(const UTF16Text& other) const;
    bool IsEmpty() const { return length == 0; }

    UInt16* text = nullptr;
    SInt32 length = 0;
    bool owned = false;

private:
    void Free();
    void Allocate(int count);
};

struct TextFormatChange
{
    SInt32 startIndex = 0;
    SInt32 length = 0;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    SInt32 size = 0;
    SInt32 material = 0;
    float x = 0.0F;
    float y = 0.0F;
    float width = 1.0F;
    float height = 1.0F;
    UInt32 flags = 0x8000;
};

enum TextFormatFlags
{
    kTextFormatBold = 1,
    kTextFormatItalic = 2,
    kTextFormatColor = 4,
    kTextFormatSize = 8,
    kTextFormatMaterial = 16,
    kTextFormatQuad = 32,
    kTextFormatClosing = 0x8000,
};

// Appends the format changes of the text's markup; empties the records when
// the tags are not properly nested.
void ParseRichText(const UTF16Text& text, std::vector<TextFormatChange>& records);
ColorRGBA32 ParseTagColor(std::string value);
