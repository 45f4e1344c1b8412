/*
 * Opens a serialized file through a caching reader, checks its header and metadata, and then reads
 * single objects on demand. The three InitializeRead methods differ in how they obtain m_Reader;
 * all go on through FinishInitialize to ReadHeader and ReadMetadata, which fill the object table,
 * externals and type trees or refuse the file. The object table stays sorted by local ID without
 * repeats, and FindEntry, on which the lookups and ReadObject rest, depends on that order. Entry
 * offsets count from the start of this file, so m_BaseOffset is added whenever the stream is read.
 * Failures are logged, and a description is left in m_ReadProblem.
 */
#include "Runtime/Serialize/SerializedFile.h"

#include <algorithm>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/MetadataStream.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/TypeTreeBlob.h"
#include "Runtime/Utilities/LogAssert.h"

const char* const kSerializedEngineVersion = "2.1.3k5";

namespace
{
// Compares an entry with a bare local ID, the argument order std::lower_bound uses, so a search
// needs no dummy entry.
bool EntryLess(const SerializedObjectEntry& entry, SInt32 localID)
{
    return entry.localID < localID;
}
} // namespace

SerializedFile::SerializedFile()
    : m_BaseOffset(0), m_Endianness(0), m_Dirty(false), m_MemoryBacked(false), m_KeptLoaded(false), m_Options(0),
      m_Version(0), m_TargetPlatform(-2), m_ResourceImages{nullptr, nullptr, nullptr}
{
}

SerializedFile::~SerializedFile() {}

// images may be null, which leaves all three slots null. The pointers are stored as given and not
// freed here, so the images have to outlive the object reads that use them.
bool SerializedFile::InitializeRead(const std::string& path, ResourceImage* const images[3], size_t cacheSize,
                                    size_t maxBlocks, UInt32 options, size_t baseOffset)
{
    m_BaseOffset = baseOffset;
    for (int i = 0; i < 3; i++)
        m_ResourceImages[i] = images ? images[i] : nullptr;
    m_Reader.reset(new FileCacherRead(path, cacheSize, maxBlocks));
    return FinishInitialize(options);
}

// The path is ignored, and the resource image slots are left as they were.
bool SerializedFile::InitializeReadFromMemory(const std::string&, UInt8** blocks, size_t length, size_t baseOffset,
                                              UInt32 options)
{
    m_MemoryBacked = true;
    m_BaseOffset = baseOffset;
    m_Reader.reset(new MemoryCacherReadBlocks(blocks, length, kMemoryBlockSize));
    return FinishInitialize(options);
}

// Takes ownership of the reader. A null one is accepted: FinishInitialize then returns true
// without reading a header.
bool SerializedFile::InitializeReadFromReader(std::unique_ptr<CacheReaderBase> reader, size_t baseOffset,
                                              UInt32 options)
{
    m_MemoryBacked = true;
    m_BaseOffset = baseOffset;
    m_Reader = std::move(reader);
    return FinishInitialize(options);
}

bool SerializedFile::FinishInitialize(UInt32 options)
{
    m_Options = options | kSerializedFileRead;
    // This value lasts only when there is no reader; otherwise ReadHeader replaces it with the
    // byte order found in the file.
    m_Endianness = (options & kByteSwapped) ? 1 : 0;
    if (!m_Reader)
        return true;
    return ReadHeader();
}

// Returns false so that ReadHeader can refuse and leave in one statement. The message takes its
// path from m_Reader, so a reader must be set.
bool SerializedFile::RefuseFile(const std::string& reason)
{
    m_ReadProblem = reason;
    ErrorString(FormatToString("The serialized file '%s' cannot be read: %s", m_Reader->GetPathName().c_str(),
                               reason.c_str()));
    return false;
}

