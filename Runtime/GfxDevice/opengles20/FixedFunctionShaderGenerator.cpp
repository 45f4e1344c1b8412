/*
 * Turns a fixed-function key into GLSL text and orders keys so that caches can tell which states
 * need different text. The three comparators gather the fields relevant to a program, a vertex
 * shader or a fragment shader and compare them in sequence. The generators read the same fields,
 * so a field that starts to influence the text must also enter the matching comparator. Both
 * stages choose their varyings from cubeMap, texGen and fogMode, and these choices must agree or
 * the program does not link. Combiner words become one or two assignments per texture stage, run
 * in stage order.
 */
#include "Runtime/GfxDevice/opengles20/FixedFunctionShaderGenerator.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/CombinerWord.h"
#include "Runtime/Utilities/LogAssert.h"

// Gives a key with no lighting, fog, stages or alpha test. Combiner words of stages at or beyond
// stageCount never reach a comparison, so their filler value does not split cache entries.
void ResetFixedFunctionKey(FixedFunctionKey& key)
{
    memset(&key, 0, sizeof(key));
    for (int i = 0; i < 8; ++i)
    {
        key.colourCombiner[i] = 0xFFFFFFFFu;
        key.alphaCombiner[i] = 0xFFFFFFFFu;
    }
    key.specular = true;
}

namespace
{
// Lexicographic comparison over the fields a cache compares, gathered on the
// stack (the comparison runs several times per draw).
struct KeyFields
{
    // Sized for the longest list, the program key: 9 common fields, 4 for each of 8 stages and
    // alphaFunc, 42 in all. Add does no bounds check, so a new field needs a larger array.
    int64_t values[9 + 8 * 4 + 1];
    int count = 0;
    void Add(int64_t v) { values[count++] = v; }
};

// Also the start of the program key, so a field missing here would let two states share both a
// vertex shader and a program.
void AddVertexFields(const FixedFunctionKey& k, KeyFields& f)
{
    f.Add(k.lighting);
    f.Add(k.specular);
    f.Add(k.allDirectional);
    f.Add(k.lightCount);
    f.Add(k.useConstantColour);
    f.Add(k.ambientDiffuseFromVertex);
    f.Add(k.emissionFromVertex);
    f.Add(k.fogMode);
    f.Add(k.stageCount);
}

bool LessFields(const KeyFields& a, const KeyFields& b)
{
    // Lists may differ in length, but stageCount comes before the per-stage fields and decides
    // first. Values of one stage are thus never compared with a different kind of field.
    return std::lexicographical_compare(a.values, a.values + a.count, b.values, b.values + b.count);
}

int StageLimit(const FixedFunctionKey& k)
{
    // Keeps loops inside the 8-element stage arrays: -1 gives 0 and 12 gives 8.
    return k.stageCount < 0 ? 0 : (k.stageCount > 8 ? 8 : k.stageCount);
}
} // namespace

bool FixedFunctionProgramKeyLess::operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const
{
    KeyFields fa, fb;
    AddVertexFields(a, fa);
    AddVertexFields(b, fb);
    for (int i = 0; i < StageLimit(a); ++i)
    {
        fa.Add(a.cubeMap[i]);
        fa.Add(a.texGen[i]);
        fa.Add(a.colourCombiner[i]);
        fa.Add(a.alphaCombiner[i]);
    }
    for (int i = 0; i < StageLimit(b); ++i)
    {
        fb.Add(b.cubeMap[i]);
        fb.Add(b.texGen[i]);
        fb.Add(b.colourCombiner[i]);
        fb.Add(b.alphaCombiner[i]);
    }
    fa.Add(a.alphaFunc);
    fb.Add(b.alphaFunc);
    return LessFields(fa, fb);
}

