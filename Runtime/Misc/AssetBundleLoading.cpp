/*
 * Opens asset bundles from raw files on disk or finished web streams, checks them and unloads
 * them. Both routes collect the entry names, check the first, register the files with the
 * persistent manager, then take the bundle object from the first file or make an empty one. Bytes
 * in memory go through AssetBundleCreateRequest, which feeds a stream, waits for it in
 * LoadOnThread and creates the bundle in FinishOnMainThread. The opened paths must be stored on a
 * bundle before its compatibility checks, because a failed check unloads it through them.
 */
#include "Runtime/Misc/AssetBundleLoading.h"
#include "Runtime/Misc/BuildSettings.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sys/stat.h>

#include "PlatformDependent/CommonWebPlugin/TavroWebStream.h"
#include "Runtime/Misc/AssetLoadingHooks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const size_t kHeaderPrefixSize = 43;
const char* const kRawSignature = "TavroRaw";
// Bounds on what a header makes the reader allocate: a real header is a few
// hundred bytes, a directory a few kilobytes.
const UInt32 kMaxHeaderSize = 1u << 20;
const UInt32 kMaxDirectorySize = 16u << 20;

// The bundle each web stream made, so a second request for the same stream
// gets the same bundle.
std::map<const TavroWebStream*, InstanceID>& StreamBundles()
{
    // Holds instance IDs rather than pointers, so an entry whose bundle is gone shows up as a
    // failed lookup instead of a dangling pointer. UnloadAssetBundleFiles erases the entries of
    // the bundle it unloads.
    static std::map<const TavroWebStream*, InstanceID> bundles;
    return bundles;
}

UInt32 ReadBigEndian32(const UInt8* p)
{
    // The most significant byte comes first: 00 00 01 2C reads as 300. Each byte is widened to
    // unsigned before the shift, so a first byte of 0x80 or more does not reach a sign bit.
    return (UInt32(p[0]) << 24) | (UInt32(p[1]) << 16) | (UInt32(p[2]) << 8) | UInt32(p[3]);
}

// A cursor over bytes that refuses to run past the end.
class ByteCursor
{
public:
    ByteCursor(const UInt8* data, size_t size) : m_Data(data), m_Size(size), m_Position(0) {}
    bool Skip(size_t n)
    {
        // m_Position never exceeds m_Size, so the subtraction cannot wrap. Comparing n with what
        // remains, rather than adding it to the position, keeps a huge n from overflowing past the
        // check.
        if (n > m_Size - m_Position)
            return false;
        m_Position += n;
        return true;
    }
    bool Read32(UInt32& value)
    {
        if (4 > m_Size - m_Position)
            return false;
        value = ReadBigEndian32(m_Data + m_Position);
        m_Position += 4;
        return true;
    }
    bool ReadString(std::string& text)
    {
        // The terminating zero must lie within the remaining bytes. Without one the read fails and
        // the cursor stays where it was.
        const void* end = memchr(m_Data + m_Position, 0, m_Size - m_Position);
        if (end == nullptr)
            return false;
        size_t length = size_t(static_cast<const UInt8*>(end) - (m_Data + m_Position));
        text.assign(reinterpret_cast<const char*>(m_Data + m_Position), length);
        // Steps over the terminator too: reading "abc" moves the cursor 4 bytes, and an empty
        // string moves it 1.
        m_Position += length + 1;
        return true;
    }

private:
    const UInt8* m_Data;
    size_t m_Size;
    size_t m_Position;
};

bool ReadAt(FILE* file, long offset, std::vector<UInt8>& out, size_t size)
{
    // The buffer takes its full size before anything is read, so callers bound a size that comes
    // from the file first. A short read counts as failure.
    out.resize(size);
    if (fseek(file, offset, SEEK_SET) != 0)
        return false;
    return size == 0 || fread(out.data(), 1, size, file) == size;
}

bool BeginsWith(const std::string& text, const char* prefix)
{
    // A text shorter than the prefix compares unequal, so "CA" does not begin with "CAB".
    return text.compare(0, strlen(prefix), prefix) == 0;
}

