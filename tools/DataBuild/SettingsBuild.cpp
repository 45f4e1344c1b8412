#include "tools/DataBuild/SettingsBuild.h"

#include "Runtime/Misc/PlayerSettings.h"

#include <functional>
#include <map>

using nlohmann::json;

namespace
{
typedef std::map<std::string, std::function<bool(const json&)>> FieldSetters;

template<class T>
std::function<bool(const json&)> Setter(T& field)
{
    return [&field](const json& value) {
        try
        {
            field = value.get<T>();
            return true;
        }
        catch (const json::exception&)
        {
            return false;
        }
    };
}

std::string Apply(const std::string& className, FieldSetters& setters, const json& entry)
{
    for (auto it = entry.begin(); it != entry.end(); ++it)
    {
        if (it.key() == "class")
            continue;
        auto setter = setters.find(it.key());
        if (setter == setters.end())
            return className + " has no field " + it.key();
        if (!setter->second(it.value()))
            return className + "." + it.key() + " has a value of the wrong kind";
    }
    return "";
}
} // namespace

std::string ApplySettingsSource(Object& manager, const json& entry)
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
    if (QualitySettings* quality = dynamic_cast<QualitySettings*>(&manager))
    {
        int current = quality->GetCurrentIndex();
        FieldSetters setters = {{"currentQuality", Setter(current)}};
        std::string error = Apply("QualitySettings", setters, entry);
        if (error.empty() && (current < 0 || current >= quality->GetLevelCount()))
            return "QualitySettings.currentQuality names no level";
        if (error.empty() && current != quality->GetCurrentIndex())
            quality->SetCurrentIndex(current, false);
        return error;
    }
    return "";
}
