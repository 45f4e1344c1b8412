/*
 * Turns one GLSL text with VERTEX and FRAGMENT sections into linked GL programs and applies them
 * for drawing. The constructor splits, compiles and links the base program into slot 0 and lists
 * its uniforms in a parameter table. Fog is added later: ApplyGlslProgram asks MakeFogVariant for
 * the current fog mode, which patches the stored sources as text and caches the result in slots 1
 * to 3, each with its own parameter table. All variants share the record's channel binding, so
 * their attribute locations must agree with those of slot 0.
 */
#include "Runtime/GfxDevice/opengles20/GlslGpuProgramGLES20.h"

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/TextureBinding.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Columns are the GLSL name, the attribute location, the mesh channel name and the binding target.
// For texture coordinates the location is the target minus 2, a relation the tangent code in
// CompileVertexShader relies on. The unused row carries the largest unsigned location, so a shader
// that mentioned it would fail the attribute limit.
const GLSLAttributeRow kAttributes[] = {
    {"_glesVertex", 0, "Vertex", 1},
    {"_glesColor", 1, "Color", 2},
    {"_glesNormal", 2, "Normal", 3},
    {"_gles_unused__", 0xFFFFFFFFu, "", 4},
    {"_glesMultiTexCoord0", 3, "TexCoord", 5},
    {"_glesMultiTexCoord1", 4, "TexCoord1", 6},
    {"_glesMultiTexCoord2", 5, "TexCoord2", 7},
    {"_glesMultiTexCoord3", 6, "TexCoord3", 8},
    {"_glesMultiTexCoord4", 7, "TexCoord4", 9},
    {"_glesMultiTexCoord5", 8, "TexCoord5", 10},
    {"_glesMultiTexCoord6", 9, "TexCoord6", 11},
    {"_glesMultiTexCoord7", 10, "TexCoord7", 12},
};

struct UniformNameRow
{
    std::string glName;
    std::string builtinName;
};

// Built on the first call and unchanged afterwards, which keeps the c_str pointers that
// MapGLUniformName returns valid.
const std::vector<UniformNameRow>& GetUniformNameTable()
{
    static std::vector<UniformNameRow> table;
    if (table.empty())
    {
        table.push_back({"gl_ProjectionMatrix", GetBuiltinMatrixParamName(kShaderMatProj)});
        table.push_back({"gl_NormalMatrix", GetBuiltinInstanceMatrixParamName(kShaderInstanceMatNormalMatrix)});
        table.push_back({"gl_ModelViewProjectionMatrix", GetBuiltinInstanceMatrixParamName(kShaderInstanceMatMVP)});
        table.push_back(
            {"gl_ModelViewMatrixTranspose", GetBuiltinInstanceMatrixParamName(kShaderInstanceMatTransMV)});
        table.push_back({"gl_ModelViewMatrixInverseTranspose",
                         GetBuiltinInstanceMatrixParamName(kShaderInstanceMatInvTransMV)});
        table.push_back({"gl_ModelViewMatrix", GetBuiltinInstanceMatrixParamName(kShaderInstanceMatMV)});
        for (int i = 0; i < 8; ++i)
            table.push_back({"gl_TextureMatrix" + std::to_string(i),
                             GetBuiltinInstanceMatrixParamName(kShaderInstanceMatTexture0 + i)});
        for (int i = 0; i < 4; ++i)
            table.push_back({"_glesLightSource[" + std::to_string(i) + "].diffuse",
                             GetBuiltinVectorParamName(kShaderVecLight0Diffuse + i)});
        for (int i = 0; i < 4; ++i)
            table.push_back({"_glesLightSource[" + std::to_string(i) + "].position",
                             GetBuiltinVectorParamName(kShaderVecLight0Position + i)});
        for (int i = 0; i < 4; ++i)
            table.push_back({"_glesLightSource[" + std::to_string(i) + "].spotDirection",
                             GetBuiltinVectorParamName(kShaderVecLight0SpotDirection + i)});
        for (int i = 0; i < 4; ++i)
            table.push_back({"_glesLightSource[" + std::to_string(i) + "].atten",
                             GetBuiltinVectorParamName(kShaderVecLight0Atten + i)});
        table.push_back({"_glesLightModel.ambient", GetBuiltinVectorParamName(kShaderVecLightModelAmbient)});
    }
    return table;
}

