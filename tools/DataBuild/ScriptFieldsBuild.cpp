/*
 * Carries script-field values from the source into behaviours along two routes, and describes such
 * fields for a dump. One route writes typed values as raw bytes and appends them to behaviours in
 * an already written file. The other converts values by the class of the target field and sets
 * them on a live script instance, which needs the script runtime started beforehand. The dump
 * finds a behaviour's script class and adds its fields to the type tree. The build and the dump
 * share one script manager, started at most once per process.
 */
#include "tools/DataBuild/ScriptFieldsBuild.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/Player/EngineWiring.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptFieldSerialization.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/Backend/ScriptingBackendValues.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Utilities/Word.h"
#include "tools/DataBuild/SourceReader.h"

namespace
{
// Float counts of the engine value types a source may name.
int FloatCount(const std::string& type)
{
    if (type == "Vector2")
        return 2;
    if (type == "Vector3")
        return 3;
    if (type == "Vector4" || type == "Quaternion" || type == "Color" || type == "Rect")
        return 4;
    // Zero doubles as the answer for a name that is no such type; IsFieldType and WriteField both
    // test for it.
    return 0;
}

// The gate BuildScriptFieldData applies before writing. A type added here needs a branch in
// WriteField as well.
bool IsFieldType(const std::string& type)
{
    static const char* const kTypes[] = {"bool", "byte", "int", "float", "double", "string", "int[]", "float[]",
                                         "string[]", "AnimationCurve"};
    for (const char* known : kTypes)
        if (type == known)
            return true;
    return FloatCount(type) != 0;
}

// The value is read completely before anything is written, so a refused value adds no bytes to the
// stream. The two writers below keep the same order.
bool WriteInt(BinaryTransferWriter& writer, const SourceValue& value, std::string& error)
{
    SInt32 number = 0;
    if (!value.GetInteger(number, error))
        return false;
    writer.TransferBasicData(number);
    return true;
}

bool WriteFloat(BinaryTransferWriter& writer, const SourceValue& value, std::string& error)
{
    float number = 0;
    if (!value.Get(number, error))
        return false;
    writer.TransferBasicData(number);
    return true;
}

// Text has no fixed size, so it goes through the writer's general Transfer and not
// TransferBasicData.
bool WriteString(BinaryTransferWriter& writer, const SourceValue& value, std::string& error)
{
    std::string text;
    if (!value.Get(text, error))
        return false;
    writer.Transfer(text, "data");
    return true;
}

// A curve: {"keys": [[time, value, inSlope, outSlope], ...], "preInfinity",
// "postInfinity"}, the wrap modes as the curve stores them (0 ping-pong,
// 1 repeat, 2 clamp, the default). Keys go in time order; the curve's own
// writer stores it.
bool ReadAnimationCurve(const SourceValue& value, AnimationCurve& curve, std::string& error)
{
    if (!value.Json().is_object())
    {
        error = value.Refuse("is not an object with \"keys\"");
        return false;
    }
    // An unknown member is refused, so a misspelt "preInfinity" cannot quietly leave the default
    // in force.
    for (const auto& member : value.Json().items())
        if (member.key() != "keys" && member.key() != "preInfinity" && member.key() != "postInfinity")
        {
            error = value.Path() + ": an AnimationCurve has no member " + member.key();
            return false;
        }
    SourceValue keys = value["keys"];
    // An empty list passes and gives a curve without keys.
    if (!keys.Json().is_array() || keys.Size() > (size_t)std::numeric_limits<SInt32>::max())
    {
        error = keys.Refuse("is not a list of keys");
        return false;
    }
    // Keys are gathered here and assigned at the end, so a refused source leaves `curve` as it
    // was.
    AnimationCurve::KeyframeContainer stored;
    for (size_t i = 0; i < keys.Size(); i++)
    {
        SourceValue key = keys[i];
        if (!key.Json().is_array() || key.Size() != 4)
        {
            error = key.Refuse("is not a key of [time, value, inSlope, outSlope]");
            return false;
        }
        Keyframe frame;
        // Ties each position in the source list to its keyframe member; the order must match the
        // one given in the error text above.
        float* parts[] = {&frame.time, &frame.value, &frame.inSlope, &frame.outSlope};
        for (size_t part = 0; part < 4; part++)
            if (!key[part].Get(*parts[part], error))
                return false;
        // Written as a negated >= so that a NaN time following another key is refused too. Equal
        // times are allowed: 0, 1, 1 passes, while 0, 1, 0.5 fails at the third key.
        if (!stored.empty() && !(frame.time >= stored.back().time))
        {
            error = key.Refuse("comes before the key ahead of it");
            return false;
        }
        stored.push_back(frame);
    }
    int pre = kCurveWrapClamp, post = kCurveWrapClamp;
    // The last two arguments limit the mode to the range from ping-pong to clamp, 0 to 2.
    if (!value["preInfinity"].GetInteger(pre, error, (int)kCurveWrapPingPong, (int)kCurveWrapClamp) ||
        !value["postInfinity"].GetInteger(post, error, (int)kCurveWrapPingPong, (int)kCurveWrapClamp))
        return false;
    curve.Assign(stored.begin(), stored.end());
    curve.SetPreInfinity(pre);
    curve.SetPostInfinity(post);
    return true;
}

bool WriteAnimationCurve(BinaryTransferWriter& writer, const SourceValue& value, std::string& error)
{
    AnimationCurve curve;
    if (!ReadAnimationCurve(value, curve, error))
        return false;
    curve.TransferWrite(writer);
    return true;
}

// One field in the stored form of its kind: bytes and bools padded to four,
// arrays as a count and their elements.
bool WriteField(BinaryTransferWriter& writer, const std::string& type, const SourceValue& value, std::string& error)
{
    if (type == "bool" || type == "byte")
    {
        UInt8 byte = 0;
        bool flag = false;
        // The type decides which reader runs: a bool field takes a flag, a byte field an integer.
        // Only the variable that was read is used afterwards.
        if (type == "bool" ? !value.Get(flag, error) : !value.GetInteger(byte, error))
            return false;
        if (type == "bool")
            byte = flag ? 1 : 0;
        writer.TransferBasicData(byte);
        // One byte of data is thus followed by three of padding when the field starts on a
        // multiple of four.
        writer.Align();
        return true;
    }
    if (type == "int")
        return WriteInt(writer, value, error);
    if (type == "float")
        return WriteFloat(writer, value, error);
    if (type == "double")
    {
        double number = 0;
        if (!value.Get(number, error))
            return false;
        writer.TransferBasicData(number);
        return true;
    }
    if (type == "string")
        return WriteString(writer, value, error);
    if (type == "AnimationCurve")
        return WriteAnimationCurve(writer, value, error);
    // The components follow each other without a count, since the type fixes their number: a
    // Vector3 takes 12 bytes.
    if (int count = FloatCount(type))
    {
        if (!value.Json().is_array() || value.Size() != (size_t)count)
        {
            error = value.Refuse(FormatToString("is not a list of %d numbers", count));
            return false;
        }
        for (size_t i = 0; i < value.Size(); i++)
            if (!WriteFloat(writer, value[i], error))
                return false;
        return true;
    }
    if (type == "int[]" || type == "float[]" || type == "string[]")
    {
        if (!value.Json().is_array() || value.Size() > (size_t)std::numeric_limits<SInt32>::max())
        {
            error = value.Refuse("is not a list");
            return false;
        }
        SInt32 count = (SInt32)value.Size();
        writer.TransferBasicData(count);
        // Drops the "[]": "float[]" has 7 characters, so the first 5 give "float". Each element is
        // then written as a field of that type, which for "string[]" means a string with its own
        // length.
        std::string element = type.substr(0, type.size() - 2);
        for (size_t i = 0; i < value.Size(); i++)
            if (!WriteField(writer, element, value[i], error))
                return false;
        return true;
    }
    // Callers that passed IsFieldType get here only if that list names a type with no branch
    // above.
    error = value.Refuse("has the unknown type '" + type + "'");
    return false;
}

// The request and the result of a raw read: the caller sets `size` to the object's stored size,
// and ReadRawObject fills `bytes`.
struct RawObject
{
    size_t size;
    std::vector<UInt8> bytes;
};

// Called back by ReadObjectData; `userData` must point to a RawObject whose size is already set.
void ReadRawObject(BinaryTransferReader& transfer, void* userData)
{
    RawObject& raw = *static_cast<RawObject*>(userData);
    raw.bytes.resize(raw.size);
    // An empty vector may have no buffer at all, so nothing is read for size 0.
    if (raw.size != 0)
        transfer.GetCachedReader().ReadDirect(raw.bytes.data(), raw.size);
}
} // namespace

