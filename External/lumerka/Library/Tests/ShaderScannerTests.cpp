/*
 * Feeds short shader texts to ScanShaderText and compares the resulting tokens, messages and line
 * numbers with expected ones. Scan flattens the token list into one string, so a whole scan is
 * checked by a single string comparison, and hands the collected errors back when a caller asks
 * for them. The token tests are tables run by ExpectTokens; the line and directive tests loop over
 * their own tables and look at the error entries. Because the scanner reads some words differently
 * depending on what came before, the order of words within a row matters as much as the words
 * themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "External/lumerka/Library/ShaderParser.h"

using namespace Lumerka;

namespace
{
// The tokens of a text as "KIND" or "KIND(value)", blank-separated.
std::string Scan(const std::string& text, ShaderErrors* errorsOut = nullptr)
{
    ShaderErrors errors;
    // The text goes in as pointer and size, so a NUL byte inside it does not cut the scan short.
    std::vector<ScannedToken> tokens = ScanShaderText(text.data(), text.size(), errors);
    std::string result;
    for (const ScannedToken& token : tokens)
    {
        if (!result.empty())
            result += ' ';
        result += token.kind;
        // A token with an empty value prints as its bare kind, so an empty value and no value look
        // alike in the expected strings.
        if (!token.value.empty())
            result += "(" + token.value + ")";
    }
    // The caller's object is overwritten, not appended to, so it holds the messages of this one
    // scan.
    if (errorsOut != nullptr)
        *errorsOut = errors;
    return result;
}

struct TokenCase
{
    const char* text;
    const char* tokens;
};

// The count is passed along because an array argument decays to a pointer. EXPECT_EQ lets the
// remaining rows run after a mismatch, and the streamed text tells which row failed.
void ExpectTokens(const TokenCase* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(Scan(cases[i].text), cases[i].tokens) << "text: " << cases[i].text;
}
} // namespace

TEST(ShaderScanner, InitialModeKeywordsIdentifiersAndValues)
{
    // Keywords match in any letter case but only as whole words: "ZWrites" stays an identifier and
    // keeps its spelling. A minus directly before a number belongs to it, so "-.5" gives
    // NUMBER(-0.5), while a minus on its own is the token '-'. Words such as "combine" and
    // ConstantColor are read here outside a SetTexture block, where the first is a plain
    // identifier and the second a blend factor.
    const TokenCase cases[] = {
        {"zwrite ZWRITE ZWrite", "ZWRITE ZWRITE ZWRITE"},
        {"ZWrites", "ID(ZWrites)"},
        {"Passes Pass", "ID(Passes) PASS"},
        {"# #abc _x9", "ID(#) ID(#abc) ID(_x9)"},
        {"On true Off FALSE", "ON ON OFF OFF"},
        {"Cull Front Back", "CULL CULLMODE(1) CULLMODE(2)"},
        {"Blend SrcAlpha OneMinusSrcAlpha", "BLEND BLENDFACTOR(5) BLENDFACTOR(10)"},
        {"Zero One DstColor SrcColor OneMinusDstColor", "BLENDFACTOR(0) BLENDFACTOR(1) BLENDFACTOR(2) BLENDFACTOR(3) BLENDFACTOR(4)"},
        {"OneMinusSrcColor DstAlpha OneMinusDstAlpha SrcAlphaSaturate",
         "BLENDFACTOR(6) BLENDFACTOR(7) BLENDFACTOR(8) BLENDFACTOR(9)"},
        {"ConstantColor OneMinusConstantColor ConstantAlpha OneMinusConstantAlpha",
         "BLENDFACTOR(1) BLENDFACTOR(0) BLENDFACTOR(1) BLENDFACTOR(0)"},
        {"BlendOp Add Sub RevSub Min Max", "BLENDOP BLENDOPVAL(0) BLENDOPVAL(1) BLENDOPVAL(2) BLENDOPVAL(3) BLENDOPVAL(4)"},
        {"\"Hello World\" [_MainTex] [#x]", "STRING(Hello World) PROPREF(_MainTex) PROPREF(#x)"},
        {"[9a]", "\"invalid token\" NUMBER(9) ID(a) \"invalid token\""}, // '[' and ']' alone
        {"2.5 -.5 1. 7 -3", "NUMBER(2.5) NUMBER(-0.5) NUMBER(1) NUMBER(7) NUMBER(-3)"},
        {"{ } ( ) , = * + - @", "'{' '}' '(' ')' ',' '=' '*' '+' '-' \"invalid token\""},
        {"combine", "ID(combine)"},
        {"color", "COLOR"},
        {"Shader Properties SubShader Category Fallback Dependency GrabPass UsePass Tags LOD Name Program SubProgram Range",
         "SHADER PROPERTIES SUBSHADER CATEGORY FALLBACK DEPENDENCY GRABPASS USEPASS TAGS LOD NAME PROGRAM "
         "SUBPROGRAM RANGE"},
        {"Offset SeparateSpecular Lighting AlphaToMask Material Ambient Diffuse Specular Emission Shininess BindChannels",
         "OFFSET SEPARATESPECULAR LIGHTING ALPHATOMASK MATERIAL AMBIENT DIFFUSE SPECULAR EMISSION SHININESS "
         "BINDCHANNELS"},
        {"Float Vector Matrix Keywords ConstBuffer BindCB SetBuffer",
         "FLOAT VECTOR MATRIX KEYWORDS CONSTBUFFER BINDCB SETBUFFER"},
    };
    ExpectTokens(cases, sizeof(cases) / sizeof(cases[0]));
}

// ZTest, AlphaTest, ColorMask and ColorMaterial change how the next word is read, and the change
// ends once that word is taken. In "ZTest Never Less" the first word becomes CMPFUNC(1), but
// "Less" is already back to being an identifier.
TEST(ShaderScanner, CompareColorMaskAndColorMaterialModes)
{
    // Color mask letters add up as bits: A alone is 1, RGB is 14, and all four give 14 + 1 = 15.
    // After ColorMaterial, text that is no mode word is dropped without a token, so "{ junk }"
    // vanishes and Emission still yields mode 1; without ColorMaterial before it, Emission is an
    // ordinary keyword.
    const TokenCase cases[] = {
        {"ZTest Never Less Equal LEqual", "ZTEST CMPFUNC(1) ID(Less) ID(Equal) ID(LEqual)"},
        {"ZTest Greater", "ZTEST CMPFUNC(5)"},
        {"ZTest NotEqual ZTest GEqual ZTest Always", "ZTEST CMPFUNC(6) ZTEST CMPFUNC(7) ZTEST CMPFUNC(8)"},
        {"ZTest true", "ZTEST CMPFUNC(4)"},
        {"ZTest on", "ZTEST ID(on)"}, // "on" is no compare word
        {"ZTest Off ZTest False", "ZTEST OFF ZTEST OFF"},
        {"AlphaTest Greater 0.5", "ALPHATEST CMPFUNC(5) NUMBER(0.5)"},
        {"AlphaTest Less [_Cutoff]", "ALPHATEST CMPFUNC(2) PROPREF(_Cutoff)"},
        {"ColorMask RGB", "COLORMASK COLORMASKVAL(14)"},
        {"ColorMask 0", "COLORMASK COLORMASKVAL(0)"},
        {"ColorMask rgba", "COLORMASK COLORMASKVAL(15)"},
        {"ColorMask A ZWrite", "COLORMASK COLORMASKVAL(1) ZWRITE"},
        {"ColorMaterial AmbientAndDiffuse Lighting", "COLORMATERIAL COLORMATERIALMODE(2) LIGHTING"},
        {"ColorMaterial { junk } Emission", "COLORMATERIAL COLORMATERIALMODE(1)"},
        {"Emission", "EMISSION"},
    };
    ExpectTokens(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(ShaderScanner, FogTextureTexGenAndChannelModes)
{
    // A closing brace leaves the block's word set, which is why Mode after the fog block is an
    // identifier. A combine source and "alpha" merge into one token only across a single blank:
    // "texture alpha" is COMBINESRC(5), but "Previous  Alpha" with two blanks splits into
    // COMBINESRC(0) and an identifier. Channel words count only after Bind and its string, one per
    // Bind, so the second "color" is the keyword again. Their numbers run on: texcoordN is 5 + N,
    // so texcoord7 is 12, and attrN is 13 + N, so attr15 is 28.
    const TokenCase cases[] = {
        {"Fog { Mode Off Color (1,1,1,1) Density 0.5 Range 1, 2 } Mode",
         "FOG '{' MODE FOGMODE(0) COLOR '(' NUMBER(1) ',' NUMBER(1) ',' NUMBER(1) ',' NUMBER(1) ')' DENSITY "
         "NUMBER(0.5) RANGE NUMBER(1) ',' NUMBER(2) '}' ID(Mode)"},
        {"Fog { Mode Linear Mode Exp Mode Exp2 Mode Global }",
         "FOG '{' MODE FOGMODE(1) MODE FOGMODE(2) MODE FOGMODE(3) MODE FOGMODE(-1) '}'"},
        {"SetTexture [_MainTex] { combine texture * primary double, texture }",
         "SETTEXTURE PROPREF(_MainTex) '{' COMBINE COMBINESRC(1) '*' COMBINESRC(3) DOUBLE ',' COMBINESRC(1) '}'"},
        {"SetTexture [_A] { ConstantColor (1,0,1,1) combine constant }",
         "SETTEXTURE PROPREF(_A) '{' CONSTANTCOLOR '(' NUMBER(1) ',' NUMBER(0) ',' NUMBER(1) ',' NUMBER(1) ')' "
         "COMBINE COMBINESRC(2) '}'"},
        {"SetTexture [_A] { combine previous alpha + texture alpha, constant alpha quad }",
         "SETTEXTURE PROPREF(_A) '{' COMBINE COMBINESRC(4) '+' COMBINESRC(5) ',' COMBINESRC(6) QUAD '}'"},
        {"SetTexture [_A] { combine primary alpha lerp(texture) one - previous }",
         "SETTEXTURE PROPREF(_A) '{' COMBINE COMBINESRC(7) LERP '(' COMBINESRC(1) ')' ONE '-' COMBINESRC(0) '}'"},
        {"SetTexture [_A] { combine Previous  Alpha }",
         "SETTEXTURE PROPREF(_A) '{' COMBINE COMBINESRC(0) ID(Alpha) '}'"},
        {"SetTexture [_A] { Matrix [_M] dot3 dot3rgba LightmapMode bind }",
         "SETTEXTURE PROPREF(_A) '{' MATRIX PROPREF(_M) DOT3 DOT3RGBA LIGHTMAPMODE BIND '}'"},
        {"2D RECT 3D Cube Any }", "TEXDIM(2) TEXDIM(2) TEXDIM(3) TEXDIM(4) TEXDIM(5) '}'"},
        {"2d { TexGen SphereMap } ZWrite", "TEXDIM(2) '{' TEXGEN TEXGENMODE(1) '}' ZWRITE"},
        {"Cube { TexGen CubeReflect TexGen CubeNormal TexGen EyeLinear TexGen ObjectLinear }",
         "TEXDIM(4) '{' TEXGEN TEXGENMODE(4) TEXGEN TEXGENMODE(5) TEXGEN TEXGENMODE(3) TEXGEN TEXGENMODE(2) '}'"},
        {"Bind \"Vertex\", vertex", "BIND STRING(Vertex) ',' CHANNEL(1)"},
        {"Bind \"Color\", color color", "BIND STRING(Color) ',' CHANNEL(2) COLOR"},
        {"bind \"a\", color0 bind \"b\", normal bind \"c\", texcoord bind \"d\", texcoord0",
         "BIND STRING(a) ',' CHANNEL(2) BIND STRING(b) ',' CHANNEL(3) BIND STRING(c) ',' CHANNEL(4) BIND "
         "STRING(d) ',' CHANNEL(5)"},
        {"bind \"a\", texcoord7 bind \"b\", attr0 bind \"c\", attr9 bind \"d\", attr15",
         "BIND STRING(a) ',' CHANNEL(12) BIND STRING(b) ',' CHANNEL(13) BIND STRING(c) ',' CHANNEL(22) BIND "
         "STRING(d) ',' CHANNEL(28)"},
        {"bind bind \"a\", vertex", "BIND BIND STRING(a) ',' CHANNEL(1)"},
        {"texcoord", "ID(texcoord)"},
    };
    ExpectTokens(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(ShaderScanner, CommentsStringsAndLineBreaksCountLines)
{
    ShaderErrors errors;
    EXPECT_EQ(Scan("/* a /* b */ c */ Pass"), "PASS");
    EXPECT_EQ(Scan("// comment\nPass // more"), "PASS");
    // A string spanning three lines advances the counter by two: the error
    // after it is on line 3.
    const std::string text = "\"one\ntwo\nthree\" #error here\n";
    EXPECT_EQ(Scan(text, &errors), "STRING(one\ntwo\nthree)");
    // An assertion rather than an expectation, since begin() of an empty list must not be
    // dereferenced in the check that follows.
    ASSERT_EQ(errors.GetEntries().size(), 1u);
    EXPECT_EQ(errors.GetEntries().begin()->line, 3);

    struct LineCase
    {
        const char* text;
        int line;
    } lines[] = {
        {"\r\n#error x\n", 2},   {"\n\r#error x\n", 2},  {"\r\r#error x\n", 3},
        {"\n\r\n#error x\n", 3}, {"/*\r\n\n*/#error x\n", 3}, {"#line 40\n#error x\n", 40},
        {"#line\t4 0x#error x\n", 40}, {"#line\n#error x\n", 0},
    };
    for (const LineCase& c : lines)
    {
        ShaderErrors lineErrors;
        Scan(c.text, &lineErrors);
        ASSERT_EQ(lineErrors.GetEntries().size(), 1u) << c.text;
        EXPECT_EQ(lineErrors.GetEntries().begin()->line, c.line) << c.text;
    }
}