// The header starts with four big-endian 32-bit words whatever the byte order of the rest:
// metadata size, file size, format version and data offset. A byte-order mark follows at byte 16,
// which counts only from version 9 on. The version also decides where the metadata lies. Members
// for version and byte order are set only once the header has passed its checks.
bool SerializedFile::ReadHeader()
{
    CacheReaderBase& reader = *m_Reader;
    size_t streamLength = reader.GetFileLength();
    // The length is compared with kHeaderSize first, so the subtraction after it cannot wrap below
    // zero.
    if (streamLength < kHeaderSize || m_BaseOffset > streamLength - kHeaderSize)
        return RefuseFile(FormatToString("it holds %zu bytes, too few for a header at offset %zu", streamLength,
                                         m_BaseOffset));

    UInt8 header[kHeaderSize];
    reader.DirectRead(header, m_BaseOffset, kHeaderSize);
    UInt64 metadataSize = ReadBigEndian32(header);
    UInt64 fileSize = ReadBigEndian32(header + 4);
    UInt32 version = ReadBigEndian32(header + 8);
    UInt64 dataOffset = ReadBigEndian32(header + 12);
    UInt8 endianness = header[16];

    if (metadataSize == 0xFFFFFFFFu)
        return RefuseFile("its header gives no metadata size");
    if (version == 1 || version > kCurrentVersion)
        return RefuseFile(FormatToString("its header gives format version %u, which this player does not read",
                                         (unsigned)version));
    // The file may be cut short (a truncated copy) or its sizes damaged.
    auto beyondStream = [&]() {
        return RefuseFile(FormatToString("its header gives a file of %llu bytes, but %llu are there",
                                         (unsigned long long)fileSize,
                                         (unsigned long long)(streamLength - m_BaseOffset)));
    };

    // All sums in 64 bits: a hostile size must not wrap into a small one.
    UInt64 metadataPosition;
    // The end of the space for object data, counted from the start of this file; ReadMetadata
    // refuses an entry that reaches past it.
    UInt64 limit;
    if (version >= 9)
    {
        if (m_BaseOffset + fileSize > streamLength)
            return beyondStream();
        // Mended: the metadata must lie inside the file, not merely start there.
        if (dataOffset > fileSize || kHeaderSize + metadataSize > fileSize)
            return RefuseFile(FormatToString("its header places %llu bytes of metadata and the data at %llu in a "
                                             "file of %llu bytes",
                                             (unsigned long long)metadataSize, (unsigned long long)dataOffset,
                                             (unsigned long long)fileSize));
        // Here the metadata follows the header directly and object data may run to the end of the
        // file, so the limit is the file size.
        metadataPosition = m_BaseOffset + kHeaderSize;
        limit = fileSize;
    }
    else
    {
        if (m_BaseOffset + fileSize > streamLength)
            return beyondStream();
        if (metadataSize == 0 || metadataSize > fileSize)
            return RefuseFile(FormatToString("its header gives %llu bytes of metadata in a file of %llu bytes",
                                             (unsigned long long)metadataSize, (unsigned long long)fileSize));
        // Before version 9 the metadata closes the file, led by the byte-order mark. With fileSize
        // 1000, metadataSize 200 and no base offset, the mark is at 800, the metadata at 801 with
        // 199 bytes left, and the limit is 1000 - (199 + 1) = 800. Entry offsets count from the
        // file start, hence dataOffset 0.
        UInt64 endiannessPosition = m_BaseOffset + fileSize - metadataSize;
        reader.DirectRead(&endianness, endiannessPosition, 1);
        metadataPosition = endiannessPosition + 1;
        metadataSize -= 1;
        dataOffset = 0;
        limit = fileSize - (metadataSize + 1);
    }
    if (endianness > 1)
        return RefuseFile(FormatToString("its header gives byte order %d", (int)endianness));
    m_Endianness = endianness;
    m_Version = version;

    std::vector<UInt8> metadata((size_t)metadataSize);
    if (metadataSize)
        reader.DirectRead(metadata.data(), (size_t)metadataPosition, (size_t)metadataSize);
    // Cleared so that a text present after a failed ReadMetadata is known to come from that call;
    // without one, the general reason below is used.
    m_ReadProblem.clear();
    if (!ReadMetadata(version, dataOffset, metadata.data(), metadata.size(), limit, endianness == 1))
    {
        ErrorString(FormatToString("Failed to read file '%s' because it is corrupted.", reader.GetPathName().c_str()));
        if (m_ReadProblem.empty())
            m_ReadProblem = "its metadata (build target, type trees or object table) cannot be read";
        else
            ErrorString(FormatToString("The serialized file '%s' cannot be read: %s", reader.GetPathName().c_str(),
                                       m_ReadProblem.c_str()));
        // ReadMetadata fills these as it goes and may fail halfway. Emptied, they make each later
        // lookup miss instead of returning entries of a refused file.
        m_Objects.clear();
        m_Externals.clear();
        m_TypeTrees.clear();
        return false;
    }
    return true;
}