// Writes the values back to back in source order. Names and types are checked but not stored, so
// the list must give the fields in the order and with the types in which the script class stores
// them. `out` is complete only when the result is true.
bool BuildScriptFieldData(const SourceValue& fields, std::vector<UInt8>& out, std::string& error)
{
    out.clear();
    if (!fields.Json().is_array())
    {
        error = fields.Refuse("is not a list");
        return false;
    }
    MemoryCacheWriter memory(out);
    BinaryTransferWriter writer;
    writer.InitWrite(memory, 0);
    for (size_t i = 0; i < fields.Size(); i++)
    {
        SourceValue field = fields[i];
        std::string name, type;
        if (!field.CheckObject(error) || !field["name"].Get(name, error) || !field["type"].Get(type, error))
            return false;
        if (name.empty())
        {
            error = field.Path() + ": a script field needs a \"name\"";
            return false;
        }
        if (!IsFieldType(type))
        {
            error = field["type"].Refuse("is not a script field type the build knows");
            return false;
        }
        // A missing value is an error and not a default, because skipping it would move every
        // later field to the wrong offset.
        if (field["value"].IsMissing())
        {
            error = field.Path() + ": the script field '" + name + "' has no \"value\"";
            return false;
        }
        if (!WriteField(writer, type, field["value"], error))
            return false;
    }
    if (!writer.CompleteWriting())
    {
        error = "writing script fields failed";
        return false;
    }
    return true;
}

