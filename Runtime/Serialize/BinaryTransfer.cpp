#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Utilities/Word.h"

bool BinaryTransferReader::ReadElementCount(SInt32& count, size_t minElementSize)
{
    count = 0;
    m_Cache.ReadValue(count);
    if (HasFailed())
    {
        count = 0;
        return false;
    }
    // A count that cannot fit in what is left of the object is corrupt data;
    // sizing a container by it first would allocate gigabytes on a bad file.
    size_t remaining = m_Cache.GetRemaining();
    if (count < 0 || (minElementSize > 0 && (size_t)count > remaining / minElementSize))
    {
        m_Cache.ReportCorrupt(FormatToString("Array size %d exceeds the %zu bytes left", count, remaining).c_str());
        count = 0;
        return false;
    }
    return true;
}

void BinaryTransferWriter::TransferReference(SInt32& instanceID)
{
    SInt32 fileID = instanceID;
    SInt32 pathID = 0;
    if (m_Options & kFileRelativeReferences)
        InstanceIDToFileAndPathID(instanceID, fileID, pathID);
    m_Cache.WriteValue(fileID);
    m_Cache.WriteValue(pathID);
}

void BinaryTransferReader::TransferReference(SInt32& instanceID)
{
    SInt32 fileID = 0;
    SInt32 pathID = 0;
    m_Cache.ReadValue(fileID);
    m_Cache.ReadValue(pathID);
    if (m_Options & kFileRelativeReferences)
        instanceID = HasFailed() ? 0 : FileAndPathIDToInstanceID(fileID, pathID);
    else
        instanceID = fileID;
}