// The cast is unchecked, so the code here may run only while the current device is the ES 2.0 one.
GfxDeviceGLES20& GetDeviceGLES20()
{
    return static_cast<GfxDeviceGLES20&>(GetGfxDevice());
}

void PrintSourceLines(const char* source)
{
    ConsolePrintf("-------- GLSL source: \n");
    ConsolePrintLines(source);
}
} // namespace

const GLSLAttributeRow* GetGLSLAttributeTable(int& outCount)
{
    outCount = int(sizeof(kAttributes) / sizeof(kAttributes[0]));
    return kAttributes;
}

// Needs an exact match, index and member included: "_glesLightSource[1].diffuse" finds the second
// diffuse row. Null means the name has no builtin equivalent, and the caller then keeps the GL
// name.
const char* MapGLUniformName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const UniformNameRow& row : GetUniformNameTable())
        if (row.glName == name)
            return row.builtinName.c_str();
    return nullptr;
}

// Returns the text between "#ifdef name" and its matching #endif, and optionally the source
// without that block. With "#ifdef VERTEX\nA\n#if X\nB\n#endif\n#endif\nC" the depth goes 1, 2, 1,
// 0, the section keeps the inner #if block, and the remainder is "C". A missing marker or an
// unbalanced block gives an empty string and leaves the remainder untouched.
std::string ExtractShaderSection(const std::string& source, const char* name, std::string* remainder)
{
    const std::string marker = std::string("#ifdef ") + name;
    size_t markerPos = source.find(marker);
    if (markerPos == std::string::npos)
        return std::string();
    const size_t sectionStart = markerPos + marker.size();
    size_t position = sectionStart;
    int depth = 1;
    size_t endifPos = std::string::npos;
    while (depth > 0)
    {
        size_t nextEndif = source.find("#endif", position);
        if (nextEndif == std::string::npos)
            return std::string();
        // Searching for "#if" also finds #ifdef and #ifndef, so every kind of nested condition
        // raises the depth. Moving on by one character is enough to avoid finding the same
        // directive again.
        size_t nextIf = source.find("#if", position);
        if (nextIf != std::string::npos && nextIf < nextEndif)
        {
            ++depth;
            position = nextIf + 1;
        }
        else
        {
            --depth;
            endifPos = nextEndif;
            position = nextEndif + 1;
        }
    }
    std::string section = source.substr(sectionStart, endifPos - sectionStart);
    if (remainder != nullptr)
    {
        // The rest is assembled in a local string and assigned last, because Create passes the
        // same string as source and remainder. Writing to it earlier would change the text still
        // being read.
        std::string rest = source.substr(0, markerPos);
        // 6 is the length of "#endif"; the further character dropped below is the line break after
        // it.
        size_t after = endifPos + 6;
        if (after < source.size())
            rest += source.substr(after + 1);
        *remainder = rest;
    }
    return section;
}

// Kinds 0 and 1 read a shader's log, kind 2 a program's. An empty log prints nothing, not even the
// source. Messages beyond the 4096-byte buffer are cut off.
void PrintShaderInfoLog(unsigned object, int kind, const char* source)
{
    char log[4096];
    log[0] = 0;
    GLsizei length = 0;
    if (kind == 0 || kind == 1)
        gGL.GetShaderInfoLog(object, sizeof(log), &length, log);
    else if (kind == 2)
        gGL.GetProgramInfoLog(object, sizeof(log), &length, log);
    else
    {
        ErrorString("Unknown error type");
        return;
    }
    log[sizeof(log) - 1] = 0;
    if (log[0] == 0)
        return;
    if (source != nullptr)
        PrintSourceLines(source);
    ConsolePrintf("-------- GLSL error: %s\n\n", log);
}

