#pragma once

// The runtime shader built from a parse tree: the default property values,
// the sub-shaders with their passes, the fallback and dependency names and
// the render queue, and the choice of the sub-shader to render with by level
// of detail and rendering path.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "External/lumerka/Library/ParserShader.h"
#include "External/lumerka/Library/ShaderPass.h"
#include "External/lumerka/Library/ShaderTags.h"

class ShaderErrors;

namespace Lumerka
{
class IntShader;
class PropertySheet;

// How the build finds the shaders a text names (fallback, dependencies,
// use-passes): the shader asset that owns the build answers, keeping the
// list of shaders it depends on.
class ShaderDependencyResolver
{
public:
    virtual ~ShaderDependencyResolver() {}
    // Empties the recorded dependencies (before a build that does not keep them).
    virtual void ClearDependencies() = 0;
    // The runtime shader of the shader of that name, or null.
    virtual IntShader* FindDependencyShader(const std::string& name) = 0;
};

enum RenderPath
{
    kPathVertexLit = 0,
    kPathVertexLitLightmapped = 1,
    kPathForward = 2,
    kPathDeferredLighting = 3,
    kPathCount = 4,
};

class SubShader
{
public:
    explicit SubShader(size_t passCapacity);
    ~SubShader();
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;

    // For fallbacks: the same passes (one more reference each), tags and LOD.
    SubShader* Copy() const;
    // Takes the caller's reference.
    void AddPass(Pass* pass);
    // Adds a pass in front, with one more reference on it.
    void InsertPassInFront(Pass* pass);
    // Whether the device can run it; drops the passes it cannot (see the
    // validation rules in the build).
    bool IsSupported(const PropertySheet* sheet);

    int GetValidPassCount() const { return m_PassCount; }
    int GetTotalPassCount() const { return int(m_Passes.size()); }
    Pass* GetPass(int index) const { return m_Passes[size_t(index)]; }
    const ShaderTagMap& GetTags() const { return m_Tags; }
    int GetTag(int tagID) const;
    int GetLOD() const { return m_LOD; }
    int GetChannelMask() const { return m_ChannelMask; }
    const std::vector<int>& GetReferencedProperties() const { return m_ReferencedProperties; }
    // The build's passes add what they name, once each.
    std::vector<int>& ReferencedPropertiesForBuild() { return m_ReferencedProperties; }
    int GetPathFlags() const { return m_PathFlags; }
    bool HasForwardAddPass() const { return m_HasForwardAdd; }
    bool ForwardAddUsesShadows() const { return m_ForwardAddUsesShadows; }
    bool HasOnlyShadowPasses() const { return m_ShadowPassesOnly; }

private:
    friend class IntShader;
    friend IntShader* BuildRuntimeShader(const ParserShader&, ShaderDependencyResolver*, bool, ShaderErrors&);
    void UpdatePathFlags();

    std::vector<Pass*> m_Passes;
    int m_PassCount = 0;
    ShaderTagMap m_Tags;
    int m_ChannelMask = 0;
    std::vector<int> m_ReferencedProperties;
    int m_LOD = 0;
    int m_PathFlags = 0;
    bool m_HasForwardAdd = false;
    bool m_ForwardAddUsesShadows = false;
    bool m_ShadowPassesOnly = false;
};

class IntShader
{
public:
    IntShader();
    ~IntShader();
    IntShader(const IntShader&) = delete;
    IntShader& operator=(const IntShader&) = delete;

    void SelectSubShader();
    // Stores the level and re-selects when it changed; -1 follows the
    // library's global maximum.
    void SetMaximumLOD(int lod);
    int GetMaximumLOD() const { return m_MaximumLOD; }
    // A new sheet, owned by the caller, copied from the defaults.
    PropertySheet* CopyDefaultProperties() const;
    const PropertySheet* GetDefaultProperties() const { return m_DefaultProperties; }

    // With activeOnly, the active sub-shader's tag; otherwise the first
    // sub-shader that has it. -1 when none has.
    int GetTag(int tagID, bool activeOnly) const;
    // The shader name recorded for the dependency name, or null.
    const std::string* GetDependencyShaderName(const std::string& dependencyName) const;

    int GetSubShaderCount() const { return int(m_SubShaders.size()); }
    SubShader& GetSubShader(int index) const { return *m_SubShaders[size_t(index)]; }
    int GetActiveSubShaderIndex() const { return m_ActiveSubShader; }
    SubShader& GetActiveSubShader() const { return *m_SubShaders[size_t(m_ActiveSubShader)]; }
    int GetPathSubShader(int path) const { return m_PathSubShaders[path]; }
    int GetRenderQueue() const { return m_RenderQueue; }
    bool GetIgnoreProjector() const { return m_IgnoreProjector; }
    const std::string& GetFallbackName() const { return m_FallbackName; }
    const std::vector<std::pair<std::string, std::string>>& GetDependencies() const { return m_Dependencies; }

private:
    friend IntShader* BuildShaderFromText(const char*, size_t, ShaderDependencyResolver*, bool,
                                          std::unique_ptr<ParserShader>&, ShaderErrors&, int);
    friend IntShader* BuildRuntimeShader(const ParserShader&, ShaderDependencyResolver*, bool, ShaderErrors&);

    std::vector<SubShader*> m_SubShaders;
    int m_PathSubShaders[kPathCount] = {-1, -1, -1, -1};
    int m_ActiveSubShader = 0;
    int m_RenderQueue = 2000;
    int m_MaximumLOD = -1;
    bool m_IgnoreProjector = false;
    PropertySheet* m_DefaultProperties = nullptr;
    std::string m_FallbackName;
    std::vector<std::pair<std::string, std::string>> m_Dependencies;
};

// Parses the text and builds its runtime shader; null (and the reason in
// errors) when it cannot be used. The parse tree is handed back for the
// caller to free (null when the parse failed).
IntShader* BuildShaderFromText(const char* text, size_t length, ShaderDependencyResolver* resolver,
                               bool keepDependencies, std::unique_ptr<ParserShader>& outParseTree,
                               ShaderErrors& errors, int apiType);
// The runtime shader of a parse tree (any sub-shader count).
IntShader* BuildRuntimeShader(const ParserShader& parsed, ShaderDependencyResolver* resolver, bool keepDependencies,
                              ShaderErrors& errors);
} // namespace Lumerka
