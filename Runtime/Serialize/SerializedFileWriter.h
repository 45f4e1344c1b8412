#pragma once

// Writes a serialized file in the current format (version 9): header,
// metadata right after it, then each object's data. The data build tool
// writes the player's data files with it; SerializedFile reads them back.

#include <string>
#include <vector>

#include "Runtime/Serialize/SerializedFile.h"

class SerializedFileWriter
{
public:
    enum
    {
        // Object data starts on this boundary, and so does each object.
        kObjectAlignment = 8
    };

    SerializedFileWriter();

    void SetEngineVersion(const std::string& version) { m_EngineVersion = version; }
    void SetTargetPlatform(SInt32 platform) { m_TargetPlatform = platform; }
    void SetBigEndianMetadata(bool bigEndian) { m_BigEndian = bigEndian; }
    void SetWideLocalIDs(bool wide) { m_WideLocalIDs = wide; }

    // Objects are kept in ascending local ID order; false for a repeated ID.
    bool AddObject(SInt32 localID, SInt16 classID, const std::vector<UInt8>& data, SInt32 typeID = 0);
    // Returns the new external's m_FileID.
    SInt32 AddExternalReference(const FileIdentifier& reference);
    void SetExternalReferences(const std::vector<FileIdentifier>& references) { m_Externals = references; }
    void AddTypeTree(SInt32 classID, const TypeTree& tree);

    void WriteToVector(std::vector<UInt8>& out) const;
    // Writes to a temporary file next to path and renames it into place, so a
    // failed write never leaves a half-written data file behind.
    bool WriteToFile(const std::string& path) const;

private:
    struct PendingObject
    {
        SInt32 localID;
        SInt16 classID;
        SInt32 typeID;
        std::vector<UInt8> data;
    };

    std::string m_EngineVersion;
    SInt32 m_TargetPlatform;
    bool m_BigEndian;
    bool m_WideLocalIDs;
    std::vector<PendingObject> m_Objects;
    std::vector<FileIdentifier> m_Externals;
    std::vector<std::pair<SInt32, TypeTree>> m_TypeTrees;
};
