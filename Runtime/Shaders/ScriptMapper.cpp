/*
 * Finds shaders by name for the rest of the program. The serialized data maps each shader to its
 * name; a reverse index from name to shader is derived from it and rebuilt after each read or
 * addition, and lookups use that index. A name that finds nothing is translated once through a
 * table of old names and tried again. The mapper itself is fetched from the manager context, which
 * may not hold one.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include <cstring>
#include <type_traits>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(ScriptMapper, kScriptMapperClassID)
IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

namespace
{
// Each row is an old name and its replacement. Matching is exact, so the leading spaces are part
// of the key: " Diffuse" has a row while "Diffuse" has none.
const char* const kOldShaderNames[][2] = {
    {" VertexLit", "VertexLit"},
    {" Diffuse", "Diffuse"},
    {" Glossy", "Specular"},
    {" Bumped", "Bumped Diffuse"},
    {" BumpedSpecular", "Bumped Specular"},
    {"ParallaxBump/Diffuse", "Parallax Diffuse"},
    {"ParallaxBump/Specular", "Parallax Specular"},
    {"Alpha/VertexLit", "Transparent/VertexLit"},
    {"Alpha/Diffuse", "Transparent/Diffuse"},
    {"Alpha/Glossy", "Transparent/Specular"},
    {"Alpha/Bumped", "Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Reflective/Specular"},
    {"Reflective/Bumped", "Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
    {"Self-Illumin/Glossy", "Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
};

// A mask of three bits (8 + 4 + 1). A shader counts as hidden only with all three set: flags of 13
// or 15 do, 12 does not.
const int kHiddenDefaultFlags = 13;
} // namespace

// Scans the table from the top and returns null when the name was never renamed. The result points
// at a string literal, so it stays valid and must not be freed.
const char* ConvertOldShaderName(const std::string& name)
{
    for (const auto& row : kOldShaderNames)
        if (name == row[0])
            return row[1];
    return nullptr;
}

template<class TransferFunction>
void NameToObjectMap::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // The references are visited through copies: the keys stay as stored.
        for (ObjectToName::value_type& entry : m_ObjectToName)
        {
            PPtr<Shader> copy = entry.first;
            transfer.Transfer(copy, "first");
        }
    }
    else
        TRANSFER(m_ObjectToName);
    // Only the shader-to-name map is stored, so the reverse index has to be made again after a
    // read.
    if constexpr (TransferFunction::IsReading())
        Rebuild();
}

// Starts from nothing and swaps every pair, so entries for removed or renamed shaders cannot
// linger. Any change to the shader-to-name map must be followed by this call, or lookups answer
// from the old state.
void NameToObjectMap::Rebuild()
{
    m_NameToObject.clear();
    for (const ObjectToName::value_type& entry : m_ObjectToName)
        m_NameToObject.insert(std::make_pair(entry.second, entry.first));
}

ScriptMapper::ScriptMapper(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

template<class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Shaders);
    if constexpr (std::is_same<TransferFunction, BinaryTransferReader>::value)
    {
        // A count beyond the data or an entry cut short: nothing of it is
        // trusted, so nothing is registered.
        if (transfer.HasFailed())
        {
            ErrorString("ScriptMapper: the stored shader names are truncated or damaged; no shader is registered");
            // Both maps are emptied because the nested read has already rebuilt the index from
            // whatever entries arrived.
            m_Shaders.m_ObjectToName.clear();
            m_Shaders.m_NameToObject.clear();
        }
    }
}

void ScriptMapper::AddShader(Shader* shader, const std::string& name)
{
    if (shader == nullptr)
        return;
    m_Shaders.m_ObjectToName.insert(std::make_pair(PPtr<Shader>(shader), name));
    // Each addition rebuilds the whole index, so its cost grows with the number of registered
    // shaders.
    m_Shaders.Rebuild();
}

// Walks all entries with the given name. The first usable shader becomes the candidate, and each
// later one that is not hidden replaces it. So a hidden shader followed by an ordinary one yields
// the ordinary one, two ordinary ones yield the later, and two hidden ones yield the first.
Shader* ScriptMapper::FindShaderInIndex(const std::string& name)
{
    Shader* candidate = nullptr;
    NameToObjectMap::NameToObject::const_iterator it = m_Shaders.m_NameToObject.lower_bound(name);
    for (; it != m_Shaders.m_NameToObject.end() && it->first == name; ++it)
    {
        // Empty references are passed over before any attempt to turn them into an object.
        if (it->second.GetInstanceID() == 0)
            continue;
        Shader* shader = it->second;
        // A reference can be set and still lead to no object; such an entry must not hide a usable
        // shader of the same name.
        if (shader == nullptr)
            continue;
        if (candidate == nullptr || (shader->GetHideFlags() & kHiddenDefaultFlags) != kHiddenDefaultFlags)
            candidate = shader;
    }
    return candidate;
}

Shader* ScriptMapper::FindShader(const std::string& name)
{
    // The name is tried as given first, so a shader registered under an old name wins over the
    // table's replacement.
    Shader* shader = FindShaderInIndex(name);
    if (shader != nullptr)
        return shader;
    // For example, " Glossy" is looked up again as "Specular". The translation is applied once;
    // its result is not fed back into the table.
    const char* current = ConvertOldShaderName(name);
    return current != nullptr ? FindShaderInIndex(current) : nullptr;
}

Shader* FindShaderInScriptMapper(const std::string& name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    // Without a mapper the answer is null, the same as for an unknown name.
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

ScriptMapper* GetScriptMapperPtr()
{
    Object* manager = GetContextManager(ManagerContext::kScriptMapper);
    // The context hands out a plain Object, so the class is tested before the unchecked cast; an
    // object of another class counts as no mapper.
    return manager != nullptr && manager->IsDerivedFrom(kScriptMapperClassID) ? static_cast<ScriptMapper*>(manager)
                                                                                : nullptr;
}

ScriptMapper& GetScriptMapper()
{
    // The caller must know that the mapper is registered, since the pointer is dereferenced
    // untested. Code that may run without one should use the pointer form and test for null.
    return *GetScriptMapperPtr();
}
