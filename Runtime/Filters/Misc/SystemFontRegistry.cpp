/*
 * Finds the font files in the system folders and maps each family and style to a file and face
 * index. Listing the files and reading them are separate steps: RegisterSystemFontsWhenRead only
 * records the list, and the first GetSystemFontRegistry call opens the files and fills the map,
 * while RegisterSystemFonts does both at once. The folders must be set before the files are
 * listed, as a later change does not touch a list already made. The pending state is guarded by
 * one lock.
 */
#include "Runtime/Filters/Misc/SystemFontRegistry.h"

#include <cstring>
#include <mutex>
#include <set>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
std::string gDataFolder;
std::vector<std::string> gFolders;
// Tells a list deliberately set to empty from one never set, which yields the defaults.
bool gFoldersSet = false;
std::map<FontKey, SystemFontEntry> gRegistry;
// A fill left for the first read: the files listed, the library to read
// them with. Glyphs are rendered on the main thread and fonts loaded on the
// loading thread, so the fill is taken under a lock.
std::mutex gPendingLock;
bool gPending = false;
FT_LibraryRec_* gPendingLibrary = nullptr;
// When set, it is used in place of gPendingLibrary, so the library is created only if the registry
// is really read.
FT_LibraryRec_* (*gPendingLibraryMaker)() = nullptr;
std::vector<std::string> gPendingFiles;

bool EndsWith(const std::string& s, const char* suffix)
{
    size_t n = strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Indexed by style bits, bold as 1 and italic as 2, so 3 is "Bold Italic".
const char* CanonicalStyleName(UInt32 style)
{
    static const char* const kNames[4] = {"Regular", "Bold", "Italic", "Bold Italic"};
    return kNames[style & 3];
}

// The FreeType bits run the other way round, 1 for italic and 2 for bold, so they are swapped into
// the engine's.
UInt32 EngineStyle(int freeTypeFlags)
{
    return ((freeTypeFlags & 2) ? kFontStyleBold : 0) | ((freeTypeFlags & 1) ? kFontStyleItalic : 0);
}
} // namespace

void SetSystemFontFolders(const std::vector<std::string>& folders)
{
    gFolders = folders;
    gFoldersSet = true;
}

void SetSystemFontDataFolder(const std::string& dataFolder)
{
    gDataFolder = dataFolder;
}

const std::vector<std::string>& GetSystemFontFolders()
{
    if (!gFoldersSet)
    {
        static std::vector<std::string> defaults;
        // Rebuilt on each call to follow the current data folder; the returned reference shows the
        // new contents after the next call.
        defaults.clear();
        if (!gDataFolder.empty())
            defaults.push_back(JoinPath(gDataFolder, "Fonts"));
        defaults.push_back("/usr/share/fonts/truetype/dejavu");
        defaults.push_back("/usr/share/fonts/truetype/wqy");
        return defaults;
    }
    return gFolders;
}

std::vector<std::string> ListSystemFontFiles()
{
    std::vector<std::string> paths;
    for (const std::string& folder : GetSystemFontFolders())
    {
        std::set<std::string> entries;
        // A folder that is absent or cannot be listed is passed over, and the others still count.
        if (!ListDirectory(folder, entries))
            continue;
        for (const std::string& path : entries)
            if (EndsWith(path, "ttf") || EndsWith(path, "ttc") || EndsWith(path, "otf") || EndsWith(path, "dfont"))
                paths.push_back(path);
    }
    return paths;
}

const FontFileInfo* LookupKnownFontFile(const std::string& fileName)
{
    static const std::map<std::string, FontFileInfo> kKnown = {
#include "Runtime/Filters/Misc/KnownFontFiles.inc"
    };
    auto it = kKnown.find(fileName);
    return it == kKnown.end() ? nullptr : &it->second;
}

// Files in the known table are answered by name without being opened, even with a null library.
// Others are opened with FreeType, and false means that the face could not be opened or has no
// family name.
bool ReadFontFileInfo(FT_LibraryRec_* library, const std::string& path, int faceIndex, FontFileInfo& info)
{
    std::string fileName = StripPathExtension(LastPathComponent(path));
    if (const FontFileInfo* known = LookupKnownFontFile(fileName))
    {
        // The table entry must not overwrite the caller's faceCount, which FillRegistry relies on
        // to end its loop.
        int count = info.faceCount;
        info = *known;
        info.faceCount = count;
        return true;
    }
    if (library == nullptr)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), faceIndex, &face) != 0)
        return false;
    info.faceCount = static_cast<int>(face->num_faces);
    bool ok = face->family_name != nullptr;
    if (ok)
    {
        info.family = face->family_name;
        info.styleName = face->style_name ? face->style_name : "";
        info.styleFlags = static_cast<int>(face->style_flags & 3);
        info.faceFlags = static_cast<int>(face->face_flags);
    }
    FT_Done_Face(face);
    return ok;
}