AssetBundle* FindAssetBundleInFile(const std::string& firstFile)
{
    // The file must already be registered with the persistent manager. The bundle object is looked
    // for under local ID 1, then 2; when neither has the AssetBundle class the result is null, and
    // the callers make an empty bundle instead.
    PersistentManager& persistent = GetPersistentManager();
    SInt32 localID = 0;
    if (persistent.GetClassIDInFile(firstFile, 1) == kAssetBundleClassID)
        localID = 1;
    else if (persistent.GetClassIDInFile(firstFile, 2) == kAssetBundleClassID)
        localID = 2;
    if (localID == 0)
        return nullptr;
    InstanceID id = persistent.PathAndLocalIDToInstanceID(firstFile, localID);
    // An object already in memory is used as it is; otherwise it is loaded now. The cast turns an
    // object of another type into null.
    Object* object = LookUpObjectInIDMap(id);
    if (object == nullptr)
        object = LoadPersistentObject(id);
    return dynamic_cast<AssetBundle*>(object);
}

// Under the persistent manager's lock: refuses names already open, then
// opens each; on any failure the files opened so far are closed again.
bool OpenBundleFiles(const std::vector<std::string>& names, const std::string& displayName,
                     bool (*open)(const std::string& name, size_t index, void* context), void* context)
{
    if (GetPersistentManagerInstance() == nullptr)
    {
        ErrorString("Failed to load asset bundle");
        return false;
    }
    PersistentManager& persistent = GetPersistentManager();
    // The lock spans both loops, so the answer about names already loaded still holds when the
    // files are opened. Every return below unlocks first, and the errors are reported after that.
    persistent.Lock();
    // All names are checked before the first file is opened, so a clash here leaves nothing to
    // undo.
    for (const std::string& name : names)
    {
        if (persistent.IsFileLoaded(name))
        {
            persistent.Unlock();
            ErrorString(FormatToString("The asset bundle '%s' can't be loaded because another asset bundle with the "
                                       "same files are already loaded",
                                       displayName.c_str()));
            return false;
        }
    }
    for (size_t i = 0; i < names.size(); i++)
    {
        if (!open(names[i], i, context))
        {
            // Mended: the files opened before the failing one stayed
            // registered, so the next attempt failed as "already loaded".
            for (size_t j = 0; j < i; j++)
                persistent.UnloadStream(names[j]);
            persistent.Unlock();
            ErrorString(FormatToString("The asset bundle '%s' can't be loaded because it was not built with the right "
                                       "version or build target.",
                                       displayName.c_str()));
            return false;
        }
    }
    persistent.Unlock();
    return true;
}

// The compatibility checks of a bundle read from its first file; false
// (with the bundle unloaded again) when one failed.
bool AcceptFoundBundle(AssetBundle& bundle, const std::string& displayName)
{
    // Both checks run before either result is tested, so a bundle that fails on classes still gets
    // its script warnings logged.
    bool classesMatch = CheckClassCompatibility(bundle.m_ClassCompatibility);
    bool scriptsMatch = CheckScriptCompatibility(bundle.m_ScriptCompatibility);
    if (classesMatch && scriptsMatch)
        return true;
    if (!classesMatch)
        ErrorString(FormatToString("The asset bundle '%s' couldn't be loaded because it contains run-time classes of "
                                   "incompatible version. Rebuild the AssetBundle to fix this error.",
                                   displayName.c_str()));
    if (!scriptsMatch)
        ErrorString(FormatToString("The asset bundle '%s' couldn't be loaded because it references scripts that are "
                                   "not compatible with the currently loaded ones. Rebuild the AssetBundle to fix "
                                   "this error.",
                                   displayName.c_str()));
    // Destroys the bundle along with its loaded objects, so the reference is dead after this call
    // and the callers return null. It works from the opened paths, which they set beforehand.
    UnloadAssetBundleFiles(bundle, true);
    return false;
}

AssetBundle* MakeSceneBundle()
{
    // Stands in for a bundle object that the first file does not contain. Its tables are empty;
    // the caller adds the sources and opened paths, which unloading needs.
    AssetBundle* bundle = Object::Produce<AssetBundle>();
    bundle->Reset();
    bundle->OnAwake(4);
    return bundle;
}

// What OpenFileEntry needs besides the name and index. Both pointers refer to locals of the
// caller, which outlive the OpenBundleFiles call.
struct FileOpenContext
{
    const std::string* path;
    const std::vector<AssetBundleFileEntry>* entries;
};

bool OpenFileEntry(const std::string& name, size_t index, void* context)
{
    FileOpenContext& files = *static_cast<FileOpenContext*>(context);
    // The offset is counted from the start of the bundle file, as the directory reader has already
    // added the header size to it.
    return GetPersistentManager().LoadExternalStream(name, *files.path, kSerializedFileRead,
                                                     size_t((*files.entries)[index].offset));
}

