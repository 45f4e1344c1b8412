/*
 * Compares generated GLSL text and key orderings with expected results, without a device or GL
 * context. A test takes a key from BaseKey or packs a combiner word with Word, sets the fields it
 * is about and calls the generator functions. Whole shaders are searched with Contains for exact
 * snippets, so indentation, double spaces and line ends count. The last test turns to the key
 * orderings, where two keys are equal when neither sorts before the other.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles20/FixedFunctionShaderGenerator.h"

namespace
{
// Field helpers of a combiner word.
uint32_t Word(int scale, int sourceA, int modA, int function, int sourceB, int modB)
{
    // Scale starts at bit 24, argument A at 16, the function at 8 and argument B at 0; an argument
    // holds a source in its low two bits and a modifier in the next two. Word(2, 1, 0, 1, 0, 0)
    // gives 0x02010100. Nothing is masked, so a source above 3 would spill into the modifier.
    return (uint32_t(scale) << 24) | (uint32_t(sourceA | (modA << 2)) << 16) | (uint32_t(function) << 8) |
           uint32_t(sourceB | (modB << 2));
}

FixedFunctionKey BaseKey()
{
    FixedFunctionKey key;
    ResetFixedFunctionKey(key);
    // A reset key has specular on; clearing it lets the lighting tests start without that term.
    key.specular = false;
    return key;
}

bool Contains(const std::string& text, const std::string& snippet)
{
    return text.find(snippet) != std::string::npos;
}
} // namespace

TEST(FixedFunctionGenerator, ResetKeyValues)
{
    FixedFunctionKey key;
    // Garbage in the whole key exposes a field the reset forgets: stageCount, for one, would read
    // 0x5A5A5A5A instead of 0.
    memset(&key, 0x5A, sizeof(key));
    ResetFixedFunctionKey(key);
    EXPECT_EQ(key.colourCombiner[7], 0xFFFFFFFFu);
    EXPECT_EQ(key.alphaCombiner[0], 0xFFFFFFFFu);
    EXPECT_FALSE(key.cubeMap[3]);
    EXPECT_EQ(key.stageCount, 0);
    EXPECT_FALSE(key.lighting);
    EXPECT_TRUE(key.specular);
    EXPECT_EQ(key.alphaFunc, 0);
    EXPECT_FALSE(key.useConstantColour);
}

TEST(FixedFunctionGenerator, ModulateTimesTwoIsOneStatementWhenBothWordsAgree)
{
    const uint32_t word = Word(2, 1, 0, 1, 0, 0);
    EXPECT_EQ(GenerateCombinerStatement(0, word, kCombinerRGBA), "        color = (texture).rgba * (prev).rgba * float(2.0);\n");

    FixedFunctionKey key = BaseKey();
    key.stageCount = 1;
    key.colourCombiner[0] = key.alphaCombiner[0] = word;
    const std::string fragment = GenerateFragmentShader(key);
    EXPECT_TRUE(Contains(fragment, "        color = (texture).rgba * (prev).rgba * float(2.0);\n"));
    EXPECT_FALSE(Contains(fragment, "color.rgb ="));

    // The words are now 0x02010100 for colour and 0x01010000 for alpha. As they differ, the stage
    // needs two masked writes, and the scale of 2 applies to rgb alone.
    key.alphaCombiner[0] = Word(1, 1, 0, 0, 0, 0);
    const std::string split = GenerateFragmentShader(key);
    EXPECT_TRUE(Contains(split, "        color.rgb = (texture).rgb * (prev).rgb * float(2.0);\n"
                                "        color.a = (texture).a;\n"));
}

// Sources are 0 previous result, 1 texture, 2 the stage's constant, 3 vertex colour. Modifier 1
// takes alpha, 2 one minus the colour, 3 one minus alpha. With bit 15 set the word has a third
// argument: bits 8 and 9 pick its source, bit 11 inverts it, and bit 13 switches from mix to
// multiply-add.
TEST(FixedFunctionGenerator, CombinerExpressionsForEachFunction)
{
    struct Case
    {
        uint32_t word;
        int channels;
        const char* statement;
    } cases[] = {
        {Word(1, 3, 0, 0, 0, 0), kCombinerRGBA, "        color = (v_color).rgba;\n"},
        {Word(1, 1, 1, 2, 2, 0), kCombinerRGB, "        color.rgb = ((texture).aaa + (_glesTextureEnvColor3).rgb);\n"},
        {Word(1, 1, 2, 3, 0, 3), kCombinerRGBA,
         "        color = ((vec4(1.0) - texture).rgba + (vec4(1.0) - prev).aaaa - vec4(0.5));\n"},
        {Word(4, 1, 0, 4, 0, 0), kCombinerAlpha, "        color.a = ((texture).a - (prev).a) * float(4.0);\n"},
        // Three-argument interpolation by the texture's alpha.
        {(1u << 24) | (1u << 16) | 0x8000u | (1u << 8) | 0u, kCombinerRGB,
         "        color.rgb = mix((prev).rgb, (texture).rgb, (texture).a);\n"},
        // One minus the factor's alpha (bit 11).
        {(1u << 24) | (1u << 16) | 0x8000u | 0x800u | (2u << 8) | 0u, kCombinerRGBA,
         "        color = mix((prev).rgba, (texture).rgba, (vec4(1.0) - _glesTextureEnvColor3).a);\n"},
        // Multiply-add.
        {(1u << 24) | (1u << 16) | 0x8000u | (1u << 13) | (3u << 8) | 0u, kCombinerRGBA,
         "        color = ((texture).rgba * (v_color).aaaa + (prev).rgba);\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GenerateCombinerStatement(3, c.word, c.channels), c.statement) << std::hex << c.word;
}

// Function 6 writes the dot product to rgb and argument A's alpha to a, all in the RGB call, so
// the alpha call must return an empty string. Subtracting 0.5 and scaling by 4 unpacks signed
// vectors: two texels of (1.0, 0.5, 0.5) give 4 * 0.25 = 1.
TEST(FixedFunctionGenerator, Dot3WordsWriteOneRGBAStatement)
{
    const uint32_t dot3 = Word(1, 1, 0, 6, 0, 0);
    EXPECT_EQ(GenerateCombinerStatement(0, dot3, kCombinerAlpha), "");
    EXPECT_EQ(GenerateCombinerStatement(0, dot3, kCombinerRGB),
              "        color = vec4(vec3(4.0 * dot((texture).rgb - vec3(0.5), (prev).rgb - vec3(0.5))), "
              "(texture).a);\n");
    FixedFunctionKey key = BaseKey();
    key.stageCount = 1;
    key.colourCombiner[0] = dot3;
    key.alphaCombiner[0] = Word(1, 1, 0, 0, 0, 0);
    const std::string fragment = GenerateFragmentShader(key);
    EXPECT_TRUE(Contains(fragment, "        color = vec4(vec3(4.0 * dot("));
    EXPECT_FALSE(Contains(fragment, "color.a ="));
}

// The listed operator is the one that discards, the inverse of the comparison that keeps a
// fragment. With alpha and reference both 0.5, function 2 (>=) discards and function 4 (>) keeps.
TEST(FixedFunctionGenerator, AlphaTestLines)
{
    struct Case
    {
        int function;
        const char* test; // "" when there is no test
    } cases[] = {{0, ""},   {1, ""},   {2, ">="}, {3, "!="}, {4, ">"},
                 {5, "<="}, {6, "=="}, {7, "<"},  {8, ""}};
    for (const Case& c : cases)
    {
        FixedFunctionKey key = BaseKey();
        key.alphaFunc = int8_t(c.function);
        const std::string fragment = GenerateFragmentShader(key);
        if (c.test[0] == 0)
        {
            // Never and Always need no reference: the device's key maps them to 0.
            if (c.function == 0 || c.function == 8)
            {
                EXPECT_FALSE(Contains(fragment, "_glesAlphaTestReference")) << c.function;
            }
            EXPECT_FALSE(Contains(fragment, "discard")) << c.function;
        }
        else
        {
            EXPECT_TRUE(Contains(fragment, "uniform lowp float _glesAlphaTestReference;\n"));
            EXPECT_TRUE(Contains(fragment, std::string("    if (color.a ") + c.test +
                                               "_glesAlphaTestReference)\n        discard;\n"))
                << c.function;
        }
    }
}

// With allDirectional false the lights go through computeSpotLight, which takes the eye-space
// position and so needs the modelview matrix. Four lights are numbered 0 to 3, so light4 must be
// absent.
TEST(FixedFunctionGenerator, PointLightsEvaluateFourSpotTermsAndNeedTheEyePosition)
{
    FixedFunctionKey key = BaseKey();
    key.lighting = true;
    key.lightCount = 4;
    key.allDirectional = false;
    const std::string vertex = GenerateVertexShader(key);
    EXPECT_TRUE(Contains(vertex, "uniform highp mat4 glstate_matrix_modelview0;\n"));
    EXPECT_TRUE(Contains(vertex, "    highp vec4 eyePosition  = glstate_matrix_modelview0 * _glesVertex;\n"));
    EXPECT_TRUE(Contains(vertex, "    color += computeSpotLight(light3, eyePosition, eyeNormal, vertexColor);\n"));
    EXPECT_FALSE(Contains(vertex, "LightSourceParameters light4"));
    EXPECT_FALSE(Contains(vertex, "computeDirLight(light"));

    // Directional lights take only the normal, so eyePosition is left out; two lights end at
    // light1.
    key.lightCount = 2;
    key.allDirectional = true;
    const std::string directional = GenerateVertexShader(key);
    EXPECT_FALSE(Contains(directional, "eyePosition  ="));
    EXPECT_TRUE(Contains(directional, "    color += computeDirLight(light1, eyeNormal, vertexColor);\n"));
    EXPECT_FALSE(Contains(directional, "LightSourceParameters light2"));
}

// No light count is set, so the light struct is left out and the colour is the constant term:
// emission 0.1, ambient 0.4 and scene ambient 0.5 would give 0.1 + 0.4 * 0.5 = 0.3.
TEST(FixedFunctionGenerator, LightingWithoutLightsIsEmissionPlusAmbient)
{
    FixedFunctionKey key = BaseKey();
    key.lighting = true;
    key.allDirectional = true;
    const std::string vertex = GenerateVertexShader(key);
    EXPECT_TRUE(Contains(vertex, "uniform MaterialParameters _glesFrontMaterial;\n"));
    EXPECT_FALSE(Contains(vertex, "struct LightSourceParameters"));
    EXPECT_TRUE(Contains(vertex, "    vec3 color        = _glesFrontMaterial.emission.rgb + "
                                 "_glesFrontMaterial.ambient.rgb * _glesLightModel.ambient.rgb;\n"));
    EXPECT_TRUE(Contains(vertex, "    float alpha = _glesFrontMaterial.diffuse.a;\n"));

    key.ambientDiffuseFromVertex = true;
    key.useConstantColour = true;
    const std::string fromVertex = GenerateVertexShader(key);
    EXPECT_TRUE(Contains(fromVertex, "uniform lowp vec4 _glesFFColor;\n"));
    EXPECT_TRUE(Contains(fromVertex, "+ vertexColor.rgb * _glesLightModel.ambient.rgb;\n"));
    EXPECT_TRUE(Contains(fromVertex, "    float alpha = vertexColor.a;\n"));
}

// texGen 2 passes all four components on, because dividing at the vertices and interpolating the
// quotient would distort projected textures. The fragment shader divides instead: (2, 1, 0, 4)
// becomes (0.5, 0.25).
TEST(FixedFunctionGenerator, ObjectLinearCoordinatesAreDividedInTheFragmentShader)
{
    FixedFunctionKey key = BaseKey();
    key.stageCount = 1;
    key.texGen[0] = 2;
    key.colourCombiner[0] = key.alphaCombiner[0] = Word(1, 1, 0, 0, 0, 0);
    const std::string vertex = GenerateVertexShader(key);
    const std::string fragment = GenerateFragmentShader(key);
    EXPECT_TRUE(Contains(vertex, "varying highp vec4 v_texGenObjCoord0;\n"));
    EXPECT_TRUE(Contains(vertex, "    v_texGenObjCoord0 = (glstate_matrix_texture0 * _glesMultiTexCoord0).xyzw;\n"));
    EXPECT_TRUE(Contains(fragment, "\thighp vec2 v_texCoord0 = v_texGenObjCoord0.xy / v_texGenObjCoord0.w;\n"));
}

// texGen 4 reflects the eye position about the normal to get a cube map direction. Fog mode 2 uses
// exp2(-_fogArg), 0.5 for an argument of 1. The factor weights the fragment's own colour, so 1
// means no fog, and alpha is not mixed.
TEST(FixedFunctionGenerator, CubeReflectionAndFog)
{
    FixedFunctionKey key = BaseKey();
    key.stageCount = 1;
    key.cubeMap[0] = true;
    key.texGen[0] = 4;
    key.fogMode = 2;
    key.colourCombiner[0] = key.alphaCombiner[0] = Word(1, 1, 0, 0, 0, 0);
    const std::string vertex = GenerateVertexShader(key);
    const std::string fragment = GenerateFragmentShader(key);
    EXPECT_TRUE(Contains(vertex, "    v_texCoord0 = reflect(eyePosition.xyz * eyePosition.w, n);\n"));
    EXPECT_TRUE(Contains(vertex, "\t_glesFogFactor = clamp(exp2(-_fogArg), 0.0, 1.0);\n"));
    EXPECT_TRUE(Contains(fragment, "uniform samplerCube u_sampler0;\n"));
    EXPECT_TRUE(Contains(fragment, "textureCube(u_sampler0, v_texCoord0)"));
    EXPECT_TRUE(Contains(fragment,
                         "    gl_FragColor = vec4 (mix(_glesFogColor.rgb, color.rgb, _glesFogFactor), color.a);\n"));
}

// A cache sorted by one of these shares an entry between keys where neither is less. An ordering
// that compares too much builds duplicate shaders; one that compares too little hands out the
// wrong shader.
TEST(FixedFunctionGenerator, CacheOrderingsCompareOnlyWhatTheirTextUses)
{
    FixedFunctionKey a = BaseKey();
    a.stageCount = 1;
    a.colourCombiner[0] = a.alphaCombiner[0] = Word(1, 1, 0, 0, 0, 0);
    FixedFunctionKey b = a;
    b.colourCombiner[0] = Word(2, 1, 0, 1, 0, 0);
    FixedFunctionVertexKeyLess vertexLess;
    FixedFunctionFragmentKeyLess fragmentLess;
    FixedFunctionProgramKeyLess programLess;
    EXPECT_FALSE(vertexLess(a, b) || vertexLess(b, a)) << "combiners must not split vertex shaders";
    EXPECT_TRUE(fragmentLess(a, b) || fragmentLess(b, a));
    EXPECT_TRUE(programLess(a, b) || programLess(b, a));

    FixedFunctionKey lit = a;
    lit.lighting = true;
    EXPECT_FALSE(fragmentLess(a, lit) || fragmentLess(lit, a)) << "lighting must not split fragment shaders";
    EXPECT_TRUE(vertexLess(a, lit) || vertexLess(lit, a));

    // Entries past the stage count mean nothing.
    FixedFunctionKey c = a;
    // stageCount is 1, so entry 5 lies outside the range that may be compared.
    c.colourCombiner[5] = 1234;
    EXPECT_FALSE(programLess(a, c) || programLess(c, a));
}