TEST(ShaderScanner, DirectivesReportWarningsErrorsAndUnterminatedInput)
{
    struct Case
    {
        const char* text;
        const char* tokens;
        const char* message;
        bool warning;
        int line;
    } cases[] = {
        {"#warning  careful now\nPass", "PASS", "careful now", true, 1},
        {"Pass\n#error broken\r\nPass", "PASS PASS", "broken", false, 2},
        {"Pass #warning\nPass", "PASS", "Parse error: #warning not terminated", false, 1},
        {"Pass #error text at the end", "PASS", "Parse error: #error not terminated", false, 1},
        {"Pass #line 12", "PASS", "Parse error: EOF in #LINE directive", false, 1},
        {"Pass /* open /* nested */", "PASS", "Parse error: Block comment not closed (EOF in comment)", false, 1},
        {"Pass /* open\n\n", "PASS", "Parse error: Block comment not closed (EOF in comment)", false, 3},
    };
    for (const Case& c : cases)
    {
        ShaderErrors errors;
        EXPECT_EQ(Scan(c.text, &errors), c.tokens) << c.text;
        // Exactly one entry is demanded, which also rules out a second report for the same
        // unterminated construct.
        ASSERT_EQ(errors.GetEntries().size(), 1u) << c.text;
        const ShaderErrors::Entry& entry = *errors.GetEntries().begin();
        EXPECT_EQ(entry.message, c.message) << c.text;
        EXPECT_EQ(entry.warning, c.warning) << c.text;
        EXPECT_EQ(entry.line, c.line) << c.text;
    }
}

