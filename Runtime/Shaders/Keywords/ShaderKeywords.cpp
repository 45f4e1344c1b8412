/*
 * Gives keyword names their indices through one registry, made on the first look-up and guarded by
 * a mutex, and holds the set of enabled keywords, which that mutex does not cover.
 */
#include "Runtime/Shaders/Keywords/ShaderKeywords.h"

#include <map>
#include <mutex>
#include <string>

namespace
{
typedef std::map<std::string, int> KeywordRegistry;

KeywordRegistry* gKeywords = nullptr;
// Parses on several threads look keywords up at once.
std::mutex gKeywordsMutex;

// Position is the index: SPOT gets 0 and HDR_LIGHT_PREPASS_ON 18, so an entry added in the middle
// would shift those after it.
const char* const kBuiltinKeywords[kBuiltinShaderKeywordCount] = {
    "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE", "SHADOWS_OFF", "SHADOWS_DEPTH",
    "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE", "LIGHTMAP_OFF",
    "LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_ON", "VERTEXLIGHT_ON", "SOFTPARTICLES_ON",
    "HDR_LIGHT_PREPASS_ON",
};

// The caller holds gKeywordsMutex, which is not recursive, and has made the registry.
int IndexForNameLocked(const std::string& name)
{
    KeywordRegistry::iterator it = gKeywords->find(name);
    if (it != gKeywords->end())
        return it->second;
    int count = int(gKeywords->size());
    if (count >= kMaxShaderKeywords)
        return count;
    gKeywords->insert(std::make_pair(name, count));
    return count;
}
} // namespace

int ShaderKeywordIndexForName(const char* name)
{
    std::lock_guard<std::mutex> lock(gKeywordsMutex);
    if (gKeywords == nullptr)
    {
        gKeywords = new KeywordRegistry();
        for (const char* builtin : kBuiltinKeywords)
            IndexForNameLocked(builtin);
    }
    return IndexForNameLocked(name != nullptr ? name : "");
}

void ReleaseKeywordRegistry()
{
    std::lock_guard<std::mutex> lock(gKeywordsMutex);
    // Names beyond the built-in ones may get other indices afterwards, so indices kept from before
    // do not carry over.
    delete gKeywords;
    gKeywords = nullptr;
}

ShaderKeywordSet& GetEnabledShaderKeywords()
{
    static ShaderKeywordSet keywords;
    return keywords;
}
