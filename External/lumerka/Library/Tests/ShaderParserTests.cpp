/*
 * Feeds short shader texts to ParseShaderText and checks the tree it builds, the state each pass
 * ends up with and the messages it collects. Most tests go through Parse, which keeps tree and
 * error list together; a rejected text has a null tree, but a tree can also come with messages, so
 * both matter. PassAt reaches a pass inside the tree, and Wrap supplies the shell around a pass
 * body. Tags and property names are interned, so expected values are IDs asked for by name rather
 * than fixed numbers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <thread>
#include <string>

#include "External/lumerka/Library/ShaderParser.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Shaders/Keywords/ShaderKeywords.h"

using namespace Lumerka;

namespace
{
// Passed as the api argument, which decides what SubPrograms are kept: with 8, a label containing
// "gles " stays and "d3d9" is dropped.
const int kGLES20Api = 8;

// Owns the tree, so a Parsed can be moved but not copied. References taken into the tree, such as
// those from PassAt, are valid only while it lives.
struct Parsed
{
    std::unique_ptr<ParserShader> shader;
    ShaderErrors errors;
    // Puts all entries into one string in list order, such as "2: look\n4: bad\n". A single
    // comparison then checks the number, order, line and text of the messages.
    std::string Messages() const
    {
        std::string all;
        for (const ShaderErrors::Entry& entry : errors.GetEntries())
            all += std::to_string(entry.line) + ": " + entry.message + "\n";
        return all;
    }
};

// Hands over pointer and size, so a NUL byte inside the string reaches the parser instead of
// ending the text.
Parsed Parse(const std::string& text, int api = kGLES20Api)
{
    Parsed parsed;
    parsed.shader = ParseShaderText(text.data(), text.size(), api, parsed.errors);
    return parsed;
}

// Needs a shader that is not null, hence the ASSERT_NE before its uses. An index out of range
// throws from at() and fails the test. The cast is valid for normal passes; grab and use passes
// have types of their own.
const ParserPass& PassAt(const ParserShader& shader, size_t subShader, size_t pass)
{
    const ParserBasePass& base = *shader.subShaders.at(subShader)->passes.at(pass);
    EXPECT_EQ(base.GetKind(), kParserPassNormal);
    return static_cast<const ParserPass&>(base);
}

std::string Wrap(const std::string& passBody)
{
    return "Shader \"T\" { SubShader { Pass { " + passBody + " } } }";
}

int Name(const char* name) { return FastPropertyName(name).index; }
} // namespace

TEST(ShaderParser, DefaultShaderTextParsesIntoOneConstantColorPass)
{
    Parsed parsed = Parse("Shader \"Hidden/Default\" {\n"
                          "  SubShader {\n"
                          "    Tags { \"ForceSupported\" = \"True\" }\n"
                          "    Pass {\n"
                          "      Cull Off\n"
                          "      SetTexture [_Dummy] { ConstantColor (1,0,1,1) combine constant }\n"
                          "    }\n"
                          "  }\n"
                          "}\n");
    ASSERT_NE(parsed.shader, nullptr) << parsed.Messages();
    EXPECT_TRUE(parsed.errors.IsEmpty());
    EXPECT_EQ(parsed.shader->name, "Hidden/Default");
    EXPECT_EQ(GetLastParsedShaderName(), "Hidden/Default");
    ASSERT_EQ(parsed.shader->subShaders.size(), 1u);
    const ParserSubShader& subShader = *parsed.shader->subShaders[0];
    ASSERT_EQ(subShader.passes.size(), 1u);
    // The map goes from key ID to value ID. Both sides are interned without regard to case, so
    // other spellings find the same entry.
    EXPECT_EQ(subShader.tags.at(RegisterTag("forcesupported")), RegisterTag("TRUE"));
    const ParserPass& pass = PassAt(*parsed.shader, 0, 0);
    EXPECT_EQ(pass.state.cull, 0);
    ASSERT_EQ(pass.stages.size(), 1u);
    const ParserTextureStage& stage = pass.stages[0];
    EXPECT_EQ(stage.textureProperty, Name("_Dummy"));
    EXPECT_EQ(stage.colorCombiner, 0x01020000u);
    // Without a separate alpha part after a comma, alpha takes over the colour's encoding
    // unchanged.
    EXPECT_EQ(stage.alphaCombiner, 0x01020000u);
    EXPECT_TRUE(stage.hasConstantColor);
    EXPECT_EQ(stage.constantColor.r.value, 1.0F);
    EXPECT_EQ(stage.constantColor.g.value, 0.0F);
    EXPECT_EQ(stage.constantColor.b.value, 1.0F);
    EXPECT_EQ(stage.constantColor.a.value, 1.0F);
}

TEST(ShaderParser, RejectedTextsGiveTheirMessageLineAndNoTree)
{
    struct Case
    {
        const char* text;
        const char* messages;
    } cases[] = {
        {"Shader \"T\" { SubShader { } }", "1: Parse error: syntax error\n"},
        {"Shader \"T\" {\nSubShader { Pass { SetTexture [_A] ZWrite Off } } }", "2: Parse error: syntax error\n"},
        {"Shader \"T\" { SubShader { Pass { } ZWrite Off } }", "1: Parse error: syntax error\n"},
        {"Shader \"T\" { SubShader { Pass { ZTest On } } }", "1: Parse error: syntax error\n"},
        {"Shader \"T\" { SubShader { Pass { ColorMask Off } } }", "1: Parse error: syntax error\n"},
        {"Shader \"T\" { } Pass", "1: Parse error: syntax error\n"},
        {"", "1: Parse error: syntax error\n"},
        {"Shader T { }", "1: Parse error: syntax error\n"},
        {"Shader \"T\" {\n\n @ }", "3: Parse error: syntax error\n"},
    };
    for (const Case& c : cases)
    {
        Parsed parsed = Parse(c.text);
        EXPECT_EQ(parsed.shader, nullptr) << c.text;
        EXPECT_EQ(parsed.Messages(), c.messages) << c.text;
    }
}

TEST(ShaderParser, StateInheritsThroughBlocksAndStaysOpenBetweenPasses)
{
    // A pass starts from the state written so far around it. Blend and Lighting come down from the
    // Category and ZWrite Off from the sub-shader, while Cull Front is written after the first
    // pass and reaches only the second.
    Parsed parsed = Parse("Shader \"T\" { Category { Blend SrcAlpha One Lighting On\n"
                          "  SubShader { ZWrite Off Pass { Name \"first\" } Cull Front LOD 200 Pass { } }\n"
                          "} }");
    ASSERT_NE(parsed.shader, nullptr) << parsed.Messages();
    const ParserPass& first = PassAt(*parsed.shader, 0, 0);
    const ParserPass& second = PassAt(*parsed.shader, 0, 1);
    EXPECT_FALSE(first.state.depthWrite);
    EXPECT_FALSE(second.state.depthWrite);
    EXPECT_EQ(first.state.cull, 2);
    EXPECT_EQ(second.state.cull, 1);
    // Pass names are stored in upper case.
    EXPECT_EQ(first.state.name, "FIRST");
    // The name belongs to the first pass's own state and does not leak into the next one.
    EXPECT_EQ(second.state.name, "");
    EXPECT_TRUE(second.state.lighting);
    EXPECT_EQ(first.state.blendSource, 5);
    EXPECT_EQ(first.state.blendDestination, 1);
    // A Blend with a single pair of factors sets the alpha factors as well.
    EXPECT_EQ(first.state.alphaBlendSource, 5);
    EXPECT_EQ(first.state.alphaBlendDestination, 1);
    // The sub-shader sees what was written between its passes.
    EXPECT_EQ(parsed.shader->subShaders[0]->lod, 200);
}

TEST(ShaderParser, StateCommandsFillTheirFields)
{
    // Packs many commands into one pass, in each form they allow: literals, properties in
    // brackets, and a second value after a comma.
    Parsed parsed = Parse(Wrap("ZTest Greater AlphaTest GEqual [_Cutoff] Blend One Zero, DstColor SrcColor "
                               "BlendOp Sub, Max ColorMask RGB Offset -1, 2.5 SeparateSpecular On "
                               "AlphaToMask True ColorMaterial AmbientAndDiffuse Color (0.5, 0.25, 1) "
                               "Material { Diffuse [_Color] Shininess 0.7 Emission (1,1,1,0.5) } "
                               "Fog { Mode Exp2 Density [_FogD] Range 1, [_FogEnd] Color (1,0,0,1) }"));
    ASSERT_NE(parsed.shader, nullptr) << parsed.Messages();
    const ParserState& state = PassAt(*parsed.shader, 0, 0).state;
    EXPECT_EQ(state.depthCompare, 5);
    EXPECT_EQ(state.alphaCompare, 7);
    EXPECT_EQ(state.alphaReference.property, Name("_Cutoff"));
    EXPECT_EQ(state.blendSource, 1);
    EXPECT_EQ(state.blendDestination, 0);
    // The pair after the comma goes to alpha alone: colour keeps One Zero (1, 0) and alpha gets
    // DstColor SrcColor (2, 3). BlendOp splits the same way.
    EXPECT_EQ(state.alphaBlendSource, 2);
    EXPECT_EQ(state.alphaBlendDestination, 3);
    EXPECT_EQ(state.blendOperation, 1);
    EXPECT_EQ(state.alphaBlendOperation, 4);
    // The full mask is 15, so RGB as 14 leaves out the lowest bit, which stands for alpha.
    EXPECT_EQ(state.colorMask, 14);
    EXPECT_EQ(state.offsetFactor, -1.0F);
    EXPECT_EQ(state.offsetUnits, 2.5F);
    EXPECT_TRUE(state.separateSpecular);
    EXPECT_TRUE(state.alphaToMask);
    EXPECT_EQ(state.colorMaterial, 2);
    EXPECT_EQ(state.color.g.value, 0.25F);
    // The colour was written with three components; the fourth is filled in as the literal 1, with
    // no property attached.
    EXPECT_EQ(state.color.a.value, 1.0F);
    EXPECT_EQ(state.color.a.property, -1);
    // A property in brackets fills the index for the whole colour, not those of the four
    // components.
    EXPECT_EQ(state.diffuse.whole, Name("_Color"));
    EXPECT_EQ(state.shininess.value, 0.7F);
    EXPECT_EQ(state.emission.a.value, 0.5F);
    EXPECT_EQ(state.ambient.a.value, 1.0F); // untouched: the initial (0, 0, 0, 1)
    EXPECT_EQ(state.fogMode, 3);
    EXPECT_EQ(state.fogDensity.property, Name("_FogD"));
    EXPECT_EQ(state.fogStart.value, 1.0F);
    // Fog values start out bound to properties. A literal has to reset the index to -1, or the
    // property would still win when the value is resolved.
    EXPECT_EQ(state.fogStart.property, -1);
    EXPECT_EQ(state.fogEnd.property, Name("_FogEnd"));
    // The same for the colour: its whole index has to be cleared before the literal components
    // count.
    EXPECT_EQ(state.fogColor.whole, -1);
    EXPECT_EQ(state.fogColor.r.value, 1.0F);

    Parsed off = Parse(Wrap("ZTest Off AlphaTest Off Cull Off Blend Off ColorMask 0 ZWrite Off"));
    ASSERT_NE(off.shader, nullptr) << off.Messages();
    const ParserState& offState = PassAt(*off.shader, 0, 0).state;
    EXPECT_EQ(offState.depthCompare, 0);
    EXPECT_EQ(offState.alphaCompare, 0);
    EXPECT_EQ(offState.cull, 0);
    // Blend Off has the same encoding as Blend One Zero: source 1, destination 0.
    EXPECT_EQ(offState.blendSource, 1);
    EXPECT_EQ(offState.blendDestination, 0);
    // A mask of 0 is written as the number; the word Off is a syntax error here, unlike for the
    // other commands in this text.
    EXPECT_EQ(offState.colorMask, 0);
}

TEST(ShaderParser, InitialStateHasTheDocumentedDefaults)
{
    // An empty pass body is valid, and with no commands around it the pass shows the untouched
    // initial state.
    Parsed parsed = Parse(Wrap(""));
    ASSERT_NE(parsed.shader, nullptr) << parsed.Messages();
    const ParserState& state = PassAt(*parsed.shader, 0, 0).state;
    EXPECT_EQ(state.depthCompare, 4);
    EXPECT_EQ(state.alphaCompare, 0);
    EXPECT_EQ(state.cull, 2);
    EXPECT_TRUE(state.depthWrite);
    EXPECT_FALSE(state.lighting);
    EXPECT_EQ(state.colorMask, 15);
    EXPECT_EQ(state.fogMode, -1);
    // Fog is not set to fixed numbers but tied to named properties, so its values are looked up
    // when the state is resolved.
    EXPECT_EQ(state.fogStart.property, Name("tavro_FogStart"));
    EXPECT_EQ(state.fogEnd.property, Name("tavro_FogEnd"));
    EXPECT_EQ(state.fogDensity.property, Name("tavro_FogDensity"));
    EXPECT_EQ(state.fogColor.whole, Name("tavro_FogColor"));
    // The fog colour's default must have a builtin property ID, not one made for an ordinary name.
    EXPECT_TRUE(IsBuiltinPropertyID(state.fogColor.whole));
    EXPECT_EQ(state.channels.GetTargetMask(), 0u);
    EXPECT_TRUE(state.tags.empty());
    EXPECT_EQ(state.lod, 0);
}

TEST(ShaderParser, PropertiesOfEveryKind)
{
    // Covers each property type plus the irregular forms: a vector with three components,
    // attributes in other spellings, a Float with a tuple as its default, and texture blocks with
    // and without content.
    Parsed parsed = Parse("Shader \"T\" { Properties {\n"
                          "  _Color (\"Main Color\", Color) = (1, 0.5, 0.25, 0.75)\n"
                          "  [HideInInspector] [Other] _V (\"V\", Vector) = (1, 2, 3)\n"
                          "  [hideininspector] _F (\"F\", Float) = 0.5\n"
                          "  _FV (\"FV\", Float) = (4, 3, 2, 1)\n"
                          "  _R (\"R\", Range(0.01, 1)) = 0.078125\n"
                          "  _MainTex (\"Base\", 2D) = \"white\" { TexGen SphereMap Matrix [_M] LightmapMode 3D }\n"
                          "  _Cube (\"Cube\", Cube) = \"\" {}\n"
                          "} SubShader { Pass { } } }");
    ASSERT_NE(parsed.shader, nullptr) << parsed.Messages();
    const std::vector<ParserProperty>& p = parsed.shader->properties;
    ASSERT_EQ(p.size(), 7u);
    EXPECT_EQ(p[0].name, "_Color");
    EXPECT_EQ(p[0].description, "Main Color");
    EXPECT_EQ(p[0].type, kParserPropColor);
    EXPECT_EQ(p[0].defaults[3], 0.75F);
    EXPECT_EQ(p[0].flags, 0);
    EXPECT_EQ(p[1].type, kParserPropVector);
    // Only three components were given; the missing fourth becomes 1.
    EXPECT_EQ(p[1].defaults[3], 1.0F);
    // The unknown attribute [Other] is accepted and adds no flag.
    EXPECT_EQ(p[1].flags, kParserPropFlagHideInInspector);
    EXPECT_EQ(p[2].type, kParserPropFloat);
    EXPECT_EQ(p[2].defaults[0], 0.5F);
    // Attribute names are matched without regard to case.
    EXPECT_EQ(p[2].flags, kParserPropFlagHideInInspector);
    // The default decides over the declared type: a Float given as (4, 3, 2, 1) becomes a Vector.
    EXPECT_EQ(p[3].type, kParserPropVector);
    EXPECT_EQ(p[4].type, kParserPropRange);
    // For a range, the first slot holds the default value and the next two the lower and upper
    // limits.
    EXPECT_EQ(p[4].defaults[0], 0.078125F);
    EXPECT_EQ(p[4].defaults[1], 0.01F);
    EXPECT_EQ(p[4].defaults[2], 1.0F);
    EXPECT_EQ(p[5].type, kParserPropTexture);
    EXPECT_EQ(p[5].textureDimension, 2); // a dimension inside the block has no effect
    EXPECT_EQ(p[5].defaultTextureName, "white");
    EXPECT_EQ(p[5].texGenMode, 1);
    // The matrix is kept as a name here, not as a property index as in a texture stage.
    EXPECT_EQ(p[5].textureMatrixName, "_M");
    EXPECT_EQ(p[6].textureDimension, 4);
    EXPECT_EQ(p[6].texGenMode, 0);
    EXPECT_EQ(p[6].textureMatrixName, "");
}

TEST(ShaderParser, TagsInternWithoutCaseAndInheritedKeysKeepTheirValue)
{
    // The second Tags block repeats the key Queue with another value, and writes its keys and
    // values without quotes.
    Parsed parsed = Parse("Shader \"T\" { SubShader { Tags { \"Queue\" = \"Transparent\" \"A\" = \"1\" \"A\" = \"2\" }\n"
                          "  Tags { QUEUE = Geometry B = x } Pass { } } }");
    ASSERT_NE(parsed.shader, nullptr) << parsed.Messages();
    const ShaderTagMap& tags = parsed.shader->subShaders[0]->tags;
    EXPECT_EQ(RegisterTag("Queue"), RegisterTag("QUEUE"));
    // Across two blocks the first value stays: Queue remains Transparent although Geometry
    // follows. Within one block it is the other way round, as A shows.
    EXPECT_EQ(tags.at(RegisterTag("queue")), RegisterTag("TRANSPARENT"));
    EXPECT_EQ(tags.at(RegisterTag("A")), RegisterTag("2")); // last value within one block
    EXPECT_EQ(tags.at(RegisterTag("b")), RegisterTag("X"));
}

// The rows show the layout of the 32 bits. The top byte is the scale (1, 2 or 4), then come the
// first source, the operation and the last source. Sources are previous 0, texture 1, constant 2
// and primary 3, plus 4 for alpha and 8 for "one -". So "texture * primary double" is 02, 01, 01
// (multiply), 03. With three sources, the operation byte also holds the middle one: "texture *
// primary + previous" has A0 + 3 = A3. "one - texture alpha" gives 8 + 4 + 1 = 0D.
TEST(ShaderParser, CombinersEncodeSourcesOperationAndScale)
{
    struct Case
    {
        const char* combine;
        uint32_t color;
        uint32_t alpha;
    } cases[] = {
        {"combine texture * primary, texture", 0x01010103, 0x01050004},
        {"combine texture * primary double", 0x02010103, 0x02010103},
        {"combine previous + texture quad", 0x04000201, 0x04000201},
        {"combine previous +- texture", 0x01000301, 0x01000301},
        {"combine previous - one - texture", 0x01000409, 0x01000409},
        {"combine texture dot3 primary", 0x01010603, 0x01010603},
        {"combine texture dot3rgba primary", 0x01010703, 0x01010703},
        {"combine texture lerp(constant) previous", 0x01018200, 0x01018200},
        {"combine texture * primary + previous", 0x0101A300, 0x0101A300},
        {"combine texture * primary +- previous", 0x0101C300, 0x0101C300},
        {"combine texture * primary - previous alpha", 0x0101E304, 0x0101E304},
        {"combine one - texture alpha", 0x010D0000, 0x010D0000},
    };
    for (const Case& c : cases)
    {
        // Each combine is parsed in a shader of its own, so a failing row cannot disturb the
        // others.
        Parsed parsed = Parse(Wrap(std::string("SetTexture [_A] { ") + c.combine + " }"));
        ASSERT_NE(parsed.shader, nullptr) << c.combine << "\n" << parsed.Messages();
        const ParserTextureStage& stage = PassAt(*parsed.shader, 0, 0).stages.at(0);
        EXPECT_EQ(stage.colorCombiner, c.color) << c.combine;
        EXPECT_EQ(stage.alphaCombiner, c.alpha) << c.combine;
    }
    Parsed plain = Parse(Wrap("SetTexture [_A] SetTexture [_B] { Matrix [_Mat] }"));
    ASSERT_NE(plain.shader, nullptr) << plain.Messages();
    const ParserPass& pass = PassAt(*plain.shader, 0, 0);
    ASSERT_EQ(pass.stages.size(), 2u);
    // A stage with no combine multiplies the texture with the previous result: 1 (texture), 1
    // (multiply), 0 (previous). Its alpha does the same with the alpha sources, 4 + 1 = 5 and 4.
    EXPECT_EQ(pass.stages[0].colorCombiner, 0x01010100u);
    EXPECT_EQ(pass.stages[0].alphaCombiner, 0x01050104u);
    // -1 marks a stage without a matrix property, since 0 could be a valid index.
    EXPECT_EQ(pass.stages[0].matrixProperty, -1);
    EXPECT_EQ(pass.stages[1].textureProperty, Name("_B"));
    EXPECT_EQ(pass.stages[1].matrixProperty, Name("_Mat"));
    EXPECT_FALSE(pass.stages[1].hasConstantColor);
}

TEST(ShaderParser, ChannelBindingsAreValidatedAndMerged)
{
    // Of these five bindings two are refused: normal cannot feed color, and "Nothing" is no known
    // source.
    Parsed parsed = Parse(Wrap("BindChannels { Bind \"Vertex\", vertex Bind \"normal\", color "
                               "Bind \"texcoord1\", texcoord7 Bind \"Nothing\", attr3 Bind \"tangent\", attr7 }"));
    ASSERT_NE(parsed.shader, nullptr) << parsed.Messages();
    EXPECT_EQ(parsed.Messages(), "0: Invalid channel binding (-1 to 16)\n0: Invalid channel binding (1 to 2)\n");
    const ParserChannelBindings& channels = PassAt(*parsed.shader, 0, 0).state.channels;
    EXPECT_EQ(channels.GetSource(1), 0);
    EXPECT_EQ(channels.GetSource(2), -1);
    EXPECT_EQ(channels.GetSource(12), 4);
    EXPECT_EQ(channels.GetSource(16), -1);
    EXPECT_EQ(channels.GetSource(20), 5);
    // One bit per target that was bound: vertex 1, texcoord7 12 and attr7 20. The refused targets
    // 2 and 16 leave no bit, nor does the source normal (1) in the mask below.
    EXPECT_EQ(channels.GetTargetMask(), (1u << 1) | (1u << 12) | (1u << 20));
    EXPECT_EQ(channels.GetSourceMask(), (1u << 0) | (1u << 4) | (1u << 5));
}

TEST(ShaderParser, ProgramsFillTheirSlotsAndReportBadOrRepeatedLabels)
{
    // Three lines, so that the messages can be told apart by line: vp appears twice, the second
    // time with a label for another API, then comes the unknown type xx, and last fp.
    Parsed parsed = Parse(Wrap("Program \"vp\" { SubProgram \"gles \" { \"first\" } }\n"
                               "Program \"vp\" { SubProgram \"gles \" { \"second\" } SubProgram \"d3d9\" { \"x\" } "
                               "SubProgram { \"third\" } }\n"
                               "Program \"xx\" { SubProgram { \"lost\" } }\n"
                               "Program \"fp\" { SubProgram \"opengl gles \" { \"frag\" } }"));
    ASSERT_NE(parsed.shader, nullptr) << parsed.Messages();
    // A repeated program and an unknown type are both reported without giving up the tree.
    // Dropping the d3d9 entry gives no message.
    EXPECT_EQ(parsed.Messages(), "2: Shader program of type 'vp' already exists\n3: Shader program had errors\n");
    const ParserPass& pass = PassAt(*parsed.shader, 0, 0);
    ASSERT_EQ(pass.Program(1).size(), 2u);
    // The repeated block replaces the first one: "first" is gone. "third" has no label and is
    // therefore kept for the API.
    EXPECT_EQ(pass.Program(1)[0]->programText, "second");
    EXPECT_EQ(pass.Program(1)[1]->programText, "third");
    ASSERT_EQ(pass.Program(2).size(), 1u);
    EXPECT_EQ(pass.Program(2)[0]->programText, "frag");
    // vp and fp fill slots 1 and 2; the failed "xx" block must not end up in any of the others.
    for (int kind = 3; kind <= 5; ++kind)
        EXPECT_TRUE(pass.Program(kind).empty());
}

TEST(ShaderParser, SubProgramItemsFillTheRecord)
{
    // One SubProgram with every kind of item, where possible both with and without its optional
    // trailing number.
    Parsed parsed = Parse(Wrap("Program \"vp\" { SubProgram {\n"
                               "  Keywords { \"SPOT\" \"SHADOWS_CUBE\" }\n"
                               "  Bind \"vertex\" vertex Bind \"bogus\" normal\n"
                               "  Float 3 [_F] Vector 4 [_V] Vector 5 [_V3] 3 Matrix 0 [_M] Matrix 1 [_M3] 3\n"
                               "  SetBuffer 2 [_Buf] BindCB \"Globals\" 1\n"
                               "  SetTexture 0 [_A] 2D 5 SetTexture 1 [_B] Cube SetTexture [_C] 3D \"text\"\n"
                               "} }"));
    ASSERT_NE(parsed.shader, nullptr) << parsed.Messages();
    const ParserSubProgram& program = *PassAt(*parsed.shader, 0, 0).Program(1).at(0);
    EXPECT_EQ(program.programText, "text");
    // Each keyword sets the bit of its index: SPOT is 0 and SHADOWS_CUBE is 8. The constants are
    // 64 bits wide to match the mask.
    EXPECT_EQ(program.keywordMask, (1ull << 0) | (1ull << 8));
    EXPECT_EQ(program.channels.GetSource(1), 0);
    EXPECT_EQ(program.channels.GetSource(3), -1); // an unknown source is dropped, not stored as -1
    ASSERT_EQ(program.vectorParams.size(), 3u);
    EXPECT_EQ(program.vectorParams[0].name, "_F");
    EXPECT_EQ(program.vectorParams[0].index, 3);
    // Float always means one component. Vector has 4 unless a number follows the name, as the 3
    // after _V3; Matrix does the same with its rows.
    EXPECT_EQ(program.vectorParams[0].componentCount, 1);
    EXPECT_EQ(program.vectorParams[1].componentCount, 4);
    EXPECT_EQ(program.vectorParams[2].componentCount, 3);
    ASSERT_EQ(program.matrixParams.size(), 2u);
    EXPECT_EQ(program.matrixParams[0].rowCount, 4);
    EXPECT_EQ(program.matrixParams[1].rowCount, 3);
    ASSERT_EQ(program.bufferParams.size(), 1u);
    EXPECT_EQ(program.bufferParams[0].index, 2);
    ASSERT_EQ(program.constantBufferBindings.size(), 1u);
    EXPECT_EQ(program.constantBufferBindings[0].name, "Globals");
    ASSERT_EQ(program.textureParams.size(), 3u);
    // An explicit number after the dimension is the sampler. Without it the sampler equals the
    // texture index, as for _B with 1.
    EXPECT_EQ(program.textureParams[0].samplerIndex, 5);
    EXPECT_EQ(program.textureParams[1].dimension, 4);
    EXPECT_EQ(program.textureParams[1].samplerIndex, 1);
    // _C was written without an index and takes 2, the next one after 0 and 1; its sampler
    // follows.
    EXPECT_EQ(program.textureParams[2].index, 2);
    EXPECT_EQ(program.textureParams[2].samplerIndex, 2);

    // Parameters written after ConstBuffer belong to that buffer. _Before comes ahead of it and so
    // stays in the program's own list.
    Parsed buffered = Parse(Wrap("Program \"fp\" { SubProgram { Vector 0 [_Before] ConstBuffer \"CB\" 64 "
                                 "Vector 1 [_Inside] Matrix 2 [_InsideM] \"t\" } }"));
    ASSERT_NE(buffered.shader, nullptr) << buffered.Messages();
    const ParserSubProgram& withBuffer = *PassAt(*buffered.shader, 0, 0).Program(2).at(0);
    ASSERT_EQ(withBuffer.vectorParams.size(), 1u);
    ASSERT_EQ(withBuffer.constantBuffers.size(), 1u);
    EXPECT_EQ(withBuffer.constantBuffers[0].size, 64);
    EXPECT_EQ(withBuffer.constantBuffers[0].vectorParams.at(0).name, "_Inside");
    EXPECT_EQ(withBuffer.constantBuffers[0].matrixParams.at(0).name, "_InsideM");
}

// The return value is true when a program has to be left out. The trailing blank in the labels
// matters: "glesdesktop " does not contain "gles ", so 8 and 10 can be told apart, while "opengl
// gles " contains it. An API without a rule of its own, such as 42, takes any label, and 5 refuses
// a label that is present.
TEST(ShaderParser, SubProgramLabelsMatchTheApiBySubstring)
{
    struct Case
    {
        int api;
        const char* label;
        bool mismatch;
    } cases[] = {
        {8, "gles ", false},       {8, "glesdesktop ", true}, {8, "opengl", true},   {10, "glesdesktop ", false},
        {10, "gles ", true},       {0, "opengl gles ", false}, {1, "d3d9", false},    {2, "d3d9", true},
        {3, "ps3", false},         {5, "anything", true},     {4, "anything", false}, {7, "anything", false},
        {6, "xbox360", false},     {9, "flash", false},       {42, "d3d9", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubProgramApiMismatch(c.api, c.label), c.mismatch) << c.api << " " << c.label;
    // With no label there is nothing to mismatch, not even for 5. That is why a SubProgram without
    // one is kept.
    EXPECT_FALSE(SubProgramApiMismatch(5, nullptr));
}

TEST(ShaderParser, FallbacksDependenciesGrabAndUsePasses)
{
    // All three pass kinds share one list in the order of the text. The optional number after the
    // fallback's name is accepted.
    Parsed parsed = Parse("Shader \"T\" { SubShader { GrabPass { Name \"grab\" \"_GrabTex\" Tags { \"A\" = \"B\" } }\n"
                          "  UsePass \"Other/PASS\" Pass { } }\n"
                          "  Fallback \"Diffuse\", 1 Dependency \"BaseMap\" = \"Base\" }");
    ASSERT_NE(parsed.shader, nullptr) << parsed.Messages();
    const ParserSubShader& subShader = *parsed.shader->subShaders[0];
    ASSERT_EQ(subShader.passes.size(), 3u);
    // Checked with ASSERT before the cast, because casting a pass of another kind would be
    // undefined.
    ASSERT_EQ(subShader.passes[0]->GetKind(), kParserPassGrab);
    const ParserGrabPass& grab = static_cast<const ParserGrabPass&>(*subShader.passes[0]);
    // A grab pass's name is put in upper case like that of a normal pass; its texture name and the
    // UsePass reference keep their spelling.
    EXPECT_EQ(grab.name, "GRAB");
    EXPECT_EQ(grab.textureName, "_GrabTex");
    EXPECT_EQ(grab.tags.at(RegisterTag("a")), RegisterTag("b"));
    ASSERT_EQ(subShader.passes[1]->GetKind(), kParserPassUse);
    EXPECT_EQ(static_cast<const ParserUsePass&>(*subShader.passes[1]).reference, "Other/PASS");
    EXPECT_EQ(parsed.shader->fallbackName, "Diffuse");
    EXPECT_FALSE(parsed.shader->fallbackOff);
    ASSERT_EQ(parsed.shader->dependencies.size(), 1u);
    EXPECT_EQ(parsed.shader->dependencies[0].first, "BaseMap");
    EXPECT_EQ(parsed.shader->dependencies[0].second, "Base");

    Parsed off = Parse("Shader \"T\" { SubShader { Pass { } } Fallback Off }");
    ASSERT_NE(off.shader, nullptr);
    // Fallback Off sets a flag of its own, so it can be told from a shader that has no Fallback at
    // all.
    EXPECT_TRUE(off.shader->fallbackOff);
}

TEST(ShaderParser, NumbersBeyondIntSaturate)
{
    // 99999999999 does not fit into a 32-bit int. It has to stop at the nearest limit instead of
    // wrapping round to an unrelated index.
    Parsed parsed = Parse("Shader \"T\" { SubShader { LOD 99999999999 Pass { LOD -99999999999\n"
                          "  Program \"vp\" { SubProgram { Float 99999999999 [_F] Vector 1 [_V] 99999999999 "
                          "SetTexture 99999999999 [_T] 2D -99999999999 } } } } }");
    ASSERT_NE(parsed.shader, nullptr) << parsed.Messages();
    EXPECT_EQ(parsed.shader->subShaders[0]->lod, INT_MAX);
    const ParserPass& pass = PassAt(*parsed.shader, 0, 0);
    // The pass overrides the LOD in its own copy of the state, so the sub-shader above still has
    // INT_MAX.
    EXPECT_EQ(pass.state.lod, INT_MIN);
    const ParserSubProgram& program = *pass.Program(1).at(0);
    EXPECT_EQ(program.vectorParams.at(0).index, INT_MAX);
    EXPECT_EQ(program.vectorParams.at(1).componentCount, INT_MAX);
    EXPECT_EQ(program.textureParams.at(0).index, INT_MAX);
    EXPECT_EQ(program.textureParams.at(0).samplerIndex, INT_MIN);
}

// Properly nested blocks must not run into the parser's limit too early: 300 levels pass, while
// the 100,000 in the next test do not.
TEST(ShaderParser, DeepNestingWithinTheStackLimitParses)
{
    std::string text = "Shader \"T\" { ";
    for (int i = 0; i < 300; ++i)
        text += "Category { ";
    text += "SubShader { Pass { } } ";
    for (int i = 0; i < 300; ++i)
        text += "} ";
    text += "}";
    Parsed parsed = Parse(text);
    ASSERT_NE(parsed.shader, nullptr) << parsed.Messages();
    // However deep the categories go, the sub-shader lands directly in the shader's list.
    EXPECT_EQ(parsed.shader->subShaders.size(), 1u);
}

TEST(ShaderParser, HostileTextsGiveTheirErrorAndNoTree)
{
    // The blocks are left open on purpose: the stack limit is hit before the end of the text could
    // be noticed, so the message is "memory exhausted" and not a syntax error.
    std::string nested = "Shader \"T\" { ";
    for (int i = 0; i < 100000; ++i)
        nested += "Category { ";
    struct Case
    {
        std::string name;
        // A std::string and not a char pointer, so that texts with a NUL byte keep what follows
        // it. The NUL is a syntax error even after a complete shader, so the rest is not silently
        // ignored.
        std::string text;
        std::string messages;
    } cases[] = {
        {"ends inside a string", "Shader \"T\" { SubShader { Pass { Name \"open", "1: Parse error: syntax error\n"},
        {"ends inside a comment", "Shader \"T\" { SubShader {\n /* open",
         "2: Parse error: Block comment not closed (EOF in comment)\n2: Parse error: syntax error\n"},
        {"ends inside #line", "Shader \"T\" { #line 7",
         "1: Parse error: EOF in #LINE directive\n1: Parse error: syntax error\n"},
        {"ends inside #warning", "Shader \"T\" { #warning half",
         "1: Parse error: #warning not terminated\n1: Parse error: syntax error\n"},
        {"NUL byte", std::string("Shader \"T\" { SubShader { Pass { } } }") + '\0' + " trailing",
         "1: Parse error: syntax error\n"},
        {"NUL byte inside", std::string("Shader \"T\"") + '\0' + "{ }", "1: Parse error: syntax error\n"},
        {"100,000 nested categories", nested, "1: Parse error: memory exhausted\n"},
        {"1 MiB identifier", "Shader " + std::string(1 << 20, 'a'), "1: Parse error: syntax error\n"},
    };
    for (const Case& c : cases)
    {
        Parsed parsed = Parse(c.text);
        EXPECT_EQ(parsed.shader, nullptr) << c.name;
        // An unfinished comment or directive adds its own message first; the syntax error follows
        // because the shader is still open when the text ends.
        EXPECT_EQ(parsed.Messages(), c.messages) << c.name;
    }
    // A complete shader followed by an open comment keeps its tree; the error
    // is in the list for the caller to refuse it.
    Parsed trailing = Parse("Shader \"T\" { SubShader { Pass { } } } /* open");
    EXPECT_NE(trailing.shader, nullptr);
    // A tree that is not null does not mean success: callers have to look at the error list too.
    EXPECT_TRUE(trailing.errors.HasErrors());
}

TEST(ShaderParser, WarningsAndErrorDirectivesLeaveTheTree)
{
    Parsed parsed = Parse("Shader \"T\" {\n#warning look\nSubShader { Pass { } }\n#error bad\n}");
    ASSERT_NE(parsed.shader, nullptr);
    // Directive texts appear without the "Parse error:" prefix. Each ends at its line break and
    // carries the line on which it stands.
    EXPECT_EQ(parsed.Messages(), "2: look\n4: bad\n");
    EXPECT_TRUE(parsed.errors.HasErrors());
}

// Four threads parse the same constant text 50 times each. Every round has its own error list and
// tree, while property names and tags are interned from all threads at once.
TEST(ShaderParser, ParsesOnSeveralThreadsShareNoState)
{
    const std::string text = "Shader \"Threaded\" { Properties { _C (\"c\", Color) = (1,1,1,1) }\n"
                             "SubShader { Tags { \"Queue\" = \"Geometry\" } Pass { ZWrite Off SetTexture [_T] { "
                             "combine texture * primary } } } }";
    std::vector<std::thread> threads;
    std::atomic<int> failures(0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&]() {
            for (int i = 0; i < 50; ++i)
            {
                ShaderErrors errors;
                std::unique_ptr<ParserShader> shader = ParseShaderText(text.data(), text.size(), kGLES20Api, errors);
                // Problems are only counted inside the threads, in an atomic since several may add
                // at once; the check itself runs after the joins.
                if (shader == nullptr || !errors.IsEmpty() || shader->subShaders.size() != 1 ||
                    GetLastParsedShaderName() != "Threaded")
                    ++failures;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(ShaderParser, OurShaderTextsParseWithoutProblems)
{
    const char* const files[] = {"Default", "VertexLitDiffuse", "UnlitTransparent", "GlesProgram", "GrabAndUsePass"};
    for (const char* file : files)
    {
        // The files are read from the source tree at run time, so that directory has to exist
        // where the test runs.
        std::string path = std::string(TAVRO_SOURCE_DIR) + "/External/lumerka/Library/Tests/Shaders/" + file + ".shader";
        FILE* f = fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr) << path;
        std::string text;
        char buffer[4096];
        size_t n;
        // Appends just the n bytes read, so a short last block adds nothing left over in the
        // buffer; 0 ends the loop.
        while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
            text.append(buffer, n);
        fclose(f);
        Parsed parsed = Parse(text);
        ASSERT_NE(parsed.shader, nullptr) << file << "\n" << parsed.Messages();
        // Stricter than having a tree: a mere warning in one of these files fails the test as
        // well.
        EXPECT_TRUE(parsed.errors.IsEmpty()) << file << "\n" << parsed.Messages();
        EXPECT_FALSE(parsed.shader->subShaders.empty()) << file;
    }
}