// Reads the sections in stream order: engine version, target platform, type trees, object table,
// externals. A section is found only by where the one before it ended, so reading one field too
// many or too few shifts everything after it. Some fields exist only from a certain format version
// on, which the version tests select. The first bad value ends the call with false.
bool SerializedFile::ReadMetadata(UInt32 version, UInt64 dataOffset, const UInt8* metadata, size_t length,
                                  UInt64 limit, bool swapped)
{
    MetadataReader in(metadata, length, swapped);
    if (version >= 7)
        m_EngineVersion = in.ReadString();
    if (version >= 8)
    {
        m_TargetPlatform = in.ReadSInt32();
        if (in.Failed())
            return false;
        if (m_TargetPlatform != kPlayerTargetPlatform)
        {
            ErrorString(FormatToString(
                "The file can not be loaded because it was created for another build target that is not compatible "
                "with this platform.\nPlease make sure to build asset bundles using the build target platform that "
                "it is used by.\nFile's Build target is: %d\n",
                m_TargetPlatform));
            return false;
        }
    }

    SInt32 typeCount = in.ReadSInt32();
    if (in.Failed() || typeCount < 0)
        return false;
    if (typeCount != 0)
    {
        ErrorString("Serialized file contains typetree's but the target can't use them. Will ignore typetrees.");
        // Mended: the type data is stepped over (and checked) rather than
        // being read as the object table that follows it.
        for (SInt32 i = 0; i < typeCount; i++)
        {
            SInt32 classID = in.ReadSInt32();
            TypeTree tree;
            if (in.Failed() || !ReadTypeTreeBlob(in, tree, kMaxTypeTreeDepth))
                return false;
            m_TypeTrees[classID] = tree;
        }
    }

    bool wideLocalIDs = false;
    if (version >= 7)
        wideLocalIDs = in.ReadSInt32() != 0;

    SInt32 objectCount = in.ReadSInt32();
    // A record is 4 (local ID) + 4 + 4 + 4 + 2 + 2 = 20 bytes, or 24 with wide local IDs. Dividing
    // the remaining bytes by it bounds the count before memory is reserved: 1000 bytes left allow
    // at most 50 narrow records.
    size_t recordSize = wideLocalIDs ? 24 : 20;
    if (in.Failed() || objectCount < 0 || (size_t)objectCount > in.GetRemaining() / recordSize)
        return false;
    m_Objects.clear();
    m_Objects.reserve((size_t)objectCount);
    for (SInt32 i = 0; i < objectCount; i++)
    {
        SerializedObjectEntry entry;
        entry.localID = wideLocalIDs ? in.ReadWideLocalID() : in.ReadSInt32();
        UInt32 byteStart = in.ReadUInt32();
        entry.byteSize = in.ReadUInt32();
        entry.typeID = in.ReadSInt32();
        // Stored unsigned but kept signed, so 0xFFFF becomes -1.
        entry.classID = (SInt16)in.ReadUInt16();
        entry.destroyed = in.ReadUInt16();
        if (in.Failed())
            return false;
        // Summed in 64 bits and checked before it is narrowed. With dataOffset 4096 and byteStart
        // 64 the object starts at 4160. Start and size must each fit a positive 32-bit signed
        // value, and the end may touch the limit but not pass it.
        UInt64 start = dataOffset + byteStart;
        if ((SInt32)(UInt32)start < 0 || (SInt32)entry.byteSize < 0 || start > 0xFFFFFFFFu ||
            start + entry.byteSize > limit)
            return false;
        // Mended: lookups binary-search the table, so a file whose local IDs
        // are out of order or repeated would make objects unreachable or
        // ambiguous; such a table is rejected.
        if (!m_Objects.empty() && entry.localID <= m_Objects.back().localID)
            return false;
        // Any nonzero destroyed mark keeps the record without its object.
        entry.byteStart = (UInt32)start;
        m_Objects.push_back(entry);
    }
    // Mended: objects are stored one after another, so two whose ranges
    // overlap come from a damaged start or size; each was read from the
    // other's bytes without a word.
    std::vector<const SerializedObjectEntry*> byStart;
    // Holds pointers into m_Objects, so the table must not grow while this list is in use. Empty
    // objects are left out, since they occupy no bytes and cannot overlap.
    byStart.reserve(m_Objects.size());
    for (const SerializedObjectEntry& entry : m_Objects)
        if (entry.byteSize != 0)
            byStart.push_back(&entry);
    // Once sorted by start, any overlap shows up between some pair of neighbours, so one pass over
    // adjacent entries is enough. The local ID breaks ties, which makes the reported pair the same
    // on each run.
    std::sort(byStart.begin(), byStart.end(), [](const SerializedObjectEntry* a, const SerializedObjectEntry* b) {
        return a->byteStart != b->byteStart ? a->byteStart < b->byteStart : a->localID < b->localID;
    });
    for (size_t i = 1; i < byStart.size(); i++)
    {
        const SerializedObjectEntry& before = *byStart[i - 1];
        // An object at 100 with 50 bytes ends at 150: a neighbour starting at 150 is accepted, one
        // at 149 is refused.
        if ((UInt64)before.byteStart + before.byteSize > byStart[i]->byteStart)
        {
            m_ReadProblem = FormatToString("the object table places objects %d and %d over each other",
                                           (int)before.localID, (int)byStart[i]->localID);
            return false;
        }
    }

    if (!m_Objects.empty() && typeCount == 0 && !(m_Options & kBuiltinResourcesFile))
    {
        // Without type trees the layout must match this player's own. A version text with a line
        // feed is judged only by what follows it, which must be exactly "1"; otherwise the whole
        // text must equal kSerializedEngineVersion.
        size_t lineFeed = m_EngineVersion.find('\n');
        bool compatible = lineFeed != std::string::npos ? m_EngineVersion.substr(lineFeed + 1) == "1"
                                                        : m_EngineVersion == kSerializedEngineVersion;
        if (!compatible)
        {
            ErrorString(FormatToString(
                "Invalid serialized file version. File: \"%s\". Expected version: %s. Actual version: %s.",
                m_Reader->GetPathName().c_str(), kSerializedEngineVersion, m_EngineVersion.c_str()));
            return false;
        }
    }

    SInt32 externalCount = in.ReadSInt32();
    // Each external takes at least one byte (its path's NUL).
    if (in.Failed() || externalCount < 0 || (size_t)externalCount > in.GetRemaining())
        return false;
    m_Externals.clear();
    m_Externals.resize((size_t)externalCount);
    for (FileIdentifier& external : m_Externals)
    {
        // From version 6 on a string stands before the GUID; it is read only to step past it.
        if (version >= 6)
            in.ReadString();
        if (version >= 5)
        {
            for (UInt32& word : external.guid)
                word = in.ReadUInt32();
            external.type = in.ReadSInt32();
        }
        external.pathName = in.ReadString();
        if (in.Failed())
            return false;
    }
    // The value is dropped, but reading it lets the final Failed test notice metadata cut off at
    // its end.
    if (version >= 5)
        in.ReadString();
    return !in.Failed();
}

