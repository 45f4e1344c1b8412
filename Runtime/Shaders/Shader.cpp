/*
 * Builds runtime shaders from asset text and keeps track of who owns them. Between builds m_Parsed
 * is in one of three states: a runtime shader the asset owns, the shared built-in one after a
 * failed build, or null with m_NeedsParsing set. A build is Parse followed by PostParse, and the
 * library may ask for other shaders in the middle of it. ShaderDependencies passes these requests
 * to FindDependencyShader, which may start a nested build. m_Parsing stops such a chain from
 * coming back to its start, and ParsedNameScope keeps the name of the outer build.
 */
#include "Runtime/Shaders/Shader.h"

#include <climits>

#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/ShaderLibrary.h"
#include "External/lumerka/Library/ShaderParser.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ShaderErrors.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(Shader, kShaderClassID)
IMPLEMENT_OBJECT_SERIALIZE(Shader)

namespace
{
const char kDefaultShaderText[] =
    "Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } Pass{ Cull Off SetTexture[_Dummy] "
    "{ constantColor (1,0,1,1) combine constant }}}\t \n}";

// Shared by the shaders that have no usable build of their own and owned by none of them; only
// UnloadDefaultShader deletes it.
Lumerka::IntShader* gDefaultIntShader = nullptr;
Shader* gDefaultShader = nullptr;

int DeviceApiType()
{
    return IsGfxDevice() ? GetGfxDevice().GetRenderer() : 0;
}

// Later calls return at once. The library is initialized here, ahead of the first build, and
// because the Shader constructor calls this, it is ready before an asset parses its text.
void BuildDefaultIntShader()
{
    if (gDefaultIntShader != nullptr)
        return;
    Lumerka::InitShaderLibrary();
    ShaderErrors errors;
    std::unique_ptr<Lumerka::ParserShader> tree;
    gDefaultIntShader = Lumerka::BuildShaderFromText(kDefaultShaderText, sizeof(kDefaultShaderText) - 1, nullptr,
                                                     false, tree, errors, DeviceApiType());
    if (!errors.IsEmpty())
        ErrorString("Default Shader has errors! Something is wrong.");
}

// Tag names and values are registered as integers, so passes are compared by number. The search
// covers the sub-shaders in order, not just the active one, and the first match wins.
Lumerka::Pass* FindPassOfLightMode(Lumerka::IntShader* shader, const char* lightMode)
{
    if (shader == nullptr)
        return nullptr;
    const int lightModeTag = Lumerka::RegisterTag("LIGHTMODE");
    const int wanted = Lumerka::RegisterTag(lightMode);
    for (int s = 0; s < shader->GetSubShaderCount(); ++s)
    {
        const Lumerka::SubShader& subShader = shader->GetSubShader(s);
        for (int p = 0; p < subShader.GetTotalPassCount(); ++p)
            if (subShader.GetPass(p)->GetTag(lightModeTag) == wanted)
                return subShader.GetPass(p);
    }
    return nullptr;
}

// The parser's name of the shader being built, kept across nested builds.
class ParsedNameScope
{
public:
    // Parse reads the library's last parsed name after its build. A dependency built in between
    // could leave its own name there: if A falls back on B, A would end up called B without this
    // restore.
    ParsedNameScope() : m_Saved(Lumerka::GetLastParsedShaderName()) {}
    ~ParsedNameScope() { Lumerka::SetLastParsedShaderName(m_Saved); }

private:
    std::string m_Saved;
};
} // namespace

// The lookups of one build, answered for the shader being built.
class ShaderDependencies : public Lumerka::ShaderDependencyResolver
{
public:
    explicit ShaderDependencies(Shader& shader) : m_Shader(shader) {}
    void ClearDependencies() override { m_Shader.m_Dependencies.clear(); }
    Lumerka::IntShader* FindDependencyShader(const std::string& name) override
    {
        Shader* found = Shader::FindDependencyShader(name, m_Shader.m_Dependencies, m_Shader.m_ShaderIsBaked);
        return found != nullptr ? found->m_Parsed : nullptr;
    }

private:
    Shader& m_Shader;
};

Shader::Shader(MemLabelId label, ObjectCreationMode mode) : TextAsset(label, mode)
{
    BuildDefaultIntShader();
    // The shared shader stands in until text is parsed. On the loading thread PostParse is left
    // out, and ThreadAwake turns this state into a pending parse.
    m_Parsed = gDefaultIntShader;
    if (mode != kCreateOnLoadingThread)
        PostParse();
}

