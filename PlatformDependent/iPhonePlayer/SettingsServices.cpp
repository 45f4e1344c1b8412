/*
 * Gives the quality settings their access to saved preferences, texture and LOD settings and the
 * screen, and finds the Library folder. InstallQualitySettingsServices fills a table of function
 * pointers, through which the quality code later calls the functions here.
 */
#include "PlatformDependent/iPhonePlayer/SettingsServices.h"

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/ShellAccessors.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/ScreenManager.h"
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

void RefreshScreenResolution()
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return;
    // A requested size of -1 means none is pending. With 960 pending and 480 in use, 960 is asked
    // for, so a waiting request is not undone.
    int width = screen->GetRequestedWidth() != -1 ? screen->GetRequestedWidth() : screen->GetWidth();
    int height = screen->GetRequestedHeight() != -1 ? screen->GetRequestedHeight() : screen->GetHeight();
    screen->RequestResolution(width, height, screen->IsFullScreen(), screen->GetCurrentResolution().refreshRate);
    // An unchanged size would not rebuild the surface by itself, hence the explicit mark.
    RebuildDrawingSurfaceWithNextResolution();
}

void InstallQualitySettingsServices()
{
    // A level sets the textures' anisotropic filtering and mip limit, and
    // the LOD group manager's bias and maximum level.
    static QualitySettingsServices services = {};
    // The table's address is handed over, so it must be static.
    services.setLODSettings = SetLODGroupSettings;
    services.setAnisotropicFilteringMode = Texture::SetAnisotropicFilteringMode;
    services.setMasterTextureLimit = Texture::SetMasterTextureLimit;
    services.getSavedQuality = GetSavedQuality;
    services.saveQuality = SaveQuality;
    services.refreshScreenResolution = RefreshScreenResolution;
    SetQualitySettingsServices(&services);
}

std::string GetLibraryDirectory()
{
    // The Documents call creates its own folder too, so this may make both.
    std::string folder = JoinPath(DeleteLastPathNameComponent(GetDocumentsDirectory()), "Library");
    if (!IsDirectory(folder))
        CreateDirectoryRecursive(folder);
    return folder;
}