bool CompileShaderSource(unsigned shader, const std::string& text)
{
    // The null length array passed below tells GL that the string is zero-terminated.
    const GLchar* sources[1] = {text.c_str()};
    gGL.ShaderSource(shader, 1, sources, nullptr);
    gGL.CompileShader(shader);
    GLint status = 0;
    gGL.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (!status)
    {
        PrintShaderInfoLog(shader, 1, text.c_str());
        return false;
    }
    return true;
}

// Creates the shader and also prepares the program's attribute locations, which take effect at the
// next link; it must therefore run before glLinkProgram. The outShader name is set even when the
// function returns false, and the caller remains responsible for deleting it.
bool CompileVertexShader(const std::string& source, ChannelBinding& binding, unsigned program, unsigned& outShader)
{
    outShader = gGL.CreateShader(GL_VERTEX_SHADER);
    int count = 0;
    const GLSLAttributeRow* rows = GetGLSLAttributeTable(count);
    for (int i = 0; i < count; ++i)
    {
        // Attributes are detected by searching the text, so a name that merely occurs in a comment
        // also claims its location and channel.
        if (source.find(rows[i].attribute) == std::string::npos)
            continue;
        if (rows[i].location >= unsigned(DeviceCaps.gles20.maxVertexAttribs))
        {
            ErrorString("Shader uses too many vertex attributes for this platform");
            return false;
        }
        gGL.BindAttribLocation(program, rows[i].location, rows[i].attribute);
        int channel = GetShaderChannelFromName(rows[i].channelName);
        if (channel >= 0)
            binding.Bind(channel, rows[i].target);
    }
    // One mention would be just the declaration; a second shows that the tangent is used. It then
    // takes the first texture coordinate target from 7 to 11 that has no source yet. If target 7
    // is free, the tangent lands at location 5, which _glesMultiTexCoord2 would otherwise occupy.
    size_t first = source.find("TANGENT");
    if (first != std::string::npos && source.find("TANGENT", first + 1) != std::string::npos)
    {
        for (int target = 7; target <= 11; ++target)
        {
            if (binding.GetSourceForTarget(target) < 0)
            {
                binding.Bind(kShaderChannelTangent, target);
                gGL.BindAttribLocation(program, target - 2, "_glesTANGENT");
                break;
            }
        }
    }
    if (!CompileShaderSource(outShader, source))
    {
        ConsolePrintf("GLES20: failed to compile vertex shader:\n%s\n", source.c_str());
        return false;
    }
    return true;
}

bool CompileFragmentShader(const std::string& source, unsigned& outShader)
{
    outShader = gGL.CreateShader(GL_FRAGMENT_SHADER);
    // GLSL ES defines no default float precision for fragment shaders, so undecorated floats would
    // not compile without this line.
    const std::string text = "precision mediump float;\n" + source;
    if (!CompileShaderSource(outShader, text))
    {
        ConsolePrintf("GLES20: failed to compile fragment shader:\n%s\n", text.c_str());
        return false;
    }
    return true;
}