bool OpenStreamEntry(const std::string& name, size_t index, void* context)
{
    // The index matches the file list because the names were collected from that same list in
    // order.
    FileStream& files = *static_cast<FileStream*>(context);
    const FileStreamEntry& entry = files.GetFileList()[index];
    // The stream's own block list; the entry's copy points at the same
    // array, reserved once at its full size.
    UInt8** blocks = files.GetBlocks();
    return blocks != nullptr && GetPersistentManager().LoadFileFromMemory(name, blocks, entry.start, entry.end);
}
} // namespace

bool IsValidAssetBundleDirectory(const std::vector<std::string>& names)
{
    // An empty list is refused here, which is what lets the callers use names[0] afterwards. Only
    // the first name is tested: "CAB-1" passes whatever the others are called.
    if (names.empty())
        return false;
    const std::string& first = names[0];
    return BeginsWith(first, "BuildPlayer-") || BeginsWith(first, "CustomAssetBundle") || BeginsWith(first, "CAB");
}

bool ReadAssetBundleFileDirectory(const std::string& path, std::vector<AssetBundleFileEntry>& entries,
                                  std::string& error)
{
    entries.clear();
    error.clear();
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    struct stat info;
    // A failed fstat gives size 0, and the header checks below then reject the file, since a
    // header has to fit within that size yet be at least 51 bytes long.
    UInt64 fileSize = fstat(fileno(file), &info) == 0 ? UInt64(info.st_size) : 0;

    std::vector<UInt8> prefix;
    if (!ReadAt(file, 0, prefix, kHeaderPrefixSize))
    {
        fclose(file);
        error = "Error while reading asset bundle header!";
        return false;
    }
    ByteCursor cursor(prefix.data(), prefix.size());
    std::string signature, version, engineVersion;
    // With no terminator in the prefix there is no string to quote, so the message shows the first
    // 8 raw bytes instead.
    if (!cursor.ReadString(signature))
    {
        fclose(file);
        error = FormatToString("This asset bundle was not created with UncompressedAssetBundle flag, expected id "
                               "'TavroRaw', got '%s'",
                               std::string(reinterpret_cast<const char*>(prefix.data()), 8).c_str());
        return false;
    }
    if (signature != kRawSignature)
    {
        fclose(file);
        error = FormatToString("This asset bundle was not created with UncompressedAssetBundle flag, expected id "
                               "'TavroRaw', got '%s'",
                               signature.c_str());
        return false;
    }
    UInt32 headerSize = 0, levelCount = 0;
    // The && chain reads the fields in file order and stops at the first that does not fit.
    // Version strings too long for the 43-byte prefix therefore fail the whole header.
    bool fits = cursor.Skip(4) && cursor.ReadString(version) && cursor.ReadString(engineVersion) && cursor.Skip(4) &&
                cursor.Read32(headerSize) && cursor.Skip(4) && cursor.Read32(levelCount);
    // The level table, the complete size and the directory size follow the
    // first 43 bytes, whatever the lengths of the version strings.
    UInt64 tableEnd = kHeaderPrefixSize + UInt64(levelCount) * 8 + 8;
    // Tested before the header buffer is allocated. With 2 levels tableEnd is 43 + 16 + 8 = 67, so
    // a header of 60 bytes is refused. The sum is 64-bit, so a huge level count cannot wrap round
    // to a small one.
    if (!fits || headerSize > kMaxHeaderSize || headerSize > fileSize || tableEnd > headerSize)
    {
        fclose(file);
        return false;
    }
    std::vector<UInt8> header;
    if (!ReadAt(file, 0, header, headerSize))
    {
        fclose(file);
        return false;
    }
    // The last 4 bytes before tableEnd: with 2 levels, bytes 63 to 66. The check of tableEnd
    // against headerSize keeps this inside the buffer.
    UInt32 directorySize = ReadBigEndian32(&header[kHeaderPrefixSize + 8 * levelCount + 4]);
    // The directory starts right after the header, so the two together must fit in the file. The
    // sum is made in 64 bits to avoid wrapping.
    if (directorySize > kMaxDirectorySize || UInt64(headerSize) + directorySize > fileSize)
    {
        fclose(file);
        return false;
    }
    std::vector<UInt8> directory;
    bool readDirectory = ReadAt(file, long(headerSize), directory, directorySize);
    fclose(file);

    ByteCursor entriesCursor(directory.data(), directory.size());
    UInt32 count = 0;
    // An entry takes at least 9 bytes, a terminator and two 32-bit numbers, so a directory of 40
    // bytes may claim 4 entries at most.
    bool parsed = readDirectory && entriesCursor.Read32(count) && count <= directorySize / 9;
    for (UInt32 i = 0; parsed && i < count; i++)
    {
        AssetBundleFileEntry entry;
        UInt32 offset = 0, size = 0;
        parsed = entriesCursor.ReadString(entry.name) && entriesCursor.Read32(offset) && entriesCursor.Read32(size);
        // Mended: entries were taken as given, so an offset or size past
        // the end of the file opened a serialized file over foreign bytes.
        UInt64 start = UInt64(headerSize) + offset;
        // The upper limits are there because the entry stores signed 32-bit values. With a header
        // of 100 bytes, an offset of 50 and a size of 200, the file must have at least 350 bytes.
        parsed = parsed && start + size <= fileSize && start <= 0x7FFFFFFF && size <= 0x7FFFFFFF;
        entry.offset = SInt32(start);
        entry.size = SInt32(size);
        entries.push_back(entry);
    }
    if (!parsed)
    {
        // The entry that failed has been added as well, so the whole list is dropped and the
        // caller never sees part of a directory.
        entries.clear();
        error = "Failed to parsed asset bundle header";
        return false;
    }
    return true;
}

