/*
 * Interns shader property names: InitByName turns text into a number through one locked table, and
 * GetName goes back, scanning that table for user numbers and asking the built-in tables for
 * tagged ones. The name table and the built-in maps are made together on the first lookup of a
 * non-null name and torn down together by ReleaseNameTable.
 */
#include "Runtime/GfxDevice/ShaderPropertyName.h"

#include <cstring>
#include <map>
#include <mutex>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"

namespace
{
struct NameLess
{
    bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
};

// Keys are heap copies owned by the table.
typedef std::map<const char*, int, NameLess> NameTable;

NameTable* gNames = nullptr;
int gNextUserNumber = 0;
// Shader texts may be parsed on several threads at once; each new name is
// registered under this lock (a name is looked up once, so it costs little).
std::mutex gNamesMutex;

const char* const kNonInit = "<noninit>";
} // namespace

void FastPropertyName::InitByName(const char* name)
{
    if (name == nullptr)
    {
        index = -1;
        return;
    }
    std::lock_guard<std::mutex> lock(gNamesMutex);
    if (gNames == nullptr)
    {
        // Has to come before the FindBuiltin calls below; tying it to the creation of the table
        // also rebuilds the maps after a release.
        BuildBuiltinParamMaps();
        gNames = new NameTable();
    }
    NameTable::iterator it = gNames->find(name);
    if (it != gNames->end())
    {
        index = it->second;
        return;
    }
    // A matrix parameter found at index 3 becomes 0x80000003. Only a name that none of the three
    // lookups finds uses up a user number.
    int builtin = -1;
    if (FindBuiltinVectorParam(name, builtin))
        index = kShaderPropBuiltinVector | builtin;
    else if (FindBuiltinMatrixParam(name, builtin))
        index = kShaderPropBuiltinMatrix | builtin;
    else if (FindBuiltinTexParam(name, builtin))
        index = kShaderPropBuiltinTexEnv | builtin;
    else
        index = gNextUserNumber++;
    size_t length = strlen(name);
    char* copy = new char[length + 1];
    memcpy(copy, name, length + 1);
    gNames->insert(NameTable::value_type(copy, index));
}

const char* FastPropertyName::GetName() const
{
    if (index == -1)
        return kNonInit;
    if (IsBuiltinPropertyID(index))
    {
        const char* name = "";
        switch (BuiltinPropertyKind(index))
        {
        case kShaderPropBuiltinMatrix: name = GetBuiltinMatrixParamName(BuiltinPropertyIndex(index)); break;
        case kShaderPropBuiltinTexEnv: name = GetBuiltinTexParamName(BuiltinPropertyIndex(index)); break;
        default: name = GetBuiltinVectorParamName(BuiltinPropertyIndex(index)); break;
        }
        return name[0] != 0 ? name : kNonInit;
    }
    // The map is ordered by name, so finding a number takes a linear scan. The returned pointer is
    // the table's own key and is valid only until ReleaseNameTable.
    std::lock_guard<std::mutex> lock(gNamesMutex);
    if (gNames != nullptr)
        for (NameTable::const_iterator it = gNames->begin(); it != gNames->end(); ++it)
            if (it->second == index)
                return it->first;
    return kNonInit;
}

void FastPropertyName::ReleaseNameTable()
{
    std::lock_guard<std::mutex> lock(gNamesMutex);
    if (gNames == nullptr)
        return;
    // The map's destructor frees its nodes but not the character arrays its keys point to, so
    // those go first.
    for (NameTable::iterator it = gNames->begin(); it != gNames->end(); ++it)
        delete[] it->first;
    delete gNames;
    gNames = nullptr;
    DestroyBuiltinParamMaps();
}