namespace
{
void FillRegistry(FT_LibraryRec_* library, const std::vector<std::string>& files)
{
    gRegistry.clear();
    for (const std::string& path : files)
    {
        int faceCount = 1;
        for (int i = 0; i < faceCount; i++)
        {
            FontFileInfo info;
            // For a known file this 0 comes back as faceCount and the loop ends after face 0. A
            // file opened by FreeType reports its real number instead, so a collection of three
            // goes on to faces 1 and 2.
            info.faceCount = i;
            if (!ReadFontFileInfo(library, path, i, info))
                continue;
            faceCount = info.faceCount;
            // Bit 0 marks a scalable face; fonts with only fixed-size bitmaps are left out.
            if ((info.faceFlags & 1) == 0)
                continue;
            FontKey key{info.family, EngineStyle(info.styleFlags)};
            SystemFontEntry entry{path, i};
            auto it = gRegistry.find(key);
            // The first face found for a key stays unless a later one bears the plain style name:
            // a "Semibold" flagged as bold gives way to a face called "Bold", but not the reverse.
            if (it == gRegistry.end())
                gRegistry.emplace(key, entry);
            else if ((it->second.path != path || it->second.faceIndex != i) &&
                     info.styleName == CanonicalStyleName(key.style))
                it->second = entry;
        }
    }
}

} // namespace

void RegisterSystemFonts(FT_LibraryRec_* library)
{
    std::lock_guard<std::mutex> lock(gPendingLock);
    // An immediate fill replaces a pending one, which would otherwise run again at the next read.
    gPending = false;
    gPendingFiles.clear();
    FillRegistry(library, ListSystemFontFiles());
}

void RegisterSystemFontsWhenRead(FT_LibraryRec_* library)
{
    std::lock_guard<std::mutex> lock(gPendingLock);
    gRegistry.clear();
    gPending = true;
    gPendingLibrary = library;
    gPendingLibraryMaker = nullptr;
    gPendingFiles = ListSystemFontFiles();
}

void RegisterSystemFontsWhenRead(FT_LibraryRec_* (*makeLibrary)())
{
    // The cast picks the pointer overload, as a bare nullptr would fit both. That call takes the
    // same non-recursive lock and clears the maker, so locking and storing the maker must come
    // after it.
    RegisterSystemFontsWhenRead(static_cast<FT_LibraryRec_*>(nullptr));
    std::lock_guard<std::mutex> lock(gPendingLock);
    gPendingLibraryMaker = makeLibrary;
}

// Drops only the fill still to come; entries already in the registry stay.
void ForgetPendingSystemFonts()
{
    std::lock_guard<std::mutex> lock(gPendingLock);
    gPending = false;
    gPendingLibrary = nullptr;
    gPendingLibraryMaker = nullptr;
    gPendingFiles.clear();
}

const std::map<FontKey, SystemFontEntry>& GetSystemFontRegistry()
{
    std::lock_guard<std::mutex> lock(gPendingLock);
    if (gPending)
    {
        gPending = false;
        // Runs with gPendingLock held, so a second reader waits for the finished map. The maker
        // must not call back into functions that take this lock.
        FillRegistry(gPendingLibraryMaker != nullptr ? gPendingLibraryMaker() : gPendingLibrary, gPendingFiles);
        gPendingLibrary = nullptr;
        gPendingLibraryMaker = nullptr;
        gPendingFiles.clear();
    }
    return gRegistry;
}

// Font::FindFace tries these in order and takes the first face that has the character, so moving a
// name changes which font draws it.
const std::vector<std::string>& GetFallbackFontNames()
{
    static const std::vector<std::string> kNames = {
        "Arial", "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei", "Gulim", "MS Gothic",
        "Hiragino Kaku Gothic ProN", "Heiti TC", "AppleGothic", ".LastResort", "LastResort", "DejaVu Sans",
        "WenQuanYi Micro Hei"};
    return kNames;
}
