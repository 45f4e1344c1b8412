#pragma once

// Gives every (file index, local ID) pair a positive, even instance ID and
// translates back. A file loaded whole may get a preallocated range instead
// of map entries: ID = base + 2 x local ID.

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Serialize/SerializationTypes.h"

class Remapper
{
public:
    Remapper();

    SInt32 GetOrAllocateInstanceID(int fileIndex, SInt32 localID);
    // False (file -1, local 0) when the ID is not known.
    bool InstanceIDToSerializedObject(SInt32 instanceID, int& fileIndex, SInt32& localID) const;
    void RemoveInstanceID(SInt32 instanceID);
    void RemoveFile(int fileIndex, std::vector<SInt32>& removed);
    // IDs of the file's entries whose objects are in the instance-ID map.
    void GetLoadedInstanceIDsOfFile(int fileIndex, std::set<SInt32>& out) const;
    // Binds an ID to a pair explicitly (objects made persistent by the data
    // build); false when either side is already bound elsewhere.
    bool SetupRemapping(SInt32 instanceID, int fileIndex, SInt32 localID);

    SInt32 GetHighestInstanceID() const { return m_HighestID; }
    void SetHighestInstanceID(SInt32 id) { m_HighestID = id; }

    // Reserves IDs for the local IDs [0, maxLocalID] of one file; false (no
    // range) when the range would not fit in positive 32-bit IDs.
    bool PreallocateIDs(int fileIndex, SInt32 maxLocalID, SInt32& base);
    void ClearPreallocatedIDs();
    bool IsInPreallocatedRange(SInt32 instanceID) const;

    size_t GetEntryCount() const { return m_IDToObject.size(); }

private:
    typedef std::pair<int, SInt32> SerializedObjectIdentifier;
    std::map<SerializedObjectIdentifier, SInt32> m_ObjectToID;
    std::map<SInt32, SerializedObjectIdentifier> m_IDToObject;
    SInt32 m_HighestID;
    SInt32 m_PreallocatedBase;
    SInt32 m_PreallocatedEnd;
    int m_PreallocatedFile;
};