// Leaves out combiners and alphaFunc, which the vertex text never reads, so states that differ
// only there share one vertex shader.
bool FixedFunctionVertexKeyLess::operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const
{
    KeyFields fa, fb;
    AddVertexFields(a, fa);
    AddVertexFields(b, fb);
    for (int i = 0; i < StageLimit(a); ++i)
    {
        fa.Add(a.cubeMap[i]);
        fa.Add(a.texGen[i]);
    }
    for (int i = 0; i < StageLimit(b); ++i)
    {
        fb.Add(b.cubeMap[i]);
        fb.Add(b.texGen[i]);
    }
    return LessFields(fa, fb);
}

// Lighting fields are absent because their result arrives in v_color. Fog and texture-coordinate
// fields appear here as well as in the vertex order, since they decide the varyings that both
// stages declare.
bool FixedFunctionFragmentKeyLess::operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const
{
    KeyFields fa, fb;
    fa.Add(a.fogMode);
    fa.Add(a.stageCount);
    fb.Add(b.fogMode);
    fb.Add(b.stageCount);
    for (int i = 0; i < StageLimit(a); ++i)
    {
        fa.Add(a.cubeMap[i]);
        fa.Add(a.texGen[i]);
        fa.Add(a.colourCombiner[i]);
        fa.Add(a.alphaCombiner[i]);
    }
    for (int i = 0; i < StageLimit(b); ++i)
    {
        fb.Add(b.cubeMap[i]);
        fb.Add(b.texGen[i]);
        fb.Add(b.colourCombiner[i]);
        fb.Add(b.alphaCombiner[i]);
    }
    fa.Add(a.alphaFunc);
    fb.Add(b.alphaFunc);
    return LessFields(fa, fb);
}

namespace
{
std::string Num(int i)
{
    return std::to_string(i);
}

const char* TexMatrixName(int i)
{
    // Relies on the texture matrices having consecutive enum values, in stage order.
    return GetBuiltinInstanceMatrixParamName(kShaderInstanceMatTexture0 + i);
}

// Decides both the model-view uniform and the eyePosition local, so it must cover each use in the
// vertex text: fog distance, reflection and lights that are not all directional. Purely
// directional lighting needs only the normal.
bool NeedsEyePosition(const FixedFunctionKey& k)
{
    if (k.fogMode > 0)
        return true;
    for (int i = 0; i < StageLimit(k); ++i)
        if (k.texGen[i] == 4)
            return true;
    return k.lighting && k.lightCount > 0 && !k.allDirectional;
}
} // namespace

