// TavroDataBuild --bundle <out> <Bundle.json>
// TavroDataBuild --check-bundle <file> [<asset path>]
//
// The data build's "bundles" (Builder::BuildAssetBundles, below) write
// bundles of prefab assets beside the data files.
//
// Builds an uncompressed asset bundle ("TavroRaw") from a readable
// description: one serialized file holding the bundle's index object at
// local ID 1 and its text assets after it, each under its lower-case path.
// --check-bundle opens a bundle the way the player does, loads the named
// asset (the main asset by default) through the preload thread and prints
// the bundle's paths and the asset as JSON.

#include "tools/DataBuild/BundleBuild.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/AssetBundleLoading.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "tools/DataBuild/Builder.h"
#include "tools/DataBuild/DataBuild.h"
#include "tools/DataBuild/ScriptFieldsBuild.h"
#include "tools/DataBuild/SourceReader.h"
#include "tools/DataBuild/WidgetBuild.h"

using nlohmann::json;

namespace
{
const UInt32 kHeaderSize = 43 + 8 + 8;
const UInt32 kStreamFormatVersion = 3;

int BundleUsage()
{
    fprintf(stderr, "usage: TavroDataBuild --bundle <out> <Bundle.json>\n"
                    "       TavroDataBuild --check-bundle <file> [<asset path>]\n");
    return 2;
}

int BundleFail(const std::string& message)
{
    fprintf(stderr, "TavroDataBuild: %s\n", message.c_str());
    return 1;
}

void AppendU32(std::vector<UInt8>& out, UInt32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(UInt8(value >> shift));
}

void AppendText(std::vector<UInt8>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void StartClasses()
{
    InitializeEngine();
    // The player builds it in its graphics start-up, which a tool has none of.
    BuildMessageHandler();
}

std::string BuildBundleFile(const SourceValue& sources, const std::string& serializedPath)
{
    std::string error, bundleName = "bundle", mainPath;
    SourceValue assets = sources["assets"];
    if (!sources["name"].Get(bundleName, error) || !sources["main"].Get(mainPath, error) || !assets.CheckList(error))
        return error;
    AssetBundle* bundle = Object::Produce<AssetBundle>();
    bundle->SetName(bundleName.c_str());
    PersistentManager& persistent = GetPersistentManager();
    if (!persistent.MakeObjectPersistent(bundle->GetInstanceID(), serializedPath, 1))
        return "cannot place the bundle object";
    SInt32 localID = 2;
    mainPath = ToLowerAssetPath(mainPath);
    for (size_t i = 0; i < assets.Size(); i++)
    {
        SourceValue asset = assets[i];
        std::string path, text;
        if (!asset.CheckObject(error) || !asset["path"].Get(path, error) || !asset["text"].Get(text, error))
            return error;
        if (path.empty())
            return asset.Path() + ": an asset needs a \"path\"";
        std::string name = path;
        if (!asset["name"].Get(name, error))
            return error;
        TextAsset* textAsset = Object::Produce<TextAsset>();
        textAsset->SetName(name.c_str());
        textAsset->SetScriptText(text, false);
        if (!persistent.MakeObjectPersistent(textAsset->GetInstanceID(), serializedPath, localID++))
            return "cannot place " + path;
        AssetInfo info;
        info.preloadIndex = SInt32(bundle->m_PreloadTable.size());
        info.preloadSize = 1;
        info.asset = PPtr<Object>(textAsset);
        bundle->m_PreloadTable.push_back(PPtr<Object>(textAsset));
        bundle->m_Container.insert(std::make_pair(ToLowerAssetPath(path), info));
        if (ToLowerAssetPath(path) == mainPath)
            bundle->m_MainAsset = info;
    }
    if (!persistent.WriteFile(serializedPath))
        return "cannot write " + serializedPath;
    return std::string();
}

int BuildBundle(const std::string& out, const std::string& sourcesPath)
{
    json document;
    std::string error;
    if (!ParseSourceFile(sourcesPath, document, error))
        return BundleFail(error);
    SourceValue sources(document, "");
    std::string fileName = "CAB-bundle";
    if (!sources["file"].Get(fileName, error))
        return BundleFail(error);
    std::vector<std::string> names(1, fileName);
    if (!IsValidAssetBundleDirectory(names))
        return BundleFail("the bundle's file name must begin with CAB, CustomAssetBundle or BuildPlayer-: " + fileName);

    StartClasses();
    char folder[] = "/tmp/tavro-bundle-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return BundleFail("cannot make a work folder");
    std::string serializedPath = JoinPath(folder, fileName);
    {
        PathNamePersistentManager persistent(0, 0);
        error = BuildBundleFile(sources, serializedPath);
    }
    std::string file;
    bool read = error.empty() && ReadWholeFile(file, serializedPath);
    unlink(serializedPath.c_str());
    rmdir(folder);
    if (!error.empty())
        return BundleFail(error);
    if (!read)
        return BundleFail("cannot read back " + serializedPath);

    std::vector<UInt8> bundle = BuildRawBundle(fileName, std::vector<UInt8>(file.begin(), file.end()));
    FILE* output = fopen(out.c_str(), "wb");
    if (output == nullptr || fwrite(bundle.data(), 1, bundle.size(), output) != bundle.size())
    {
        if (output != nullptr)
            fclose(output);
        return BundleFail("cannot write " + out);
    }
    fclose(output);
    printf("bundle %s: %zu bytes\n", out.c_str(), bundle.size());
    return 0;
}

int CheckBundle(const std::string& path, const std::string& assetPath)
{
    StartClasses();
    PathNamePersistentManager persistent(0, 0);
    AssetBundle* bundle = CreateAssetBundleFromFile(path);
    if (bundle == nullptr)
        return BundleFail("cannot open the bundle " + path);
    json out;
    json paths = json::array();
    for (auto range = bundle->GetAll(); range.first != range.second; ++range.first)
        paths.push_back(range.first->first);
    out["paths"] = paths;

    PreloadLevelOperation* operation = StartAssetBundleAssetLoad(*bundle, assetPath);
    GetPreloadManager().WaitUntilIdle();
    out["loadDone"] = operation->IsDone();
    operation->Release();
    const AssetInfo* info = &bundle->m_MainAsset;
    if (!assetPath.empty())
    {
        auto range = bundle->GetPathRange(assetPath);
        info = range.first != range.second ? &range.first->second : nullptr;
    }
    TextAsset* text = info != nullptr ? dynamic_cast<TextAsset*>(LookUpObjectInIDMap(info->asset.GetInstanceID()))
                                      : nullptr;
    if (text != nullptr)
        out["asset"] = {{"name", text->GetName()}, {"text", text->GetScript()}};
    printf("%s\n", out.dump(2).c_str());
    UnloadAssetBundleFiles(*bundle, true);
    ReleasePreloadManager();
    return text != nullptr ? 0 : 1;
}
} // namespace

// Header, directory and the files. Every file starts at a multiple of four
// bytes of the bundle file; the player reads a file at any offset, but the
// padding keeps the bundles this tool has written byte for byte the same.
std::vector<UInt8> BuildRawBundle(const std::string& fileName, const std::vector<UInt8>& file)
{
    std::vector<UInt8> directory;
    AppendU32(directory, 1);
    AppendText(directory, fileName);
    UInt32 directorySize = UInt32(directory.size() + 8);
    UInt32 padding = (4 - (kHeaderSize + directorySize) % 4) % 4;
    AppendU32(directory, directorySize + padding);
    AppendU32(directory, UInt32(file.size()));
    directory.insert(directory.end(), padding, 0);
    UInt32 total = kHeaderSize + UInt32(directory.size() + file.size());

    std::vector<UInt8> out;
    AppendText(out, "TavroRaw");
    AppendU32(out, kStreamFormatVersion);
    AppendText(out, "3.x.x");
    AppendText(out, kEngineVersion);
    AppendU32(out, total);
    AppendU32(out, kHeaderSize);
    AppendU32(out, 1);
    AppendU32(out, 1);
    AppendU32(out, total);
    AppendU32(out, total);
    AppendU32(out, total);
    AppendU32(out, directorySize + padding);
    out.insert(out.end(), directory.begin(), directory.end());
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

int BundleCommand(int argc, char** argv)
{
    if (argc < 2)
        return -1;
    if (strcmp(argv[1], "--bundle") == 0)
        return argc == 4 ? BuildBundle(argv[2], argv[3]) : BundleUsage();
    if (strcmp(argv[1], "--check-bundle") == 0)
        return argc == 3 || argc == 4 ? CheckBundle(argv[2], argc == 4 ? argv[3] : "") : BundleUsage();
    return -1;
}

// "bundles": [{"file": bundle file name in the data folder, "cab": the name
// of its serialized file (CAB-...), "name": the bundle's name, "path": the
// asset's path in the bundle, "atlas": a widget atlas as the shared assets
// describe one ("WidgetAtlas", WidgetBuild.h) with local IDs from 2}].
// The bundle index sits at local ID 1 and lists the atlas's prefab as its
// main asset; the atlas's script and shader stay in the data files, which
// the bundle's file refers to.
std::string Builder::BuildAssetBundles(const SourceValue& bundles, std::vector<std::string>& files)
{
    std::string error;
    if (!bundles.CheckList(error))
        return error;
    for (size_t i = 0; i < bundles.Size(); i++)
    {
        const SourceValue entry = bundles[i];
        std::string file, cab, name = "bundle", path;
        if (!entry.CheckObject(error) || !entry["file"].Get(file, error) || !entry["cab"].Get(cab, error) ||
            !entry["name"].Get(name, error) || !entry["path"].Get(path, error))
            return error;
        if (file.empty() || file.find('/') != std::string::npos || path.empty())
            return entry.Path() + ": a bundle needs a plain \"file\" name and a \"path\"";
        if (!IsValidAssetBundleDirectory(std::vector<std::string>(1, cab)))
            return entry["cab"].Refuse("must begin with CAB, CustomAssetBundle or BuildPlayer-");
        if (!m_LiveScripts)
            return entry.Path() + ": a bundle's atlas needs the script classes in the data folder's \"Managed\"";
        SInt32 atlasID = 0;
        if (!entry["atlas"]["id"].GetInteger(atlasID, error, 2, 0x7FFFFFF0))
            return error;

        AssetBundle* bundle = Object::Produce<AssetBundle>();
        bundle->SetName(name.c_str());
        if (!Persist(bundle, cab.c_str(), 1))
            return entry["cab"].Refuse("is the name of a file the build writes already");
        std::map<int, InstanceID> placed;
        WidgetBuildContext context = MakeWidgetContext([&](Object* object, SInt32 localID) {
            if (localID < 2 || placed.count(localID) != 0 || !Persist(object, cab.c_str(), localID))
                return false;
            placed[localID] = object->GetInstanceID();
            return true;
        });
        m_BundleAssets = &placed;
        error = BuildWidgetAtlas(entry["atlas"], context);
        m_BundleAssets = nullptr;
        if (!error.empty())
            return error;
        // The prefab's game object is the asset; loading it brings in every
        // object of the bundle's file.
        auto root = placed.find(atlasID + 2);
        if (root == placed.end() || dynamic_cast<Tavro::GameObject*>(LookUpObjectInIDMap(root->second)) == nullptr)
            return entry["atlas"].Refuse("made no prefab");
        AssetInfo info;
        info.preloadIndex = 0;
        for (const auto& object : placed)
            bundle->m_PreloadTable.push_back(PPtr<Object>(LookUpObjectInIDMap(object.second)));
        info.preloadSize = SInt32(bundle->m_PreloadTable.size());
        info.asset = PPtr<Object>(LookUpObjectInIDMap(root->second));
        bundle->m_Container.insert(std::make_pair(ToLowerAssetPath(path), info));
        bundle->m_MainAsset = info;
        if (!m_Persistent.WriteFile(cab))
            return "writing " + cab + " failed";
        std::string serialized;
        if (!ReadWholeFile(serialized, cab))
            return "cannot read back " + cab;
        unlink(cab.c_str());
        std::vector<UInt8> raw = BuildRawBundle(cab, std::vector<UInt8>(serialized.begin(), serialized.end()));
        FILE* output = fopen(file.c_str(), "wb");
        bool written = output != nullptr && fwrite(raw.data(), 1, raw.size(), output) == raw.size();
        if (output != nullptr && fclose(output) != 0)
            written = false;
        if (!written)
            return "cannot write " + file;
        files.push_back(file);
    }
    return "";
}
