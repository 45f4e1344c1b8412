// --dump reads a serialized file back (one that starts N bytes into a
// larger file with --base-offset N) and prints its header, types, externals
// and objects, field by field, as JSON: the JSON alone on standard output,
// the engine's messages on standard error. Strings are the stored bytes:
// valid UTF-8 as it is, and each byte that is not part of valid UTF-8, and
// the backslash itself, as the four characters "\xNN" (two lower-case hex
// digits). Replacing every "\xNN" by the byte NN gives the stored bytes back.

#include "tools/DataBuild/DataBuild.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "tools/DataBuild/ScriptFieldsBuild.h"
#include "tools/DataBuild/SettingsBuild.h"
#include "tools/DataBuild/WidgetBuild.h"

using nlohmann::json;

namespace
{

// The length of the valid UTF-8 sequence at `at` (shortest form, no
// surrogates, at most U+10FFFF), or 0 when the byte there starts none.
size_t Utf8SequenceLength(const unsigned char* at, size_t remaining)
{
    unsigned char lead = at[0];
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || remaining < length || at[1] < low || at[1] > high)
        return 0;
    for (size_t i = 2; i < length; i++)
        if (at[i] < 0x80 || at[i] > 0xBF)
            return 0;
    return length;
}

// Stored bytes as a dump string (the escape is described at the top).
std::string DumpText(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < bytes.size();)
    {
        size_t length = data[i] == '\\' ? 0 : Utf8SequenceLength(data + i, bytes.size() - i);
        if (length == 0)
        {
            text += FormatToString("\\x%02x", data[i]);
            i++;
            continue;
        }
        text.append(bytes, i, length);
        i += length;
    }
    return text;
}

// Walks one object's data along its type tree.
class Dumper
{
public:
    explicit Dumper(BinaryTransferReader& reader) : m_Reader(reader) {}

    json Read(const TypeTree& node, int depth)
    {
        json value = ReadNode(node, depth);
        if (node.m_MetaFlag & kAlignAfterFlag)
            m_Reader.Align();
        return value;
    }

private:
    template<class T>
    T Value()
    {
        T value{};
        m_Reader.GetCachedReader().ReadValue(value);
        return value;
    }

    json ReadNode(const TypeTree& node, int depth)
    {
        if (depth > SerializedFile::kMaxTypeTreeDepth)
            return nullptr;
        const std::string& type = node.m_Type;
        if (node.m_IsArray)
        {
            SInt32 count = Value<SInt32>();
            const TypeTree* element = node.m_Children.size() >= 2 ? &node.m_Children.back() : nullptr;
            json items = json::array();
            if (count < 0 || element == nullptr || (size_t)count > m_Reader.GetCachedReader().GetRemaining())
                return items;
            if (element->m_Type == "char")
            {
                std::string text((size_t)count, '\0');
                for (SInt32 i = 0; i < count; i++)
                    text[(size_t)i] = Value<char>();
                return DumpText(text);
            }
            for (SInt32 i = 0; i < count; i++)
                items.push_back(Read(*element, depth + 1));
            return items;
        }
        if (node.m_Children.empty())
            return depth == 0 ? json::object() : ReadLeaf(type, node.m_ByteSize);
        if (type == "string" && node.m_Children.size() == 1)
            return Read(node.m_Children.front(), depth + 1);
        json fields = json::object();
        for (const TypeTree& child : node.m_Children)
        {
            json value = Read(child, depth + 1);
            if (child.m_IsArray && node.m_Children.size() == 1)
                return value;
            fields[DumpText(child.m_Name)] = value;
        }
        return fields;
    }

    json ReadLeaf(const std::string& type, SInt32 size)
    {
        if (type == "bool")
            return Value<UInt8>() != 0;
        if (type == "float")
            return Value<float>();
        if (type == "double")
            return Value<double>();
        if (type == "SInt8" || type == "char")
            return Value<SInt8>();
        if (type == "UInt8")
            return Value<UInt8>();
        if (type == "SInt16")
            return Value<SInt16>();
        if (type == "UInt16")
            return Value<UInt16>();
        if (type == "SInt64")
            return Value<SInt64>();
        if (type == "UInt64")
            return Value<UInt64>();
        if (type == "UInt32" || type == "unsigned int")
            return Value<UInt32>();
        if (size == 4)
            return Value<SInt32>();
        json bytes = json::array();
        for (SInt32 i = 0; i < size && i < 4096; i++)
            bytes.push_back(Value<UInt8>());
        return bytes;
    }

    BinaryTransferReader& m_Reader;
};

struct DumpRequest
{
    const TypeTree* tree;
    json result;
};

void DumpRoutine(BinaryTransferReader& transfer, void* userData)
{
    DumpRequest& request = *static_cast<DumpRequest*>(userData);
    Dumper dumper(transfer);
    request.result = dumper.Read(*request.tree, 0);
}

