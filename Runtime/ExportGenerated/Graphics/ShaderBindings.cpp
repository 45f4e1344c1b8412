// TavroEngine.Shader: shaders by name, and the global shader state every
// material sees (global properties, keywords, the level-of-detail limit).

#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/ShaderLibrary.h"
#include "External/lumerka/Library/TexEnv.h"
#include "Runtime/Camera/RenderLoops/RenderingUtility.h"
#include "Runtime/ExportGenerated/ComputeBufferHandle.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsBindingsAreas.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Shaders/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTexture.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Used by the calls that act on one shader. The global ones take no wrapper and work on the shared
// sheet, the keyword set or the global limit.
Shader* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<Shader>(self);
}

// The one property sheet behind all the SetGlobal calls here, also written by
// RenderTexture.SetGlobalShaderProperty. The pointer is dereferenced without a test, so the sheet
// must exist before any of them runs.
Lumerka::PropertySheet& Globals()
{
    return *Lumerka::GetGlobalProperties();
}

ScriptingObjectPtr Shader_Find(ScriptingStringPtr name)
{
    // The mapper is fetched through a pointer that may be null; in that case, as for a null name,
    // the script gets null and no exception.
    ScriptMapper* mapper = GetScriptMapperPtr();
    if (mapper == nullptr || name == nullptr)
        return nullptr;
    return GetOrCreateScriptingObject(mapper->FindShader(ScriptingStringToStdString(name)));
}

ScriptingObjectPtr Shader_FindBuiltin(ScriptingStringPtr name)
{
    if (name == nullptr)
        return nullptr;
    // Searches the built-in resources by class as well as by name, so only a shader can match.
    // Shader_Find goes through the script mapper instead.
    return GetOrCreateScriptingObject(
        GetBuiltinResourceManager().GetResource(kShaderClassID, ScriptingStringToStdString(name)));
}

ScriptingBool Shader_get_isSupported(ScriptingObjectPtr self)
{
    Shader* shader = Self(self);
    return BoolToScriptingBool(shader != nullptr && shader->IsSupported());
}

int Shader_get_renderQueue(ScriptingObjectPtr self)
{
    Shader* shader = Self(self);
    return shader != nullptr ? shader->GetRenderQueue() : 0;
}

int Shader_get_maximumLOD(ScriptingObjectPtr self)
{
    Shader* shader = Self(self);
    return shader != nullptr ? shader->GetMaximumLOD() : 0;
}

// Sets the limit of this one shader; Shader_set_globalMaximumLOD sets the one that belongs to no
// single shader.
void Shader_set_maximumLOD(ScriptingObjectPtr self, int lod)
{
    if (Shader* shader = Self(self))
        shader->SetMaximumLOD(lod);
}

int Shader_get_globalMaximumLOD()
{
    return Shader::GetGlobalMaximumLOD();
}

void Shader_set_globalMaximumLOD(int lod)
{
    Shader::SetGlobalMaximumLOD(lod);
}

void Shader_EnableKeyword(ScriptingStringPtr keyword)
{
    // The keyword's name is turned into an index, and that bit is switched in the global set. The
    // temporary string lives until the end of the full expression, so the c_str pointer is valid
    // during the lookup but must not be kept beyond it.
    GetEnabledShaderKeywords().Enable(ShaderKeywordIndexForName(ScriptingStringToStdString(keyword).c_str()));
}

void Shader_DisableKeyword(ScriptingStringPtr keyword)
{
    GetEnabledShaderKeywords().Disable(ShaderKeywordIndexForName(ScriptingStringToStdString(keyword).c_str()));
}

// Returns the same index the setters below derive from a name, so the ID and the name lead to the
// same entry in the sheet.
int Shader_PropertyToID(ScriptingStringPtr name)
{
    return ScriptingStringToPropertyName(name).index;
}

void Shader_SetGlobalFloat(ScriptingStringPtr name, float value)
{
    Globals().SetFloat(ScriptingStringToPropertyName(name).index, value);
}

// A null or released buffer sets name 0.
void Shader_SetGlobalBuffer(ScriptingStringPtr name, ScriptingObjectPtr buffer)
{
    Globals().SetBuffer(ScriptingStringToPropertyName(name).index, GetComputeBufferHandle(buffer));
}

void Shader_INTERNAL_CALL_SetGlobalColor(ScriptingStringPtr name, const ColorRGBAf* color)
{
    // Global colours are stored as given, in either colour space.
    Globals().SetVector(ScriptingStringToPropertyName(name).index, Vector4f(color->r, color->g, color->b, color->a));
}

