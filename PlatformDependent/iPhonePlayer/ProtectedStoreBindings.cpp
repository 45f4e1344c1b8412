#include "PlatformDependent/iPhonePlayer/ProtectedStoreBindings.h"

#include <string>

#include "PlatformDependent/iPhonePlayer/ProtectedStore.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

namespace
{
// A null text from a script is the empty text, not a crash in the conversion.
std::string Text(ScriptingStringPtr text)
{
    return text != nullptr ? ScriptingStringToStdString(text) : std::string();
}

ScriptingBool ProtectedStore_HasKey(ScriptingStringPtr key) { return ProtectedStore::HasKey(Text(key)); }
ScriptingStringPtr ProtectedStore_GetString(ScriptingStringPtr key)
{
    return ScriptingStringFromStdString(ProtectedStore::GetString(Text(key)));
}
ScriptingBool ProtectedStore_TrySetString(ScriptingStringPtr key, ScriptingStringPtr value)
{
    return ProtectedStore::SetString(Text(key), Text(value));
}
ScriptingBool ProtectedStore_TryDeleteKey(ScriptingStringPtr key) { return ProtectedStore::DeleteKey(Text(key)); }
} // namespace

void RegisterProtectedStoreBindings()
{
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.ProtectedStore::HasKey", (const void*)&ProtectedStore_HasKey},
        {"TavroEngine.ProtectedStore::GetString", (const void*)&ProtectedStore_GetString},
        {"TavroEngine.ProtectedStore::TrySetString", (const void*)&ProtectedStore_TrySetString},
        {"TavroEngine.ProtectedStore::TryDeleteKey", (const void*)&ProtectedStore_TryDeleteKey},
    };
    RegisterInternalCalls(kCalls);
}