// Reads the written file back, copies every object and adds the given bytes to the end of those
// whose local ID is in the map, then writes the result to the same path. With an empty map the
// file is left untouched.
std::string AttachScriptFields(const std::string& path, const std::map<SInt32, std::vector<UInt8>>& fieldsByLocalID)
{
    if (fieldsByLocalID.empty())
        return "";
    SerializedFile file;
    ResourceImage* images[3] = {nullptr, nullptr, nullptr};
    if (!file.InitializeRead(path, images, SerializedFile::kMemoryBlockSize, 0, 0, 0))
        return "cannot read back " + path;

    SerializedFileWriter writer;
    // The copied objects refer to other files by their position in this list, so it has to be
    // carried over unchanged.
    writer.SetExternalReferences(file.GetExternalRefs());
    size_t attached = 0;
    for (const SerializedObjectEntry& entry : file.GetObjects())
    {
        RawObject raw{entry.byteSize, {}};
        size_t bytesRead = 0;
        // A short read counts as failure, since the rewritten file would otherwise hold a cut-off
        // object.
        if (!file.ReadObjectData(entry, 0, ReadRawObject, &raw, bytesRead) || bytesRead != entry.byteSize)
            return FormatToString("cannot read object %d of %s", entry.localID, path.c_str());
        auto fields = fieldsByLocalID.find(entry.localID);
        if (fields != fieldsByLocalID.end())
        {
            // The behaviour's own data ends aligned (its name is padded), so
            // the fields' alignment counts from their own start.
            raw.bytes.insert(raw.bytes.end(), fields->second.begin(), fields->second.end());
            attached++;
        }
        writer.AddObject(entry.localID, entry.classID, raw.bytes, entry.typeID);
    }
    // Compares the objects that received fields with the IDs given: if the map has 3 and only 2
    // were met, one names no object here. The test comes before the write, so the file on disk
    // keeps its contents.
    if (attached != fieldsByLocalID.size())
        return "script fields given for an object that is not in " + path;
    return writer.WriteToFile(path) ? "" : "rewriting " + path + " failed";
}

namespace
{
// The script manager of the dump and the build: the runtime started once on
// a "Managed" folder, with every assembly found there loaded.
MonoManager* DumpScriptManager(const std::string& managedFolder)
{
    static MonoManager* manager = nullptr;
    static bool tried = false;
    if (tried)
        return manager;
    // Set before the attempt, so a failure is remembered as well. Later calls return the first
    // outcome whatever folder they pass.
    tried = true;
    // Without the engine's own assembly the folder is not usable, and the runtime is not started
    // on it.
    if (!IsRegularFile(managedFolder + "/TavroEngine.dll"))
        return nullptr;
    if (!IsScriptRuntimeRunning() && !InitializeScriptRuntime({managedFolder}, managedFolder))
        return nullptr;
    // The engine started without the runtime: its scripting services go in
    // now that the runtime runs.
    InstallEngineServices();
    MonoManager* created = Object::Produce<MonoManager>();
    // The names must be set before the mask of assemblies to load is built from the manager.
    created->SetAssemblyNames(ListManagedAssemblyNames(managedFolder));
    if (created->ReloadAssemblies(created->BuildAssemblyMask()) != MonoManager::kReloadSucceeded)
        return nullptr;
    // The manager becomes visible to the rest of the engine, and to later calls, only after its
    // assemblies have loaded.
    SetContextManager(ManagerContext::kMonoManager, created);
    manager = created;
    return manager;
}

// The (m_FileID, m_PathID) of the behaviour's script, found by walking the
// fixed-size fields before it in the generated tree.
bool FindScriptReference(const TypeTree& tree, const std::vector<UInt8>& data, SInt32& fileID, SInt32& pathID)
{
    // `offset` follows the data as the tree's nodes are passed: each adds its size and then any
    // padding. The walk covers only the top level of the tree.
    size_t offset = 0;
    for (const TypeTree& child : tree.m_Children)
    {
        if (child.m_Name == "m_Script")
        {
            // Both halves of the reference must lie inside the data, four bytes each.
            if (offset + 8 > data.size())
                return false;
            memcpy(&fileID, data.data() + offset, 4);
            memcpy(&pathID, data.data() + offset + 4, 4);
            return true;
        }
        // A negative size marks a node of variable length. Past such a node the offset cannot be
        // known from the tree alone, so the search gives up.
        if (child.m_ByteSize < 0)
            return false;
        offset += (size_t)child.m_ByteSize;
        // Rounds up to the next multiple of four: a one-byte flag at offset 12 ends at 13 and
        // moves on to 16, while 16 stays 16.
        if (child.m_MetaFlag & (kAlignAfterFlag | kHasAlignedChildFlag))
            offset = (offset + 3) & ~size_t(3);
    }
    return false;
}

// Carries the target script through the reader's untyped `userData`.
struct ScriptRead
{
    MonoScript* script;
};

// Reads only the stored members into the script object; nothing here looks its class up.
void ReadScriptObject(BinaryTransferReader& transfer, void* userData)
{
    static_cast<ScriptRead*>(userData)->script->TransferRead(transfer);
}

// The class name, namespace and assembly of the script asset at (file, path ID).
bool ReadScriptAsset(SerializedFile& file, const std::string& path, SInt32 fileID, SInt32 pathID,
                     std::string& className, std::string& nameSpace)
{
    // Declared outside the branch because `source` may point to it until the end of the function.
    SerializedFile external;
    SerializedFile* source = &file;
    if (fileID != 0)
    {
        // File ID 0 is the file itself and the others count from 1, so ID 1 is element 0 of the
        // external references.
        if (fileID < 0 || (size_t)fileID > file.GetExternalRefs().size())
            return false;
        // Only the last component of the stored path is used: the other file is looked for in the
        // folder of this one.
        std::string externalPath = DeleteLastPathNameComponent(path) + "/" +
                                   LastPathComponent(file.GetExternalRefs()[(size_t)fileID - 1].pathName);
        ResourceImage* images[3] = {nullptr, nullptr, nullptr};
        if (!IsRegularFile(externalPath) ||
            !external.InitializeRead(externalPath, images, SerializedFile::kMemoryBlockSize, 0, 0, 0))
            return false;
        source = &external;
    }
    const SerializedObjectEntry* entry = source->FindEntry(pathID);
    // The path ID comes out of the data, so the object found must also be a script asset before it
    // is read as one.
    if (entry == nullptr || entry->classID != kMonoScriptClassID)
        return false;
    // Reading the asset must not resolve its class yet (the runtime may not
    // know it): only its stored names are wanted.
    MonoScript* script = Object::Produce<MonoScript>();
    ScriptRead read{script};
    size_t bytesRead = 0;
    bool ok = source->ReadObjectData(*entry, 0, ReadScriptObject, &read, bytesRead);
    // The names are copied into the caller's strings before the script object that holds them is
    // freed.
    className = script->GetScriptClassName();
    nameSpace = script->GetNameSpace();
    Object::DestroyAndFree(script);
    // A script needs a class name, but its namespace may be empty.
    return ok && !className.empty();
}
} // namespace

