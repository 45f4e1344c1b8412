/*
 * Turns one settings entry of the sources into changes on a live manager object. The manager's
 * runtime type picks a table from source key to setter, and one shared loop runs the entry's keys
 * through that table. Plain fields are written straight into the manager, while tags, layers and
 * the quality level are first read into locals because they need checks before they take effect.
 * An empty string means success; after an error, whatever was set before it stays set.
 */
#include "tools/DataBuild/SettingsBuild.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/Word.h"
#include "tools/DataBuild/SourceReader.h"

#include <functional>
#include <map>

namespace
{
// Stores a source value in one field; on false the string holds the reason.
typedef std::function<bool(const SourceValue&, std::string&)> FieldSetter;
typedef std::map<std::string, FieldSetter> FieldSetters;

template<class T>
FieldSetter Setter(T& field)
{
    // The field is captured by reference, so it must outlive the setter. The tables below are
    // locals that bind to the manager or to variables declared before them.
    return [&field](const SourceValue& value, std::string& error) { return value.Get(field, error); };
}

// Walks the keys the entry has, not the table, so a field the entry leaves out keeps its present
// value. Stops at the first error.
std::string Apply(const std::string& className, FieldSetters& setters, const SourceValue& entry)
{
    SourceValue named = entry.Named(className);
    for (auto it = entry.Json().begin(); it != entry.Json().end(); ++it)
    {
        // The class key says which manager the entry is for and is not a field.
        if (it.key() == "class")
            continue;
        auto setter = setters.find(it.key());
        // An unknown key is an error, so a misspelt field name cannot pass unnoticed.
        if (setter == setters.end())
            return className + " has no field " + it.key();
        std::string error;
        if (!setter->second(named[it.key()], error))
            return error;
    }
    return "";
}
} // namespace

// The branch follows the manager's type; the entry's own "class" text is not compared here.
std::string ApplySettingsSource(Object& manager, const SourceValue& entry)
{
    if (BuildSettings* build = dynamic_cast<BuildSettings*>(&manager))
    {
        FieldSetters setters = {
            {"levels", Setter(build->levels)},
            {"version", Setter(build->m_Version)},
            {"isDebugBuild", Setter(build->isDebugBuild)},
            {"enableDynamicBatching", Setter(build->enableDynamicBatching)},
            {"usesOnMouseEvents", Setter(build->usesOnMouseEvents)},
        };
        return Apply("BuildSettings", setters, entry);
    }
    if (PlayerSettings* player = dynamic_cast<PlayerSettings*>(&manager))
    {
        FieldSetters setters = {
            {"companyName", Setter(player->companyName)},
            {"productName", Setter(player->productName)},
            {"defaultScreenOrientation", Setter(player->defaultScreenOrientation)},
            {"targetGlesGraphics", Setter(player->targetGlesGraphics)},
            {"accelerometerFrequency", Setter(player->accelerometerFrequency)},
            {"defaultScreenWidth", Setter(player->defaultScreenWidth)},
            {"defaultScreenHeight", Setter(player->defaultScreenHeight)},
            {"runInBackground", Setter(player->runInBackground)},
            {"useOSAutorotation", Setter(player->useOSAutorotation)},
            {"use32BitDisplayBuffer", Setter(player->use32BitDisplayBuffer)},
            {"allowedAutorotateToPortrait", Setter(player->allowedAutorotateToPortrait)},
            {"allowedAutorotateToPortraitUpsideDown", Setter(player->allowedAutorotateToPortraitUpsideDown)},
            {"allowedAutorotateToLandscapeRight", Setter(player->allowedAutorotateToLandscapeRight)},
            {"allowedAutorotateToLandscapeLeft", Setter(player->allowedAutorotateToLandscapeLeft)},
            {"iosShowActivityIndicatorOnLoading", Setter(player->iosShowActivityIndicatorOnLoading)},
        };
        return Apply("PlayerSettings", setters, entry);
    }
    if (AudioManager* audio = dynamic_cast<AudioManager*>(&manager))
    {
        // Source keys need not match member names: "speakerMode" sets m_DefaultSpeakerMode.
        FieldSetters setters = {
            {"volume", Setter(audio->m_Volume)},
            {"rolloffScale", Setter(audio->m_RolloffScale)},
            {"speedOfSound", Setter(audio->m_SpeedOfSound)},
            {"dopplerFactor", Setter(audio->m_DopplerFactor)},
            {"speakerMode", Setter(audio->m_DefaultSpeakerMode)},
            {"dspBufferSize", Setter(audio->m_DSPBufferSize)},
        };
        return Apply("AudioManager", setters, entry);
    }
    // {"class": "TagManager", "tags": project tags in order, "layers": the
    // user layers' names from the first user layer on}. The manager stores
    // the registry, so the names are entered there.
    if (TagManager* tags = dynamic_cast<TagManager*>(&manager))
    {
        (void)tags;
        // Both lists are read and their lengths checked before the first name is registered.
        std::vector<std::string> tagNames, layerNames;
        FieldSetters setters = {{"tags", Setter(tagNames)}, {"layers", Setter(layerNames)}};
        std::string error = Apply("TagManager", setters, entry);
        if (!error.empty())
            return error;
        SourceValue named = entry.Named("TagManager");
        // kLastUserTag is itself a usable tag, hence the + 1; kNumLayers is one past the last
        // layer, so the layer check has none.
        if (tagNames.size() > size_t(kLastUserTag - kFirstUserTag + 1))
            return named["tags"].Refuse("lists more tags than the engine keeps");
        if (layerNames.size() > size_t(kNumLayers - kFirstUserLayer))
            return named["layers"].Refuse(FormatToString("lists more than the %d user layers", kNumLayers - kFirstUserLayer));
        for (size_t i = 0; i < tagNames.size(); i++)
        {
            if (tagNames[i].empty() || TagManager::TagNameToID(tagNames[i]) != -1)
                return named["tags"][i].Refuse("is empty or a tag already known");
            // The position in the list decides the ID: the third tag gets kFirstUserTag + 2.
            TagManager::RegisterTag(UInt32(kFirstUserTag + i), tagNames[i]);
        }
        for (size_t i = 0; i < layerNames.size(); i++)
        {
            // Unlike a tag, a layer name may be empty: it skips a slot. With ["", "Props"],
            // "Props" becomes layer kFirstUserLayer + 1 and the first user layer is left alone.
            if (!layerNames[i].empty() && TagManager::LayerNameToIndex(layerNames[i]) != -1)
                return named["layers"][i].Refuse("names a layer already known");
            if (!layerNames[i].empty())
                TagManager::RegisterLayer(UInt32(kFirstUserLayer + i), layerNames[i]);
        }
        return "";
    }
    if (QualitySettings* quality = dynamic_cast<QualitySettings*>(&manager))
    {
        // Starts from the present level, so an entry without "currentQuality" changes nothing.
        int current = quality->GetCurrentIndex();
        FieldSetters setters = {{"currentQuality", Setter(current)}};
        std::string error = Apply("QualitySettings", setters, entry);
        // Levels count from 0: with 6 levels, 5 is accepted and 6 is refused.
        if (error.empty() && (current < 0 || current >= quality->GetLevelCount()))
            return entry.Named("QualitySettings")["currentQuality"].Refuse(
                FormatToString("names no quality level (there are %d)", quality->GetLevelCount()));
        if (error.empty() && current != quality->GetCurrentIndex())
            quality->SetCurrentIndex(current, false);
        return error;
    }
    // A manager of another type is no error; its entry is ignored.
    return "";
}
