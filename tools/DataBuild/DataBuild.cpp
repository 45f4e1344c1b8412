// TavroDataBuild --sources <Data.json> --out <data folder>
// TavroDataBuild --dump <serialized file>
// TavroDataBuild --webstream <out> [--raw] <file>... (see WebStreamBuild.cpp)
//
// Writes the player's data folder from a readable description: "mainData"
// (the global managers at local IDs 1 to 18, then the first level's scene
// objects), "sharedassets0.assets" (the level's assets) and "level%d" for
// every later level, with the engine's
// own transfer writer. --dump reads a serialized file back and prints its
// header, types, externals and objects, field by field, as JSON.

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "tools/DataBuild/BundleBuild.h"
#include "tools/DataBuild/ScriptFieldsBuild.h"
#include "tools/DataBuild/WebStreamBuild.h"
#include "tools/DataBuild/SettingsBuild.h"
#include "tools/DataBuild/TextureBuild.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/LogAssert.h"

using nlohmann::json;

namespace
{
const char* const kMainData = "mainData";
const char* const kSharedAssets = "sharedassets0.assets";
// Scene objects of the first level start after the global managers' IDs.
const SInt32 kFirstLevelLocalID = 100;
// The folder of the sources file; texture sources are named relative to it.
std::string gSourcesFolder;

int Usage()
{
    fprintf(stderr, "usage: TavroDataBuild --sources <Data.json> --out <data folder>\n"
                    "       TavroDataBuild --dump <serialized file>\n");
    return 2;
}

int Fail(const std::string& message)
{
    fprintf(stderr, "TavroDataBuild: %s\n", message.c_str());
    return 1;
}

// The engine's class registry and manager context, without the script runtime.
void StartEngineClasses()
{
    InitializeEngine();
}

class Builder
{
public:
    explicit Builder(PersistentManager& persistent) : m_Persistent(persistent) {}

    bool Persist(Object* object, const char* path, SInt32 localID)
    {
        return object != nullptr && m_Persistent.MakeObjectPersistent(object->GetInstanceID(), path, localID);
    }

    std::string Build(const json& sources)
    {
        for (const json& entry : sources.value("managers", json::array()))
        {
            // A class name, or an object with "class" and the manager's data.
            std::string className = entry.is_string() ? entry.get<std::string>() : entry.value("class", "");
            int slot = SlotOfClass(className);
            ClassID classID = Object::ClassNameToClassID(className.c_str());
            if (slot < 0 || classID == -1)
                return "unknown global manager " + className;
            Object* manager = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateOnMainThread);
            if (manager == nullptr)
                return "cannot create " + className;
            manager->Reset();
            if (classID == kMonoManagerClassID && entry.is_object())
                static_cast<MonoManager*>(manager)->SetAssemblyNames(
                    entry.value("assemblies", std::vector<std::string>()));
            if (classID == kBuildSettingsClassID && entry.is_object())
                static_cast<BuildSettings*>(manager)->levels = entry.value("levels", std::vector<std::string>());
            // Settings managers take their fields from the entry.
            std::string settingsError = entry.is_object() ? ApplySettingsSource(*manager, entry) : std::string();
            if (!settingsError.empty())
                return settingsError;
            if (!Persist(manager, kMainData, slot + 1))
                return "cannot place " + className;
        }

        for (const json& asset : sources.value("sharedAssets", json::array()))
        {
            std::string className = asset.value("class", "");
            if (className == "Texture2D")
            {
                std::string textureError = BuildTextureAsset(asset, gSourcesFolder, m_Persistent, kSharedAssets);
                if (!textureError.empty())
                    return textureError;
                continue;
            }
            if (className != "MonoScript")
                return "unknown shared asset class " + className;
            MonoScript* script = Object::Produce<MonoScript>();
            script->SetName(asset.value("name", "").c_str());
            script->SetClassName(asset.value("className", ""));
            script->SetNameSpace(asset.value("namespace", ""));
            script->SetAssemblyName(asset.value("assembly", ""));
            int id = asset.value("id", 0);
            if (id <= 0 || !Persist(script, kSharedAssets, id))
                return "bad shared asset id for " + asset.value("name", "");
            m_Scripts[id] = script->GetInstanceID();
        }

        std::string error = BuildLevel(sources.value("level", json::array()), kMainData, kFirstLevelLocalID);
        if (!error.empty())
            return error;
        // Later levels: level k is "level%d" with k - 1, a file of its own.
        std::vector<std::string> levelFiles;
        for (const json& level : sources.value("levels", json::array()))
        {
            levelFiles.push_back(FormatToString("level%d", (int)levelFiles.size()));
            error = BuildLevel(level, levelFiles.back().c_str(), 1);
            if (!error.empty())
                return error;
        }
        if (!m_Persistent.WriteFile(kSharedAssets))
            return "writing sharedassets0.assets failed";
        if (!m_Persistent.WriteFile(kMainData))
            return "writing mainData failed";
        for (const std::string& file : levelFiles)
        {
            if (!m_Persistent.WriteFile(file))
                return "writing " + file + " failed";
        }
        for (const auto& fields : m_ScriptFields)
        {
            error = AttachScriptFields(fields.first, fields.second);
            if (!error.empty())
                return error;
        }
        return "";
    }