// Asks the linked program for its active uniforms and files them in the table as vectors, matrices
// or textures, under builtin names where a mapping exists. Uniforms of other types, such as
// integers, are left out.
void GatherGlslUniforms(unsigned program, GpuParamTable& table)
{
    if (program == 0)
        return;
    // glUniform1i writes to the current program, so this one must be in use before the sampler
    // units are assigned below.
    GetDeviceGLES20().UseGLProgram(program);
    GLint uniformCount = 0;
    gGL.GetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniformCount);
    for (GLint u = 0; u < uniformCount; ++u)
    {
        char name[1024];
        GLsizei nameLength = 0;
        GLint arraySize = 0;
        GLenum type = 0;
        gGL.GetActiveUniform(program, GLuint(u), sizeof(name), &nameLength, &arraySize, &type, name);
        name[sizeof(name) - 1] = 0;
        std::string glName(name);
        // The fog uniforms stay out of the table because ApplyGlslProgram sets them directly
        // through their stored locations.
        if (glName == "_tavro_FogParams" || glName == "_tavro_FogColor" || glName.compare(0, 3, "gl_") == 0)
            continue;
        const char* mapped = MapGLUniformName(glName.c_str());
        std::string paramName = mapped != nullptr ? mapped : glName;
        GLint location = gGL.GetUniformLocation(program, glName.c_str());

        // GL reports an array as "name[0]" with its length. The suffix reveals one-element arrays
        // too, whereas "_glesLightSource[0].diffuse" does not end in it and counts as a plain
        // uniform.
        bool isArray = arraySize > 1 ||
                       (glName.size() >= 4 && glName.compare(glName.size() - 3, 3, "[0]") == 0);
        if (arraySize > 99)
        {
            ErrorString("GLSL: array sizes larger than 99 not supported");
            arraySize = 99;
        }
        std::string baseName = paramName;
        std::string baseGLName = glName;
        if (isArray && baseName.size() >= 3 && baseName.compare(baseName.size() - 3, 3, "[0]") == 0)
            baseName.erase(baseName.size() - 3);
        if (isArray && baseGLName.size() >= 3 && baseGLName.compare(baseGLName.size() - 3, 3, "[0]") == 0)
            baseGLName.erase(baseGLName.size() - 3);

        // One of these two becomes nonzero for the supported value types; further down, a
        // dimension above 0 selects a vector and 0 selects a matrix.
        int dimension = 0;
        int matrixSize = 0;
        switch (type)
        {
        case GL_FLOAT: dimension = 1; break;
        case GL_FLOAT_VEC2: dimension = 2; break;
        case GL_FLOAT_VEC3: dimension = 3; break;
        case GL_FLOAT_VEC4: dimension = 4; break;
        case GL_FLOAT_MAT3: matrixSize = 3; break;
        case GL_FLOAT_MAT4: matrixSize = 4; break;
        case GL_SAMPLER_2D:
        case GL_SAMPLER_CUBE:
            // The sampler's unit is its index in the texture list, so it must be set before the
            // append makes the list longer. ApplyGlslProgram relies on this when it binds entry i
            // to unit i.
            gGL.Uniform1i(location, GLint(table.GetTextureParams().size()));
            table.AppendTexture(location, -1, paramName.c_str(), type == GL_SAMPLER_CUBE ? kTexDimCUBE : kTexDim2D);
            continue;
        default: continue;
        }
        if (!isArray || arraySize < 2)
        {
            // A one-element array is listed under its name with the digit 0,
            // as the longer arrays list their elements.
            std::string listed = isArray ? baseName + "0" : paramName;
            if (dimension > 0)
                table.AppendVector(location, dimension, listed.c_str());
            else
                table.AppendMatrix(location, listed.c_str(), matrixSize, matrixSize);
            continue;
        }
        // Each element gets its own entry and its own location lookup. An array reported as
        // "_Foo[0]" with length 3 is listed as _Foo0, _Foo1 and _Foo2.
        for (int i = 0; i < arraySize; ++i)
        {
            std::string elementGLName = baseGLName + "[" + std::to_string(i) + "]";
            GLint elementLocation = gGL.GetUniformLocation(program, elementGLName.c_str());
            std::string elementName = baseName + std::to_string(i);
            if (dimension > 0)
                table.AppendVector(elementLocation, dimension, elementName.c_str());
            else
                table.AppendMatrix(elementLocation, elementName.c_str(), matrixSize, matrixSize);
        }
    }
}

// Moves position past the next semicolon and the line breaks after it. The result is false if
// there is no semicolon or if no text follows, so true guarantees a place with code behind it,
// such as the closing brace.
bool SkipStatement(const std::string& text, size_t& position)
{
    size_t semicolon = text.find(';', position);
    if (semicolon == std::string::npos)
        return false;
    position = semicolon + 1;
    while (position < text.size() && (text[position] == '\n' || text[position] == '\r'))
        ++position;
    return position < text.size();
}

