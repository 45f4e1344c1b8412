#pragma once

// GLSL programs of the ES 2.0 device. A program's text is one GLSL source
// with "#ifdef VERTEX" and "#ifdef FRAGMENT" sections; the program splits,
// compiles and links it, binds the vertex attributes it uses to the engine's
// channels, lists its uniforms in the record's parameter tables, and builds a
// fog variant per fog mode on first use.

#include <string>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GpuProgram.h"

class ShaderPropertySheet;

class GlslGpuProgramGLES20 : public GpuProgramGL
{
public:
    GlslGpuProgramGLES20(GpuProgramRecord& record, const std::string& source);
    ~GlslGpuProgramGLES20() override;

    GpuProgramRecord& GetRecord() { return m_Record; }
    const std::string& GetVertexSource() const { return m_VertexSource; }
    // Fog variant of the mode (0 when the mode is 0, the variant failed
    // before, or it cannot be built).
    int MakeFogVariant(int fogMode);
    int GetFogColorLocation(int variant) const { return m_FogColorParamIndex[variant]; }
    int GetFogParamsLocation(int variant) const { return m_FogParamsIndex[variant]; }

private:
    bool Create(const std::string& source);

    GpuProgramRecord& m_Record;
    std::string m_VertexSource;
    unsigned m_VertexShader[4] = {0, 0, 0, 0};
    unsigned m_FragmentShader[4] = {0, 0, 0, 0};
    int m_FogColorParamIndex[4] = {-1, -1, -1, -1};
    int m_FogParamsIndex[4] = {-1, -1, -1, -1};
    bool m_FogFailed[4] = {false, false, false, false};
};

// The stage of a GLSL program that the program of the pass's other slot
// carries: usable, with no GL objects; BindShaders passes over it.
class GlslPairedStageGLES20 : public GpuProgram
{
};

// Makes the program's fog variant for the device's fog mode current,
// uploads its values and textures and returns the variant used.
int ApplyGlslProgram(GlslGpuProgramGLES20& program, const ShaderPropertySheet* sheet);

std::string ExtractShaderSection(const std::string& source, const char* name, std::string* remainder);
bool CompileVertexShader(const std::string& source, ChannelBinding& binding, unsigned program,
                         unsigned& outShader);
bool CompileFragmentShader(const std::string& source, unsigned& outShader);
bool CompileShaderSource(unsigned shader, const std::string& text);
// kind 0/1: a shader's log, 2: a program's log.
void PrintShaderInfoLog(unsigned object, int kind, const char* source);
void GatherGlslUniforms(unsigned program, GpuParamTable& table);
bool PatchFog(std::string& vertexSource, std::string& fragmentSource, int fogMode, bool premultiplied);
bool VaryingRoomForFog(const std::string& vertexSource);
bool SkipStatement(const std::string& text, size_t& position);
const char* MapGLUniformName(const char* name);

// The vertex attribute table shared with the fixed-function generator.
struct GLSLAttributeRow
{
    const char* attribute;
    unsigned location;
    const char* channelName;
    int target;
};
const GLSLAttributeRow* GetGLSLAttributeTable(int& outCount);

// Fog factors as both program kinds read them: (density × 1.2011224,
// density × 1.442695, −1 / (end − start), end / (end − start)) for linear fog.
void ComputeFogShaderParams(const FogParams& fog, float outParams[4]);