Shader::~Shader()
{
    if (this == gDefaultShader)
        gDefaultShader = nullptr;
    DestroyParsed();
}

void Shader::DestroyParsed()
{
    Lumerka::IntShader* parsed = m_Parsed;
    // Cleared before the destruction, so that nothing reaches it through
    // this shader while it goes.
    m_Parsed = nullptr;
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
    // The built-in shader is shared with other assets, so it must outlive this one.
    if (parsed != nullptr && parsed != gDefaultIntShader)
        delete parsed;
}

template<class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Dependencies);
    TRANSFER(m_ShaderIsBaked);
    transfer.Align();
    if constexpr (std::is_same<TransferFunction, BinaryTransferReader>::value)
    {
        if (transfer.HasFailed())
        {
            ErrorString("Shader '" + std::string(m_Name.c_str()) +
                        "': its stored dependencies are truncated or damaged; none are kept");
            // A half-read list must not stay. The baked flag is reset with it because a baked
            // shader searches this list alone, and with the list empty it would find nothing;
            // unbaked, it can still use the name registry.
            m_Dependencies.clear();
            m_ShaderIsBaked = false;
        }
    }
}

void Shader::OnAwake(int mode)
{
    Super::OnAwake(mode);
    Parse(m_Script);
    PostParse();
}

void Shader::ThreadAwake()
{
    if (m_Parsed == gDefaultIntShader)
    {
        m_Parsed = nullptr;
        m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
        m_NeedsParsing = true;
    }
}

bool Shader::SetScript(const std::string& text)
{
    TextAsset::SetScript(text);
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
    Parse(m_Script);
    PostParse();
    // Text that parses but yields no sub-shader also ends with the built-in shader, and so gives
    // false.
    return m_Parsed != gDefaultIntShader;
}

bool Shader::IsSupported() const
{
    // A shader still waiting for its parse holds null and answers true here; ParseIfNeeded has to
    // run first for the real result.
    return m_Parsed != gDefaultIntShader;
}

void Shader::ParseIfNeeded()
{
    // m_Parsing guards against a dependency chain that leads back to a shader whose build is still
    // running.
    if (!m_NeedsParsing || m_Parsing)
        return;
    ParsedNameScope keepName;
    Parse(m_Script);
    PostParse();
}

void Shader::Parse(const std::string& text)
{
    // The flag is cleared before the build so that a lookup made during it does not start a second
    // one.
    m_NeedsParsing = false;
    DestroyParsed();
    m_Parsing = true;
    ShaderErrors errors;
    std::unique_ptr<Lumerka::ParserShader> tree;
    ShaderDependencies dependencies(*this);
    Lumerka::IntShader* parsed = Lumerka::BuildShaderFromText(text.c_str(), text.size(), &dependencies,
                                                              m_ShaderIsBaked, tree, errors, DeviceApiType());
    m_Parsing = false;
    tree.reset();
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
    m_ShaderName = Lumerka::GetLastParsedShaderName();

    // Without fixed function, a first sub-shader of shadow passes alone has nothing to draw
    // visibly. The built-in pass goes in front, so caster, collector becomes built-in, caster,
    // collector: the later indexes move up by one. This comes before PostParse, which takes its
    // pass pointers from the changed list. The shader still counts as supported.
    if (!DeviceCaps.hasFixedFunction && parsed != nullptr && parsed->GetSubShaderCount() > 0 &&
        parsed->GetSubShader(0).HasOnlyShadowPasses() && gDefaultIntShader != nullptr &&
        gDefaultIntShader->GetSubShaderCount() > 0)
    {
        ConsolePrintf("Unsupported: %s\n", m_ShaderName.c_str());
        Lumerka::SubShader& defaultActive = gDefaultIntShader->GetActiveSubShader();
        if (defaultActive.GetTotalPassCount() > 0)
            parsed->GetSubShader(0).InsertPassInFront(defaultActive.GetPass(0));
    }
    if (parsed != nullptr && parsed->GetSubShaderCount() > 0)
    {
        m_Parsed = parsed;
        return;
    }
    if (parsed != nullptr)
    {
        // Built but empty: nothing else owns this object, so it is deleted here before the
        // fallback takes its place.
        TAVRO_REPORT(FormatToString("No valid subshaders in '%s'.shader", m_ShaderName.c_str()), kError, GetInstanceID());
        delete parsed;
    }
    else
        ConsolePrintf("Unsupported: %s\n", m_ShaderName.c_str());
    m_Parsed = gDefaultIntShader;
}

