/*
 * Keeps two maps that mirror each other, pair to ID and ID to pair, so a change to one needs the
 * same change to the other. New IDs come from m_HighestID, which moves up in steps of two for a
 * single ID and by a whole range for a preallocated file. IDs in that range are computed and need
 * no map entries, so both translations test the range before the maps, while removal and listing
 * look at the maps alone.
 */
#include "Runtime/Serialize/Remapper.h"

#include <climits>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/LogAssert.h"

Remapper::Remapper() : m_HighestID(0), m_PreallocatedBase(0), m_PreallocatedEnd(0), m_PreallocatedFile(-1) {}

bool Remapper::IsInPreallocatedRange(SInt32 instanceID) const
{
    return m_PreallocatedFile != -1 && instanceID >= m_PreallocatedBase && instanceID <= m_PreallocatedEnd;
}

SInt32 Remapper::GetOrAllocateInstanceID(int fileIndex, SInt32 localID)
{
    if (fileIndex == -1)
        return 0;
    // Only local IDs inside the reserved range use it; any other (negative,
    // or larger than the file's largest) would land on another file's IDs.
    if (fileIndex == m_PreallocatedFile && localID >= 0 &&
        (SInt64)m_PreallocatedBase + 2 * (SInt64)localID <= (SInt64)m_PreallocatedEnd)
        return m_PreallocatedBase + 2 * localID;

    SerializedObjectIdentifier key(fileIndex, localID);
    auto found = m_ObjectToID.find(key);
    if (found != m_ObjectToID.end())
        return found->second;
    // Tested before the addition because signed overflow is undefined. At 2147483644 the last even
    // ID, 2147483646, is still given out; after that the call returns 0.
    if (m_HighestID > INT_MAX - 2)
    {
        ErrorString("Out of instance IDs for serialized objects");
        return 0;
    }
    m_HighestID += 2;
    m_ObjectToID[key] = m_HighestID;
    m_IDToObject[m_HighestID] = key;
    return m_HighestID;
}

bool Remapper::InstanceIDToSerializedObject(SInt32 instanceID, int& fileIndex, SInt32& localID) const
{
    if (IsInPreallocatedRange(instanceID))
    {
        fileIndex = m_PreallocatedFile;
        localID = (instanceID - m_PreallocatedBase) / 2;
        return true;
    }
    auto found = m_IDToObject.find(instanceID);
    if (found == m_IDToObject.end())
    {
        fileIndex = -1;
        localID = 0;
        return false;
    }
    fileIndex = found->second.first;
    localID = found->second.second;
    return true;
}

void Remapper::RemoveInstanceID(SInt32 instanceID)
{
    auto found = m_IDToObject.find(instanceID);
    if (found == m_IDToObject.end())
        return;
    // The pair is read from the entry at found, so that entry must be erased last.
    m_ObjectToID.erase(found->second);
    m_IDToObject.erase(found);
}

void Remapper::RemoveFile(int fileIndex, std::vector<SInt32>& removed)
{
    // Pairs sort by file and then by local ID, so these two bounds enclose exactly one file's
    // entries.
    auto begin = m_ObjectToID.lower_bound(SerializedObjectIdentifier(fileIndex, INT_MIN));
    auto end = m_ObjectToID.upper_bound(SerializedObjectIdentifier(fileIndex, INT_MAX));
    for (auto i = begin; i != end; ++i)
    {
        if (i->first.first != fileIndex)
            ErrorString("i->first.serializedFileIndex != serializedFileIndex");
        removed.push_back(i->second);
        // Only the other map shrinks inside the loop, which keeps begin and end valid for the
        // erase below.
        m_IDToObject.erase(i->second);
    }
    m_ObjectToID.erase(begin, end);
}

void Remapper::GetLoadedInstanceIDsOfFile(int fileIndex, std::set<SInt32>& out) const
{
    auto begin = m_ObjectToID.lower_bound(SerializedObjectIdentifier(fileIndex, INT_MIN));
    auto end = m_ObjectToID.upper_bound(SerializedObjectIdentifier(fileIndex, INT_MAX));
    for (auto i = begin; i != end; ++i)
    {
        if (LookUpObjectInIDMap(i->second))
            out.insert(i->second);
    }
}

bool Remapper::SetupRemapping(SInt32 instanceID, int fileIndex, SInt32 localID)
{
    SerializedObjectIdentifier key(fileIndex, localID);
    auto byKey = m_ObjectToID.find(key);
    auto byID = m_IDToObject.find(instanceID);
    // Repeating an existing binding succeeds and changes nothing.
    if (byKey != m_ObjectToID.end() || byID != m_IDToObject.end())
        return byKey != m_ObjectToID.end() && byKey->second == instanceID;
    m_ObjectToID[key] = instanceID;
    m_IDToObject[instanceID] = key;
    return true;
}

bool Remapper::PreallocateIDs(int fileIndex, SInt32 maxLocalID, SInt32& base)
{
    SInt64 range = 2 * (SInt64)(maxLocalID > 0 ? maxLocalID : 0);
    // With m_HighestID 10 and maxLocalID 3, start is 12 and range 6: local IDs 0 to 3 get 12, 14,
    // 16 and 18, and the next single ID is 20.
    SInt64 start = (SInt64)m_HighestID + 2;
    if (start + range > INT_MAX)
        return false;
    base = (SInt32)start;
    m_HighestID = (SInt32)(start + range);
    m_PreallocatedBase = base;
    m_PreallocatedEnd = m_HighestID;
    m_PreallocatedFile = fileIndex;
    return true;
}

void Remapper::ClearPreallocatedIDs()
{
    // m_HighestID stays where it is, so later allocations do not reuse the range.
    m_PreallocatedBase = 0;
    m_PreallocatedEnd = 0;
    m_PreallocatedFile = -1;
}
