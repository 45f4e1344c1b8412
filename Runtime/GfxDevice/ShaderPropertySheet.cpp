#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"

struct SimplePropertySheet::Entry
{
    int nameID;
    int kind; // 0 float, 1 vector, 2 matrix, 3 texture
    Vector4f vector;
    Matrix4x4f matrix;
    TextureBinding texture;
};

const SimplePropertySheet::Entry* SimplePropertySheet::Find(int nameID, int kind) const
{
    for (const Entry* entry : m_Entries)
        if (entry->nameID == nameID && entry->kind == kind)
            return entry;
    return nullptr;
}

SimplePropertySheet::Entry* SimplePropertySheet::FindOrAdd(int nameID, int kind)
{
    for (Entry* entry : m_Entries)
        if (entry->nameID == nameID && entry->kind == kind)
            return entry;
    Entry* entry = new Entry();
    entry->nameID = nameID;
    entry->kind = kind;
    m_Entries.push_back(entry);
    return entry;
}

bool SimplePropertySheet::GetFloat(int nameID, float& out) const
{
    const Entry* entry = Find(nameID, 0);
    if (entry == nullptr)
    {
        // A vector property answers a float request with its x component.
        entry = Find(nameID, 1);
        if (entry == nullptr)
            return false;
    }
    out = entry->vector.x;
    return true;
}

bool SimplePropertySheet::GetVector(int nameID, Vector4f& out) const
{
    const Entry* entry = Find(nameID, 1);
    if (entry == nullptr)
    {
        entry = Find(nameID, 0);
        if (entry == nullptr)
            return false;
    }
    out = entry->vector;
    return true;
}

bool SimplePropertySheet::GetMatrix(int nameID, Matrix4x4f& out) const
{
    const Entry* entry = Find(nameID, 2);
    if (entry == nullptr)
        return false;
    out = entry->matrix;
    return true;
}

bool SimplePropertySheet::GetTexture(int nameID, int dimension, TextureBinding& out) const
{
    const Entry* entry = Find(nameID, 3);
    if (entry == nullptr || entry->texture.dimension != dimension)
        return false;
    out = entry->texture;
    return true;
}

void SimplePropertySheet::SetFloat(int nameID, float value)
{
    FindOrAdd(nameID, 0)->vector = Vector4f(value, value, value, value);
}

void SimplePropertySheet::SetVector(int nameID, const Vector4f& value)
{
    FindOrAdd(nameID, 1)->vector = value;
}

void SimplePropertySheet::SetMatrix(int nameID, const Matrix4x4f& value)
{
    FindOrAdd(nameID, 2)->matrix = value;
}

void SimplePropertySheet::SetTexture(int nameID, const TextureBinding& binding)
{
    FindOrAdd(nameID, 3)->texture = binding;
}

void SimplePropertySheet::Clear()
{
    for (Entry* entry : m_Entries)
        delete entry;
    m_Entries.clear();
}

SimplePropertySheet& GetGlobalPropertySheet()
{
    static SimplePropertySheet sheet;
    return sheet;
}

namespace
{
struct NameRegistry
{
    std::map<std::string, int> ids;
    std::vector<std::string> names; // plain IDs, index = ID
    std::map<int, std::string> builtinNames;
};

NameRegistry& GetRegistry()
{
    static NameRegistry registry;
    return registry;
}
} // namespace

int GetShaderPropertyNameID(const char* name)
{
    if (name == nullptr || name[0] == 0)
        return -1;
    NameRegistry& registry = GetRegistry();
    std::map<std::string, int>::iterator it = registry.ids.find(name);
    if (it != registry.ids.end())
        return it->second;
    int index = -1;
    int id;
    if (FindBuiltinVectorParam(name, index))
        id = kShaderPropBuiltinVector | index;
    else if (FindBuiltinMatrixParam(name, index))
        id = kShaderPropBuiltinMatrix | index;
    else if (FindBuiltinTexParam(name, index))
        id = kShaderPropBuiltinTexEnv | index;
    else
    {
        id = int(registry.names.size());
        registry.names.push_back(name);
    }
    if (IsBuiltinPropertyID(id))
        registry.builtinNames[id] = name;
    registry.ids[name] = id;
    return id;
}

const char* GetShaderPropertyName(int nameID)
{
    NameRegistry& registry = GetRegistry();
    if (IsBuiltinPropertyID(nameID))
    {
        std::map<int, std::string>::iterator it = registry.builtinNames.find(nameID);
        return it != registry.builtinNames.end() ? it->second.c_str() : "";
    }
    if (nameID >= 0 && nameID < int(registry.names.size()))
        return registry.names[nameID].c_str();
    return "";
}
