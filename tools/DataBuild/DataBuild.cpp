// TavroDataBuild --sources <Data.json> --out <data folder>
// TavroDataBuild --dump <serialized file> [--base-offset N]
// TavroDataBuild --webstream <out> [--raw] <file>... (see WebStreamBuild.cpp)
//
// Writes the player's data folder from a readable description: "mainData"
// (the global managers at local IDs 1 to 18, then the first level's scene
// objects), "sharedassets0.assets" (the level's assets) and "level%d" for
// every later level, with the engine's own transfer writer. The files are
// built in a folder of their own inside the output folder and moved into
// place only when the whole build succeeded, so refused sources leave the
// previous build as it was.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Runtime/Misc/AssetClassRegistration.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "tools/DataBuild/AudioBuild.h"
#include "tools/DataBuild/Builder.h"
#include "tools/DataBuild/BundleBuild.h"
#include "tools/DataBuild/ComputeShaderBuild.h"
#include "tools/DataBuild/DataBuild.h"
#include "tools/DataBuild/FontBuild.h"
#include "tools/DataBuild/LaunchImageBuild.h"
#include "tools/DataBuild/MeshBuild.h"
#include "tools/DataBuild/ScriptFieldsBuild.h"
#include "tools/DataBuild/SettingsBuild.h"
#include "tools/DataBuild/ShaderBuild.h"
#include "tools/DataBuild/SkinBuild.h"
#include "tools/DataBuild/SourceReader.h"
#include "tools/DataBuild/TableFaceBuild.h"
#include "tools/DataBuild/TextureBuild.h"
#include "tools/DataBuild/WebStreamBuild.h"
#include "tools/DataBuild/WidgetBuild.h"

using nlohmann::json;

int Fail(const std::string& message)
{
    fprintf(stderr, "TavroDataBuild: %s\n", message.c_str());
    return 1;
}

