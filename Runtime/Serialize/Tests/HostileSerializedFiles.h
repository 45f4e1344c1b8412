#pragma once

// The smallest version-9 serialized file and the hostile files made from
// it, one fault each. Shared by the reader's tests and the tests of the
// tools that read serialized files.

#include <algorithm>
#include <vector>

#include "Runtime/Serialize/Tests/SerializeTestUtilities.h"

inline std::vector<UInt8> Twelve()
{
    return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
}

// One object of class 1, local ID 1, 12 bytes.
inline std::vector<UInt8> SmallestVersion9File()
{
    return ByteBuilder()
        .BE32(49).BE32(84).BE32(9).BE32(72).U8(0).Zeros(3)
        .Str("2.1.3k5")
        .U32(9).U32(0).U32(0).U32(1)
        .U32(1).U32(0).U32(12).U32(0).U16(1).U16(0)
        .U32(0)
        .Str("")
        .Zeros(3)
        .Raw(Twelve())
        .bytes;
}

struct HostileSerializedFile
{
    const char* fault;
    std::vector<UInt8> bytes;
    // Metadata faults are reported as a corrupted file; header faults are
    // refused with a line that says what the header gets wrong.
    bool reportedCorrupt;
};

inline std::vector<HostileSerializedFile> HostileSerializedFiles()
{
    auto patched = [](size_t offset, std::vector<UInt8> with) {
        std::vector<UInt8> bytes = SmallestVersion9File();
        std::copy(with.begin(), with.end(), bytes.begin() + offset);
        return bytes;
    };
    auto be = [](UInt32 v) { return ByteBuilder().BE32(v).bytes; };
    auto le = [](UInt32 v) { return ByteBuilder().U32(v).bytes; };
    std::vector<UInt8> full = SmallestVersion9File();
    return {
        {"truncated header", std::vector<UInt8>(full.begin(), full.begin() + 19), false},
        {"empty stream", {}, false},
        {"truncated file", std::vector<UInt8>(full.begin(), full.end() - 1), false},
        {"metadata size all ones", patched(0, be(0xFFFFFFFF)), false},
        {"metadata size past the end", patched(0, be(0x7FFFFFFF)), false},
        {"metadata size past the file", patched(0, be(65)), false},
        {"version 1", patched(8, be(1)), false},
        {"version 10", patched(8, be(10)), false},
        {"data offset past file", patched(12, be(85)), false},
        {"endianness 2", patched(16, {2}), false},
        {"file size past stream", patched(4, be(85)), false},
        {"metadata shorter than its fields", patched(0, be(30)), true},
        {"object count huge", patched(40, le(0x10000000)), true},
        {"object count negative", patched(40, le(0xFFFFFFFF)), true},
        {"object ends one past the limit", patched(52, le(13)), true},
        {"object start past the limit", patched(48, le(0x7FFFFFF0)), true},
        {"object start negative", patched(48, le(0xFFFFFFF0)), true},
        {"object size negative", patched(52, le(0x80000000)), true},
        {"external count huge", patched(64, le(0x7FFFFFFF)), true},
        {"type count negative", patched(32, le(0xFFFFFFFF)), true},
        {"type count with no type data", patched(32, le(3)), true},
    };
}