void Shader::PostParse()
{
    if (m_Parsed == nullptr)
        return;
    m_Parsed->SelectSubShader();
    m_ShadowCasterPass = FindPassOfLightMode(m_Parsed, "SHADOWCASTER");
    m_ShadowCollectorPass = FindPassOfLightMode(m_Parsed, "SHADOWCOLLECTOR");
}

int Shader::GetMaximumLOD() const
{
    return m_Parsed != nullptr ? m_Parsed->GetMaximumLOD() : -1;
}

void Shader::SetMaximumLOD(int lod)
{
    if (m_Parsed == nullptr || m_Parsed->GetMaximumLOD() == lod)
        return;
    m_Parsed->SetMaximumLOD(lod);
    // Another sub-shader may bring another queue; pinned queues stay.
    for (LinkedListElement<Material>& material : m_Materials)
        material->SetRenderQueueFromShader(m_Parsed->GetRenderQueue());
}

Lumerka::Pass* Shader::GetPass(int subShader, int pass) const
{
    if (m_Parsed == nullptr || subShader < 0 || subShader >= m_Parsed->GetSubShaderCount())
        return nullptr;
    Lumerka::SubShader& sub = m_Parsed->GetSubShader(subShader);
    return pass >= 0 && pass < sub.GetTotalPassCount() ? sub.GetPass(pass) : nullptr;
}

int Shader::GetRenderQueue() const
{
    const Lumerka::IntShader* parsed = m_Parsed != nullptr ? m_Parsed : GetDefaultIntShader();
    return parsed != nullptr ? parsed->GetRenderQueue() : Material::kRenderQueueDefault;
}

int Shader::GetGlobalMaximumLOD()
{
    return Lumerka::GetGlobalMaximumLOD();
}

void Shader::SetGlobalMaximumLOD(int lod)
{
    if (lod == Lumerka::GetGlobalMaximumLOD())
        return;
    Lumerka::SetGlobalMaximumLOD(lod);
    std::vector<Shader*> shaders;
    Object::FindObjectsOfType(shaders);
    for (Shader* shader : shaders)
    {
        // Unparsed shaders are left out; PostParse selects their sub-shader once they are built.
        if (shader->m_Parsed == nullptr)
            continue;
        // The cached shadow passes need no refresh: they were searched for in all sub-shaders, so
        // the choice of the active one does not affect them.
        shader->m_Parsed->SelectSubShader();
        // The sub-shader chosen now may bring another queue; pinned queues stay.
        for (LinkedListElement<Material>& material : shader->m_Materials)
            material->SetRenderQueueFromShader(shader->m_Parsed->GetRenderQueue());
    }
}

Shader* Shader::GetDependency(const std::string& name)
{
    if (m_Parsed == nullptr)
        return nullptr;
    const std::string* shaderName = m_Parsed->GetDependencyShaderName(name);
    if (shaderName == nullptr || shaderName->empty())
        return nullptr;
    return FindDependencyShader(*shaderName, m_Dependencies, m_ShaderIsBaked);
}

Shader* Shader::FindDependencyShader(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool baked)
{
    ParsedNameScope keepName;
    // A baked shader searches its stored list alone and does not ask the registry. The list holds
    // no names, so each candidate is parsed until one reports the wanted name or the current name
    // of an old one.
    if (baked)
    {
        const char* newName = ConvertOldShaderName(name);
        for (size_t i = 0; i < dependencies.size(); ++i)
        {
            Shader* shader = dependencies[i];
            if (shader == nullptr)
                continue;
            shader->ParseIfNeeded();
            // A match that is itself being built gives null, which breaks a cycle such as A
            // falling back on B and B on A.
            if (shader->m_ShaderName == name || (newName != nullptr && shader->m_ShaderName == newName))
                return shader->m_Parsing ? nullptr : shader;
        }
        return nullptr;
    }
    Shader* shader = FindShaderInScriptMapper(name);
    // Checked before the shader is recorded, so a cycle leaves no entry in the list.
    if (shader == nullptr || shader->m_Parsing)
        return nullptr;
    shader->ParseIfNeeded();
    PPtr<Shader> reference(shader);
    bool present = false;
    for (const PPtr<Shader>& dependency : dependencies)
        present = present || dependency == reference;
    if (!present)
        dependencies.push_back(reference);
    return shader;
}