std::string GenerateVertexShader(const FixedFunctionKey& k)
{
    const int n = StageLimit(k);
    const std::string mvp = GetBuiltinInstanceMatrixParamName(kShaderInstanceMatMVP);
    const std::string mv = GetBuiltinInstanceMatrixParamName(kShaderInstanceMatMV);
    const bool eyePosition = NeedsEyePosition(k);
    std::string s;
    s += "uniform highp mat4 " + mvp + ";\n";
    if (eyePosition)
        s += "uniform highp mat4 " + mv + ";\n";
    s += "attribute highp vec4 _glesVertex;\n";
    s += "attribute mediump vec3 _glesNormal;\n";
    // Either source ends up in the local vertexColor, so the later text need not know which one
    // was chosen.
    s += k.useConstantColour ? "uniform lowp vec4 _glesFFColor;\n" : "attribute lowp vec4 _glesColor;\n";
    s += "varying lowp vec4 v_color;\n";
    if (k.fogMode > 0)
    {
        s += "uniform highp vec4 _glesFogParams;\n";
        s += "varying lowp float _glesFogFactor;\n";
    }
    for (int i = 0; i < n; ++i)
    {
        s += "attribute highp vec4 _glesMultiTexCoord" + Num(i) + ";\n";
        // The fragment generator repeats this choice of name and type. A cube map wins over texGen
        // 2, so a cube stage with texGen 2 still passes a vec3 v_texCoord.
        if (k.cubeMap[i])
            s += "varying highp vec3 v_texCoord" + Num(i) + ";\n";
        else if (k.texGen[i] == 2)
            s += "varying highp vec4 v_texGenObjCoord" + Num(i) + ";\n";
        else
            s += "varying highp vec2 v_texCoord" + Num(i) + ";\n";
        s += std::string("uniform highp mat4 ") + TexMatrixName(i) + ";\n";
    }
    // The name works both inside computeLighting, where vertexColor is a parameter, and in main,
    // where it is a local.
    const char* diffuse = k.ambientDiffuseFromVertex ? "vertexColor" : "_glesFrontMaterial.diffuse";
    if (k.lighting)
    {
        s += "struct LightModelParameters {\n";
        s += "    vec4 ambient;\n";
        s += "};\n";
        s += "struct MaterialParameters {\n";
        s += "    vec4 emission;\n";
        s += "    vec4 ambient;\n";
        s += "    vec4 diffuse;\n";
        s += "    vec4 specular;\n";
        s += "    float shininess;\n";
        s += "};\n";
        s += "uniform LightModelParameters _glesLightModel;\n";
        s += "uniform MaterialParameters _glesFrontMaterial;\n";
    }
    if (k.lighting && k.lightCount > 0)
    {
        s += "struct LightSourceParameters {\n";
        s += "    vec4 diffuse;\n";
        s += "    vec4 position;\n";
        s += "    vec3 spotDirection;\n";
        s += "    vec4 atten;\n";
        s += "};\n";
        s += std::string("uniform vec4 ") + GetBuiltinVectorParamName(kShaderVecLightModelAmbient) + ";\n";
        // Declares four lights whatever lightCount says; main reads only those it sums.
        for (int i = 0; i < 4; ++i)
        {
            s += std::string("uniform vec4 ") + GetBuiltinVectorParamName(kShaderVecLight0Diffuse + i) + ";\n";
            s += std::string("uniform vec4 ") + GetBuiltinVectorParamName(kShaderVecLight0Position + i) + ";\n";
            s += std::string("uniform vec4 ") + GetBuiltinVectorParamName(kShaderVecLight0SpotDirection + i) +
                 ";\n";
            s += std::string("uniform vec4 ") + GetBuiltinVectorParamName(kShaderVecLight0Atten + i) + ";\n";
        }
        s += "uniform mat3 _glesNormalMatrix;\n";
        s += "\nvec3 direction (vec4 from, vec4 to)\n";
        s += "{\n";
        // Handles both kinds of light through w. With eye w of 1, a light with w 1 gives the
        // difference of the positions, while w 0 gives the light's xyz unchanged, a constant
        // direction.
        s += "    return (to.xyz * from.w - from.xyz * to.w);\n";
        s += "}\n";
        s += "\nvec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 vertexColor)\n";
        s += "{\n";
        s += "    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n";
        s += std::string("    vec3 color = NdotL * ") + diffuse + ".rgb * light.diffuse.rgb;\n";
        // The half vector uses a fixed view direction of +z instead of the direction to the eye,
        // so this term needs no eye position. Surfaces facing away from the light get no
        // highlight.
        if (k.specular)
        {
            s += "    if (NdotL > 0.0)\n";
            s += "    {\n";
            s += "        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));\n";
            s += "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n";
            s += "        color += pow(HdotN, _glesFrontMaterial.shininess) * _glesFrontMaterial.specular.rgb * "
                 "light.diffuse.rgb;\n";
            s += "    }\n";
        }
        s += "    return color;\n";
        s += "}\n";
        s += "\nvec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)\n";
        s += "{\n";
        // Used without normalising, so a directional light's position must already be a unit
        // vector pointing towards the light.
        s += "    vec3 dirToLight = light.position.xyz;\n";
        s += "    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n";
        s += "}\n";
        s += "\nvec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 "
             "vertexColor)\n";
        s += "{\n";
        s += "    vec3 dirToLight = direction(eyePosition, light.position);\n";
        s += "    float distSqr = dot(dirToLight, dirToLight);\n";
        // Falls off with squared distance: atten.z of 0.25 at distance 2 gives 1 / (1 + 0.25 * 4)
        // = 0.5. It must use distSqr, as the next statement scales the vector to unit length.
        s += "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n";
        s += "    dirToLight *= inversesqrt(distSqr);\n";
        s += "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n";
        // atten.x is the cosine at the cone's outer edge and atten.y the inverse width of the
        // fade. With 0.5 and 4, rho 0.5 gives 0 and rho 0.75 gives 1. spotDirection must point
        // from the surface back to the light for rho to be positive.
        s += "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n";
        s += "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n";
        s += "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, "
             "1.0);\n";
        s += "}\n";
    }
    s += "\nvoid main()\n";
    s += "{\n";
    s += "    gl_Position = " + mvp + " * _glesVertex;\n";
    s += k.useConstantColour ? "    vec4 vertexColor = _glesFFColor;\n" : "    vec4 vertexColor = _glesColor;\n";
    if (eyePosition)
        s += "    highp vec4 eyePosition  = " + mv + " * _glesVertex;\n";
    for (int i = 0; i < n; ++i)
    {
        const std::string tex = TexMatrixName(i);
        const std::string si = Num(i);
        if (k.cubeMap[i])
        {
            s += "    v_texCoord" + si + " = " + "vec3(" + tex + " * _glesMultiTexCoord" + si + ");\n";
            // The transformed coordinate serves as the eye-space normal, and the reflected view
            // vector replaces it as the cube lookup direction.
            if (k.texGen[i] == 4)
            {
                s += "{\n";
                s += "    vec3 n = v_texCoord" + si + ".xyz;\n";
                s += "    v_texCoord" + si + " = reflect(eyePosition.xyz * eyePosition.w, n);\n";
                s += "}\n";
            }
        }
        else if (k.texGen[i] == 2)
            s += "    v_texGenObjCoord" + si + " = " + "(" + tex + " * _glesMultiTexCoord" + si + ").xyzw;\n";
        else
        {
            s += "    vec4 tmpTexCoord" + si + " = (" + tex + " * _glesMultiTexCoord" + si + ").xyzw;\n";
            s += "    v_texCoord" + si + " = tmpTexCoord" + si + ".xy / tmpTexCoord" + si + ".w;\n";
        }
    }
    // In every mode a factor of 1 means no fog and 0 means full fog. Each mode reads its own part
    // of _glesFogParams: x for squared exponential, y for exponential, z and w for linear.
    if (k.fogMode == 3)
    {
        s += "\tfloat fogFragCoord = length(eyePosition.xyz);\n";
        s += "\tfloat _fogArg = _glesFogParams.x * fogFragCoord;\n";
        s += "\t_glesFogFactor = clamp(exp2(-_fogArg*_fogArg), 0.0, 1.0);\n";
    }
    else if (k.fogMode == 2)
    {
        s += "\tfloat fogFragCoord = length(eyePosition.xyz);\n";
        s += "\tfloat _fogArg = _glesFogParams.y * fogFragCoord;\n";
        s += "\t_glesFogFactor = clamp(exp2(-_fogArg), 0.0, 1.0);\n";
    }
    else if (k.fogMode == 1)
    {
        s += "\tfloat fogFragCoord = length(eyePosition.xyz);\n";
        // With z of -0.1 and w of 2, distance 10 gives 1, distance 15 gives 0.5 and distance 20
        // gives 0.
        s += "\t_glesFogFactor = clamp(_glesFogParams.z * fogFragCoord + _glesFogParams.w, 0.0, 1.0);\n";
    }
    if (!k.lighting)
        s += "    v_color = vertexColor;\n";
    else
    {
        const char* emission = k.emissionFromVertex ? "vertexColor" : "_glesFrontMaterial.emission";
        const char* ambient = k.ambientDiffuseFromVertex ? "vertexColor" : "_glesFrontMaterial.ambient";
        // With no lights this sum is the whole colour; each light below adds its own clamped
        // share.
        s += std::string("    vec3 color        = ") + emission + ".rgb + " + ambient +
             ".rgb * _glesLightModel.ambient.rgb;\n";
        if (k.lightCount > 0)
        {
            s += "    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);\n";
            // Stops at the four declared lights, so a lightCount of 6 still sums four.
            for (int i = 0; i < k.lightCount && i < 4; ++i)
            {
                const std::string light = "light" + Num(i);
                s += "    LightSourceParameters " + light + ";\n";
                s += "    " + light + ".diffuse = " + GetBuiltinVectorParamName(kShaderVecLight0Diffuse + i) + ";\n";
                s += "    " + light + ".position = " + GetBuiltinVectorParamName(kShaderVecLight0Position + i) +
                     ";\n";
                s += "    " + light + ".spotDirection = " +
                     GetBuiltinVectorParamName(kShaderVecLight0SpotDirection + i) + ".xyz;\n";
                s += "    " + light + ".atten = " + GetBuiltinVectorParamName(kShaderVecLight0Atten + i) + ";\n";
                if (k.allDirectional)
                    s += "    color += computeDirLight(" + light + ", eyeNormal, vertexColor);\n";
                else
                    s += "    color += computeSpotLight(" + light + ", eyePosition, eyeNormal, vertexColor);\n";
            }
        }
        // Lighting never changes alpha: it comes straight from the diffuse source.
        s += std::string("    float alpha = ") + diffuse + ".a;\n";
        s += "    v_color = vec4(color, alpha);\n";
    }
    s += "}\n";
    return s;
}