// Runs routine over the bytes of one entry and reports how far it read. With no reader, or in a
// byte-swapped file, the routine is not called and the result is true with bytesRead 0. False
// means that the transfer failed; a length other than byteSize is left for the caller to judge.
bool SerializedFile::ReadObjectData(const SerializedObjectEntry& entry, UInt32 extraOptions, ReadRoutine* routine,
                                    void* userData, size_t& bytesRead)
{
    bytesRead = 0;
    if (!m_Reader || m_Endianness != 0)
        return true;
    BinaryTransferReader transfer;
    // byteStart already includes the data offset, so only the position of this file in its stream
    // is added: base 4096 and byteStart 160 give 4256.
    size_t start = m_BaseOffset + entry.byteStart;
    transfer.InitRead(*m_Reader, start, entry.byteSize, m_Options | kFileRelativeReferences | extraOptions,
                      m_BaseOffset);
    // Has to come before the routine runs, because fields kept in a side file are looked up there
    // during the read.
    transfer.GetCachedReader().SetResourceImages(m_ResourceImages);
    routine(transfer, userData);
    size_t end = transfer.End();
    // An end in front of the start counts as 0, as the unsigned difference would wrap to a huge
    // size.
    bytesRead = end >= start ? end - start : 0;
    return !transfer.HasFailed();
}

