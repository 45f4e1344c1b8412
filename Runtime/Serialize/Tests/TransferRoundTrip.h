#pragma once

// Bytes through the binary transfer writer and back through the reader, for
// the tests of every area: a value through its serialize traits, an object
// through its transfer slots. Header-only, so any test program that links the
// serialization library can include it.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"

// The bytes visit(writer) writes; a writer that cannot complete fails the test.
template<class Visit>
std::vector<UInt8> WriteTransfer(Visit visit, UInt32 options = 0)
{
    std::vector<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryTransferWriter transfer;
    transfer.InitWrite(writer, options);
    visit(transfer);
    EXPECT_TRUE(transfer.CompleteWriting());
    return bytes;
}

// Runs visit(reader) over the bytes; returns the bytes consumed, or -1 when
// the reader failed.
template<class Visit>
long ReadTransfer(const std::vector<UInt8>& bytes, Visit visit)
{
    MemoryCacheReader reader(bytes);
    BinaryTransferReader transfer;
    transfer.InitRead(reader, 0, bytes.size(), 0);
    visit(transfer);
    bool failed = transfer.HasFailed();
    size_t end = transfer.End();
    return failed ? -1 : (long)end;
}

template<class T>
std::vector<UInt8> WriteValue(T& value, UInt32 options = 0)
{
    return WriteTransfer([&value](BinaryTransferWriter& transfer) { SerializeTraits<T>::Transfer(value, transfer); },
                         options);
}

template<class T>
long ReadValue(T& value, const std::vector<UInt8>& bytes)
{
    return ReadTransfer(bytes, [&value](BinaryTransferReader& transfer) { SerializeTraits<T>::Transfer(value, transfer); });
}

inline std::vector<UInt8> WriteObjectBytes(Object& object, UInt32 options = 0)
{
    return WriteTransfer([&object](BinaryTransferWriter& transfer) { object.TransferWrite(transfer); }, options);
}

// False when the reader failed.
inline bool ReadObjectBytes(Object& object, const std::vector<UInt8>& bytes)
{
    return ReadTransfer(bytes, [&object](BinaryTransferReader& transfer) { object.TransferRead(transfer); }) >= 0;
}
