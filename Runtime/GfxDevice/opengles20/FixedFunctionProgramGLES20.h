#pragma once

// Generated programs for fixed-function state, cached by key for the life of
// the GL context: text generation and compilation run once per distinct
// state combination. Vertex and fragment shaders are shared between keys
// that differ only in what the other stage reads.

#include "Runtime/GfxDevice/opengles20/FixedFunctionShaderGenerator.h"
#include "Runtime/Graphics/GpuProgram.h"

class ShaderPropertySheet;

struct FixedFunctionProgram
{
    unsigned program = 0; // 0 when linking failed or GLSL is not available
    unsigned vertexShader = 0;
    unsigned fragmentShader = 0;
    GpuParamTable params;
};

// Never null; a program whose link failed is cached with name 0.
FixedFunctionProgram* GetFixedFunctionProgram(const FixedFunctionKey& key);
void LinkFixedFunctionProgram(FixedFunctionProgram& program);
void ApplyFixedFunctionProgram(FixedFunctionProgram& program, const ShaderPropertySheet* sheet);
void ClearFixedFunctionCaches();

size_t GetFixedFunctionProgramCacheSize();
size_t GetFixedFunctionVertexShaderCacheSize();
size_t GetFixedFunctionFragmentShaderCacheSize();