namespace
{
const char* ChannelSuffix(int channels)
{
    return channels == kCombinerRGBA ? "" : (channels == kCombinerRGB ? ".rgb" : ".a");
}

const char* ChannelType(int channels)
{
    return channels == kCombinerRGBA ? "vec4" : (channels == kCombinerRGB ? "vec3" : "float");
}

// Builds one argument as a parenthesised vec4 and then a swizzle, so that an inversion covers the
// whole value. Source 1 with modifier 2 for RGB gives (vec4(1.0) - texture).rgb; modifier 3 gives
// (vec4(1.0) - texture).aaa.
std::string Operand(int stage, int source, int modifier, int channels)
{
    // Modifiers above 3 (a factor with bit 12 set) read as their low two
    // bits: without a swizzle the operand is a vec4 inside a vec3 or float
    // expression and the program does not compile.
    modifier &= 3;
    std::string s = "(";
    if (modifier == 2 || modifier == 3)
        s += "vec4(1.0) - ";
    switch (source)
    {
    case 0: s += "prev"; break;
    case 1: s += "texture"; break;
    case 2: s += "_glesTextureEnvColor" + std::to_string(stage); break;
    case 3: s += "v_color"; break;
    default:
        // Reported while the text is generated, once per operand built; the shader still compiles,
        // with constant white as the source.
        ConsolePrintf("Error: Unsupported combiner source %d\n", source);
        s += "vec4(1.0)";
        break;
    }
    s += ")";
    if (modifier == 0 || modifier == 2)
        s += channels == kCombinerRGBA ? ".rgba" : (channels == kCombinerRGB ? ".rgb" : ".a");
    else if (modifier == 1 || modifier == 3)
        s += channels == kCombinerRGBA ? ".aaaa" : (channels == kCombinerRGB ? ".aaa" : ".a");
    return s;
}
} // namespace