    // One level's scene objects, from the given local ID on.
    std::string BuildLevel(const json& objects, const char* path, SInt32 localID)
    {
        m_Transforms.clear();
        for (const json& description : objects)
        {
            Tavro::GameObject* go = Object::Produce<Tavro::GameObject>();
            go->Reset();
            go->SetName(description.value("name", "GameObject").c_str());
            go->SetTag(description.value("tag", 0));
            go->SetLayer(description.value("layer", 0));
            go->SetSelfActiveInternal(description.value("active", true));
            if (!Persist(go, path, localID++))
                return "cannot place game object";
            // Every scene object is placed by a transform, its first component.
            Tavro::Transform* transform = Object::Produce<Tavro::Transform>();
            transform->Reset();
            go->AddComponentInternal(transform);
            std::vector<float> position = description.value("position", std::vector<float>{0, 0, 0});
            if (position.size() != 3)
                return "a position needs three numbers";
            transform->SetLocalPosition(Vector3f(position[0], position[1], position[2]));
            if (description.contains("parent"))
            {
                auto father = m_Transforms.find(description.value("parent", ""));
                if (father == m_Transforms.end())
                    return "unknown parent " + description.value("parent", "");
                transform->SetParent(father->second, 0);
            }
            m_Transforms[go->GetName()] = transform;
            if (!Persist(transform, path, localID++))
                return "cannot place transform";
            for (const json& component : description.value("components", json::array()))
            {
                std::string className = component.value("class", "");
                if (className != "MonoBehaviour")
                    return "unknown component class " + className;
                MonoBehaviour* behaviour = Object::Produce<MonoBehaviour>();
                behaviour->Reset();
                go->AddComponentInternal(behaviour);
                auto script = m_Scripts.find(component.value("script", 0));
                if (script == m_Scripts.end())
                    return "a behaviour names an unknown script";
                // The script class cannot resolve here (no script runtime):
                // its warning about that is expected and dropped.
                FILE* quiet = fopen("/dev/null", "w");
                SetConsoleStream(quiet);
                behaviour->SetScript(script->second);
                SetConsoleStream(nullptr);
                if (quiet != nullptr)
                    fclose(quiet);
                if (!Persist(behaviour, path, localID++))
                    return "cannot place behaviour";
                if (component.contains("fields"))
                    m_ScriptFields[path][localID - 1] = component["fields"];
            }
        }
        return "";
    }

private:
    static int SlotOfClass(const std::string& className)
    {
        for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; slot++)
        {
            if (className == GetManagerContextSlotClassName(slot))
                return slot;
        }
        return -1;
    }

    PersistentManager& m_Persistent;
    std::map<int, InstanceID> m_Scripts;
    std::map<std::string, Tavro::Transform*> m_Transforms;
    // Script field values by file and local ID, written once the files are.
    std::map<std::string, std::map<SInt32, json>> m_ScriptFields;
};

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
                return text;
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
            fields[child.m_Name] = value;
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

int Dump(const std::string& path)
{
    SerializedFile file;
    ResourceImage* images[3] = {nullptr, nullptr, nullptr};
    if (!IsRegularFile(path) || !file.InitializeRead(path, images, SerializedFile::kMemoryBlockSize, 0, 0, 0))
        return Fail("cannot read the serialized file " + path);

    json out;
    out["header"] = {{"version", file.GetVersion()},
                     {"engineVersion", file.GetEngineVersion()},
                     {"targetPlatform", file.GetTargetPlatform()},
                     {"endianness", file.GetEndianness()}};
    json types = json::array();
    for (const auto& type : file.GetTypeTrees())
        types.push_back({{"typeID", type.first}, {"type", type.second.m_Type}, {"depth", type.second.GetDepth()}});
    out["types"] = types;
    json externals = json::array();
    for (const FileIdentifier& external : file.GetExternalRefs())
        externals.push_back({{"path", external.pathName}, {"type", external.type}});
    out["externals"] = externals;

    json objects = json::array();
    for (const SerializedObjectEntry& entry : file.GetObjects())
    {
        json object = {{"localID", entry.localID},
                       {"classID", entry.classID},
                       {"class", Object::ClassIDToClassName(entry.classID)},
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
            DescribeScriptFields(file, path, entry, generated);
            Object::DestroyAndFree(probe);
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
    printf("%s\n", out.dump(2).c_str());
    return 0;
}

int BuildData(const std::string& sourcesPath, const std::string& outFolder)
{
    std::ifstream in(sourcesPath);
    if (!in)
        return Fail("cannot open " + sourcesPath);
    json sources = json::parse(in, nullptr, false);
    if (sources.is_discarded() || !sources.is_object())
        return Fail("malformed JSON in " + sourcesPath);
    char* folder = realpath(sourcesPath.c_str(), nullptr);
    gSourcesFolder = folder != nullptr ? DeleteLastPathNameComponent(folder) : ".";
    free(folder);
    if (!CreateDirectoryRecursive(outFolder) || chdir(outFolder.c_str()) != 0)
        return Fail("cannot enter " + outFolder);
    unlink(kMainData);
    unlink(kSharedAssets);
    for (size_t i = 0; i < sources.value("levels", json::array()).size(); i++)
        unlink(FormatToString("level%d", (int)i).c_str());

    PathNamePersistentManager persistent(0, 0);
    std::string error;
    try
    {
        error = Builder(persistent).Build(sources);
    }
    catch (const json::exception& e)
    {
        error = std::string("bad field in the sources: ") + e.what();
    }
    if (!error.empty())
        return Fail(error);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    int bundleResult = BundleCommand(argc, argv);
    if (bundleResult >= 0)
        return bundleResult;
    int webStreamResult = WebStreamCommand(argc, argv);
    if (webStreamResult >= 0)
        return webStreamResult;
    std::string sources, out, dump;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (strcmp(argv[i], "--sources") == 0)
            sources = argv[i + 1];
        else if (strcmp(argv[i], "--out") == 0)
            out = argv[i + 1];
        else if (strcmp(argv[i], "--dump") == 0)
            dump = argv[i + 1];
        else
            return Usage();
    }
    StartEngineClasses();
    if (!dump.empty())
        return Dump(dump);
    if (sources.empty() || out.empty())
        return Usage();
    return BuildData(sources, out);
}
