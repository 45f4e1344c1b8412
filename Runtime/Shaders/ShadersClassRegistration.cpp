/*
 * Connects the class ID of each shader asset type with its RegisterClass function, before
 * Object::InitializeAllClasses sets the classes up; a class left out here is not registered by
 * this area.
 */
#include "Runtime/Shaders/ShadersClassRegistration.h"

#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ProceduralMaterial.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

void RegisterShadersClasses()
{
    // The three null arguments leave the other callbacks unset; none of these classes asks for
    // more than RegisterClass.
    Object::RegisterClassCallbacks(kCGProgramClassID, CGProgram::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kShaderClassID, Shader::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kScriptMapperClassID, ScriptMapper::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kMaterialClassID, Material::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kProceduralMaterialClassID, ProceduralMaterial::RegisterClass, nullptr, nullptr,
                                   nullptr);
    Object::RegisterClassCallbacks(kComputeShaderClassID, ComputeShader::RegisterClass, nullptr, nullptr, nullptr);
}