namespace
{
int Usage()
{
    fprintf(stderr, "usage: TavroDataBuild --sources <Data.json> --out <data folder>\n"
                    "       TavroDataBuild --dump <serialized file> [--base-offset N]\n");
    return 2;
}

// The engine's class registry and manager context, without the script
// runtime. The asset classes too, so a bundle's file dumps field by field.
void StartEngineClasses()
{
    AddClassRegistrationArea(RegisterAssetClasses);
    InitializeEngine();
    // The player builds it in its graphics start-up, which a tool has none of.
    BuildMessageHandler();
    // Shaders are built (checked, and their built-in fallback made) on a
    // device of the player's kind.
    InstallShaderCheckDevice();
}

// A sources file with a "base" is the base's sources (a file beside it) with
// its own choice of levels: "levels" lists them in the data set's order, each
// {"from": <the base's level, named as its build settings name it>,
//  "without": [names of its objects left out], "with": [objects added]}
// or {"scene": <a sources file with "objects">, "path": <its build path>}.
// Its other members replace the base's. The first chosen level becomes the
// data set's first; the build settings list the chosen levels' paths.
bool ResolveBaseSources(json& document, const std::string& sourcesPath, std::string& error)
{
    if (!document.is_object() || !document.contains("base"))
        return true;
    const json& baseName = document["base"];
    if (!baseName.is_string())
    {
        error = "base: " + baseName.dump() + " is no file name";
        return false;
    }
    std::string basePath = JoinPath(DeleteLastPathNameComponent(sourcesPath), baseName.get<std::string>());
    json base;
    if (!ParseSourceFile(basePath, base, error))
        return false;
    if (!base.is_object() || base.contains("base"))
    {
        error = basePath + ": a base must be a sources object without a base of its own";
        return false;
    }
    // The base's levels by name: level 0 is its "level", level k its "levels"[k - 1].
    json* buildLevels = nullptr;
    if (base["managers"].is_array())
        for (json& manager : base["managers"])
            if (manager.is_object() && manager.value("class", std::string()) == "BuildSettings" &&
                manager["levels"].is_array())
                buildLevels = &manager["levels"];
    if (buildLevels == nullptr)
    {
        error = basePath + ": the base has no build settings with levels";
        return false;
    }
    std::map<std::string, std::pair<std::string, const json*>> baseLevels;
    for (size_t k = 0; k < buildLevels->size(); k++)
    {
        const json& path = (*buildLevels)[k];
        const json* level = k == 0 ? &base["level"] : (k - 1 < base["levels"].size() ? &base["levels"][k - 1] : nullptr);
        if (!path.is_string() || level == nullptr || !level->is_array())
            continue;
        std::string name = path.get<std::string>();
        size_t slash = name.find_last_of('/');
        name = name.substr(slash == std::string::npos ? 0 : slash + 1);
        name = name.substr(0, name.find_last_of('.'));
        baseLevels[name] = std::make_pair(path.get<std::string>(), level);
    }
    const json& chosen = document["levels"];
    if (!chosen.is_array() || chosen.empty())
    {
        error = "levels: a sources file with a base lists at least one level";
        return false;
    }
    json paths = json::array(), levels = json::array();
    for (size_t i = 0; i < chosen.size(); i++)
    {
        std::string where = FormatToString("levels[%zu]", i);
        const json& choice = chosen[i];
        // A scene of its own (an example scene's sources file beside this
        // one) becomes a level of the build settings under the path given,
        // so the player loads it by that path's name.
        if (choice.is_object() && choice.contains("scene"))
        {
            if (!choice["scene"].is_string() || !choice["path"].is_string() || choice.contains("from"))
            {
                error = where + ": " + choice.dump() + " names no scene file and level path (\"scene\", \"path\")";
                return false;
            }
            std::string scene = choice["scene"].get<std::string>(), path = choice["path"].get<std::string>();
            if (scene.empty() || scene[0] == '/' || scene.find("..") != std::string::npos)
            {
                error = where + ".scene: \"" + scene + "\" is not a sources file below this one";
                return false;
            }
            json sceneSources;
            if (!ParseSourceFile(JoinPath(DeleteLastPathNameComponent(sourcesPath), scene), sceneSources, error))
            {
                error = where + ".scene: " + error;
                return false;
            }
            if (!sceneSources.is_object() || !sceneSources["objects"].is_array())
            {
                error = where + ".scene: \"" + scene + "\" gives no \"objects\"";
                return false;
            }
            paths.push_back(path);
            levels.push_back(std::move(sceneSources["objects"]));
            continue;
        }
        if (!choice.is_object() || !choice["from"].is_string())
        {
            error = where + ": " + choice.dump() + " names no level of the base (\"from\")";
            return false;
        }
        auto found = baseLevels.find(choice["from"].get<std::string>());
        if (found == baseLevels.end())
        {
            error = where + ".from: \"" + choice["from"].get<std::string>() + "\" is no level of the base";
            return false;
        }
        json objects = *found->second.second;
        if (choice.contains("without"))
        {
            if (!choice["without"].is_array())
            {
                error = where + ".without: " + choice["without"].dump() + " is no list of object names";
                return false;
            }
            for (const json& name : choice["without"])
            {
                std::vector<size_t> named;
                for (size_t k = 0; k < objects.size(); k++)
                    if (objects[k].is_object() && objects[k].contains("name") && objects[k]["name"] == name)
                        named.push_back(k);
                if (named.size() > 1)
                {
                    error = FormatToString("%s.without: %s fits more than one object of the level: the base's "
                                           "objects %zu and %zu",
                                           where.c_str(), name.dump().c_str(), named[0], named[1]);
                    return false;
                }
                auto at = std::find_if(objects.begin(), objects.end(), [&](const json& object) {
                    return object.is_object() && object.contains("name") && object["name"] == name;
                });
                if (at == objects.end())
                {
                    error = where + ".without: " + name.dump() + " is no object of the level";
                    return false;
                }
                objects.erase(at);
            }
        }
        if (choice.contains("with"))
        {
            if (!choice["with"].is_array())
            {
                error = where + ".with: " + choice["with"].dump() + " is no list of objects";
                return false;
            }
            for (const json& object : choice["with"])
                objects.push_back(object);
        }
        paths.push_back(found->second.first);
        levels.push_back(std::move(objects));
    }
    *buildLevels = paths;
    base["level"] = levels[0];
    levels.erase(levels.begin());
    base["levels"] = levels;
    for (auto member = document.begin(); member != document.end(); ++member)
        if (member.key() != "base" && member.key() != "levels")
            base[member.key()] = member.value();
    document = std::move(base);
    return true;
}

// The whole sources are checked while the files are built in a folder of
// their own; only a build that succeeded replaces the previous files.
int BuildData(const std::string& sourcesPath, const std::string& outFolder)
{
    json document;
    std::string error;
    if (!ParseSourceFile(sourcesPath, document, error) || !ResolveBaseSources(document, sourcesPath, error))
        return Fail(error);
    char* sourcesFolder = realpath(sourcesPath.c_str(), nullptr);
    gSourcesFolder = sourcesFolder != nullptr ? DeleteLastPathNameComponent(sourcesFolder) : ".";
    free(sourcesFolder);
    if (!CreateDirectoryRecursive(outFolder))
        return Fail("cannot make " + outFolder);
    std::string pattern = JoinPath(outFolder, ".build-XXXXXX");
    std::vector<char> workName(pattern.begin(), pattern.end());
    workName.push_back('\0');
    if (mkdtemp(workName.data()) == nullptr)
        return Fail("cannot make a work folder in " + outFolder + ": " + strerror(errno));
    std::string work = workName.data();
    // The assemblies come before the data: the build stores behaviours with
    // their script classes' fields when the engine's assembly is there.
    std::string managedFolder = JoinPath(outFolder, "Managed");
    if (char* absolute = realpath(managedFolder.c_str(), nullptr))
    {
        managedFolder = absolute;
        free(absolute);
    }
    else
        managedFolder.clear();
    char* here = getcwd(nullptr, 0);
    std::string start = here != nullptr ? here : "";
    free(here);
    if (start.empty() || chdir(work.c_str()) != 0)
    {
        DeletePathRecursive(work);
        return Fail("cannot enter " + work);
    }

    std::vector<std::string> files;
    {
        PathNamePersistentManager persistent(0, 0);
        // The built-in resources file is written into the work folder, beside
        // the others, as the player's data folder holds it.
        persistent.SetPathRemap(kBuiltinResourcesPathName, kBuiltinResourcesFileName);
        error = Builder(persistent, managedFolder).Build(SourceValue(document, ""), files);
    }
    if (chdir(start.c_str()) != 0 && error.empty())
        error = "cannot return to " + start;
    for (size_t i = 0; error.empty() && i < files.size(); i++)
    {
        if (rename(JoinPath(work, files[i]).c_str(), JoinPath(outFolder, files[i]).c_str()) != 0)
            error = "cannot move " + files[i] + " into " + outFolder + ": " + strerror(errno);
    }
    if (error.empty())
    {
        // Level files of a previous build with more levels would otherwise
        // stay beside the new ones.
        size_t levelCount = size_t(std::count_if(files.begin(), files.end(), [](const std::string& file) {
            return file.compare(0, 5, "level") == 0;
        }));
        for (size_t k = levelCount; IsRegularFile(JoinPath(outFolder, FormatToString("level%zu", k))); k++)
            unlink(JoinPath(outFolder, FormatToString("level%zu", k)).c_str());
    }
    DeletePathRecursive(work);
    return error.empty() ? 0 : Fail(error);
}

// A byte count: digits only, no sign, within size_t.
bool ParseByteCount(const char* text, size_t& out)
{
    if (text == nullptr || *text < '0' || *text > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long value = strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > SIZE_MAX)
        return false;
    out = (size_t)value;
    return true;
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
    const char* baseOffsetText = nullptr;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (strcmp(argv[i], "--sources") == 0)
            sources = argv[i + 1];
        else if (strcmp(argv[i], "--out") == 0)
            out = argv[i + 1];
        else if (strcmp(argv[i], "--dump") == 0)
            dump = argv[i + 1];
        else if (strcmp(argv[i], "--base-offset") == 0)
            baseOffsetText = argv[i + 1];
        else
            return Usage();
    }
    if (argc % 2 == 0 || (!dump.empty() && (!sources.empty() || !out.empty())))
        return Usage();
    if (!dump.empty())
    {
        size_t baseOffset = 0;
        if (baseOffsetText != nullptr && !ParseByteCount(baseOffsetText, baseOffset))
        {
            fprintf(stderr, "TavroDataBuild: --base-offset needs a byte count, not '%s'\n", baseOffsetText);
            return 2;
        }
        // Standard output carries the JSON alone: everything else written
        // to it (the engine's and the script runtime's messages) goes to
        // standard error.
        int jsonDescriptor = dup(STDOUT_FILENO);
        FILE* json = jsonDescriptor >= 0 ? fdopen(jsonDescriptor, "w") : nullptr;
        fflush(stdout);
        if (json == nullptr || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
            return Fail("cannot set up standard output");
        SetConsoleStream(stderr);
        StartEngineClasses();
        int result = Dump(dump, baseOffset, json);
        fclose(json);
        return result;
    }
    if (baseOffsetText != nullptr || sources.empty() || out.empty())
        return Usage();
    StartEngineClasses();
    return BuildData(sources, out);
}
