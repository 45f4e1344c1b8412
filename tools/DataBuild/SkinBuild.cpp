/*
 * Builds the GUI skin of the built-in resources from its JSON description. The images are made and
 * placed first, then the font is looked up, then the GUISkin script is placed and a behaviour is
 * created on it. The script fields are applied last, because they refer to images and font by name
 * and the resolver knows only what was registered before. A failing step returns its refusal at
 * once and leaves what was already placed.
 */
#include "tools/DataBuild/SkinBuild.h"

#include <map>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "tools/DataBuild/ScriptFieldsBuild.h"
#include "tools/DataBuild/ShaderBuild.h"
#include "tools/DataBuild/SourceReader.h"
#include "tools/DataBuild/TextureBuild.h"

namespace
{
const char kSkinName[] = "GameSkin/GameSkin.guiskin";
// Put before each image file name. "a.png" becomes "GameSkin/a.png", which is at once the key in
// the built-in table, the source path and the name that "builtin" must use.
const char kSkinFolder[] = "GameSkin/";

// Places an object at the local ID the table gives for its name and class. False stands for a null
// object, a name the table lacks or a failed placement; the null test comes first because the
// instance ID is read from the object.
bool Place(PersistentManager& persistent, Object* object, const std::string& name, const char* className)
{
    const SInt32 localID = FindBuiltinResourceLocalID(name, className);
    return object != nullptr && localID != 0 &&
           persistent.MakeObjectPersistent(object->GetInstanceID(), kBuiltinResourcesPathName, localID);
}

// References of the skin's fields: the built-in objects by their names.
class BuiltinResolver : public ScriptReferenceResolver
{
public:
    Object* ResolveReference(const SourceValue& value, std::string& error) override
    {
        std::string name;
        // A missing "builtin" leaves the name empty and is refused by the lookup below.
        if (!value.CheckObject(error) || !value["builtin"].Get(name, error))
            return nullptr;
        auto found = objects.find(name);
        if (found == objects.end())
        {
            error = value.Refuse("names no image of the skin and no built-in font (\"builtin\")");
            return nullptr;
        }
        return found->second;
    }

    // Filled by BuildBuiltinSkin before the fields are applied. The pointers are borrowed, not
    // owned.
    std::map<std::string, Object*> objects;
};
} // namespace

std::string BuildBuiltinSkin(const SourceValue& source, const std::string& sourcesFolder, bool liveScripts,
                             PersistentManager& persistent)
{
    if (source.IsMissing())
        return "";
    std::string error;
    if (!source.CheckObject(error))
        return error;
    if (!liveScripts)
        return source.Refuse("needs the engine's script assembly in the managed folder");
    BuiltinResolver resolver;
    SourceValue images = source["images"];
    if (!images.CheckList(error))
        return error;
    for (size_t i = 0; i < images.Size(); i++)
    {
        std::string file;
        if (!images[i].Get(file, error))
            return error;
        const std::string name = kSkinFolder + file;
        // Checked before the image is built, so an unlisted file is refused without loading it.
        if (FindBuiltinResourceLocalID(name, "Texture2D") == 0)
            return images[i].Refuse("is not an image of the built-in skin");
        // Skin images are drawn nine-sliced at their own size: no mip
        // levels, clamped edges, bilinear.
        const nlohmann::json asset = {{"name", name},       {"source", name},    {"format", "RGBA32"},
                                      {"mipmaps", false},   {"filterMode", 1},   {"wrapMode", 1}};
        // The wrapper points into the local description, which must live until the call returns.
        // It carries the path of the list entry, so a refusal names the place in the sources.
        Texture2D* texture = BuildTextureAsset(SourceValue(asset, images[i].Path()), sourcesFolder, error);
        if (texture == nullptr)
            return error;
        if (!Place(persistent, texture, name, "Texture2D"))
            return images[i].Refuse("cannot be placed at its built-in local ID");
        resolver.objects[name] = texture;
    }
    const SInt32 fontID = persistent.PathAndLocalIDToInstanceID(kBuiltinResourcesPathName,
                                                                FindBuiltinResourceLocalID("Arial.ttf", "Font"));
    // A missing font is not an error here; it is refused only if a field refers to "Arial.ttf".
    if (Object* font = PPtr<Object>(fontID))
        resolver.objects["Arial.ttf"] = font;

    MonoScript* script = Object::Produce<MonoScript>();
    script->SetName("GUISkin");
    script->SetClassName("GUISkin");
    script->SetNameSpace("TavroEngine");
    script->SetAssemblyName("TavroEngine.dll");
    script->RebuildFromNames();
    if (!Place(persistent, script, "GUISkin", "MonoScript"))
        return source.Refuse("cannot place the GUISkin script at its built-in local ID");
    MonoBehaviour* skin = Object::Produce<MonoBehaviour>();
    skin->Reset();
    skin->SetName("GameSkin");
    skin->SetScript(script->GetInstanceID());
    // An instance can exist only once the script is set, so the class is tested here and before
    // the skin is placed.
    if (!HasScriptInstance(*skin))
        return source.Refuse("cannot make a GUISkin: the engine's script assembly has no TavroEngine.GUISkin");
    if (!Place(persistent, skin, kSkinName, "MonoBehaviour"))
        return source.Refuse("cannot place the skin at its built-in local ID");
    return ApplyScriptFields(*skin, source["fields"], resolver);
}