// Writes the assignment to color for one stage and channel set. Function 1 with sources 0 and 1,
// plain modifiers and scale 1 gives color.rgb = (prev).rgb * (texture).rgb for RGB. It relies on
// the locals that GenerateFragmentShader declares around it.
std::string GenerateCombinerStatement(int stage, uint32_t word, int channels)
{
    const int sourceB = CombinerSourceB(word);
    const int modifierB = CombinerModifierB(word);
    const int sourceA = CombinerSourceA(word);
    const int modifierA = CombinerModifierA(word);
    const int scale = CombinerScale(word);
    const bool threeArgs = CombinerIsBlend(word);
    const int function = threeArgs ? CombinerBlendFunctionOf(word) : CombinerFunctionOf(word);

    const bool dot3 = !threeArgs && (function == 6 || function == 7);
    // A dot-3 word in the alpha slot alone emits nothing, so color.a keeps its value from the
    // stage before. In the colour slot the same word widens to all four channels.
    if (dot3 && channels == kCombinerAlpha)
        return std::string();
    if (dot3)
        channels = kCombinerRGBA;

    const std::string a = Operand(stage, sourceA, modifierA, channels);
    const std::string b = Operand(stage, sourceB, modifierB, channels);
    std::string expression;
    if (!threeArgs)
    {
        switch (function)
        {
        case 0: expression = a; break;
        case 1: expression = a + " * " + b; break;
        case 2: expression = "(" + a + " + " + b + ")"; break;
        case 3: expression = "(" + a + " + " + b + " - " + ChannelType(channels) + "(0.5)" + ")"; break;
        case 4: expression = "(" + a + " - " + b + ")"; break;
        // Inputs from 0 to 1 stand for -1 to 1, hence the 0.5 offsets and the factor 4. Two
        // operands of (1, 0.5, 0.5) give 4 * 0.25 = 1. This form takes alpha from argument A,
        // while function 7 puts the dot product there too.
        case 6:
            expression = "vec4(vec3(4.0 * dot(" + Operand(stage, sourceA, modifierA, kCombinerRGB) +
                         " - vec3(0.5), " + Operand(stage, sourceB, modifierB, kCombinerRGB) + " - vec3(0.5))), " +
                         Operand(stage, sourceA, modifierA, kCombinerAlpha) + ")";
            break;
        case 7:
            expression = "vec4(4.0 * dot(" + Operand(stage, sourceA, modifierA, kCombinerRGB) + " - vec3(0.5), " +
                         Operand(stage, sourceB, modifierB, kCombinerRGB) + " - vec3(0.5)))";
            break;
        default:
            // Interpolate (5) and the reserved functions carry no factor in
            // the two-argument form: replace keeps the shader valid.
            if (function > 9)
                ErrorString(FormatToString("Error: Unsupported combiner operation %d\n", function));
            expression = function > 9 ? std::string(ChannelType(channels)) + "(1.0)" : a;
            break;
        }
    }
    else
    {
        const int sourceF = CombinerFactorSource(word);
        const int modifierF = CombinerFactorModifier(word);
        const std::string f = Operand(stage, sourceF, modifierF, channels);
        // Interpolation weighs by the factor's alpha alone, while functions 1 and 3 multiply
        // channel by channel with f.
        const std::string fAlpha = Operand(stage, sourceF, modifierF, kCombinerAlpha);
        switch (function)
        {
        case 1: expression = "(" + a + " * " + f + " + " + b + ")"; break;
        case 3: expression = "(" + a + " * " + f + " - " + b + ")"; break;
        case 2:
            ErrorString("Combiner function not supported by OpenGLES, defaulting to LERP!");
            expression = "mix(" + b + ", " + a + ", " + fAlpha + ")";
            break;
        // mix takes B first, so a factor of 1 yields A and 0 yields B; with A 1, B 0 and factor
        // 0.25 the result is 0.25.
        default: expression = "mix(" + b + ", " + a + ", " + fAlpha + ")"; break;
        }
    }
    std::string s = std::string("        color") + ChannelSuffix(channels) + " = " + expression;
    // The sums above carry their own parentheses so that the scale multiplies the whole result,
    // not just the last term.
    if (scale != 1)
        s += " * float(" + std::to_string(scale) + ".0)";
    s += ";\n";
    return s;
}