// Extends the tree of a behaviour's fixed part with nodes for the fields of its script class. The
// tree is changed only when that class is found; otherwise the result is false and the tree stays
// as it came.
bool DescribeScriptFields(SerializedFile& file, const std::string& path, const SerializedObjectEntry& entry,
                          TypeTree& tree)
{
    if (entry.classID != kMonoBehaviourClassID)
        return false;
    RawObject raw{entry.byteSize, {}};
    size_t bytesRead = 0;
    SInt32 fileID = 0, pathID = 0;
    // The order matters: the bytes must be read before the reference is sought in them, and a path
    // ID of 0 means the behaviour has no script.
    if (!file.ReadObjectData(entry, 0, ReadRawObject, &raw, bytesRead) ||
        !FindScriptReference(tree, raw.bytes, fileID, pathID) || pathID == 0)
        return false;

    // The runtime's and the script manager's own reports stay off the
    // dump's output.
    SetConsoleStream(stderr);
    std::string className, nameSpace;
    MonoManager* manager = nullptr;
    ScriptingClassPtr klass = nullptr;
    // The runtime is started only once the script's names are known, with the "Managed" folder
    // beside the file being dumped.
    if (ReadScriptAsset(file, path, fileID, pathID, className, nameSpace) &&
        (manager = DumpScriptManager(DeleteLastPathNameComponent(path) + "/Managed")) != nullptr)
        klass = manager->FindClass(nameSpace.c_str(), className.c_str());
    if (klass != nullptr)
    {
        TypeTree fields;
        TypeTreeTransfer transfer(fields, 0, nullptr, 0);
        // The fields are described from the class alone, without an instance. They hang below a
        // temporary root, of which only the children and the size are kept.
        transfer.BeginField("Base", "MonoBehaviour", nullptr, 0);
        TransferScriptObject(transfer, nullptr, klass);
        transfer.EndField();
        // The temporary root goes away at the end of this block, so its children need their new
        // parent first. The splice then moves the list nodes without copying them.
        for (TypeTree& child : fields.m_Children)
            child.m_Father = &tree;
        // One part of variable length makes the whole variable, marked by -1; otherwise the sizes
        // add up, 20 and 12 giving 32.
        if (fields.m_ByteSize < 0 || tree.m_ByteSize < 0)
            tree.m_ByteSize = -1;
        else
            tree.m_ByteSize += fields.m_ByteSize;
        tree.m_Children.splice(tree.m_Children.end(), fields.m_Children);
    }
    // No return stands between the redirection above and this line, so the console stream is put
    // back whether or not a class was found.
    SetConsoleStream(nullptr);
    return klass != nullptr;
}

// Starts the manager shared with the dump, keeping its messages on stderr. A second call repeats
// the first result without starting anything.
bool StartBuildScriptRuntime(const std::string& managedFolder)
{
    SetConsoleStream(stderr);
    bool started = DumpScriptManager(managedFolder) != nullptr;
    SetConsoleStream(nullptr);
    return started;
}

// Both are needed before fields can be set: a live managed object, and the class in which to look
// the fields up.
bool HasScriptInstance(MonoBehaviour& behaviour)
{
    return behaviour.IsInstanceValid() && behaviour.GetClass() != nullptr;
}

std::string ScriptClassName(MonoBehaviour& behaviour)
{
    ScriptingClassPtr klass = behaviour.GetClass();
    return klass != nullptr ? GetClassName(klass) : "";
}