void Shader_INTERNAL_CALL_SetGlobalMatrix(ScriptingStringPtr name, const Matrix4x4f* matrix)
{
    // Hands over the matrix as 16 consecutive floats in its own memory order, without transposing.
    Globals().SetFloatBlock(ScriptingStringToPropertyName(name).index, 16, matrix->GetPtr());
}

void Shader_SetGlobalTexture(ScriptingStringPtr name, ScriptingObjectPtr texture)
{
    // The throwing lookup means null is not a way to clear a global texture: the call fails and
    // the entry keeps its former value.
    Texture* native = ScriptingObjectToObjectOrThrow<Texture>(texture);
    if (native == nullptr)
        return;
    Globals().SetTexture(ScriptingStringToPropertyName(name).index, GetShaderTexture(native));
}

void Shader_SetGlobalTexGenMode(ScriptingStringPtr name, int mode)
{
    // The mode belongs to the texture entry stored under the name. If the sheet has no such entry
    // the call does nothing and the mode is not remembered, so the texture has to be set first.
    if (Lumerka::TexEnv* env = Globals().GetTexEnv(ScriptingStringToPropertyName(name).index))
        env->SetTexGenMode(mode);
}

void Shader_SetGlobalTextureMatrixName(ScriptingStringPtr name, ScriptingStringPtr matrixName)
{
    // Null is tested before the conversion, which the || then skips. Both names are checked before
    // the sheet is touched, so a refused call changes nothing.
    if (name == nullptr || ScriptingStringToStdString(name).empty())
    {
        ReportGraphicsBindingsError("SetGlobalTextureMatrixName: Invalid empty propertyName", __LINE__);
        return;
    }
    if (matrixName == nullptr || ScriptingStringToStdString(matrixName).empty())
    {
        ReportGraphicsBindingsError("SetGlobalTextureMatrixName: Invalid empty matrixName", __LINE__);
        return;
    }
    // What the texture entry receives is the index of the matrix's name, not a matrix. As with the
    // TexGen mode, a name without a texture entry is passed over silently.
    if (Lumerka::TexEnv* env = Globals().GetTexEnv(ScriptingStringToPropertyName(name).index))
        env->SetMatrixName(ScriptingStringToPropertyName(matrixName).index);
}

void Shader_WarmupAllShaders()
{
    WarmupAllShaders();
}
} // namespace

void RegisterShaderBindings()
{
    // The strings must match the managed class and method names exactly, including the
    // INTERNAL_CALL_ prefix on the two setters that take their value by pointer. A new binding
    // needs both its function and a line here to be reachable from script.
    static const InternalCallEntry entries[] = {
        {"TavroEngine.Shader::Find", (const void*)&Shader_Find},
        {"TavroEngine.Shader::FindBuiltin", (const void*)&Shader_FindBuiltin},
        {"TavroEngine.Shader::get_isSupported", (const void*)&Shader_get_isSupported},
        {"TavroEngine.Shader::get_renderQueue", (const void*)&Shader_get_renderQueue},
        {"TavroEngine.Shader::get_maximumLOD", (const void*)&Shader_get_maximumLOD},
        {"TavroEngine.Shader::set_maximumLOD", (const void*)&Shader_set_maximumLOD},
        {"TavroEngine.Shader::get_globalMaximumLOD", (const void*)&Shader_get_globalMaximumLOD},
        {"TavroEngine.Shader::set_globalMaximumLOD", (const void*)&Shader_set_globalMaximumLOD},
        {"TavroEngine.Shader::EnableKeyword", (const void*)&Shader_EnableKeyword},
        {"TavroEngine.Shader::DisableKeyword", (const void*)&Shader_DisableKeyword},
        {"TavroEngine.Shader::PropertyToID", (const void*)&Shader_PropertyToID},
        {"TavroEngine.Shader::SetGlobalFloat", (const void*)&Shader_SetGlobalFloat},
        {"TavroEngine.Shader::SetGlobalBuffer", (const void*)&Shader_SetGlobalBuffer},
        {"TavroEngine.Shader::INTERNAL_CALL_SetGlobalColor", (const void*)&Shader_INTERNAL_CALL_SetGlobalColor},
        {"TavroEngine.Shader::INTERNAL_CALL_SetGlobalMatrix", (const void*)&Shader_INTERNAL_CALL_SetGlobalMatrix},
        {"TavroEngine.Shader::SetGlobalTexture", (const void*)&Shader_SetGlobalTexture},
        {"TavroEngine.Shader::SetGlobalTexGenMode", (const void*)&Shader_SetGlobalTexGenMode},
        {"TavroEngine.Shader::SetGlobalTextureMatrixName", (const void*)&Shader_SetGlobalTextureMatrixName},
        {"TavroEngine.Shader::WarmupAllShaders", (const void*)&Shader_WarmupAllShaders},
    };
    RegisterInternalCalls(entries);
}