std::string GenerateFragmentShader(const FixedFunctionKey& k)
{
    const int n = StageLimit(k);
    const bool alphaTest = k.alphaFunc != 0 && k.alphaFunc != 8;
    std::string s;
    s += "varying lowp vec4 v_color;\n";
    if (alphaTest)
        s += "uniform lowp float _glesAlphaTestReference;\n";
    if (k.fogMode > 0)
    {
        s += "uniform lowp vec4 _glesFogColor;\n";
        s += "varying lowp float _glesFogFactor;\n";
    }
    for (int i = 0; i < n; ++i)
    {
        const std::string si = std::to_string(i);
        if (!k.cubeMap[i])
        {
            s += k.texGen[i] == 2 ? "varying highp vec4 v_texGenObjCoord" + si + ";\n"
                                  : "varying highp vec2 v_texCoord" + si + ";\n";
            s += "uniform sampler2D u_sampler" + si + ";\n";
        }
        else
        {
            s += "varying highp vec3 v_texCoord" + si + ";\n";
            s += "uniform samplerCube u_sampler" + si + ";\n";
        }
        s += "uniform mediump vec4 _glesTextureEnvColor" + si + ";\n";
    }
    s += "\nvoid main()\n";
    s += "{\n";
    s += "    lowp vec4 color = v_color;\n";
    for (int i = 0; i < n; ++i)
    {
        // Declares a local under the name the sampling code expects. It cannot clash with a
        // varying, because such a stage declares only v_texGenObjCoord.
        if (!k.cubeMap[i] && k.texGen[i] == 2)
        {
            const std::string si = std::to_string(i);
            s += "\thighp vec2 v_texCoord" + si + " = v_texGenObjCoord" + si + ".xy / v_texGenObjCoord" + si +
                 ".w;\n";
        }
    }
    for (int i = 0; i < n; ++i)
    {
        const std::string si = std::to_string(i);
        // Each stage gets its own block, as texture and prev are declared anew in every one.
        s += "    {\n        /* Combiner " + si + " */\n";
        s += std::string("        lowp vec4 texture = ") + (k.cubeMap[i] ? "textureCube" : "texture2D") +
             "(u_sampler" + si + ", v_texCoord" + si + ");\n";
        // A copy taken before the stage writes anything: the alpha statement runs after the colour
        // statement and must still read the previous stage's result, not the new RGB.
        s += std::string("        lowp vec4 prev = ") + (i == 0 ? "v_color" : "color") + ";\n";
        // Equal words need a single four-channel statement; otherwise colour and alpha are
        // assigned separately.
        if (k.colourCombiner[i] == k.alphaCombiner[i])
            s += GenerateCombinerStatement(i, k.colourCombiner[i], kCombinerRGBA);
        else
        {
            s += GenerateCombinerStatement(i, k.colourCombiner[i], kCombinerRGB);
            // A dot-3 colour word already wrote all four channels.
            const uint32_t colour = k.colourCombiner[i];
            // Bits 8 to 15 hold the function and bit 15 marks the three-argument form, so 0x0600
            // is function 6. The test must match the one in GenerateCombinerStatement, or the
            // alpha word would overwrite the dot-3 alpha.
            const int function = int((colour >> 8) & 0xFF);
            const bool dot3 = (colour & 0x8000) == 0 && (function == 6 || function == 7);
            if (!dot3)
                s += GenerateCombinerStatement(i, k.alphaCombiner[i], kCombinerAlpha);
        }
        s += "    }\n";
    }
    // Fog blends only RGB, so the alpha test below sees the combiner's alpha.
    if (k.fogMode > 0)
        s += "    gl_FragColor = vec4 (mix(_glesFogColor.rgb, color.rgb, _glesFogFactor), color.a);\n";
    else
        s += "    gl_FragColor = color;\n";
    if (k.alphaFunc >= 2 && k.alphaFunc <= 7)
    {
        // Holds the inverse of each pass condition, since a match discards. Value 7 passes alpha
        // at or above the reference: with 0.5, an alpha of 0.5 stays and 0.4 goes. The range check
        // keeps the two empty entries unused.
        static const char* const kReject[8] = {"", "", ">=", "!=", ">", "<=", "==", "<"};
        s += std::string("    if (color.a ") + kReject[int(k.alphaFunc)] + "_glesAlphaTestReference)\n";
        s += "        discard;\n";
    }
    s += "}\n";
    return s;
}