const Lumerka::ChannelAssignments* Shader::ApplyPass(int subShader, int pass, const Lumerka::PropertySheet* sheet)
{
    if (m_Parsed == nullptr || subShader < 0 || subShader >= m_Parsed->GetSubShaderCount())
        return nullptr;
    Lumerka::SubShader& sub = m_Parsed->GetSubShader(subShader);
    if (pass < 0 || pass >= sub.GetTotalPassCount())
        return nullptr;
    return sub.GetPass(pass)->ApplyPass(sheet);
}

const Lumerka::ChannelAssignments* Shader::ApplyShadowCasterPass(const Lumerka::PropertySheet* sheet)
{
    return m_ShadowCasterPass != nullptr ? m_ShadowCasterPass->ApplyPass(sheet) : nullptr;
}

const Lumerka::ChannelAssignments* Shader::ApplyShadowCollectorPass(const Lumerka::PropertySheet* sheet)
{
    return m_ShadowCollectorPass != nullptr ? m_ShadowCollectorPass->ApplyPass(sheet) : nullptr;
}

int Shader::GetActivePassCount() const
{
    if (m_Parsed == nullptr || m_Parsed->GetSubShaderCount() == 0)
        return 0;
    return m_Parsed->GetActiveSubShader().GetValidPassCount();
}

Lumerka::PropertySheet* Shader::CopyDefaultProperties() const
{
    // The caller owns the result in both cases, so an unparsed shader yields an empty sheet rather
    // than null.
    return m_Parsed != nullptr ? m_Parsed->CopyDefaultProperties() : new Lumerka::PropertySheet();
}

Shader* Shader::GetDefault()
{
    if (gDefaultShader == nullptr)
    {
        gDefaultShader = Object::Produce<Shader>();
        gDefaultShader->Reset();
        gDefaultShader->SetHideFlags(13);
        gDefaultShader->PostParse();
    }
    return gDefaultShader;
}

Lumerka::IntShader* Shader::GetDefaultIntShader()
{
    BuildDefaultIntShader();
    return gDefaultIntShader;
}

const char* Shader::GetDefaultShaderText()
{
    return kDefaultShaderText;
}

void Shader::UnloadAllShaders()
{
    std::vector<Shader*> shaders;
    Object::FindObjectsOfType(shaders);
    for (Shader* shader : shaders)
    {
        if (shader->m_Parsed == gDefaultIntShader)
            continue;
        shader->DestroyParsed();
        shader->m_NeedsParsing = true;
    }
    // The passes are gone by now, so states cached from them must go too.
    Material::ClearAllCachedPassStates();
}

void Shader::ReloadAllShaders()
{
    UnloadAllShaders();
    std::vector<Shader*> shaders;
    Object::FindObjectsOfType(shaders);
    for (Shader* shader : shaders)
    {
        // Also those that held "Default": what made them fall back (a
        // missing fallback, the device) may be different now.
        if (shader == gDefaultShader)
            continue;
        // Parse is called directly, not ParseIfNeeded, because shaders that held the built-in one
        // are not marked as pending.
        shader->Parse(shader->m_Script);
        shader->PostParse();
    }
}

void Shader::UnloadDefaultShader()
{
    if (gDefaultShader != nullptr)
    {
        Shader* shader = gDefaultShader;
        gDefaultShader = nullptr;
        Object::DestroyAndFree(shader);
    }
    // Shaders still alive hold "Default": they keep nothing of it.
    std::vector<Shader*> shaders;
    Object::FindObjectsOfType(shaders);
    for (Shader* shader : shaders)
    {
        // Each survivor lets go before the delete below; otherwise it would keep a dangling
        // pointer and, no longer matching gDefaultIntShader, delete it a second time in
        // DestroyParsed.
        if (shader->m_Parsed == gDefaultIntShader)
        {
            shader->m_Parsed = nullptr;
            shader->m_ShadowCasterPass = shader->m_ShadowCollectorPass = nullptr;
            shader->m_NeedsParsing = true;
        }
    }
    delete gDefaultIntShader;
    gDefaultIntShader = nullptr;
    // Last, after the built-in runtime shader is deleted; the next BuildDefaultIntShader
    // initializes the library again.
    Lumerka::ShutdownShaderLibrary();
}
