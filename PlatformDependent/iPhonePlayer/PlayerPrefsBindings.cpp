#include "PlatformDependent/iPhonePlayer/PlayerPrefsBindings.h"

#include <string>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

namespace
{
// A null key from a script is the empty key, not a crash in the conversion.
std::string Key(ScriptingStringPtr key)
{
    return key != nullptr ? ScriptingStringToStdString(key) : std::string();
}

ScriptingBool PlayerPrefs_TrySetInt(ScriptingStringPtr key, int value) { return PlayerPrefs::SetInt(Key(key), value); }
ScriptingBool PlayerPrefs_TrySetFloat(ScriptingStringPtr key, float value)
{
    return PlayerPrefs::SetFloat(Key(key), value);
}
ScriptingBool PlayerPrefs_TrySetSetString(ScriptingStringPtr key, ScriptingStringPtr value)
{
    return PlayerPrefs::SetString(Key(key), Key(value));
}
int PlayerPrefs_GetInt(ScriptingStringPtr key, int defaultValue) { return PlayerPrefs::GetInt(Key(key), defaultValue); }
float PlayerPrefs_GetFloat(ScriptingStringPtr key, float defaultValue)
{
    return PlayerPrefs::GetFloat(Key(key), defaultValue);
}
ScriptingStringPtr PlayerPrefs_GetString(ScriptingStringPtr key, ScriptingStringPtr defaultValue)
{
    std::string name = Key(key);
    if (!PlayerPrefs::HasKey(name))
        return defaultValue;
    // The store answers the default for a value of another kind, and a null
    // default must come back as null, not as "". A stored string is the one
    // answer that does not follow the default, so two different defaults
    // tell it apart; a single marker default would hide a string equal to it.
    std::string text = PlayerPrefs::GetString(name, std::string(1, '\0'));
    if (text == std::string(1, '\0') && PlayerPrefs::GetString(name, std::string()).empty())
        return defaultValue;
    return ScriptingStringFromStdString(text);
}
ScriptingBool PlayerPrefs_HasKey(ScriptingStringPtr key) { return PlayerPrefs::HasKey(Key(key)); }
void PlayerPrefs_DeleteKey(ScriptingStringPtr key) { PlayerPrefs::DeleteKey(Key(key)); }
void PlayerPrefs_DeleteAll() { PlayerPrefs::DeleteAll(); }
// A failed write is logged by the store, which keeps the previous file.
void PlayerPrefs_Save() { PlayerPrefs::Sync(); }
} // namespace

void RegisterPlayerPrefsBindings()
{
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.PlayerPrefs::TrySetInt", (const void*)&PlayerPrefs_TrySetInt},
        {"TavroEngine.PlayerPrefs::TrySetFloat", (const void*)&PlayerPrefs_TrySetFloat},
        {"TavroEngine.PlayerPrefs::TrySetSetString", (const void*)&PlayerPrefs_TrySetSetString},
        {"TavroEngine.PlayerPrefs::GetInt", (const void*)&PlayerPrefs_GetInt},
        {"TavroEngine.PlayerPrefs::GetFloat", (const void*)&PlayerPrefs_GetFloat},
        {"TavroEngine.PlayerPrefs::GetString", (const void*)&PlayerPrefs_GetString},
        {"TavroEngine.PlayerPrefs::HasKey", (const void*)&PlayerPrefs_HasKey},
        {"TavroEngine.PlayerPrefs::DeleteKey", (const void*)&PlayerPrefs_DeleteKey},
        {"TavroEngine.PlayerPrefs::DeleteAll", (const void*)&PlayerPrefs_DeleteAll},
        {"TavroEngine.PlayerPrefs::Save", (const void*)&PlayerPrefs_Save},
    };
    RegisterInternalCalls(kCalls);
}
