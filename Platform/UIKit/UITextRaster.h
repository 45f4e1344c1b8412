#pragma once
// Text of our application kit's own views (the keyboard's editing bar):
// one line of UTF-8 rasterised by FreeType into an 8-bit coverage bitmap.
// The face is the system font the kit uses for text views, WenQuanYi Micro
// Hei unless a setting names another file, so Latin and CJK text both draw.
#include <cstdint>
#include <string>
#include <vector>

struct UITextBitmap
{
    int width = 0, height = 0;
    // Rows from the top; one byte of coverage per pixel.
    std::vector<uint8_t> coverage;
    // Pen advance after each character, in pixels from the left edge: the
    // caret's position after the n-th character is advances[n - 1].
    std::vector<int> advances;
};

// The font file used when no other is set.
const char* UITextDefaultFontPath();
// Another font file (empty: back to the default); faces already opened are
// closed.
void UITextSetFontPath(const std::string& path);

// Lays one line at the pixel size: height is the face's line height at
// that size, width the pen's end. False, with the reason, when the font
// cannot be opened; an empty text gives an empty bitmap of the line height.
// Invalid UTF-8 sequences draw as U+FFFD.
bool UITextRasterLine(const std::string& utf8, int pixelSize, UITextBitmap& out, std::string& error);
// Closes the face.
void UITextShutdown();