// Returns null for an unknown ID. Destroyed entries are found too, so callers that care test the
// mark themselves. The pointer goes into m_Objects and may dangle once MarkObjectDestroyed inserts
// a record.
const SerializedObjectEntry* SerializedFile::FindEntry(SInt32 localID) const
{
    // A whole file is read in the order of its entries: the one after the
    // last found is tried before a search, which would make reading a file
    // cost more per object the more objects it has. The hint is only a
    // guess, checked before use, so readers on other threads may race on it.
    size_t next = m_NextEntryHint.load(std::memory_order_relaxed);
    // After a hit at index 4 the hint is 5, and asking for the ID stored there needs no search.
    // After the last entry the hint equals the table size, and the bounds test sends the next call
    // to the search.
    if (next < m_Objects.size() && m_Objects[next].localID == localID)
    {
        m_NextEntryHint.store(next + 1, std::memory_order_relaxed);
        return &m_Objects[next];
    }
    auto found = std::lower_bound(m_Objects.begin(), m_Objects.end(), localID, EntryLess);
    if (found == m_Objects.end() || found->localID != localID)
        return nullptr;
    m_NextEntryHint.store(size_t(found - m_Objects.begin()) + 1, std::memory_order_relaxed);
    return &*found;
}

bool SerializedFile::IsAvailable(SInt32 localID) const
{
    const SerializedObjectEntry* entry = FindEntry(localID);
    return entry && entry->destroyed == 0;
}

// Gives -1 for an unknown ID; a destroyed entry still reports the class stored in its record.
SInt16 SerializedFile::GetClassID(SInt32 localID) const
{
    const SerializedObjectEntry* entry = FindEntry(localID);
    return entry ? entry->classID : (SInt16)-1;
}

// Relies on the sort order: the last entry has the largest ID. Destroyed entries count as well,
// and an empty table gives 0.
SInt32 SerializedFile::GetHighestLocalID() const
{
    return m_Objects.empty() ? 0 : m_Objects.back().localID;
}

// Returns whether the ID already had a record. The file is marked dirty in both cases.
bool SerializedFile::MarkObjectDestroyed(SInt32 localID)
{
    m_Dirty = true;
    auto found = std::lower_bound(m_Objects.begin(), m_Objects.end(), localID, EntryLess);
    if (found != m_Objects.end() && found->localID == localID)
    {
        found->destroyed = 1;
        return true;
    }
    SerializedObjectEntry entry = {localID, 0, 0, 0, 0, 1};
    // found is the lower bound, so inserting in front of it keeps the table sorted, as the binary
    // searches require.
    m_Objects.insert(found, entry);
    return false;
}

// The result counts from 1: the first reference added to an empty list returns 1 and sits at index
// 0 of m_Externals.
SInt32 SerializedFile::AddExternalReference(const FileIdentifier& reference)
{
    m_Externals.push_back(reference);
    return (SInt32)m_Externals.size();
}

namespace
{
// Adapts Object::TransferRead to the ReadRoutine form. The void pointer must have been made from
// an Object*, as ReadObject does, for the cast back to be valid.
void ReadObjectRoutine(BinaryTransferReader& transfer, void* object)
{
    static_cast<Object*>(object)->TransferRead(transfer);
}
} // namespace