// True if the class or one of its bases declares an instance method of that name with at most one
// parameter. Static methods and longer overloads do not count, and the search goes on past them.
bool ScriptHasMessageMethod(MonoBehaviour& behaviour, const std::string& name)
{
    for (ScriptingClassPtr klass = behaviour.GetClass(); klass != nullptr; klass = GetParentClass(klass))
    {
        // The iterator belongs to one class, so it starts again from null for each base.
        void* iterator = nullptr;
        while (BackendMethod method = GetNextMethodOfClass(klass, &iterator))
        {
            bool isInstance = false;
            int parameters = 0;
            if (name == GetBackendMethodName(method) && GetBackendMethodSignature(method, isInstance, parameters) &&
                isInstance && parameters <= 1)
                return true;
        }
    }
    return false;
}

namespace
{
// Turns source values into managed values of the types the engine stores
// for script fields, and sets them on instances.
class FieldSetter
{
public:
    // Both arguments are kept as references and must outlive the setter.
    FieldSetter(ScriptReferenceResolver& resolver, const CommonScriptingClasses& classes)
        : m_Resolver(resolver), m_Classes(classes)
    {
    }

    // The stored field of that name on the class or a base, or null.
    ScriptingFieldPtr FindStoredField(ScriptingClassPtr klass, const std::string& name) const
    {
        return FindStoredScriptField(klass, name.c_str(), m_Classes);
    }

    // Sets every member of an object source on the instance of klass.
    bool SetMembers(ScriptingObjectPtr instance, ScriptingClassPtr klass, const SourceValue& members, std::string& error)
    {
        // Used for nested objects, whose source is an object keyed by field name. A failure stops
        // at the member concerned; the members set before it keep their new values.
        if (!members.CheckObject(error))
            return false;
        for (const auto& member : members.Json().items())
        {
            ScriptingFieldPtr field = FindStoredField(klass, member.key());
            if (field == nullptr)
            {
                error = members.Path() + ": " + GetClassName(klass) + " has no stored field '" + member.key() + "'";
                return false;
            }
            if (!SetField(instance, field, members[member.key()], error))
                return false;
        }
        return true;
    }

    // MakeValue chooses the form from the field's class: a managed object to be stored as a
    // reference, or raw bytes to be copied into the field. `isObject` tells which one is filled,
    // and an object may be null.
    bool SetField(ScriptingObjectPtr instance, ScriptingFieldPtr field, const SourceValue& value, std::string& error)
    {
        std::vector<UInt8> bytes;
        ScriptingObjectPtr object = nullptr;
        bool isObject = false;
        if (!MakeValue(GetScriptingFieldClass(field), value, bytes, object, isObject, error))
            return false;
        if (isObject)
            SetScriptingFieldObject(instance, field, object);
        else
            SetScriptingFieldValue(instance, field, bytes.data());
        return true;
    }

private:
    // Sizes the buffer to T exactly, so T has to be as wide as the field that will receive the
    // bytes.
    template<class T>
    static void Put(std::vector<UInt8>& bytes, T value)
    {
        bytes.resize(sizeof(T));
        memcpy(bytes.data(), &value, sizeof(T));
    }

    // Packs the numbers as floats in source order without gaps: 3 of them make 12 bytes, 16 make
    // 64.
    static bool Floats(const SourceValue& value, size_t count, std::vector<UInt8>& bytes, std::string& error)
    {
        if (!value.Json().is_array() || value.Size() != count)
        {
            error = value.Refuse(FormatToString("is not a list of %zu numbers", count));
            return false;
        }
        bytes.resize(count * sizeof(float));
        for (size_t i = 0; i < count; i++)
        {
            float number = 0;
            if (!value[i].Get(number, error))
                return false;
            memcpy(bytes.data() + i * sizeof(float), &number, sizeof(float));
        }
        return true;
    }

    // Allocating and constructing are separate steps, and the constructor runs only if the first
    // worked. A constructor that throws counts as failure, and null comes back with `error` set.
    ScriptingObjectPtr NewObject(ScriptingClassPtr klass, const SourceValue& value, std::string& error)
    {
        ScriptingObjectPtr object = NewScriptingObject(klass, false);
        ScriptingExceptionPtr exception = nullptr;
        if (object != nullptr)
            RunDefaultConstructor(object, &exception);
        if (object == nullptr || exception != nullptr)
        {
            error = value.Refuse(std::string("cannot be made: constructing ") + GetClassName(klass) + " failed");
            return nullptr;
        }
        return object;
    }

