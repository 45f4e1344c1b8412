#pragma once

// The shader asset: a text asset whose text is a program in the shader
// description language. Setting or loading the text builds the runtime
// shader it owns; a shader that cannot be used draws with the built-in
// "Default" shader (constant magenta). It records the other shaders it
// names (fallbacks, dependencies, use-passes) and caches its shadow passes.

#include <string>
#include <vector>

#include "External/lumerka/Library/IntShader.h"
#include "Runtime/Scripting/TextAsset.h"
// After the object base, which it needs.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/LinkedList.h"

class Material;

namespace Lumerka
{
class PropertySheet;
class Pass;
} // namespace Lumerka

class Shader : public TextAsset
{
    REGISTER_DERIVED_CLASS(Shader, TextAsset)
    DECLARE_OBJECT_SERIALIZE(Shader)
public:
    Shader(MemLabelId label, ObjectCreationMode mode);
    ~Shader() override;

    void OnAwake(int mode) override;
    void ThreadAwake() override;
    const char* GetName() const override { return m_ShaderName.c_str(); }

    // Stores and parses the text; true when the shader is usable.
    bool SetScript(const std::string& text);
    const std::string& GetShaderName() const { return m_ShaderName; }
    bool IsSupported() const;

    Lumerka::IntShader* GetIntShader() const { return m_Parsed; }
    bool NeedsParsing() const { return m_NeedsParsing; }
    void ParseIfNeeded();

    int GetMaximumLOD() const;
    void SetMaximumLOD(int lod);
    static int GetGlobalMaximumLOD();
    static void SetGlobalMaximumLOD(int lod);

    // The shader a "Dependency" line names, or null.
    Shader* GetDependency(const std::string& name);
    // By name, among the dependencies when baked, else through the name
    // registry (recording what it finds in the dependencies).
    static Shader* FindDependencyShader(const std::string& name, std::vector<PPtr<Shader>>& dependencies,
                                        bool baked);

    // The channel assignments to draw with, or null.
    const Lumerka::ChannelAssignments* ApplyPass(int subShader, int pass, const Lumerka::PropertySheet* sheet);
    const Lumerka::ChannelAssignments* ApplyShadowCasterPass(const Lumerka::PropertySheet* sheet);
    const Lumerka::ChannelAssignments* ApplyShadowCollectorPass(const Lumerka::PropertySheet* sheet);
    Lumerka::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    Lumerka::Pass* GetShadowCollectorPass() const { return m_ShadowCollectorPass; }
    int GetActivePassCount() const;
    // A new sheet owned by the caller.
    Lumerka::PropertySheet* CopyDefaultProperties() const;
    // A pass of a sub-shader, or null.
    Lumerka::Pass* GetPass(int subShader, int pass) const;
    // The render queue of the runtime shader (the default's when unparsed).
    int GetRenderQueue() const;

    // The materials that draw with this shader (each links itself when it
    // builds its sheet and leaves when it changes shader or goes).
    void AddMaterial(LinkedListElement<Material>& node) { m_Materials.push_back(node); }
    LinkedList<Material>& GetMaterials() { return m_Materials; }

    const std::vector<PPtr<Shader>>& GetDependencies() const { return m_Dependencies; }
    void SetDependencies(const std::vector<PPtr<Shader>>& dependencies) { m_Dependencies = dependencies; }
    bool GetShaderIsBaked() const { return m_ShaderIsBaked; }
    void SetShaderIsBaked(bool baked) { m_ShaderIsBaked = baked; }

    // The default shader object (hide flags 13) holding "Default".
    static Shader* GetDefault();
    static Lumerka::IntShader* GetDefaultIntShader();
    static const char* GetDefaultShaderText();
    // Every shader drops its runtime shader and is parsed again.
    static void ReloadAllShaders();
    static void UnloadAllShaders();
    // At player shutdown: "Default" and the shader library go.
    static void UnloadDefaultShader();

private:
    friend class ShaderDependencies;
    void Parse(const std::string& text);
    void PostParse();
    void DestroyParsed();

    Lumerka::IntShader* m_Parsed = nullptr;
    Lumerka::Pass* m_ShadowCasterPass = nullptr;
    Lumerka::Pass* m_ShadowCollectorPass = nullptr;
    std::string m_ShaderName;
    std::vector<PPtr<Shader>> m_Dependencies;
    LinkedList<Material> m_Materials;
    bool m_ShaderIsBaked = false;
    bool m_NeedsParsing = false;
    // A build of this shader is running: lookups that come back to it
    // (shaders naming each other) find nothing.
    bool m_Parsing = false;
};
