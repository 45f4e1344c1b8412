#pragma once

// One opened serialized file: the block reader over its bytes, the object
// table and the external references read from its metadata. It reads single
// objects by local ID; the persistent manager decides instance IDs, locking
// and awakening.
//
// Layout (all header fields big-endian):
//   header (20 bytes): metadata size, file size, format version, data offset,
//   endianness byte, 3 reserved bytes. Version 9 keeps the metadata right
//   after the header; versions 0 and 2 to 8 keep it at the end of the file,
//   led by its endianness byte.

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Serialize/TypeTree.h"

class BinaryTransferReader;
class Object;
class ResourceImage;

struct SerializedObjectEntry
{
    SInt32 localID;
    // Position of the object's data in the file, data offset included.
    UInt32 byteStart;
    UInt32 byteSize;
    SInt32 typeID;
    SInt16 classID;
    UInt16 destroyed;
};

struct FileIdentifier
{
    std::string pathName;
    SInt32 type = 0;
    UInt32 guid[4] = {0, 0, 0, 0};
};

class SerializedFile
{
public:
    enum
    {
        kHeaderSize = 20,
        kCurrentVersion = 9,
        kPlayerTargetPlatform = 9,
        kMemoryBlockSize = 102400,
        // Type trees stored in a file are never nested deeper than this.
        kMaxTypeTreeDepth = 64,
    };

    SerializedFile();
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    bool InitializeRead(const std::string& path, ResourceImage* const images[3], size_t cacheSize, size_t maxBlocks,
                        UInt32 options, size_t baseOffset);
    bool InitializeReadFromMemory(const std::string& path, UInt8** blocks, size_t length, size_t baseOffset,
                                  UInt32 options);
    // Takes over any reader; used for byte arrays and by tests.
    bool InitializeReadFromReader(std::unique_ptr<CacheReaderBase> reader, size_t baseOffset, UInt32 options);

    // Reads one object's data with a read routine. Returns false (with a
    // message) when the data is corrupt; bytesRead is what the routine read.
    typedef void ReadRoutine(BinaryTransferReader& transfer, void* userData);
    bool ReadObjectData(const SerializedObjectEntry& entry, UInt32 extraOptions, ReadRoutine* routine,
                        void* userData, size_t& bytesRead);

    // Produces (when *object is null) and reads the object of a local ID.
    // Corrupt data destroys a produced object and leaves *object null.
    void ReadObject(SInt32 localID, SInt32 instanceID, int creationMode, bool persistent, Object** object);

    bool IsAvailable(SInt32 localID) const;
    SInt16 GetClassID(SInt32 localID) const;
    const SerializedObjectEntry* FindEntry(SInt32 localID) const;
    SInt32 GetHighestLocalID() const;
    void GetLoadableLocalIDs(std::vector<SInt32>& out) const;
    bool MarkObjectDestroyed(SInt32 localID);
    SInt32 AddExternalReference(const FileIdentifier& reference);

    const std::vector<SerializedObjectEntry>& GetObjects() const { return m_Objects; }
    const std::vector<FileIdentifier>& GetExternalRefs() const { return m_Externals; }
    const std::map<SInt32, TypeTree>& GetTypeTrees() const { return m_TypeTrees; }
    const std::string& GetEngineVersion() const { return m_EngineVersion; }
    UInt32 GetVersion() const { return m_Version; }
    SInt32 GetTargetPlatform() const { return m_TargetPlatform; }
    UInt32 GetOptions() const { return m_Options; }
    size_t GetBaseOffset() const { return m_BaseOffset; }
    UInt8 GetEndianness() const { return m_Endianness; }
    bool IsDirty() const { return m_Dirty; }
    bool IsMemoryBacked() const { return m_MemoryBacked; }
    bool IsKeptLoaded() const { return m_KeptLoaded; }
    void SetKeptLoaded(bool kept) { m_KeptLoaded = kept; }
    CacheReaderBase* GetReader() const { return m_Reader.get(); }
    ResourceImage* GetResourceImage(int index) const { return m_ResourceImages[index]; }
    // Why the file was refused when it was opened, or the first of its
    // objects found corrupt while reading; empty while everything read so
    // far was whole. Read with the persistent manager's lock held.
    const std::string& GetReadProblem() const { return m_ReadProblem; }

private:
    bool FinishInitialize(UInt32 options);
    bool ReadHeader();
    // Logs why the file cannot be read, keeps the reason and returns false.
    bool RefuseFile(const std::string& reason);
    bool ReadMetadata(UInt32 version, UInt64 dataOffset, const UInt8* metadata, size_t length, UInt64 limit,
                      bool swapped);

    size_t m_BaseOffset;
    std::vector<SerializedObjectEntry> m_Objects;
    // Where FindEntry looks first: the entry after the one it found last.
    mutable std::atomic<size_t> m_NextEntryHint{0};
    UInt8 m_Endianness;
    bool m_Dirty;
    bool m_MemoryBacked;
    bool m_KeptLoaded;
    UInt32 m_Options;
    UInt32 m_Version;
    SInt32 m_TargetPlatform;
    std::string m_EngineVersion;
    std::vector<FileIdentifier> m_Externals;
    std::map<SInt32, TypeTree> m_TypeTrees;
    std::unique_ptr<CacheReaderBase> m_Reader;
    ResourceImage* m_ResourceImages[3];
    std::string m_ReadProblem;
};

// The engine version written into and expected from this player's files.
extern const char* const kSerializedEngineVersion;
