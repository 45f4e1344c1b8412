#include "PlatformDependent/iPhonePlayer/SettingsServices.h"

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/ShellAccessors.h"
#include "Runtime/Camera/LODGroupManager.h"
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
    // A level sets the textures' anisotropic filtering and mip limit, and
    // the LOD group manager's bias and maximum level.
    static QualitySettingsServices services = {};
    services.setLODSettings = SetLODGroupSettings;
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
