#pragma once

// Integer names, transfer options and field meta flags shared by every
// transfer visitor and by the serialized-file reader and writer.

#include <cstdint>

typedef int8_t SInt8;
typedef uint8_t UInt8;
typedef int16_t SInt16;
typedef uint16_t UInt16;
typedef int32_t SInt32;
typedef uint32_t UInt32;
typedef int64_t SInt64;
typedef uint64_t UInt64;

// Options word carried by every visitor, set by whoever starts a transfer.
enum TransferInstructionFlags
{
    kNoTransferInstructionFlags = 0,
    kFileRelativeReferences = 0x1,
    kTypeTreeNoIndexForFlagged = 0x20,
    kSerializedFileRead = 0x100,
    kByteSwapped = 0x200,
    kSkipOwnerReferences = 0x4000,
    kBuiltinResourcesFile = 0x1000000,
    kLoadingThread = 0x800000,
};

// Meta flags of one field; a child inherits its parent's flags except
// kHasAlignedChildFlag.
enum TransferMetaFlags
{
    kNoTransferFlags = 0,
    kHideInEditorMask = 0x1,
    kStrongReferenceFlag = 0x40,
    kNoIndexFlag = 0x1000,
    kAlignAfterFlag = 0x4000,
    kHasAlignedChildFlag = 0x8000,
};

// Mode word of the reports of this area: an error that is also a data fault.
enum
{
    kCorruptDataReportMode = 0x11,
};