    // Converts one source value to the form a field, array element or property of `klass` takes.
    // Arrays, lists and nested classes lead back here for their parts, so the depth of the source
    // sets the depth of the calls.
    bool MakeValue(ScriptingClassPtr klass, const SourceValue& value, std::vector<UInt8>& bytes,
                   ScriptingObjectPtr& object, bool& isObject, std::string& error)
    {
        ScriptingValueKind kind = GetScriptingValueKind(klass);
        isObject = false;
        switch (kind)
        {
        case ScriptingValueKind::kBoolean:
        {
            bool flag = false;
            if (!value.Get(flag, error))
                return false;
            // The type is spelled out because `flag ? 1 : 0` is an int and would fill four bytes.
            Put<UInt8>(bytes, flag ? 1 : 0);
            return true;
        }
        case ScriptingValueKind::kByte:
        {
            UInt8 number = 0;
            if (!value.GetInteger(number, error))
                return false;
            Put(bytes, number);
            return true;
        }
        case ScriptingValueKind::kInt32:
        {
            SInt32 number = 0;
            if (!value.GetInteger(number, error))
                return false;
            Put(bytes, number);
            return true;
        }
        case ScriptingValueKind::kSingle:
        {
            float number = 0;
            if (!value.Get(number, error))
                return false;
            Put(bytes, number);
            return true;
        }
        case ScriptingValueKind::kDouble:
        {
            double number = 0;
            if (!value.Get(number, error))
                return false;
            Put(bytes, number);
            return true;
        }
        case ScriptingValueKind::kString:
        {
            // Set before the null test, so that a null string is stored as a null reference and
            // not taken for bytes.
            isObject = true;
            if (value.Json().is_null())
            {
                object = nullptr;
                return true;
            }
            std::string text;
            if (!value.Get(text, error))
                return false;
            // The length is passed along, so the end of the text does not depend on a terminator.
            object = (ScriptingObjectPtr)ScriptingStringFromUTF8Length(text.data(), (int)text.size());
            return true;
        }
        case ScriptingValueKind::kValueType:
            return MakeStruct(klass, value, bytes, error);
        case ScriptingValueKind::kClass:
        case ScriptingValueKind::kArray:
        case ScriptingValueKind::kGenericInstance:
            isObject = true;
            return MakeObject(kind, klass, value, object, error);
        default:
            break;
        }
        // Reached by kinds with no case above.
        error = value.Refuse("is for a field of type " + GetScriptingTypeName(klass) + ", which the engine does not store");
        return false;
    }

    // Recognises the engine's value types by comparing class pointers and gives each its fixed
    // layout. A struct that is neither one of these nor an enumeration is refused.
    bool MakeStruct(ScriptingClassPtr klass, const SourceValue& value, std::vector<UInt8>& bytes, std::string& error)
    {
        const CommonScriptingClasses& c = m_Classes;
        if (klass == c.vector2)
            return Floats(value, 2, bytes, error);
        if (klass == c.vector3)
            return Floats(value, 3, bytes, error);
        if (klass == c.vector4 || klass == c.quaternion || klass == c.color || klass == c.rect)
            return Floats(value, 4, bytes, error);
        if (klass == c.matrix4x4)
            return Floats(value, 16, bytes, error);
        if (klass == c.bounds)
            return Floats(value, 6, bytes, error);
        // Its four components are single bytes, not floats, so it takes integers and fills 4 bytes
        // where a colour fills 16.
        if (klass == c.color32)
        {
            if (!value.Json().is_array() || value.Size() != 4)
            {
                error = value.Refuse("is not a list of 4 bytes");
                return false;
            }
            bytes.resize(4);
            for (size_t i = 0; i < 4; i++)
                if (!value[i].GetInteger(bytes[i], error))
                    return false;
            return true;
        }
        if (klass == c.layerMask)
        {
            SInt32 mask = 0;
            if (!value.GetInteger(mask, error))
                return false;
            Put(bytes, mask);
            return true;
        }
        if (ScriptingClassIsEnum(klass))
            return MakeEnum(klass, value, bytes, error);
        error = value.Refuse(std::string("is for a field of type ") + GetClassName(klass) +
                             ", which the engine does not store");
        return false;
    }

    // An enumeration by member name or by number, in the width it is stored.
    bool MakeEnum(ScriptingClassPtr klass, const SourceValue& value, std::vector<UInt8>& bytes, std::string& error)
    {
        // Only int and byte enumerations go on, which lets the code below treat anything that is
        // not a byte as an int.
        ScriptingValueKind base = GetScriptingValueKind(GetEnumUnderlyingClass(klass));
        if (base != ScriptingValueKind::kInt32 && base != ScriptingValueKind::kByte)
        {
            error = value.Refuse(std::string("is for the enumeration ") + GetClassName(klass) +
                                 ", whose width the engine does not store");
            return false;
        }
        long long number = 0;
        if (value.Json().is_string())
        {
            std::string name = value.Json().get<std::string>();
            // Members of an enumeration are static fields of its class, so a name is looked up as
            // a field and its value comes back boxed.
            ScriptingFieldPtr member = GetScriptingField(klass, name.c_str());
            ScriptingObjectPtr boxed = member != nullptr ? GetStaticScriptingFieldValue(member) : nullptr;
            if (boxed == nullptr)
            {
                error = value.Refuse(std::string("is not a member of ") + GetClassName(klass));
                return false;
            }
            void* raw = UnboxScriptingObject(boxed);
            // The box holds just the underlying type, so it must be read in that width: one byte
            // for a byte enumeration, four for an int.
            number = base == ScriptingValueKind::kByte ? *(UInt8*)raw : *(SInt32*)raw;
        }
        else if (base == ScriptingValueKind::kByte)
        {
            // A plain number is not compared with the members, so combined flags such as 1 + 4 = 5
            // can be given even if no member has that value.
            UInt8 byte = 0;
            if (!value.GetInteger(byte, error))
                return false;
            number = byte;
        }
        else
        {
            SInt32 word = 0;
            if (!value.GetInteger(word, error))
                return false;
            number = word;
        }
        if (base == ScriptingValueKind::kByte)
            Put<UInt8>(bytes, (UInt8)number);
        else
            Put<SInt32>(bytes, (SInt32)number);
        return true;
    }

