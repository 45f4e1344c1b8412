#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "PlatformDependent/iPhonePlayer/SettingsTextEscape.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
enum ValueKind
{
    kKindString = 's',
    kKindInt = 'i',
    kKindFloat = 'f',
};

struct StoredValue
{
    char kind;
    std::string text;
    int intValue;
    float floatValue;
};

std::map<std::string, StoredValue> gValues;
std::string gPath;
bool gLoaded = false;
bool gDirty = false;

// "@" and "_" name the same setting, as on the device's defaults.
std::string ConvertKey(const std::string& key)
{
    std::string converted = key;
    for (char& c : converted)
    {
        if (c == '@')
            c = '_';
    }
    return converted;
}

// One line a setting: kind, tab, escaped key, tab, value. A malformed line
// is skipped with an error, the rest of the file still loads.
void Load()
{
    gLoaded = true;
    gValues.clear();
    gDirty = false;
    if (gPath.empty())
        return;
    FILE* file = fopen(gPath.c_str(), "rb");
    if (file == nullptr)
        return;
    std::string content;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
        content.append(buffer, got);
    fclose(file);
    size_t start = 0;
    int lineNumber = 0;
    while (start < content.size())
    {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        lineNumber++;
        if (line.empty())
            continue;
        size_t tab1 = line.find('\t');
        size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        StoredValue value;
        std::string key;
        bool ok = tab1 == 1 && tab2 != std::string::npos && UnescapeSettingsText(line.substr(2, tab2 - 2), key);
        if (ok)
        {
            value.kind = line[0];
            std::string raw = line.substr(tab2 + 1);
            char* stop = nullptr;
            errno = 0;
            if (value.kind == kKindString)
                ok = UnescapeSettingsText(raw, value.text);
            else if (value.kind == kKindInt)
            {
                long parsed = strtol(raw.c_str(), &stop, 10);
                ok = !raw.empty() && *stop == 0 && errno == 0 && parsed >= INT32_MIN && parsed <= INT32_MAX;
                value.intValue = (int)parsed;
            }
            else if (value.kind == kKindFloat)
            {
                value.floatValue = strtof(raw.c_str(), &stop);
                ok = !raw.empty() && *stop == 0;
            }
            else
                ok = false;
        }
        if (!ok)
        {
            ErrorString(FormatToString("Saved settings: line %d of '%s' is malformed and was skipped", lineNumber, gPath.c_str()));
            continue;
        }
        gValues[key] = value;
    }
}

void EnsureLoaded()
{
    if (!gLoaded)
        Load();
}

bool MakeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    {
        std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

StoredValue* Find(const std::string& key)
{
    EnsureLoaded();
    auto it = gValues.find(ConvertKey(key));
    return it == gValues.end() ? nullptr : &it->second;
}

void Store(const std::string& key, const StoredValue& value)
{
    EnsureLoaded();
    gValues[ConvertKey(key)] = value;
    gDirty = true;
}
} // namespace

void PlayerPrefs::SetStoragePath(const std::string& path)
{
    gPath = path;
    Load();
}

const std::string& PlayerPrefs::GetStoragePath()
{
    return gPath;
}

bool PlayerPrefs::Sync()
{
    EnsureLoaded();
    if (!gDirty || gPath.empty())
        return true;
    std::string content;
    for (const auto& entry : gValues)
    {
        const StoredValue& value = entry.second;
        content += value.kind;
        content += '\t';
        content += EscapeSettingsText(entry.first);
        content += '\t';
        if (value.kind == kKindString)
            content += EscapeSettingsText(value.text);
        else if (value.kind == kKindInt)
            content += FormatToString("%d", value.intValue);
        else
            content += FormatToString("%.9g", value.floatValue);
        content += '\n';
    }
    // Written beside the store and renamed over it: a crash mid-write keeps
    // the previous complete file instead of a truncated one.
    if (!MakeFolders(gPath))
    {
        ErrorString(FormatToString("Saved settings: cannot make the folder of '%s'", gPath.c_str()));
        return false;
    }
    std::string temp = gPath + ".tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    bool ok = fd >= 0;
    size_t written = 0;
    while (ok && written < content.size())
    {
        ssize_t n = write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += (size_t)n;
    }
    if (fd >= 0)
    {
        ok = fsync(fd) == 0 && ok;
        ok = close(fd) == 0 && ok;
    }
    ok = ok && rename(temp.c_str(), gPath.c_str()) == 0;
    if (!ok)
    {
        unlink(temp.c_str());
        ErrorString(FormatToString("Saved settings: writing '%s' failed: %s", gPath.c_str(), strerror(errno)));
        return false;
    }
    gDirty = false;
    return true;
}

void PlayerPrefs::DeleteAll()
{
    EnsureLoaded();
    gValues.clear();
    gDirty = true;
}

void PlayerPrefs::DeleteKey(const std::string& key)
{
    EnsureLoaded();
    if (gValues.erase(ConvertKey(key)) > 0)
        gDirty = true;
}

bool PlayerPrefs::HasKey(const std::string& key)
{
    return Find(key) != nullptr;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue)
{
    StoredValue* value = Find(key);
    return value != nullptr && value->kind == kKindString ? value->text : defaultValue;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue)
{
    StoredValue* value = Find(key);
    return value != nullptr && value->kind == kKindInt ? value->intValue : defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue)
{
    StoredValue* value = Find(key);
    return value != nullptr && value->kind == kKindFloat ? value->floatValue : defaultValue;
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& text)
{
    StoredValue value = {kKindString, text, 0, 0.0f};
    Store(key, value);
    return true;
}

bool PlayerPrefs::SetInt(const std::string& key, int number)
{
    StoredValue value = {kKindInt, std::string(), number, 0.0f};
    Store(key, value);
    return true;
}

bool PlayerPrefs::SetFloat(const std::string& key, float number)
{
    StoredValue value = {kKindFloat, std::string(), 0, number};
    Store(key, value);
    return true;
}

std::string GetUserDataHome()
{
    for (const char* variable : {"TAVRO_DATA_HOME", "XDG_DATA_HOME"})
    {
        const char* value = getenv(variable);
        if (value != nullptr && value[0] == '/')
            return value;
    }
    const char* home = getenv("HOME");
    return std::string(home != nullptr && home[0] != 0 ? home : "/tmp") + "/.local/share";
}

std::string DefaultPlayerPrefsPath(const std::string& application)
{
    return GetUserDataHome() + "/tavro/" + application + "/prefs";
}