AssetBundle* CreateAssetBundleFromFile(const std::string& path)
{
    std::vector<AssetBundleFileEntry> entries;
    std::string error;
    if (!ReadAssetBundleFileDirectory(path, entries, error))
    {
        if (!error.empty())
            ErrorString(error);
        return nullptr;
    }
    std::vector<std::string> names;
    for (const AssetBundleFileEntry& entry : entries)
        names.push_back(entry.name);
    if (!IsValidAssetBundleDirectory(names))
    {
        ErrorString("The tavro3d file is not a valid asset bundle.");
        return nullptr;
    }
    FileOpenContext context{&path, &entries};
    if (!OpenBundleFiles(names, path, &OpenFileEntry, &context))
        return nullptr;

    AssetBundle* bundle = FindAssetBundleInFile(names[0]);
    if (bundle != nullptr)
    {
        // Sources and paths go in before the compatibility checks, because a rejected bundle is
        // unloaded by its opened paths. Without them the unload would stop early and leave the
        // files registered.
        bundle->SetSourceFiles(entries);
        bundle->SetOpenedPaths(names);
        return AcceptFoundBundle(*bundle, path) ? bundle : nullptr;
    }
    bundle = MakeSceneBundle();
    bundle->SetSourceFiles(entries);
    bundle->SetOpenedPaths(names);
    return bundle;
}

AssetBundle* CreateAssetBundleFromStream(TavroWebStream* stream, const std::string& name)
{
    // A null stream leaves files null, so the test below stops before it calls anything on the
    // stream.
    FileStream* files = stream != nullptr ? stream->GetFileStream() : nullptr;
    if (files == nullptr || stream->HasError() || !stream->IsDone())
    {
        ErrorString("Failed to load asset bundle");
        return nullptr;
    }
    const std::vector<FileStreamEntry>& list = files->GetFileList();
    auto remembered = StreamBundles().find(stream);
    if (!list.empty() && remembered != StreamBundles().end())
    {
        // The remembered ID counts only while it still leads to a live bundle that has this stream
        // as its source. Otherwise the bundle is opened anew and the entry replaced.
        AssetBundle* earlier = dynamic_cast<AssetBundle*>(LookUpObjectInIDMap(remembered->second));
        if (earlier != nullptr && earlier->GetSourceStream() == stream)
            return earlier;
    }
    std::vector<std::string> names;
    for (const FileStreamEntry& entry : list)
        names.push_back(entry.name);
    if (!IsValidAssetBundleDirectory(names))
    {
        ErrorString("The tavro3d file is not a valid asset bundle.");
        return nullptr;
    }
    if (!OpenBundleFiles(names, name, &OpenStreamEntry, files))
        return nullptr;

    AssetBundle* bundle = FindAssetBundleInFile(names[0]);
    bool found = bundle != nullptr;
    if (!found)
        bundle = MakeSceneBundle();
    // The bundle takes its own reference here, so its files' memory does not depend on the caller
    // keeping the stream. This also precedes the checks, as a rejected bundle is unloaded through
    // the fields set here, and its map entry goes with it.
    bundle->SetSourceStream(stream);
    bundle->SetOpenedPaths(names);
    StreamBundles()[stream] = bundle->GetInstanceID();
    if (found && !AcceptFoundBundle(*bundle, name))
        return nullptr;
    return bundle;
}