// Premultiplied fog adds two varyings, and each declaration is counted as one whatever its type.
// With a limit of 8, six declarations leave room and seven do not.
bool VaryingRoomForFog(const std::string& vertexSource)
{
    int count = 0;
    size_t position = vertexSource.find("varying ");
    while (position != std::string::npos)
    {
        ++count;
        position = vertexSource.find("varying ", position + 7);
    }
    return count + 2 <= DeviceCaps.gles20.maxVaryingVectors;
}

// Adds fog to both sources by text insertion. The premultiplied form computes the factor and the
// weighted fog colour per vertex, leaving one multiply and add per pixel; the other form passes a
// single float and mixes in the fragment shader. Both strings may already be altered when it
// returns false, so the caller must pass copies.
bool PatchFog(std::string& vs, std::string& fs, int fogMode, bool premultiplied)
{
    if (premultiplied)
    {
        vs.insert(0, "uniform highp vec4 _tavro_FogParams;\nuniform lowp vec4 _tavro_FogColor;\nvarying lowp vec4 "
                     "_tavro_FogColorPreMul;\nvarying lowp vec4 _tavro_FogVar;\n");
        fs.insert(0, "varying lowp vec4 _tavro_FogColorPreMul;\nvarying lowp vec4 _tavro_FogVar;\n");
    }
    else
    {
        vs.insert(0, "uniform highp vec4 _tavro_FogParams;\nvarying lowp float _tavro_FogVar;\n");
        fs.insert(0, "uniform lowp vec4 _tavro_FogColor;\nvarying lowp float _tavro_FogVar;\n");
    }
    // The fog code goes directly after the first statement that mentions gl_Position, since it
    // reads gl_Position.z.
    size_t position = vs.find("gl_Position");
    if (position == std::string::npos || !SkipStatement(vs, position))
        return false;
    // Setting the factor's alpha to 1 makes the fog colour's alpha weight 0, so the fragment's own
    // alpha passes through unchanged.
    static const char* const kPreMulTail =
        " _tavro_FogVar.a = 1.0;\n  _tavro_FogColorPreMul = _tavro_FogColor * (vec4(1.0)-_tavro_FogVar);\n";
    std::string code;
    // Mode 1 is linear in depth, mode 2 exponential, and mode 3 exponential in the squared depth.
    // They read different components of _tavro_FogParams, matching what ComputeFogShaderParams
    // writes.
    switch (fogMode)
    {
    case 1:
        code = premultiplied ? std::string("  _tavro_FogVar = vec4(clamp (_tavro_FogParams.z * gl_Position.z + "
                                           "_tavro_FogParams.w, 0.0, 1.0));") +
                                   kPreMulTail
                             : "  _tavro_FogVar = clamp (_tavro_FogParams.z * gl_Position.z + _tavro_FogParams.w, "
                               "0.0, 1.0);\n";
        break;
    case 2:
        code = "  float _patchFog = _tavro_FogParams.y * gl_Position.z;\n";
        code += premultiplied ? std::string("  _tavro_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0));") +
                                    kPreMulTail
                              : "  _tavro_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n";
        break;
    case 3:
        code = "  float _patchFog = _tavro_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n";
        code += premultiplied ? std::string("  _tavro_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0));") +
                                    kPreMulTail
                              : "  _tavro_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n";
        break;
    default: break;
    }
    vs.insert(position, code);

    std::string outputName;
    if (fs.find("gl_FragData[0]") != std::string::npos)
        outputName = "gl_FragData[0]";
    else if (fs.find("gl_FragColor") != std::string::npos)
        outputName = "gl_FragColor";
    else
        return false;
    size_t p = fs.find(outputName);
    // The replacement name has 15 characters, so the search resumes right behind it. The first
    // occurrence still begins at p afterwards, because nothing before it has moved.
    for (size_t at = fs.find(outputName); at != std::string::npos; at = fs.find(outputName, at + 15))
        fs.replace(at, outputName.size(), "_patchFragColor");
    size_t q = p;
    if (!SkipStatement(fs, q))
        return false;
    // Walks back to the start of the statement holding the first write, so that the declaration
    // lands in front of the whole statement and not in the middle of it.
    size_t declare = p;
    while (declare > 0 && fs[declare - 1] != ';' && fs[declare - 1] != '{')
        --declare;
    while (declare < fs.size() && (fs[declare] == ' ' || fs[declare] == '\t' || fs[declare] == '\n' ||
                                   fs[declare] == '\r'))
        ++declare;
    static const char kDeclaration[] = "lowp vec4 _patchFragColor;\n";
    fs.insert(declare, kDeclaration);
    const std::string fogLine =
        premultiplied ? "  _patchFragColor = _patchFragColor * _tavro_FogVar + _tavro_FogColorPreMul; "
                      : "  _patchFragColor.rgb = mix (_tavro_FogColor.rgb, _patchFragColor.rgb, _tavro_FogVar); ";
    // q was measured before the declaration went in at an earlier position, so it is shifted by
    // the declaration's length; sizeof counts the terminating zero, hence the minus 1. The real
    // output is then written from the fogged colour.
    fs.insert(q + sizeof(kDeclaration) - 1, fogLine + outputName + " = _patchFragColor;\n");
    return true;
}

