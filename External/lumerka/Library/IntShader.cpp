/*
 * Builds runtime shaders from parsed shader text and chooses which sub-shader each rendering path
 * uses. BuildShaderFromText parses and then calls BuildRuntimeShader, which fills the default
 * properties, builds the sub-shaders, appends copies of the fallback's and removes what the device
 * cannot run. A shader owns its sub-shaders, while passes are reference counted and may be shared
 * between sub-shaders. Building does not choose: SelectSubShader does that, and works out the
 * render queue from the active sub-shader's tags.
 */
#include "External/lumerka/Library/IntShader.h"

#include <climits>

#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/RenderQueue.h"
#include "External/lumerka/Library/ShaderLibrary.h"
#include "External/lumerka/Library/ShaderParser.h"
#include "External/lumerka/Library/TexEnv.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/ShaderErrors.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace Lumerka
{
namespace
{
// Returns -1 for a tag that is not set, which the callers test for before comparing values.
int TagValue(const ShaderTagMap& tags, int tagID)
{
    ShaderTagMap::const_iterator it = tags.find(tagID);
    return it != tags.end() ? it->second : -1;
}

bool IsShadowPass(const Pass& pass)
{
    const int value = pass.GetTag(RegisterTag("LIGHTMODE"));
    return value != -1 && (value == RegisterTag("SHADOWCASTER") || value == RegisterTag("SHADOWCOLLECTOR"));
}

// Returns null when a UsePass cannot be resolved; the whole sub-shader is then given up, not just
// that pass. Deleting it releases the passes added so far.
SubShader* BuildSubShader(const ParserSubShader& node, ShaderDependencyResolver* resolver, ShaderErrors& errors)
{
    SubShader* subShader = new SubShader(node.passes.size());
    for (const std::unique_ptr<ParserBasePass>& base : node.passes)
    {
        if (base->GetKind() == kParserPassGrab)
        {
            subShader->AddPass(Pass::BuildGrabPass(static_cast<const ParserGrabPass&>(*base)));
            continue;
        }
        if (base->GetKind() == kParserPassNormal)
        {
            subShader->AddPass(Pass::BuildPass(static_cast<const ParserPass&>(*base), errors,
                                               subShader->ReferencedPropertiesForBuild()));
            continue;
        }
        const std::string& reference = static_cast<const ParserUsePass&>(*base).reference;
        // Shader names may contain slashes, so the last one separates the pass:
        // "Effects/Glow/BASE" gives shader "Effects/Glow" and pass "BASE". A slash at position 0
        // would leave the shader name empty.
        const size_t slash = reference.rfind('/');
        if (slash == std::string::npos || slash == 0)
        {
            errors.AddError("UsePass: unable to separate shader/passname part in '" + reference + "'", -1);
            delete subShader;
            return nullptr;
        }
        // Shader names of any length.
        const std::string shaderName = reference.substr(0, slash);
        const std::string passName = reference.substr(slash + 1);
        IntShader* source = resolver != nullptr ? resolver->FindDependencyShader(shaderName) : nullptr;
        bool added = false;
        if (source != nullptr && source->GetSubShaderCount() > 0)
        {
            // Only the first sub-shader of the other shader is searched, but every pass in it with
            // that name is taken.
            const SubShader& first = source->GetSubShader(0);
            for (int i = 0; i < first.GetTotalPassCount(); ++i)
            {
                Pass* pass = first.GetPass(i);
                if (pass->GetName() != passName)
                    continue;
                // AddPass takes no reference of its own, and the destructor releases each pass, so
                // a pass borrowed from another shader needs one here.
                pass->AddRef();
                subShader->AddPass(pass);
                added = true;
            }
        }
        if (!added)
        {
            delete subShader;
            return nullptr;
        }
    }
    // Tags and LOD through the friend access of the build.
    return subShader;
}

void CopyTexEnvDefault(PropertySheet& sheet, int name, const ParserProperty& property)
{
    TextureProperty& slot = sheet.GetOrCreateTextureProperty(name);
    TexEnv* env = new TexEnv(property.textureMatrixName.c_str(), property.defaultTextureName.c_str(),
                             property.textureDimension, property.texGenMode);
    env->SetOwner(&sheet);
    env->SetScaleOffsetVector(slot.scaleOffset);
    // The slot may already hold an environment, for instance when two properties share a name, so
    // the old one goes before it is replaced.
    delete slot.texEnv;
    slot.texEnv = env;
    sheet.AddTextureProperty(name, slot, nullptr);
}
} // namespace

SubShader::SubShader(size_t passCapacity)
{
    m_Passes.reserve(passCapacity);
}

SubShader::~SubShader()
{
    for (Pass* pass : m_Passes)
        pass->Release();
}

// The copy shares the passes and takes a reference on each. The pass count is copied separately
// because it can be lower than the list's size. Path flags and channel mask are left out; they are
// computed anew for the copy.
SubShader* SubShader::Copy() const
{
    SubShader* copy = new SubShader(m_Passes.size());
    for (Pass* pass : m_Passes)
    {
        pass->AddRef();
        copy->m_Passes.push_back(pass);
    }
    copy->m_PassCount = m_PassCount;
    copy->m_Tags = m_Tags;
    copy->m_LOD = m_LOD;
    return copy;
}

void SubShader::AddPass(Pass* pass)
{
    m_Passes.push_back(pass);
    ++m_PassCount;
}

void SubShader::InsertPassInFront(Pass* pass)
{
    // Unlike AddPass, this takes its own reference, so the caller keeps the one it has.
    pass->AddRef();
    m_Passes.insert(m_Passes.begin(), pass);
    ++m_PassCount;
}

int SubShader::GetTag(int tagID) const
{
    return TagValue(m_Tags, tagID);
}

// Decides whether the sub-shader can run, and changes it on the way by removing passes that cannot
// apply. With fixed function one such pass is enough to refuse, except a VertexLMRGBM pass, which
// is just dropped. Without fixed function the passes are dropped and the rest is judged after the
// loop.
bool SubShader::IsSupported(const PropertySheet* sheet)
{
    bool lostPass = false;
    const int lightModeTag = RegisterTag("LIGHTMODE");
    const int rgbm = RegisterTag("VertexLMRGBM");
    for (size_t i = 0; i < m_Passes.size();)
    {
        Pass* pass = m_Passes[i];
        if (pass->CanApply(sheet))
        {
            ++i;
            continue;
        }
        if (IsShadowPass(*pass))
        {
            // Stays in the list for the shadow code; no longer counted.
            --m_PassCount;
            ++i;
            continue;
        }
        if (DeviceCaps.hasFixedFunction)
        {
            if (pass->GetTag(lightModeTag) != rgbm)
                return false;
        }
        else
            lostPass = true;
        pass->Release();
        // The index is not advanced here, because the next pass has moved into this place.
        m_Passes.erase(m_Passes.begin() + std::ptrdiff_t(i));
        --m_PassCount;
    }
    if (!lostPass)
        return true;
    if (m_Passes.empty())
        return false;
    // After losing a pass the sub-shader is kept only for its shadow passes. A lost lit pass plus
    // a remaining SHADOWCASTER gives true; if another ordinary pass is left as well, the answer is
    // false.
    for (Pass* pass : m_Passes)
        if (!IsShadowPass(*pass))
            return false;
    m_ShadowPassesOnly = true;
    return true;
}

// Collects one bit per rendering path: 1 vertex lit, 2 vertex lit with lightmaps, 4 forward, 8
// prepass. SelectSubShader tests them as 1 << path, so bits and path indices must stay in step.
void SubShader::UpdatePathFlags()
{
    m_PathFlags = 0;
    m_HasForwardAdd = false;
    m_ForwardAddUsesShadows = false;
    bool always = false;
    for (Pass* pass : m_Passes)
    {
        switch (pass->UpdateLightMode())
        {
            case kLightModeVertex: m_PathFlags |= 1; break;
            case kLightModeVertexLM:
            case kLightModeVertexLMRGBM: m_PathFlags |= 2; break;
            case kLightModeForwardBase: m_PathFlags |= 4; break;
            case kLightModePrePassBase:
            case kLightModePrePassFinal: m_PathFlags |= 8; break;
            case kLightModeForwardAdd:
                m_HasForwardAdd = true;
                for (int slot = 0; slot < kProgramSlotCount; ++slot)
                    if (pass->GetProgram(slot) != nullptr && pass->GetProgram(slot)->UsesShadowKeywords())
                        m_ForwardAddUsesShadows = true;
                break;
            case kLightModeAlways: always = true; break;
            default: break;
        }
    }
    // A sub-shader with only "always" passes serves vertex lit and forward, 1 | 4 = 5. Any bit
    // from another pass turns this off.
    if (m_PathFlags == 0 && always)
        m_PathFlags = 5;
}

IntShader::IntShader()
{
}

IntShader::~IntShader()
{
    if (m_DefaultProperties != nullptr)
        m_DefaultProperties->Release();
    for (SubShader* subShader : m_SubShaders)
        delete subShader;
}

void IntShader::SetMaximumLOD(int lod)
{
    if (lod == m_MaximumLOD)
        return;
    m_MaximumLOD = lod;
    SelectSubShader();
}

PropertySheet* IntShader::CopyDefaultProperties() const
{
    // The caller gets a new sheet on each call, an empty one if there are no defaults.
    return m_DefaultProperties != nullptr ? new PropertySheet(*m_DefaultProperties) : new PropertySheet();
}

// With activeOnly just the active sub-shader is asked; otherwise the first sub-shader in the list
// that has the tag decides.
int IntShader::GetTag(int tagID, bool activeOnly) const
{
    if (m_SubShaders.empty())
        return -1;
    if (activeOnly)
        return GetActiveSubShader().GetTag(tagID);
    for (const SubShader* subShader : m_SubShaders)
    {
        const int value = subShader->GetTag(tagID);
        if (value != -1)
            return value;
    }
    return -1;
}

const std::string* IntShader::GetDependencyShaderName(const std::string& dependencyName) const
{
    for (const std::pair<std::string, std::string>& dependency : m_Dependencies)
        if (dependency.first == dependencyName)
            return &dependency.second;
    return nullptr;
}

void IntShader::SelectSubShader()
{
    // The path loop below reads these flags, so they have to be fresh before it runs.
    for (SubShader* subShader : m_SubShaders)
        subShader->UpdatePathFlags();
    // A maximum of -1 means the shader has no limit of its own and follows the global one.
    const int maximum = m_MaximumLOD == -1 ? GetGlobalMaximumLOD() : m_MaximumLOD;
    // Stays 0 when no sub-shader is within the limit, so the first one is then active.
    m_ActiveSubShader = 0;
    for (size_t i = 0; i < m_SubShaders.size(); ++i)
    {
        // The first one in list order wins, not the one with the highest LOD: with LODs 600, 200
        // and 100 and a maximum of 300, index 1 is chosen.
        if (m_SubShaders[i]->GetLOD() <= maximum)
        {
            m_ActiveSubShader = int(i);
            break;
        }
    }
    for (int path = 0; path < kPathCount; ++path)
    {
        m_PathSubShaders[path] = -1;
        for (size_t i = 0; i < m_SubShaders.size(); ++i)
        {
            if (m_SubShaders[i]->GetLOD() <= maximum && (m_SubShaders[i]->GetPathFlags() & (1 << path)) != 0)
            {
                m_PathSubShaders[path] = int(i);
                break;
            }
        }
        if (path == kPathVertexLitLightmapped || m_PathSubShaders[path] == -1)
            continue;
        // A path gives up its sub-shader when an earlier path found one nearer the front of the
        // list. If vertex lit uses index 0 and forward index 2, forward becomes -1; with the
        // indices swapped both stay. The lightmapped path is exempt from this but still counts
        // against later paths.
        for (int earlier = 0; earlier < path; ++earlier)
        {
            if (m_PathSubShaders[earlier] != -1 && m_PathSubShaders[earlier] < m_PathSubShaders[path])
            {
                m_PathSubShaders[path] = -1;
                break;
            }
        }
    }

    // The defaults are set before the early return, so a shader without sub-shaders still has a
    // valid queue.
    m_RenderQueue = kGeometryQueue;
    m_IgnoreProjector = false;
    if (m_SubShaders.empty())
        return;
    const SubShader& active = GetActiveSubShader();
    const int queueValue = active.GetTag(RegisterTag("QUEUE"));
    if (queueValue != -1)
    {
        const char* value = TagName(queueValue);
        int queue = kGeometryQueue;
        if (ParseRenderQueue(value, queue))
            m_RenderQueue = queue;
        else
            ErrorString(std::string("Undefined Queue: '") + value + "'");
    }
    const int ignore = active.GetTag(RegisterTag("IGNOREPROJECTOR"));
    m_IgnoreProjector = ignore != -1 && ignore == RegisterTag("true");
}

IntShader* BuildRuntimeShader(const ParserShader& parsed, ShaderDependencyResolver* resolver, bool keepDependencies,
                              ShaderErrors& errors)
{
    if (!keepDependencies && resolver != nullptr)
        resolver->ClearDependencies();
    IntShader* shader = new IntShader();
    // A shader naming itself as fallback would have to be found while it is being built, so the
    // name is dropped with a warning.
    if (parsed.fallbackName != parsed.name)
        shader->m_FallbackName = parsed.fallbackName;
    else if (!parsed.fallbackName.empty())
        errors.AddWarning(FormatToString("can't fallback to the same shader name '%s'", parsed.name.c_str()), 0);
    shader->m_Dependencies = parsed.dependencies;

    PropertySheet* sheet = new PropertySheet();
    // The shader's destructor releases the sheet; the local pointer is only used to fill it and to
    // check the passes below.
    shader->m_DefaultProperties = sheet;
    for (const ParserProperty& property : parsed.properties)
    {
        const int name = FastPropertyName(property.name.c_str()).index;
        const float* v = property.defaults;
        switch (property.type)
        {
            case kParserPropColor:
                sheet->MarkColorProperty(name);
                sheet->SetVector(name, Vector4f(v[0], v[1], v[2], v[3]));
                break;
            case kParserPropVector: sheet->SetVector(name, Vector4f(v[0], v[1], v[2], v[3])); break;
            case kParserPropFloat:
            case kParserPropRange: sheet->SetFloat(name, v[0]); break;
            case kParserPropTexture: CopyTexEnvDefault(*sheet, name, property); break;
            default: break;
        }
    }

    for (const std::unique_ptr<ParserSubShader>& node : parsed.subShaders)
    {
        SubShader* subShader = BuildSubShader(*node, resolver, errors);
        // A sub-shader that failed to build is skipped, and the others still get their chance.
        if (subShader == nullptr)
            continue;
        subShader->m_Tags = node->tags;
        subShader->m_LOD = node->lod;
        shader->m_SubShaders.push_back(subShader);
    }

    if (!shader->m_FallbackName.empty())
    {
        IntShader* fallback = resolver != nullptr ? resolver->FindDependencyShader(shader->m_FallbackName) : nullptr;
        if (fallback == nullptr)
            ConsolePrintf("Shader '%s': fallback shader '%s' not found\n", parsed.name.c_str(),
                          shader->m_FallbackName.c_str());
        else
            for (SubShader* subShader : fallback->m_SubShaders)
                shader->m_SubShaders.push_back(subShader->Copy());
    }
    for (const std::pair<std::string, std::string>& dependency : shader->m_Dependencies)
    {
        // A missing dependency is only logged; the build goes on.
        if (resolver == nullptr || resolver->FindDependencyShader(dependency.second) == nullptr)
            ConsolePrintf("Shader '%s': dependency '%s' shader '%s' not found\n", parsed.name.c_str(),
                          dependency.first.c_str(), dependency.second.c_str());
    }

    // Runs backwards so that erasing an entry does not shift those still to be visited. The
    // default properties must be complete by now, since the passes are tested against them.
    for (size_t i = shader->m_SubShaders.size(); i-- > 0;)
    {
        if (!shader->m_SubShaders[i]->IsSupported(sheet))
        {
            delete shader->m_SubShaders[i];
            shader->m_SubShaders.erase(shader->m_SubShaders.begin() + std::ptrdiff_t(i));
        }
    }
    for (SubShader* subShader : shader->m_SubShaders)
    {
        // Computed after the filtering, so passes that were dropped add no channels.
        subShader->m_ChannelMask = 0;
        for (Pass* pass : subShader->m_Passes)
            subShader->m_ChannelMask |= pass->GetChannelMask(sheet);
    }
    return shader;
}

IntShader* BuildShaderFromText(const char* text, size_t length, ShaderDependencyResolver* resolver,
                               bool keepDependencies, std::unique_ptr<ParserShader>& outParseTree,
                               ShaderErrors& errors, int apiType)
{
    // Messages of an earlier build are discarded. The parse tree is handed to the caller even when
    // null is returned later, for example when no sub-shader can run.
    errors.Clear();
    outParseTree = ParseShaderText(text, length, apiType, errors);
    if (outParseTree == nullptr)
        return nullptr;
    // Only parse errors stop here. An error added during the build, such as a malformed UsePass,
    // costs its sub-shader but not the shader if another one remains.
    if (errors.HasErrors())
        return nullptr;
    IntShader* shader = BuildRuntimeShader(*outParseTree, resolver, keepDependencies, errors);
    if (shader == nullptr)
        return nullptr;
    if (shader->GetSubShaderCount() > 0)
        return shader;
    // A shader that switched its fallback off gets no warning when nothing can run.
    if (!outParseTree->fallbackOff)
        errors.AddWarning("No subshaders can run on this graphics card", -1);
    delete shader;
    return nullptr;
}
} // namespace Lumerka