// Why the file cannot be opened as a serialized file, from the checks the
// reader makes and the messages it gave.
std::string ReadFailure(const std::string& path, size_t baseOffset, const std::string& messages,
                        const std::string& headerProblem)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return strerror(errno);
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    FILE* probe = fopen(path.c_str(), "rb");
    if (probe == nullptr)
        return strerror(errno);
    fclose(probe);
    if (baseOffset > (size_t)info.st_size)
        return FormatToString("the base offset %zu is past its end (%lld bytes)", baseOffset,
                              (long long)info.st_size);
    // The reader reports the particular fault first, then the corruption.
    if (messages.find("another build target") != std::string::npos)
        return "it was built for another target platform";
    if (messages.find("Invalid serialized file version") != std::string::npos)
        return "it was written by another engine version";
    if (messages.find("because it is corrupted") != std::string::npos)
        return "its metadata is corrupted";
    std::string failure = FormatToString("no serialized file header at byte %zu", baseOffset);
    return headerProblem.empty() ? failure : failure + " (" + headerProblem + ")";
}

bool OpenForDump(SerializedFile& file, const std::string& path, size_t baseOffset, std::string& failure)
{
    // The reader's own reports are folded into the one-line failure; on
    // success they go on to standard error.
    char* buffer = nullptr;
    size_t size = 0;
    FILE* captured = open_memstream(&buffer, &size);
    SetConsoleStream(captured);
    ResourceImage* images[3] = {nullptr, nullptr, nullptr};
    bool opened = IsRegularFile(path) &&
                  file.InitializeRead(path, images, SerializedFile::kMemoryBlockSize, 0, 0, baseOffset);
    SetConsoleStream(stderr);
    std::string messages;
    if (captured != nullptr)
    {
        fclose(captured);
        messages.assign(buffer, size);
        free(buffer);
    }
    if (opened)
        fputs(messages.c_str(), stderr);
    else
        failure = ReadFailure(path, baseOffset, messages, file.GetReadProblem());
    return opened;
}

} // namespace

int Dump(const std::string& path, size_t baseOffset, FILE* output)
{
    SerializedFile file;
    std::string failure;
    if (!OpenForDump(file, path, baseOffset, failure))
        return Fail("cannot read the serialized file " + path + ": " + failure);

    json out;
    out["header"] = {{"version", file.GetVersion()},
                     {"engineVersion", DumpText(file.GetEngineVersion())},
                     {"targetPlatform", file.GetTargetPlatform()},
                     {"endianness", file.GetEndianness()},
                     {"baseOffset", baseOffset}};
    json types = json::array();
    for (const auto& type : file.GetTypeTrees())
        types.push_back(
            {{"typeID", type.first}, {"type", DumpText(type.second.m_Type)}, {"depth", type.second.GetDepth()}});
    out["types"] = types;
    json externals = json::array();
    for (const FileIdentifier& external : file.GetExternalRefs())
        externals.push_back({{"path", DumpText(external.pathName)}, {"type", external.type}});
    out["externals"] = externals;

    json objects = json::array();
    for (const SerializedObjectEntry& entry : file.GetObjects())
    {
        json object = {{"localID", entry.localID},
                       {"classID", entry.classID},
                       {"class", DumpText(Object::ClassIDToClassName(entry.classID))},
                       {"byteStart", entry.byteStart},
                       {"byteSize", entry.byteSize}};
        // Player files carry no type trees: the class's own transfer
        // routine gives the layout then.
        TypeTree generated;
        const TypeTree* tree = nullptr;
        auto stored = file.GetTypeTrees().find(entry.typeID);
        if (stored != file.GetTypeTrees().end())
            tree = &stored->second;
        else if (Object* probe = Object::CreateByClassID(entry.classID, 0, kMemBaseObject, kCreateOnMainThread))
        {
            GenerateTypeTree(*probe, generated);
            // Gone before the script fields are described: that may start
            // the script runtime, whose reload expects no behaviours to
            // exist yet.
            Object::DestroyAndFree(probe);
            DescribeScriptFields(file, path, entry, generated);
            tree = &generated;
        }
        if (tree != nullptr)
        {
            DumpRequest request{tree, nullptr};
            size_t bytesRead = 0;
            if (!file.ReadObjectData(entry, 0, DumpRoutine, &request, bytesRead))
                object["error"] = "corrupt object data";
            else if (bytesRead != entry.byteSize)
                object["error"] = FormatToString("read %zu of %u bytes", bytesRead, entry.byteSize);
            object["fields"] = request.result;
        }
        else
        {
            object["error"] = "unknown class";
        }
        objects.push_back(object);
    }
    out["objects"] = objects;
    std::string text = out.dump(2) + "\n";
    if (fwrite(text.data(), 1, text.size(), output) != text.size() || fflush(output) != 0)
        return Fail("cannot write the dump of " + path);
    return 0;
}