    // Tries the special cases from the narrowest to the most general; whatever is left is taken as
    // a nested class. A null source gives a null object for engine references, styles and nested
    // classes, while curves, arrays and lists refuse it.
    bool MakeObject(ScriptingValueKind kind, ScriptingClassPtr klass, const SourceValue& value,
                    ScriptingObjectPtr& object, std::string& error)
    {
        object = nullptr;
        const CommonScriptingClasses& c = m_Classes;
        if (kind == ScriptingValueKind::kClass && GetEngineClassIDOfScriptingClass(klass) != -1)
        {
            if (value.Json().is_null())
                return true;
            // The source only names an engine object, and the resolver finds it. The field stores
            // its managed counterpart, which is made if it does not exist yet.
            Object* target = m_Resolver.ResolveReference(value, error);
            if (target == nullptr)
                return false;
            object = GetOrCreateScriptingObject(target);
            // The resolver does not know the field's type, so the fit is tested here; on a
            // mismatch `object` goes back to null.
            if (!ScriptingObjectIsInstanceOf(object, klass))
            {
                error = value.Refuse(std::string("names a ") + Object::GetClassName(*target) + ", which a field of type " +
                                     GetClassName(klass) + " cannot hold");
                object = nullptr;
                return false;
            }
            return true;
        }
        // The test against null matters when the engine lacks the class: two null pointers would
        // otherwise compare as equal.
        if (kind == ScriptingValueKind::kClass && klass == c.animationCurve && klass != nullptr)
        {
            object = NewObject(klass, value, error);
            AnimationCurveTpl<float>* curve = object != nullptr ? GetScriptAnimationCurve(object) : nullptr;
            if (curve == nullptr)
            {
                // NewObject has already set its own message if it failed. Only an object without a
                // curve behind it still needs one.
                if (error.empty())
                    error = value.Refuse("cannot be made into a curve");
                return false;
            }
            // Fills the curve belonging to the new managed object directly, by the same rules as
            // curves written to a file.
            return ReadAnimationCurve(value, *curve, error);
        }
        // A style is a native record: its members are the properties
        // that write it.
        if (kind == ScriptingValueKind::kClass && klass == c.guiStyle && klass != nullptr)
        {
            if (value.Json().is_null())
                return true;
            object = NewObject(klass, value, error);
            return object != nullptr && SetProperties(object, klass, value, error);
        }
        if (kind == ScriptingValueKind::kArray)
            return MakeArray(GetArrayElementClass(klass), value, object, error);
        if (kind == ScriptingValueKind::kGenericInstance)
            return MakeList(klass, value, object, error);
        // A nested serializable class: its members by name, the rest as its
        // construction leaves them.
        if (value.Json().is_null())
            return true;
        object = NewObject(klass, value, error);
        return object != nullptr && SetMembers(object, klass, value, error);
    }

    // The records a style hands out for its states and offsets: filled in
    // place through the style's getter, as they write the style itself.
    bool IsStyleRecord(ScriptingClassPtr klass) const
    {
        if (klass == m_Classes.rectOffset)
            return true;
        // Matched by name and namespace together, so a script's own class called GUIStyleState is
        // not mistaken for the engine's.
        return klass != nullptr && std::string(GetClassName(klass)) == "GUIStyleState" &&
               std::string(GetClassNamespace(klass)) == "TavroEngine";
    }

    // Sets the members of an object source through the class's properties.
    bool SetProperties(ScriptingObjectPtr instance, ScriptingClassPtr klass, const SourceValue& members,
                       std::string& error)
    {
        if (!members.CheckObject(error))
            return false;
        for (const auto& member : members.Json().items())
        {
            SourceValue value = members[member.key()];
            // The getter's return class tells the property's type, and with it how the source
            // value is to be read.
            BackendMethod getter = FindPropertyGetter(klass, member.key().c_str());
            ScriptingClassPtr propertyClass = getter != nullptr ? GetBackendMethodReturnClass(getter) : nullptr;
            if (propertyClass == nullptr)
            {
                error = members.Path() + ": " + GetClassName(klass) + " has no property '" + member.key() + "'";
                return false;
            }
            ScriptingExceptionPtr exception = nullptr;
            if (IsStyleRecord(propertyClass))
            {
                // The record handed out writes through to the style, so its members are set on it
                // by a nested call and no setter is needed.
                ScriptingObjectPtr record = InvokeBackendMethod(getter, instance, nullptr, &exception);
                if (record == nullptr || exception != nullptr)
                {
                    error = value.Refuse("cannot be read from the style");
                    return false;
                }
                if (!SetProperties(record, propertyClass, value, error))
                    return false;
                continue;
            }
            // Looked up only now, since the records handled above are never assigned and so may
            // lack a setter.
            BackendMethod setter = FindPropertySetter(klass, member.key().c_str());
            if (setter == nullptr)
            {
                error = value.Refuse("is a property that cannot be set");
                return false;
            }
            std::vector<UInt8> bytes;
            ScriptingObjectPtr object = nullptr;
            bool isObject = false;
            if (!MakeValue(propertyClass, value, bytes, object, isObject, error))
                return false;
            // A reference is passed as the object itself, a value as the address of its bytes;
            // `bytes` therefore has to live until the call is over.
            void* arguments[1] = {isObject ? static_cast<void*>(object) : static_cast<void*>(bytes.data())};
            InvokeBackendMethod(setter, instance, arguments, &exception);
            if (exception != nullptr)
            {
                error = value.Refuse("was refused by the property (it threw)");
                return false;
            }
        }
        return true;
    }

