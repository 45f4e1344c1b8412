/*
 * Keeps two program-wide tables, one of field renames and one of type conversions, that the
 * Register functions fill and the IsAllowed functions query. Names are matched as exact text and a
 * pair holds in one direction only. A conversion must be entered directly, as lookups do not
 * chain: the defaults allow TypelessData to dynamic_array and dynamic_array to vector, but not
 * TypelessData to vector.
 */
#include "Runtime/Serialize/TransferNameConversions.h"


namespace
{
typedef std::pair<std::string, std::string> NamePair;

std::map<NamePair, std::set<std::string>>& FieldRenames()
{
    // Built on the first call, so code that registers names during static initialisation finds a
    // table that is ready.
    static std::map<NamePair, std::set<std::string>> renames;
    return renames;
}

std::multimap<std::string, std::string>& TypeConversions()
{
    static std::multimap<std::string, std::string> conversions;
    return conversions;
}
} // namespace

void RegisterAllowedFieldRename(const char* className, const char* oldFieldName, const char* newFieldName)
{
    // Keyed by class and new name, so one field can have several old names, and the set absorbs a
    // repeated registration.
    FieldRenames()[NamePair(className, newFieldName)].insert(oldFieldName);
}

bool IsAllowedFieldRename(const char* className, const char* oldFieldName, const char* newFieldName)
{
    // Uses find rather than [], which would add an empty entry for each unknown name asked about.
    auto found = FieldRenames().find(NamePair(className, newFieldName));
    return found != FieldRenames().end() && found->second.count(oldFieldName) != 0;
}

void RegisterAllowedTypeConversion(const char* oldTypeName, const char* newTypeName)
{
    // A multimap would keep a repeated pair twice, so the existing targets of this name are
    // searched first.
    auto range = TypeConversions().equal_range(oldTypeName);
    for (auto i = range.first; i != range.second; ++i)
    {
        if (i->second == newTypeName)
            return;
    }
    TypeConversions().insert(std::make_pair(std::string(oldTypeName), std::string(newTypeName)));
}

bool IsAllowedTypeConversion(const char* oldTypeName, const char* newTypeName)
{
    auto range = TypeConversions().equal_range(oldTypeName);
    for (auto i = range.first; i != range.second; ++i)
    {
        if (i->second == newTypeName)
            return true;
    }
    return false;
}

void RegisterDefaultTypeConversions()
{
    static const char* const kConversions[][2] = {
        {"PPtr<TransformComponent>", "PPtr<Transform>"},
        {"PPtr<FileTexture>", "PPtr<Texture2D>"},
        {"PPtr<FileTexture>", "PPtr<Texture>"},
        {"PPtr<Animation>", "PPtr<AnimationClip>"},
        {"PPtr<GOComponent>", "PPtr<Component>"},
        {"PPtr<Script>", "PPtr<TextAsset>"},
        {"UniqueIdentifier", "GUID"},
        {"Vector3f", "Vector2f"},
        {"Vector3f", "Vector4f"},
        {"vector_set", "set"},
        {"vector_map", "map"},
        {"map", "vector"},
        {"set", "vector"},
        {"list", "vector"},
        {"deque", "vector"},
        {"dynamic_array", "vector"},
        {"TypelessData", "dynamic_array"},
        {"tricky_vector", "vector"},
        {"PPtr<DataTemplate>", "PPtr<Prefab>"},
        {"PPtr<EditorExtension>", "PPtr<Object>"},
        {"GUIStyle", "vector"},
        {"Generic Mono", "GUIStyle"},
        {"Generic Mono", "RectOffset"},
        {"Generic Mono", "GUIStyleState"},
        {"PPtr<$Texture2D>", "PPtr<Texture2D>"},
        {"PPtr<$Font>", "PPtr<Font>"},
    };
    for (const auto& conversion : kConversions)
        RegisterAllowedTypeConversion(conversion[0], conversion[1]);
}
