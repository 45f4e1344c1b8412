#include "PlatformDependent/iPhonePlayer/SettingsServices.h"

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/ShellAccessors.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
int GetSavedQuality(const char* key, int defaultValue)
{
    return PlayerPrefs::GetInt(key, defaultValue);
}

void SaveQuality(const char* key, int value)
{
    PlayerPrefs::SetInt(key, value);
}
} // namespace

void InstallQualitySettingsServices(void (*refreshScreenResolution)())
{
    // A level sets the textures' anisotropic filtering and mip limit; LOD
    // has no owner on this player yet: its entry stays empty and a level
    // change skips it.
    static QualitySettingsServices services = {};
    services.setAnisotropicFilteringMode = Texture::SetAnisotropicFilteringMode;
    services.setMasterTextureLimit = Texture::SetMasterTextureLimit;
    services.getSavedQuality = GetSavedQuality;
    services.saveQuality = SaveQuality;
    services.refreshScreenResolution = refreshScreenResolution;
    SetQualitySettingsServices(&services);
}

std::string GetLibraryDirectory()
{
    std::string folder = JoinPath(DeleteLastPathNameComponent(GetDocumentsDirectory()), "Library");
    if (!IsDirectory(folder))
        CreateDirectoryRecursive(folder);
    return folder;
}