AssetBundleCreateRequest::AssetBundleCreateRequest(const UInt8* data, size_t size)
    : m_Stream(nullptr), m_AssetBundle(0)
{
    AssetBundleHeader header;
    int result = TavroWebStream::ParseHeader(header, data, data + size);
    // The stream is fed with a 32-bit length, hence the size limit. On failure m_Stream stays
    // null, which makes IsQueued false and GetProgress return 1, and the request is done without
    // ever being queued.
    if (result != kWebStreamParsed || size > 0xFFFFFFFFu)
    {
        ErrorString(result == kWebStreamNeedsMoreData ? "Asset bundle is incomplete" : "Error parsing asset bundle");
        MarkDone();
        return;
    }
    m_Stream = new TavroWebStream(nullptr, 0, 0);
    m_Stream->GetThread().SetPriority(GetPreloadManager().GetThreadPriority());
    // This reference is given back in the destructor. A bundle made from the stream holds another,
    // so it survives the request.
    m_Stream->Retain();
    m_Stream->FeedDownloadData(data, UInt32(size), true);
}

AssetBundleCreateRequest::~AssetBundleCreateRequest()
{
    if (m_Stream != nullptr)
        m_Stream->Release();
}

float AssetBundleCreateRequest::GetProgress()
{
    if (m_Stream == nullptr)
        return 1.0f;
    m_Stream->UpdateProgress();
    float progress = m_Stream->GetProgress();
    SetProgress(progress);
    return progress;
}

void AssetBundleCreateRequest::LoadOnThread()
{
    // CreateAssetBundleFromStream refuses a stream that is not done, so the waiting happens here,
    // ahead of FinishOnMainThread.
    if (m_Stream != nullptr)
        m_Stream->WaitForDecompression();
}

void AssetBundleCreateRequest::FinishOnMainThread()
{
    AssetBundle* bundle = CreateAssetBundleFromStream(m_Stream, "<unknown>");
    // The ID is stored before the request is marked done, and the barrier keeps that order for
    // other threads. A zero ID means that no bundle was made.
    m_AssetBundle = bundle != nullptr ? bundle->GetInstanceID() : 0;
    MemoryBarrier();
    // The progress the script sees stays the stream's.
    MarkDone(ProgressField().load());
}

AssetBundleCreateRequest* StartAssetBundleCreateRequest(const UInt8* data, size_t size)
{
    AssetBundleCreateRequest* request = new AssetBundleCreateRequest(data, size);
    // A request that failed in its constructor is already done and is returned without queueing,
    // so the caller still gets an object to ask.
    if (request->IsQueued())
        GetPreloadManager().AddToQueue(request);
    return request;
}

bool CheckClassCompatibility(const std::vector<std::pair<SInt32, UInt32>>& classes)
{
    // The loop goes on after a mismatch, so one attempt logs every class that differs.
    bool passed = true;
    for (const std::pair<SInt32, UInt32>& entry : classes)
    {
        // The build's own hash of the class, from the build settings.
        const BuildSettings* build = GetBuildSettingsPtr();
        UInt32 supported = build != nullptr ? build->LookupRuntimeClassHash(entry.first) : 0;
        // Zero stands for no known hash, including when there are no build settings, and passes. A
        // supported hash of 0x10 against 0x20 in the bundle fails.
        if (supported == 0 || supported == entry.second)
            continue;
        WarningString(FormatToString("AssetBundle loading failed because the %s class serialization hash does not "
                                     "match. Supported: %08x, loading: %08x\n",
                                     Object::ClassIDToClassName(entry.first).c_str(), supported, entry.second));
        passed = false;
    }
    return passed;
}

