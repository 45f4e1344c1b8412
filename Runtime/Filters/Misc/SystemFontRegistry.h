#pragma once

// The fonts of the machine: a registry from family name and style to a
// font file and a face inside it, filled from the font folders, and the
// family names tried when none of a font's own has a character.

#include <map>
#include <string>
#include <vector>

#include "Runtime/Filters/Misc/Font.h"

struct FT_LibraryRec_;

struct SystemFontEntry
{
    std::string path;
    int faceIndex = 0;
};

struct FontFileInfo
{
    std::string family;
    std::string styleName;
    int styleFlags = 0; // FreeType's: 1 italic, 2 bold
    int faceFlags = 0;  // FreeType's: bit 0 scalable
    int faceCount = 0;
};

// The folders searched for system fonts (a setting). The default is the
// data folder's "Fonts" folder, then where Debian installs DejaVu and
// WenQuanYi Micro Hei.
void SetSystemFontFolders(const std::vector<std::string>& folders);
const std::vector<std::string>& GetSystemFontFolders();
// The data folder whose "Fonts" folder leads the default list.
void SetSystemFontDataFolder(const std::string& dataFolder);

std::vector<std::string> ListSystemFontFiles();
const FontFileInfo* LookupKnownFontFile(const std::string& fileName);
bool ReadFontFileInfo(FT_LibraryRec_* library, const std::string& path, int faceIndex, FontFileInfo& info);
// Fills the registry from the folders (replacing what it held).
void RegisterSystemFonts(FT_LibraryRec_* library);
// Lists the folders' font files now and fills the registry from them when
// it is first read: reading every face's names costs a start-up that draws
// no text from a system font a good part of its time. The library must stay
// until the registry is read or ForgetPendingSystemFonts is called.
void RegisterSystemFontsWhenRead(FT_LibraryRec_* library);
// The same with the library made (or found) when the registry is first read.
void RegisterSystemFontsWhenRead(FT_LibraryRec_* (*makeLibrary)());
// Drops a fill still pending (the library is going); the registry is left
// empty.
void ForgetPendingSystemFonts();
const std::map<FontKey, SystemFontEntry>& GetSystemFontRegistry();
const std::vector<std::string>& GetFallbackFontNames();