// object works both ways: a null *object is replaced by a new object of the entry's class, while
// an existing one is filled in place. An unknown or destroyed local ID returns without touching
// it. There is no return value, so the caller learns the outcome from *object and m_ReadProblem.
void SerializedFile::ReadObject(SInt32 localID, SInt32 instanceID, int creationMode, bool persistent, Object** object)
{
    const SerializedObjectEntry* entry = FindEntry(localID);
    if (entry == nullptr || entry->destroyed)
        return;
    // Remembers who made the object, because after a failed read only one created here may be
    // destroyed.
    bool produced = false;
    if (*object == nullptr)
    {
        *object = Object::CreateByClassID(entry->classID, instanceID, kMemBaseObject, (ObjectCreationMode)creationMode);
        if (*object == nullptr)
        {
            ErrorString(FormatToString("Could not produce class with ID %d", (int)entry->classID));
            return;
        }
        produced = true;
    }
    Object& target = **object;
    target.SetIsPersistent(persistent);
    // Without a reader, or in a byte-swapped file, the object is still created and marked, but no
    // data is read into it.
    if (m_Endianness == 0 && m_Reader)
    {
        size_t bytesRead = 0;
        // kLoadingThread is added for this one read and does not enter m_Options.
        bool intact = ReadObjectData(*entry, creationMode == kCreateOnLoadingThread ? kLoadingThread : 0,
                                     ReadObjectRoutine, &target, bytesRead);
        if (!intact)
        {
            // Mended: an object whose data ran past its range or carried an
            // impossible count is half-read; it is destroyed rather than left
            // registered with partly filled fields.
            ErrorString(FormatToString("Object %d of class %d in '%s' is corrupted and was not loaded.", (int)localID,
                                       (int)entry->classID, m_Reader->GetPathName().c_str()));
            // Only the first problem is kept, so damage found in later objects does not hide where
            // it began.
            if (m_ReadProblem.empty())
                m_ReadProblem = FormatToString("object %d (%s) is corrupted", (int)localID,
                                               Object::ClassIDToClassName(entry->classID).c_str());
            // An object passed in stays with its owner, along with whatever fields were read
            // before the failure.
            if (produced)
            {
                target.SetIsPersistent(false);
                DestroyAndFreeLocked(&target);
                *object = nullptr;
            }
            return;
        }
        // The transfer itself succeeded here, so only the length disagrees. The class ID picks the
        // wording of the message, and the object stays in place.
        if (bytesRead != entry->byteSize)
        {
            if (entry->classID == 114)
                ErrorString(FormatToString(
                    "A script behaviour has a different serialization layout when loading. (Read %d bytes but "
                    "expected %d bytes)\nDid you #ifdef TAVRO_EDITOR a section of your serialized properties in any "
                    "of your scripts?",
                    (int)bytesRead, (int)entry->byteSize));
            else
                ErrorString(FormatToString(
                    "Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
                    Object::ClassIDToClassName(entry->classID).c_str(), (int)bytesRead, (int)entry->byteSize));
            // Mended: without type trees an object reads exactly what was
            // written for it (a script behaviour too: the build wrote it with
            // the scripts the player runs), so another length is a damaged
            // entry or object; it was only logged and the object used.
            if (m_TypeTrees.empty())
            {
                ErrorString(FormatToString("Object %d of class %d in '%s' is corrupted: it reads %d of its %d bytes.",
                                           (int)localID, (int)entry->classID, m_Reader->GetPathName().c_str(),
                                           (int)bytesRead, (int)entry->byteSize));
                if (m_ReadProblem.empty())
                    m_ReadProblem = FormatToString("object %d (%s) is corrupted", (int)localID,
                                                   Object::ClassIDToClassName(entry->classID).c_str());
            }
        }
    }
    // Reached after a normal read and also when no data was read, but not after a failed one.
    if (m_Options & kBuiltinResourcesFile)
        target.SetHideFlags(kHideFlagsMask);
}

// Appends to out in ascending order of local ID without clearing it. Entries are left out when
// they are destroyed, when their class is unknown, or when the class has no factory and so cannot
// be created.
void SerializedFile::GetLoadableLocalIDs(std::vector<SInt32>& out) const
{
    for (const SerializedObjectEntry& entry : m_Objects)
    {
        const ObjectClassInfo* info = Object::ClassIDToClassInfo(entry.classID);
        if (entry.destroyed == 0 && info && info->factory)
            out.push_back(entry.localID);
    }
}