bool CheckScriptCompatibility(const std::vector<AssetBundleScriptInfo>& scripts)
{
    const AssetLoadingHooks& hooks = GetAssetLoadingHooks();
    // Without the hook there is nothing to compare with, so the scripts pass. A script the hook
    // does not find passes as well; only a hash that was found and differs fails the bundle.
    if (hooks.findScriptHash == nullptr)
        return true;
    bool passed = true;
    for (const AssetBundleScriptInfo& script : scripts)
    {
        UInt32 current = 0;
        if (!hooks.findScriptHash(script.className, script.nameSpace, script.assemblyName, current))
            continue;
        if (current == script.hash)
            continue;
        // Namespace "Game" and class "Player" give "Game.Player"; without a namespace the class
        // name stands alone.
        std::string fullName = script.nameSpace.empty() ? script.className : script.nameSpace + "." + script.className;
        WarningString(FormatToString("AssetBundle loading failed because the %s script serialization hash does not "
                                     "match. Supported: %08x, loading: %08x\n",
                                     fullName.c_str(), current, script.hash));
        passed = false;
    }
    return passed;
}

Object* GetAssetBundleMainAsset(AssetBundle& bundle)
{
    LoadAssetBundleAssetPreloads(bundle, "");
    // An ID of 0 means the bundle names no main asset. Otherwise the object in memory is preferred
    // to loading it again.
    InstanceID id = bundle.m_MainAsset.asset.GetInstanceID();
    if (id == 0)
        return nullptr;
    Object* asset = LookUpObjectInIDMap(id);
    return asset != nullptr ? asset : LoadPersistentObject(id);
}

void LoadAssetBundlePreloadRange(AssetBundle& bundle, const AssetInfo& info)
{
    // A stretch outside the table reads only the entries that exist.
    SInt32 tableSize = SInt32(bundle.m_PreloadTable.size());
    for (SInt32 i = 0; i < info.preloadSize; i++)
    {
        SInt32 index = info.preloadIndex + i;
        // With preloadIndex 3, preloadSize 4 and a table of 5, entries 3 and 4 are read and index
        // 5 ends the loop. A negative start reads nothing.
        if (index < 0 || index >= tableSize)
            break;
        InstanceID id = bundle.m_PreloadTable[size_t(index)].GetInstanceID();
        // Empty references and objects already in memory are skipped.
        if (id != 0 && LookUpObjectInIDMap(id) == nullptr)
            LoadPersistentObject(id);
    }
}

void UnloadAssetBundleFiles(AssetBundle& bundle, bool unloadAllLoadedObjects)
{
    PreloadManager* preload = GetPreloadManagerPtr();
    // Held until the end so that no preload work runs in the middle of an unload. The early return
    // has to release it too.
    if (preload != nullptr)
        preload->LockLoadingMutex();
    // A copy, because the bundle is deleted before the last loop goes through the paths.
    std::vector<std::string> paths = bundle.GetOpenedPaths();
    if (paths.empty())
    {
        AssetBundle* unloaded = &bundle;
        ErrorStringObject("Resource file has already been unloaded.", unloaded);
        if (preload != nullptr)
            preload->UnlockLoadingMutex();
        return;
    }
    PersistentManager& persistent = GetPersistentManager();
    InstanceID bundleID = bundle.GetInstanceID();
    for (const std::string& path : paths)
    {
        if (unloadAllLoadedObjects)
        {
            std::set<SInt32> loaded;
            persistent.GetLoadedInstanceIDsOfFile(path, loaded);
            ObjectIDMapLock lock;
            for (SInt32 id : loaded)
            {
                // The bundle may be among its own file's objects. It is left out here because its
                // stream is still needed and DeleteObject destroys it further down.
                if (id == bundleID)
                    continue;
                // Looked up again for each ID, as an object may have gone since the set was
                // gathered. The Locked variant is used because this block already holds the map's
                // lock.
                if (Object* object = LookUpObjectInIDMapLocked(id))
                    Object::DestroyAndFree(object);
            }
        }
        persistent.ForgetFileInstanceIDs(path);
    }
    for (auto it = StreamBundles().begin(); it != StreamBundles().end();)
        it = it->second == bundleID ? StreamBundles().erase(it) : std::next(it);
    // Files read from a stream's memory are closed before the stream may go.
    TavroWebStream* stream = bundle.GetSourceStream();
    // DeleteObject runs the bundle's destructor, which releases its reference. This extra one
    // keeps the stream's memory in place until UnloadStream has closed the files that read from
    // it.
    if (stream != nullptr)
        stream->Retain();
    DeleteObject(&bundle);
    for (const std::string& path : paths)
        persistent.UnloadStream(path);
    if (stream != nullptr)
        stream->Release();
    if (preload != nullptr)
        preload->UnlockLoadingMutex();
}