// Components x and y feed fog modes 3 and 2; z and w hold the linear ramp z * depth + w. For start
// 10 and end 110 the inverse is 0.01, giving z = -0.01 and w = 1.1: the factor is 1 at depth 10,
// 0.5 at 60 and 0 at 110. An almost empty range yields 0 for both, which the shader turns into
// full fog instead of a division by zero.
void ComputeFogShaderParams(const FogParams& fog, float out[4])
{
    out[0] = fog.density * 1.2011224F;
    out[1] = fog.density * 1.442695F;
    out[2] = 0.0F;
    out[3] = 0.0F;
    if (fog.mode == kFogLinear)
    {
        float range = fog.end - fog.start;
        float inverse = (range > 0.0001F || range < -0.0001F) ? 1.0F / range : 0.0F;
        out[2] = -inverse;
        out[3] = fog.end * inverse;
    }
}

// An empty source builds nothing and does not mark the program as unsupported. After a failed
// Create, the GL names made so far stay in the slots for the destructor to delete.
GlslGpuProgramGLES20::GlslGpuProgramGLES20(GpuProgramRecord& record, const std::string& source) : m_Record(record)
{
    m_Kind = kGpuProgramGLES;
    if (source.empty())
        return;
    if (!Create(source))
    {
        m_NotSupported = true;
        return;
    }
    GatherGlslUniforms(m_Programs[0], m_Record.GetParamTable(0));
    // Samplers were numbered from unit 0 upwards, so a longer list would address units beyond the
    // device's limit.
    if (int(m_Record.GetParamTable(0).GetTextureParams().size()) > DeviceCaps.maxProgramTextureUnits)
        m_NotSupported = true;
}

