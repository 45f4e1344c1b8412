/*
 * Builds, links and caches the GLSL programs that stand in for fixed-function state. A lookup
 * tries the whole key first; on a miss it finds or compiles a vertex and a fragment shader, which
 * other programs may share, links the pair and lists the active uniforms in the program's
 * parameter table. Applying a program selects it and uploads the values that table names. The
 * three caches are file-level state that grows until they are cleared together.
 */
#include "Runtime/GfxDevice/opengles20/FixedFunctionProgramGLES20.h"

#include <map>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/GlslGpuProgramGLES20.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Each comparator ignores the fields its stage does not read, so one entry serves many keys and
// the stored key is merely the first one seen. This map owns its program objects; shader names
// belong to the two maps below, as several programs may hold the same name.
std::map<FixedFunctionKey, FixedFunctionProgram*, FixedFunctionProgramKeyLess> gPrograms;
std::map<FixedFunctionKey, unsigned, FixedFunctionVertexKeyLess> gVertexShaders;
std::map<FixedFunctionKey, unsigned, FixedFunctionFragmentKeyLess> gFragmentShaders;
} // namespace

FixedFunctionProgram* GetFixedFunctionProgram(const FixedFunctionKey& key)
{
    auto found = gPrograms.find(key);
    if (found != gPrograms.end())
        return found->second;

    // Two keys that differ only in alphaFunc miss in gPrograms, share the vertex shader found here
    // and get separate fragment shaders.
    auto vertex = gVertexShaders.find(key);
    unsigned vertexShader;
    if (vertex == gVertexShaders.end())
    {
        vertexShader = gGL.CreateShader(GL_VERTEX_SHADER);
        // Kept under its key even when it does not compile: it is neither
        // compiled nor reported again.
        CompileShaderSource(vertexShader, GenerateVertexShader(key));
        gVertexShaders[key] = vertexShader;
    }
    else
        vertexShader = vertex->second;

    auto fragment = gFragmentShaders.find(key);
    unsigned fragmentShader;
    if (fragment == gFragmentShaders.end())
    {
        fragmentShader = gGL.CreateShader(GL_FRAGMENT_SHADER);
        CompileShaderSource(fragmentShader, GenerateFragmentShader(key));
        gFragmentShaders[key] = fragmentShader;
    }
    else
        fragmentShader = fragment->second;

    FixedFunctionProgram* program = new FixedFunctionProgram();
    program->vertexShader = vertexShader;
    program->fragmentShader = fragmentShader;
    LinkFixedFunctionProgram(*program);
    // Stored whether or not the link succeeded, so a failing combination is linked and reported
    // once. The pointer stays valid until ClearFixedFunctionCaches.
    gPrograms[key] = program;
    return program;
}

void LinkFixedFunctionProgram(FixedFunctionProgram& p)
{
    if (!DeviceCaps.gles20.hasGLSL)
        return;
    p.program = gGL.CreateProgram();
    int rowCount = 0;
    const GLSLAttributeRow* rows = GetGLSLAttributeTable(rowCount);
    // Attribute locations take effect at the next link, so they must be bound before LinkProgram.
    // GL rejects a location at or above the limit: with 8 attributes, only rows 0 to 7 are bound.
    for (int i = 0; i < rowCount; ++i)
        if (rows[i].location < unsigned(DeviceCaps.gles20.maxVertexAttribs))
            gGL.BindAttribLocation(p.program, rows[i].location, rows[i].attribute);
    gGL.AttachShader(p.program, p.vertexShader);
    gGL.AttachShader(p.program, p.fragmentShader);
    gGL.LinkProgram(p.program);
    GLint linked = 0;
    gGL.GetProgramiv(p.program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        // The log has to be read before the program is deleted. The shaders stay alive for other
        // programs, and name 0 is what ApplyFixedFunctionProgram tests.
        PrintShaderInfoLog(p.program, 2, nullptr);
        ErrorString("GLES20: generated fixed-function program failed to link; its draws are skipped");
        gGL.DeleteProgram(p.program);
        p.program = 0;
        return;
    }
    // Uniform1i writes to the program in use, so this one must be selected before the samplers are
    // set. Linking therefore changes the current program.
    static_cast<GfxDeviceGLES20&>(GetGfxDevice()).UseGLProgram(p.program);
    // Sampler i reads texture unit i for good, as uniform values stay with the program. Stages
    // that are absent or optimised away have location -1.
    for (int i = 0; i < 8; ++i)
    {
        GLint location = gGL.GetUniformLocation(p.program, FormatToString("u_sampler%d", i).c_str());
        if (location != -1)
            gGL.Uniform1i(location, i);
    }
    GLint uniformCount = 0;
    gGL.GetProgramiv(p.program, GL_ACTIVE_UNIFORMS, &uniformCount);
    for (GLint u = 0; u < uniformCount; ++u)
    {
        char name[1024];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gGL.GetActiveUniform(p.program, GLuint(u), sizeof(name), &length, &size, &type, name);
        name[sizeof(name) - 1] = 0;
        GLint location = gGL.GetUniformLocation(p.program, name);
        const char* mapped = MapGLUniformName(name);
        const char* paramName = mapped != nullptr ? mapped : name;
        switch (type)
        {
        case GL_FLOAT: p.params.AppendVector(location, 1, paramName); break;
        case GL_FLOAT_VEC2: p.params.AppendVector(location, 2, paramName); break;
        case GL_FLOAT_VEC3: p.params.AppendVector(location, 3, paramName); break;
        case GL_FLOAT_VEC4: p.params.AppendVector(location, 4, paramName); break;
        case GL_FLOAT_MAT3: p.params.AppendMatrix(location, paramName, 3, 3); break;
        case GL_FLOAT_MAT4: p.params.AppendMatrix(location, paramName, 4, 4); break;
        // Samplers end here: they were set above and need no entry in the parameter table.
        default: break;
        }
    }
}

void ApplyFixedFunctionProgram(FixedFunctionProgram& program, const ShaderPropertySheet* sheet)
{
    GfxDeviceGLES20& device = static_cast<GfxDeviceGLES20&>(GetGfxDevice());
    // Selected before the upload because uniforms go to the current program. A failed program
    // still selects 0, then stops before its parameters.
    device.UseGLProgram(program.program);
    if (program.program == 0)
        return;
    device.UploadValueParams(program.params, sheet);
}

void ClearFixedFunctionCaches()
{
    // After a context loss the names are only forgotten.
    const bool deleteNames = !(IsGfxDevice() && GetGfxDevice().IsForgettingLostNames());
    // Names from a lost context may be in use again in its successor, where deleting them would
    // destroy live objects. Without a device, deleteNames is true.
    for (auto& entry : gVertexShaders)
        if (deleteNames)
            gGL.DeleteShader(entry.second);
    gVertexShaders.clear();
    for (auto& entry : gFragmentShaders)
        if (deleteNames)
            gGL.DeleteShader(entry.second);
    gFragmentShaders.clear();
    for (auto& entry : gPrograms)
    {
        if (entry.second->program != 0 && deleteNames)
            gGL.DeleteProgram(entry.second->program);
        // Freed even when the GL names are only forgotten; pointers handed out earlier dangle from
        // here on.
        delete entry.second;
    }
    gPrograms.clear();
}

size_t GetFixedFunctionProgramCacheSize() { return gPrograms.size(); }
size_t GetFixedFunctionVertexShaderCacheSize() { return gVertexShaders.size(); }
size_t GetFixedFunctionFragmentShaderCacheSize() { return gFragmentShaders.size(); }
