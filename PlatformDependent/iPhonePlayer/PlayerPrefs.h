#pragma once
// Saved settings: typed key/value pairs in one file under the user's data
// folder. Reads check the stored kind and answer the caller's default for
// anything else; a value is never converted from one kind to another. The
// file is replaced atomically on Sync, so a kill between saves leaves the
// previous complete file.
#include <string>

class PlayerPrefs
{
public:
    // The store's file; set before first use (the shell sets it at start).
    // Loads what the file holds, forgetting unsynchronised changes.
    static void SetStoragePath(const std::string& path);
    static const std::string& GetStoragePath();
    static bool Sync();
    static void DeleteAll();
    static void DeleteKey(const std::string& key);
    static bool HasKey(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& defaultValue = std::string());
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static bool SetString(const std::string& key, const std::string& value);
    static bool SetInt(const std::string& key, int value);
    static bool SetFloat(const std::string& key, float value);
};

// The folder the game keeps its saved settings, documents and library under:
// TAVRO_DATA_HOME when it is an absolute path, else XDG_DATA_HOME when it is
// one, else "~/.local/share". A run that gives the game a profile of its own
// sets TAVRO_DATA_HOME, so that the programs the shell starts (the browser of
// a page it opens) keep the user's own XDG_DATA_HOME. The shell makes a
// relative value absolute from where it was started before it asks.
std::string GetUserDataHome();
// "<user data home>/tavro/<application>/prefs".
std::string DefaultPlayerPrefsPath(const std::string& application);