bool GlslGpuProgramGLES20::Create(const std::string& source)
{
    if (!DeviceCaps.gles20.hasGLSL)
        return false;
    m_Programs[0] = gGL.CreateProgram();
    // The second call works on what the first left over, so the remainder ends up as the code
    // outside both sections. It is placed before each section and thus shared by both shaders.
    std::string remainder = source;
    std::string vertexSection = ExtractShaderSection(remainder, "VERTEX", &remainder);
    std::string fragmentSection = ExtractShaderSection(remainder, "FRAGMENT", &remainder);
    std::string vertexSource = remainder + vertexSection;
    std::string fragmentSource = remainder + fragmentSection;
    if (!CompileVertexShader(vertexSource, m_Record.channels, m_Programs[0], m_VertexShader[0]))
        return false;
    if (!CompileFragmentShader(fragmentSource, m_FragmentShader[0]))
        return false;
    gGL.AttachShader(m_Programs[0], m_VertexShader[0]);
    gGL.AttachShader(m_Programs[0], m_FragmentShader[0]);
    gGL.LinkProgram(m_Programs[0]);
    GLint linked = 0;
    gGL.GetProgramiv(m_Programs[0], GL_LINK_STATUS, &linked);
    if (!linked)
    {
        PrintShaderInfoLog(m_Programs[0], 2, nullptr);
        // After a link failure, both sources are read back from GL, so the log shows the text the
        // driver actually received.
        const unsigned shaders[2] = {m_VertexShader[0], m_FragmentShader[0]};
        const char* const titles[2] = {"Vertex Shader:\n%s\n", "Fragment Shader:\n%s\n"};
        for (int i = 0; i < 2; ++i)
        {
            GLint length = 0;
            gGL.GetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
            std::vector<char> text(size_t(length > 0 ? length : 0) + 1, 0);
            if (length > 0)
                gGL.GetShaderSource(shaders[i], length, nullptr, text.data());
            ConsolePrintf(titles[i], text.data());
        }
        return false;
    }
    // Kept for MakeFogVariant, which patches copies of them. They are stored only after a
    // successful link, so a failed program has an empty m_SourceText and gets no fog variants.
    m_VertexSource = vertexSource;
    m_SourceText = fragmentSource;
    return true;
}

// Returns the slot to draw with: fogMode if that variant exists or can be built now, otherwise 0
// for the program without fog. A failure is remembered in m_FogFailed, so the patching and
// compiling are not repeated at every draw.
int GlslGpuProgramGLES20::MakeFogVariant(int fogMode)
{
    if (fogMode < 1 || fogMode > 3 || m_FogFailed[fogMode] || m_SourceText.empty())
        return 0;
    if (m_Programs[fogMode] != 0)
        return fogMode;
    std::string vs = m_VertexSource;
    std::string fs = m_SourceText;
    bool premultiplied = VaryingRoomForFog(vs);
    if (!PatchFog(vs, fs, fogMode, premultiplied))
    {
        m_FogFailed[fogMode] = true;
        return 0;
    }
    // The program has to exist before compilation, because CompileVertexShader binds attribute
    // locations on it.
    GLuint program = gGL.CreateProgram();
    m_Programs[fogMode] = program;
    ChannelBinding& binding = m_Record.channels;
    if (!CompileVertexShader(vs, binding, program, m_VertexShader[fogMode]) ||
        !CompileFragmentShader(fs, m_FragmentShader[fogMode]))
    {
        gGL.DeleteProgram(program);
        // A vertex failure stops the condition before the fragment shader is created, so either
        // name may still be 0 here.
        if (m_VertexShader[fogMode] != 0)
            gGL.DeleteShader(m_VertexShader[fogMode]);
        if (m_FragmentShader[fogMode] != 0)
            gGL.DeleteShader(m_FragmentShader[fogMode]);
        m_Programs[fogMode] = m_VertexShader[fogMode] = m_FragmentShader[fogMode] = 0;
        m_FogFailed[fogMode] = true;
        return 0;
    }
    // Every active attribute is bound again to the location it has in the base program. For the
    // same name a later bind replaces the one made by CompileVertexShader, so this must come
    // before the link. Without it a variant could read an attribute from a location that the base
    // program uses for something else.
    GLint attributeCount = 0;
    gGL.GetProgramiv(m_Programs[0], GL_ACTIVE_ATTRIBUTES, &attributeCount);
    for (GLint a = 0; a < attributeCount; ++a)
    {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gGL.GetActiveAttrib(m_Programs[0], GLuint(a), sizeof(name), &length, &size, &type, name);
        name[sizeof(name) - 1] = 0;
        GLint location = gGL.GetAttribLocation(m_Programs[0], name);
        // Built-in attributes have no location and report -1, which must not be passed to
        // glBindAttribLocation.
        if (location != -1)
            gGL.BindAttribLocation(program, GLuint(location), name);
    }
    gGL.AttachShader(program, m_VertexShader[fogMode]);
    gGL.AttachShader(program, m_FragmentShader[fogMode]);
    gGL.LinkProgram(program);
    GLint linked = 0;
    gGL.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        gGL.DeleteShader(m_VertexShader[fogMode]);
        gGL.DeleteShader(m_FragmentShader[fogMode]);
        gGL.DeleteProgram(program);
        m_Programs[fogMode] = m_VertexShader[fogMode] = m_FragmentShader[fogMode] = 0;
        m_FogFailed[fogMode] = true;
        return 0;
    }
    // Uniform locations belong to a single program, so the variant fills its own table. The two
    // fog locations are stored separately, with -1 if the linker dropped the uniform.
    GatherGlslUniforms(program, m_Record.GetParamTable(fogMode));
    m_FogParamsIndex[fogMode] = gGL.GetUniformLocation(program, "_tavro_FogParams");
    m_FogColorParamIndex[fogMode] = gGL.GetUniformLocation(program, "_tavro_FogColor");
    return fogMode;
}

