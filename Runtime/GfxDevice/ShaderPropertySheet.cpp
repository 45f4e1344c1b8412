#include "Runtime/GfxDevice/ShaderPropertySheet.h"

namespace
{
const ShaderPropertySheet* gGlobalSheet = nullptr;
}

const ShaderPropertySheet* GetGlobalShaderPropertySheet() { return gGlobalSheet; }

void SetGlobalShaderPropertySheet(const ShaderPropertySheet* sheet) { gGlobalSheet = sheet; }