    bool MakeArray(ScriptingClassPtr element, const SourceValue& value, ScriptingObjectPtr& object, std::string& error)
    {
        if (!value.Json().is_array() || value.Size() > (size_t)std::numeric_limits<SInt32>::max())
        {
            error = value.Refuse("is not a list");
            return false;
        }
        // An empty list gives an array of length 0, not null.
        ScriptingArrayPtr array = NewScriptingArray(element, value.Size());
        bool references = !ScriptingClassIsValueType(element);
        // The distance between elements: a pointer for references, the size of the value type
        // otherwise.
        size_t elementSize = references ? sizeof(void*) : (size_t)GetScriptingValueClassSize(element);
        for (size_t i = 0; i < value.Size(); i++)
        {
            std::vector<UInt8> bytes;
            ScriptingObjectPtr item = nullptr;
            bool isObject = false;
            if (!MakeValue(element, value[i], bytes, item, isObject, error))
                return false;
            // References are stored through the runtime's own call. Values are copied into their
            // slot: with 12-byte elements, element 2 begins at byte 24. The copy is limited to the
            // slot's size, so it cannot run into the next element.
            if (isObject)
                SetScriptingArrayObject(array, i, item);
            else
                memcpy(static_cast<UInt8*>(GetScriptingArrayStart(array, (int)elementSize)) + i * elementSize,
                       bytes.data(), std::min(bytes.size(), elementSize));
        }
        object = (ScriptingObjectPtr)array;
        return true;
    }

    // A List<T>: its items array and count, as the engine reads them back.
    bool MakeList(ScriptingClassPtr listClass, const SourceValue& value, ScriptingObjectPtr& object,
                  std::string& error)
    {
        // Generic types are told apart by these two members alone: one that lacks either of them
        // is refused.
        ScriptingFieldPtr items = GetScriptingField(listClass, "_items");
        ScriptingFieldPtr size = GetScriptingField(listClass, "_size");
        if (items == nullptr || size == nullptr)
        {
            error = value.Refuse(std::string("is for a field of type ") + GetClassName(listClass) +
                                 ", which the engine does not store");
            return false;
        }
        ScriptingObjectPtr array = nullptr;
        // The items come first, so a refused element ends the work before a list is constructed.
        // Their element type is taken from the `_items` array's class.
        if (!MakeArray(GetArrayElementClass(GetScriptingFieldClass(items)), value, array, error))
            return false;
        object = NewObject(listClass, value, error);
        if (object == nullptr)
            return false;
        // The array is exactly as long as the source, so its length and the stored count agree.
        // Both replace what the list's constructor set.
        SInt32 count = (SInt32)value.Size();
        SetScriptingFieldObject(object, items, array);
        SetScriptingFieldValue(object, size, &count);
        return true;
    }

    ScriptReferenceResolver& m_Resolver;
    const CommonScriptingClasses& m_Classes;
};
} // namespace

// Applies a list of {"name", "value"} entries to the behaviour's live instance. Entries take
// effect in order: a repeated name overwrites the earlier value, and an error leaves the fields
// set so far in place.
std::string ApplyScriptFields(MonoBehaviour& behaviour, const SourceValue& fields, ScriptReferenceResolver& resolver)
{
    std::string error;
    if (!fields.CheckList(error))
        return error;
    ScriptingObjectPtr instance = behaviour.GetInstance();
    ScriptingClassPtr klass = behaviour.GetClass();
    ScriptingManager* manager = GetScriptingManagerPtr();
    // All three are tested before the setter is made, because it needs the manager's table of
    // common classes.
    if (manager == nullptr || instance == nullptr || klass == nullptr)
        return fields.Path() + ": the behaviour has no script instance";
    FieldSetter setter(resolver, manager->GetCommonClasses());
    for (size_t i = 0; i < fields.Size(); i++)
    {
        SourceValue field = fields[i];
        std::string name;
        if (!field.CheckObject(error) || !field["name"].Get(name, error))
            return error;
        if (name.empty())
            return field.Path() + ": a script field needs a \"name\"";
        ScriptingFieldPtr target = setter.FindStoredField(klass, name);
        if (target == nullptr)
            return field.Path() + ": the script class " + GetClassName(klass) + " has no stored field '" + name +
                   "'";
        if (field["value"].IsMissing())
            return field.Path() + ": the script field '" + name + "' has no \"value\"";
        // The setter's message tells where in the source the trouble lies; the field's name is
        // added since the fault may be deep inside its value.
        if (!setter.SetField(instance, target, field["value"], error))
            return error + " (the script field '" + name + "')";
    }
    return "";
}