GlslGpuProgramGLES20::~GlslGpuProgramGLES20()
{
    // A shader reload after a context loss drops programs whose names the
    // old context took with it.
    if (IsGfxDevice() && GetGfxDevice().IsForgettingLostNames())
        return;
    // Slot 0 is the base program and slots 1 to 3 are the fog variants; a slot that was never
    // built holds 0 and is skipped.
    for (int i = 0; i < 4; ++i)
    {
        if (m_VertexShader[i] != 0)
            gGL.DeleteShader(m_VertexShader[i]);
        if (m_FragmentShader[i] != 0)
            gGL.DeleteShader(m_FragmentShader[i]);
        if (m_Programs[i] != 0)
            gGL.DeleteProgram(m_Programs[i]);
    }
}

// Makes the program current with its values and textures and returns the variant in use. 0 means
// the base program, and is also returned when there is no program at all.
int ApplyGlslProgram(GlslGpuProgramGLES20& program, const ShaderPropertySheet* sheet)
{
    if (program.GetGLProgram(0) == 0)
        return 0;
    GfxDeviceGLES20& device = GetDeviceGLES20();
    const FogParams& fog = device.GetFogParams();
    // Building a variant can make another program current through GatherGlslUniforms, so the
    // variant is chosen before UseGLProgram. The value upload follows that call because uniforms
    // go to the current program.
    int variant = program.MakeFogVariant(fog.mode);
    GpuParamTable& table = program.GetRecord().GetParamTable(variant);
    device.UseGLProgram(program.GetGLProgram(variant));
    device.UploadValueParams(table, sheet);
    const std::vector<TextureParamEntry>& textures = table.GetTextureParams();
    for (size_t i = 0; i < textures.size(); ++i)
    {
        TextureBinding binding;
        // A texture that cannot be resolved is skipped, and its unit keeps whatever was bound
        // there before.
        if (!ResolveTextureBinding(device.GetBuiltinParamValues(), textures[i].nameID, textures[i].dimension, sheet,
                                   binding))
            continue;
        ApplyTextureBinding(device, int(i), int(i), binding);
    }
    if (variant > 0)
    {
        // Passing the address of r hands over four floats, so the colour's components must lie
        // next to each other in the order r, g, b, a.
        if (program.GetFogColorLocation(variant) != -1)
            gGL.Uniform4fv(program.GetFogColorLocation(variant), 1, &fog.color.r);
        if (program.GetFogParamsLocation(variant) != -1)
        {
            float params[4];
            ComputeFogShaderParams(fog, params);
            gGL.Uniform4fv(program.GetFogParamsLocation(variant), 1, params);
        }
    }
    return variant;
}