TEST(ShaderScanner, LineNumbersPastIntSaturate)
{
    ShaderErrors errors;
    // 255 nines is the longest number the directive takes and far beyond an int; the result has to
    // stop at the largest int instead of wrapping to a negative or arbitrary line.
    const std::string text = "#line " + std::string(255, '9') + "\n#error x\n";
    Scan(text, &errors);
    ASSERT_EQ(errors.GetEntries().size(), 1u);
    EXPECT_EQ(errors.GetEntries().begin()->line, 2147483647);

    // The 256th digit ends the directive and is consumed; the rest is a number.
    ShaderErrors longer;
    // After the 255 ones, the "2" is the digit that ends the directive and disappears, so only the
    // "3" reaches the token list.
    const std::string tooLong = "#line " + std::string(255, '1') + "23\n";
    EXPECT_EQ(Scan(tooLong, &longer), "NUMBER(3)");
}

TEST(ShaderScanner, NulBytesAndHighBytesAreTokensOfTheirOwn)
{
    // The length is given by hand, 4 + 1 + 4 + 1 = 10, because building the string from the
    // literal alone would stop at the NUL and lose the second Pass and the high byte.
    const std::string text("Pass\0Pass\xff", 10);
    EXPECT_EQ(Scan(text), "PASS INVALID_BYTE PASS \"invalid token\"");
}
