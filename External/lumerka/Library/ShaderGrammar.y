/* The grammar of the shader description language: a pure LALR(1) parser
 * with one token of look-ahead and no error recovery; its value stack starts
 * at 200 entries and doubles up to 10000. Render state is written into the
 * record on top of the context's state stack, so each block inherits the
 * state of the block around it. */

%require "3.8"
%define api.pure full
%define api.prefix {lumerka_shader_}
%define api.token.prefix {TOK_}
%define parse.error simple
%token-table
%expect 0

%parse-param {Lumerka::ShaderParseContext* ctx}
%lex-param {Lumerka::ShaderParseContext* ctx}

%code requires {
#include <cstdint>

namespace Lumerka
{
class ShaderParseContext;

// Plain values for the parser's value stack.
struct ValueToken
{
    float value;
    int property;
};
struct ColorToken
{
    ValueToken component[4];
    int whole;
};
struct VectorToken
{
    float v[4];
};
} // namespace Lumerka
}

%code {
#include <climits>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>

#include "External/lumerka/Library/ShaderParseContext.h"
#include "External/lumerka/Library/ShaderParser.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Utilities/Word.h"

#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

using namespace Lumerka;

// The scanner (ShaderScanner.l).
int lumerka_scan_lex(LUMERKA_SHADER_STYPE* value, void* scanner);

namespace
{
int lumerka_shader_lex(LUMERKA_SHADER_STYPE* value, ShaderParseContext* ctx)
{
    return lumerka_scan_lex(value, ctx->scanner);
}

void lumerka_shader_error(ShaderParseContext* ctx, const char* message) { ctx->Report(message); }

// Numbers of the text are floats; where an int is stored, one beyond int's
// range saturates instead of overflowing.
int SaturatedInt(float value)
{
    if (value >= 2147483647.0F)
        return INT_MAX;
    if (value <= -2147483648.0F)
        return INT_MIN;
    return int(value);
}

std::string UpperCased(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

int PropertyName(ShaderParseContext* ctx, char* text)
{
    int id = FastPropertyName(text).index;
    ctx->FreeText(text);
    return id;
}

int Tag(ShaderParseContext* ctx, char* text)
{
    int id = RegisterTag(text);
    ctx->FreeText(text);
    return id;
}

ValueToken MakeValue(float value, int property)
{
    ValueToken token = {value, property};
    return token;
}

ParserValue ToValue(const ValueToken& token) { return ParserValue(token.value, token.property); }

ParserColor ToColor(const ColorToken& token)
{
    ParserColor color;
    color.r = ToValue(token.component[0]);
    color.g = ToValue(token.component[1]);
    color.b = ToValue(token.component[2]);
    color.a = ToValue(token.component[3]);
    color.whole = token.whole;
    return color;
}

ColorToken MakeColor(const ValueToken& r, const ValueToken& g, const ValueToken& b, const ValueToken& a)
{
    ColorToken token = {{r, g, b, a}, -1};
    return token;
}

VectorToken MakeVector(float x, float y, float z, float w)
{
    VectorToken token = {{x, y, z, w}};
    return token;
}

ParserSubProgram* CurrentSubProgram(ShaderParseContext* ctx) { return ctx->currentSubProgram.get(); }

void MakeSubShader(ShaderParseContext* ctx)
{
    std::unique_ptr<ParserSubShader> subShader(new ParserSubShader());
    subShader->passes = std::move(ctx->pendingPasses);
    ctx->pendingPasses.clear();
    subShader->tags = ctx->Top().tags;
    subShader->lod = ctx->Top().lod;
    ctx->shader->subShaders.push_back(std::move(subShader));
}

void BeginPass(ShaderParseContext* ctx)
{
    ctx->PushState();
    for (ParserSubProgramList& slot : ctx->pendingPrograms)
        slot.clear();
    ctx->pendingStages.clear();
}

void MakePass(ShaderParseContext* ctx)
{
    std::unique_ptr<ParserPass> pass(new ParserPass());
    pass->state = ctx->Top();
    pass->stages = std::move(ctx->pendingStages);
    ctx->pendingStages.clear();
    for (int slot = 0; slot < kParserProgramSlotCount; ++slot)
    {
        pass->programs[slot] = std::move(ctx->pendingPrograms[slot]);
        ctx->pendingPrograms[slot].clear();
    }
    ctx->pendingPasses.push_back(std::move(pass));
}

void EndProgram(ShaderParseContext* ctx, const std::string& label)
{
    static const char* const kLabels[kParserProgramSlotCount] = {"vp", "fp", "gp", "hp", "dp"};
    int slot = -1;
    for (int i = 0; i < kParserProgramSlotCount; ++i)
        if (label == kLabels[i])
            slot = i;
    if (slot < 0)
    {
        ctx->errors.AddError("Shader program had errors", ctx->line);
        ctx->pendingSubPrograms.clear();
        return;
    }
    if (!ctx->pendingPrograms[slot].empty())
        ctx->errors.AddError(FormatToString("Shader program of type '%s' already exists", label.c_str()), ctx->line);
    ctx->pendingPrograms[slot] = std::move(ctx->pendingSubPrograms);
    ctx->pendingSubPrograms.clear();
}

void EndSubProgram(ShaderParseContext* ctx)
{
    if (ctx->currentSubProgram)
        ctx->pendingSubPrograms.push_back(std::move(ctx->currentSubProgram));
    ctx->currentSubProgram.reset();
}

ParserState& Enclosing(ShaderParseContext* ctx) { return *ctx->states[ctx->states.size() - 2]; }

void MakeTextureProperty(ShaderParseContext* ctx, int flags, char* name, char* description, int dimension,
                         char* defaultTexture, int texGen, const std::string& matrix)
{
    std::string nameText = ctx->TakeText(name);
    std::string descriptionText = ctx->TakeText(description);
    std::string defaultText = ctx->TakeText(defaultTexture);
    ctx->shader->AddTextureProperty(nameText, descriptionText, flags, dimension, defaultText, texGen, matrix);
}
} // namespace
}

%union {
    char* text;
    float number;
    int code;
    uint32_t combiner;
    Lumerka::ValueToken value;
    Lumerka::ColorToken color;
    Lumerka::VectorToken vector;
}

%token <text> ID STRING PROPREF
%token <number> NUMBER
%token <code> CMPFUNC CULLMODE BLENDFACTOR BLENDOPVAL COLORMASKVAL FOGMODE COLORMATERIALMODE TEXDIM TEXGENMODE
%token <code> COMBINESRC CHANNEL
%token ON OFF
%token SHADER PROPERTIES SUBSHADER CATEGORY FALLBACK DEPENDENCY PASS GRABPASS USEPASS TAGS LOD NAME PROGRAM
%token SUBPROGRAM RANGE COLOR ZWRITE ZTEST ALPHATEST CULL OFFSET SEPARATESPECULAR LIGHTING ALPHATOMASK
%token COLORMASK COLORMATERIAL FOG MATERIAL AMBIENT DIFFUSE SPECULAR EMISSION SHININESS BINDCHANNELS BIND
%token BLEND BLENDOP SETTEXTURE FLOAT VECTOR MATRIX KEYWORDS CONSTBUFFER BINDCB SETBUFFER MODE DENSITY
%token CONSTANTCOLOR COMBINE ONE QUAD DOUBLE LERP DOT3 DOT3RGBA LIGHTMAPMODE TEXGEN
/* A NUL byte inside the text: no rule takes it. */
%token INVALID_BYTE

%type <code> attributes switch source scale operator
%type <combiner> combiner
%type <value> float_value
%type <color> color_value
%type <vector> vector_const

%destructor { ctx->FreeText($$); } <text>

%start shader

%%

shader:
    SHADER STRING
        {
            ctx->shader->name = ctx->TakeText($2);
            // The name stays on the parser's stack until the rule ends: an
            // error in the body would hand it to the destructor once more.
            $2 = nullptr;
            ctx->shaderName = ctx->shader->name;
        }
    '{' properties shader_body '}'
    ;

shader_body:
    %empty
  | shader_body category
  | shader_body subshader
  | shader_body fallback
  ;

category:
    CATEGORY '{' { ctx->PushState(); } state_list shader_body '}' { ctx->PopState(); }
  ;

subshader:
    SUBSHADER '{' { ctx->PushState(); ctx->pendingPasses.clear(); } pass_list '}'
        {
            MakeSubShader(ctx);
            ctx->PopState();
        }
  ;

fallback:
    FALLBACK STRING { ctx->shader->fallbackName = ctx->TakeText($2); }
  | FALLBACK STRING ',' NUMBER { ctx->shader->fallbackName = ctx->TakeText($2); }
  | FALLBACK OFF { ctx->shader->fallbackOff = true; }
  | DEPENDENCY STRING '=' STRING
        {
            std::string dependency = ctx->TakeText($2);
            std::string shaderName = ctx->TakeText($4);
            ctx->shader->dependencies.push_back(std::make_pair(dependency, shaderName));
        }
  ;

pass_list:
    state_list pass
  | pass_list state_list pass
  ;

pass:
    PASS '{' { BeginPass(ctx); } state_list texture_stages '}'
        {
            MakePass(ctx);
            ctx->PopState();
        }
  | GRABPASS '{' grab_body '}' { ctx->pendingPasses.push_back(std::move(ctx->currentGrab)); }
  | USEPASS STRING { ctx->pendingPasses.emplace_back(new ParserUsePass(ctx->TakeText($2))); }
  ;

grab_body:
    %empty { ctx->currentGrab.reset(new ParserGrabPass()); }
  | grab_body TAGS '{' tag_list '}' { MergeTags(ctx->pendingTags, ctx->currentGrab->tags); }
  | grab_body NAME STRING { ctx->currentGrab->name = UpperCased(ctx->TakeText($3)); }
  | grab_body STRING { ctx->currentGrab->textureName = ctx->TakeText($2); }
  ;

properties:
    %empty
  | PROPERTIES '{' property_list '}'
  ;

property_list:
    %empty
  | property_list property
  ;

property:
    attributes ID '(' STRING ',' COLOR ')' '=' vector_const
        {
            std::string name = ctx->TakeText($2);
            ctx->shader->AddColorProperty(name, ctx->TakeText($4), $1, $9.v);
        }
  | attributes ID '(' STRING ',' FLOAT ')' '=' vector_const
        {
            std::string name = ctx->TakeText($2);
            ctx->shader->AddVectorProperty(name, ctx->TakeText($4), $1, $9.v);
        }
  | attributes ID '(' STRING ',' VECTOR ')' '=' vector_const
        {
            std::string name = ctx->TakeText($2);
            ctx->shader->AddVectorProperty(name, ctx->TakeText($4), $1, $9.v);
        }
  | attributes ID '(' STRING ',' FLOAT ')' '=' NUMBER
        {
            std::string name = ctx->TakeText($2);
            ctx->shader->AddFloatProperty(name, ctx->TakeText($4), $1, $9);
        }
  | attributes ID '(' STRING ',' RANGE '(' NUMBER ',' NUMBER ')' ')' '=' NUMBER
        {
            std::string name = ctx->TakeText($2);
            ctx->shader->AddRangeProperty(name, ctx->TakeText($4), $1, $14, $8, $10);
        }
  | attributes ID '(' STRING ',' TEXDIM ')' '=' STRING
        {
            MakeTextureProperty(ctx, $1, $2, $4, $6, $9, 0, std::string());
        }
  | attributes ID '(' STRING ',' TEXDIM ')' '=' STRING '{' texture_options '}'
        {
            MakeTextureProperty(ctx, $1, $2, $4, $6, $9, ctx->textureOptionTexGen, ctx->textureOptionMatrix);
        }
  ;

attributes:
    %empty { $$ = 0; }
  | attributes PROPREF
        {
            $$ = $1;
            if (strcasecmp($2, "HideInInspector") == 0)
                $$ |= kParserPropFlagHideInInspector;
            ctx->FreeText($2);
        }
  ;

texture_options:
    %empty
        {
            ctx->textureOptionTexGen = 0;
            ctx->textureOptionMatrix.clear();
        }
  | texture_options TEXDIM
  | texture_options TEXGEN TEXGENMODE { ctx->textureOptionTexGen = $3; }
  | texture_options MATRIX PROPREF { ctx->textureOptionMatrix = ctx->TakeText($3); }
  | texture_options LIGHTMAPMODE
  ;

bind_list:
    BIND STRING ',' CHANNEL { ctx->pendingBindings.Add(ctx->TakeText($2).c_str(), $4, ctx->errors); }
  | bind_list BIND STRING ',' CHANNEL { ctx->pendingBindings.Add(ctx->TakeText($3).c_str(), $5, ctx->errors); }
  ;

tag_list:
    %empty { ctx->pendingTags.clear(); }
  | tag_list ID '=' ID
        {
            int key = Tag(ctx, $2);
            ctx->pendingTags[key] = Tag(ctx, $4);
        }
  | tag_list STRING '=' STRING
        {
            int key = Tag(ctx, $2);
            ctx->pendingTags[key] = Tag(ctx, $4);
        }
  ;

state_list:
    %empty
  | state_list state
  ;

state:
    LOD NUMBER { ctx->Top().lod = SaturatedInt($2); }
  | NAME STRING { ctx->Top().name = UpperCased(ctx->TakeText($2)); }
  | TAGS '{' tag_list '}' { MergeTags(ctx->pendingTags, ctx->Top().tags); }
  | BINDCHANNELS '{' { ctx->pendingBindings = ParserChannelBindings(); } bind_list '}'
        {
            ctx->pendingBindings.MergeInto(ctx->Top().channels);
        }
  | MATERIAL '{' material_body '}'
        {
            const ParserState& inner = ctx->Top();
            ParserState& outer = Enclosing(ctx);
            outer.diffuse = inner.diffuse;
            outer.ambient = inner.ambient;
            outer.specular = inner.specular;
            outer.emission = inner.emission;
            outer.shininess = inner.shininess;
            ctx->PopState();
        }
  | FOG '{' fog_body '}'
        {
            const ParserState& inner = ctx->Top();
            ParserState& outer = Enclosing(ctx);
            outer.fogStart = inner.fogStart;
            outer.fogEnd = inner.fogEnd;
            outer.fogDensity = inner.fogDensity;
            outer.fogColor = inner.fogColor;
            outer.fogMode = inner.fogMode;
            ctx->PopState();
        }
  | COLOR color_value { ctx->Top().color = ToColor($2); }
  | LIGHTING switch { ctx->Top().lighting = $2 != 0; }
  | ALPHATOMASK switch { ctx->Top().alphaToMask = $2 != 0; }
  | ZTEST CMPFUNC { ctx->Top().depthCompare = $2; }
  | ZTEST OFF { ctx->Top().depthCompare = 0; }
  | ZWRITE switch { ctx->Top().depthWrite = $2 != 0; }
  | COLORMATERIAL COLORMATERIALMODE { ctx->Top().colorMaterial = $2; }
  | COLORMASK COLORMASKVAL { ctx->Top().colorMask = $2; }
  | COLORMASK OFF { ctx->Top().colorMask = 0; }
  | ALPHATEST CMPFUNC float_value
        {
            ctx->Top().alphaCompare = $2;
            ctx->Top().alphaReference = ToValue($3);
        }
  | ALPHATEST OFF { ctx->Top().alphaCompare = 0; }
  | CULL CULLMODE { ctx->Top().cull = $2; }
  | CULL OFF { ctx->Top().cull = 0; }
  | BLEND BLENDFACTOR BLENDFACTOR ',' BLENDFACTOR BLENDFACTOR
        {
            ParserState& state = ctx->Top();
            state.blendSource = $2;
            state.blendDestination = $3;
            state.alphaBlendSource = $5;
            state.alphaBlendDestination = $6;
        }
  | BLEND BLENDFACTOR BLENDFACTOR
        {
            ParserState& state = ctx->Top();
            state.blendSource = state.alphaBlendSource = $2;
            state.blendDestination = state.alphaBlendDestination = $3;
        }
  | BLEND OFF
        {
            ParserState& state = ctx->Top();
            state.blendSource = state.alphaBlendSource = 1;
            state.blendDestination = state.alphaBlendDestination = 0;
        }
  | BLENDOP BLENDOPVAL ',' BLENDOPVAL
        {
            ctx->Top().blendOperation = $2;
            ctx->Top().alphaBlendOperation = $4;
        }
  | BLENDOP BLENDOPVAL { ctx->Top().blendOperation = ctx->Top().alphaBlendOperation = $2; }
  | SEPARATESPECULAR switch { ctx->Top().separateSpecular = $2 != 0; }
  | OFFSET NUMBER ',' NUMBER
        {
            ctx->Top().offsetFactor = $2;
            ctx->Top().offsetUnits = $4;
        }
  | PROGRAM STRING '{' { ctx->pendingSubPrograms.clear(); } subprogram_list '}'
        {
            EndProgram(ctx, ctx->TakeText($2));
        }
  ;

material_body:
    %empty { ctx->PushState(); }
  | material_body AMBIENT color_value { ctx->Top().ambient = ToColor($3); }
  | material_body DIFFUSE color_value { ctx->Top().diffuse = ToColor($3); }
  | material_body SPECULAR color_value { ctx->Top().specular = ToColor($3); }
  | material_body EMISSION color_value { ctx->Top().emission = ToColor($3); }
  | material_body SHININESS float_value { ctx->Top().shininess = ToValue($3); }
  ;

fog_body:
    %empty { ctx->PushState(); }
  | fog_body COLOR color_value { ctx->Top().fogColor = ToColor($3); }
  | fog_body MODE FOGMODE { ctx->Top().fogMode = $3; }
  | fog_body DENSITY float_value { ctx->Top().fogDensity = ToValue($3); }
  | fog_body RANGE float_value ',' float_value
        {
            ctx->Top().fogStart = ToValue($3);
            ctx->Top().fogEnd = ToValue($5);
        }
  ;

switch:
    ON { $$ = 1; }
  | OFF { $$ = 0; }
  ;

texture_stages:
    %empty
  | texture_stages texture_stage
  ;

texture_stage:
    SETTEXTURE PROPREF
        {
            ParserTextureStage stage;
            stage.textureProperty = PropertyName(ctx, $2);
            ctx->pendingStages.push_back(stage);
        }
  | SETTEXTURE PROPREF '{' stage_body '}'
        {
            ctx->currentStage.textureProperty = PropertyName(ctx, $2);
            ctx->pendingStages.push_back(ctx->currentStage);
        }
  ;

stage_body:
    %empty { ctx->currentStage = ParserTextureStage(); }
  | stage_body CONSTANTCOLOR color_value
        {
            ctx->currentStage.constantColor = ToColor($3);
            ctx->currentStage.hasConstantColor = true;
        }
  | stage_body COMBINE combiner { ctx->currentStage.colorCombiner = ctx->currentStage.alphaCombiner = $3; }
  | stage_body COMBINE combiner ',' combiner
        {
            ctx->currentStage.colorCombiner = $3;
            ctx->currentStage.alphaCombiner = $5 | kCombinerAlphaSourcesBits;
        }
  | stage_body MATRIX PROPREF { ctx->currentStage.matrixProperty = PropertyName(ctx, $3); }
  ;

combiner:
    source operator source scale { $$ = MakeCombiner($1, $2, $3, $4); }
  | source scale { $$ = MakeCombiner($1, kCombinerOpSource, 0, $2); }
  | source '*' source scale { $$ = MakeCombiner($1, kCombinerOpMultiply, $3, $4); }
  | source '*' source '+' source scale { $$ = MakeCombiner($1, kCombinerOpMultiplyAdd | ($3 & 0x1F), $5, $6); }
  | source '*' source '+' '-' source scale
        {
            $$ = MakeCombiner($1, kCombinerOpMultiplyAddSigned | ($3 & 0x1F), $6, $7);
        }
  | source '*' source '-' source scale
        {
            $$ = MakeCombiner($1, kCombinerOpMultiplySubtract | ($3 & 0x1F), $5, $6);
        }
  ;

source:
    ONE '-' COMBINESRC { $$ = $3 | kCombinerSourceOneMinus; }
  | COMBINESRC { $$ = $1; }
  ;

scale:
    %empty { $$ = 1; }
  | DOUBLE { $$ = 2; }
  | QUAD { $$ = 4; }
  ;

operator:
    '+' { $$ = kCombinerOpAdd; }
  | '+' '-' { $$ = kCombinerOpAddSigned; }
  | '-' { $$ = kCombinerOpSubtract; }
  | DOT3 { $$ = kCombinerOpDot3; }
  | DOT3RGBA { $$ = kCombinerOpDot3RGBA; }
  | LERP '(' COMBINESRC ')' { $$ = kCombinerOpLerp + $3; }
  ;

subprogram_list:
    %empty
  | subprogram_list SUBPROGRAM STRING '{'
        {
            ctx->skipSubProgram = SubProgramApiMismatch(ctx->apiType, $3);
        }
    subprogram_body '}'
        {
            ctx->FreeText($3);
            EndSubProgram(ctx);
        }
  | subprogram_list SUBPROGRAM '{' { ctx->skipSubProgram = false; } subprogram_body '}' { EndSubProgram(ctx); }
  ;

subprogram_body:
    %empty
        {
            if (ctx->skipSubProgram)
                ctx->currentSubProgram.reset();
            else
                ctx->currentSubProgram.reset(new ParserSubProgram());
        }
  | subprogram_body subprogram_item
  ;

subprogram_item:
    STRING
        {
            std::string text = ctx->TakeText($1);
            if (ParserSubProgram* program = CurrentSubProgram(ctx))
                program->programText = text;
        }
  | BIND STRING CHANNEL
        {
            std::string source = ctx->TakeText($2);
            if (ParserSubProgram* program = CurrentSubProgram(ctx))
                program->channels.AddUnchecked(source.c_str(), $3);
        }
  | FLOAT NUMBER PROPREF
        {
            std::string name = ctx->TakeText($3);
            if (ParserSubProgram* program = CurrentSubProgram(ctx))
                program->AddVectorParam(name, SaturatedInt($2), 1);
        }
  | VECTOR NUMBER PROPREF
        {
            std::string name = ctx->TakeText($3);
            if (ParserSubProgram* program = CurrentSubProgram(ctx))
                program->AddVectorParam(name, SaturatedInt($2), 4);
        }
  | VECTOR NUMBER PROPREF NUMBER
        {
            std::string name = ctx->TakeText($3);
            if (ParserSubProgram* program = CurrentSubProgram(ctx))
                program->AddVectorParam(name, SaturatedInt($2), SaturatedInt($4));
        }
  | MATRIX NUMBER PROPREF
        {
            std::string name = ctx->TakeText($3);
            if (ParserSubProgram* program = CurrentSubProgram(ctx))
                program->AddMatrixParam(name, SaturatedInt($2), 4);
        }
  | MATRIX NUMBER PROPREF NUMBER
        {
            std::string name = ctx->TakeText($3);
            if (ParserSubProgram* program = CurrentSubProgram(ctx))
                program->AddMatrixParam(name, SaturatedInt($2), SaturatedInt($4));
        }
  | SETTEXTURE NUMBER PROPREF TEXDIM NUMBER
        {
            std::string name = ctx->TakeText($3);
            if (ParserSubProgram* program = CurrentSubProgram(ctx))
                program->AddTextureParam(name, SaturatedInt($2), $4, SaturatedInt($5));
        }
  | SETTEXTURE NUMBER PROPREF TEXDIM
        {
            std::string name = ctx->TakeText($3);
            if (ParserSubProgram* program = CurrentSubProgram(ctx))
                program->AddTextureParam(name, SaturatedInt($2), $4, SaturatedInt($2));
        }
  | SETTEXTURE PROPREF TEXDIM
        {
            std::string name = ctx->TakeText($2);
            if (ParserSubProgram* program = CurrentSubProgram(ctx))
            {
                int index = int(program->textureParams.size());
                program->AddTextureParam(name, index, $3, index);
            }
        }
  | KEYWORDS '{' keyword_list '}'
        {
            if (ParserSubProgram* program = CurrentSubProgram(ctx))
                program->SetKeywords(ctx->pendingKeywords);
        }
  | CONSTBUFFER STRING NUMBER
        {
            std::string name = ctx->TakeText($2);
            if (ParserSubProgram* program = CurrentSubProgram(ctx))
                program->OpenConstantBuffer(name, SaturatedInt($3));
        }
  | BINDCB STRING NUMBER
        {
            std::string name = ctx->TakeText($2);
            if (ParserSubProgram* program = CurrentSubProgram(ctx))
                program->AddConstantBufferBinding(name, SaturatedInt($3));
        }
  | SETBUFFER NUMBER PROPREF
        {
            std::string name = ctx->TakeText($3);
            if (ParserSubProgram* program = CurrentSubProgram(ctx))
                program->AddBufferParam(name, SaturatedInt($2));
        }
  ;

keyword_list:
    %empty { ctx->pendingKeywords.clear(); }
  | keyword_list STRING { ctx->pendingKeywords.push_back(ctx->TakeText($2)); }
  ;

float_value:
    NUMBER { $$ = MakeValue($1, -1); }
  | PROPREF { $$ = MakeValue(0.0F, PropertyName(ctx, $1)); }
  ;

color_value:
    '(' float_value ',' float_value ',' float_value ',' float_value ')' { $$ = MakeColor($2, $4, $6, $8); }
  | '(' float_value ',' float_value ',' float_value ')' { $$ = MakeColor($2, $4, $6, MakeValue(1.0F, -1)); }
  | PROPREF
        {
            $$ = MakeColor(MakeValue(0.0F, -1), MakeValue(0.0F, -1), MakeValue(0.0F, -1), MakeValue(0.0F, -1));
            $$.whole = PropertyName(ctx, $1);
        }
  ;

vector_const:
    '(' NUMBER ',' NUMBER ',' NUMBER ',' NUMBER ')' { $$ = MakeVector($2, $4, $6, $8); }
  | '(' NUMBER ',' NUMBER ',' NUMBER ')' { $$ = MakeVector($2, $4, $6, 1.0F); }
  ;

%%

namespace Lumerka
{
namespace
{
thread_local std::string tLastShaderName;

const char* TokenKindName(int token)
{
    return yytname[YYTRANSLATE(token)];
}

std::string TokenValueText(int token, const LUMERKA_SHADER_STYPE& value)
{
    switch (token)
    {
    case TOK_ID:
    case TOK_STRING:
    case TOK_PROPREF: return value.text;
    case TOK_NUMBER: return FormatToString("%g", double(value.number));
    case TOK_CMPFUNC:
    case TOK_CULLMODE:
    case TOK_BLENDFACTOR:
    case TOK_BLENDOPVAL:
    case TOK_COLORMASKVAL:
    case TOK_FOGMODE:
    case TOK_COLORMATERIALMODE:
    case TOK_TEXDIM:
    case TOK_TEXGENMODE:
    case TOK_COMBINESRC:
    case TOK_CHANNEL: return FormatToString("%d", value.code);
    default: return std::string();
    }
}

bool CarriesText(int token) { return token == TOK_ID || token == TOK_STRING || token == TOK_PROPREF; }
} // namespace

std::unique_ptr<ParserShader> ParseShaderText(const char* text, size_t length, int apiType, ShaderErrors& errors)
{
    if (text == nullptr)
        length = 0;
    ShaderParseContext context(text, length, apiType, errors);
    context.states.push_back(std::unique_ptr<ParserState>(new ParserState()));
    context.shader.reset(new ParserShader());
    StartShaderScanner(context);
    int result = lumerka_shader_parse(&context);
    FinishShaderScanner(context);
    tLastShaderName = context.shaderName;
    context.states.clear();
    if (result != 0)
        return nullptr;
    return std::move(context.shader);
}

const std::string& GetLastParsedShaderName() { return tLastShaderName; }
void SetLastParsedShaderName(const std::string& name) { tLastShaderName = name; }

bool SubProgramApiMismatch(int apiType, const char* label)
{
    if (label == nullptr)
        return false;
    const char* pattern = nullptr;
    switch (apiType)
    {
    case 0: pattern = "opengl"; break;
    case 1: pattern = "d3d9"; break;
    case 2: pattern = "d3d11"; break;
    case 3: pattern = "ps3"; break;
    case 5: return true;
    case 6: pattern = "xbox360"; break;
    // The trailing blanks keep "gles" from matching "glesdesktop".
    case 8: pattern = "gles "; break;
    case 9: pattern = "flash"; break;
    case 10: pattern = "glesdesktop "; break;
    default: return false;
    }
    return strstr(label, pattern) == nullptr;
}

std::vector<ScannedToken> ScanShaderText(const char* text, size_t length, ShaderErrors& errors)
{
    std::vector<ScannedToken> tokens;
    if (text == nullptr)
        length = 0;
    ShaderParseContext context(text, length, 0, errors);
    StartShaderScanner(context);
    LUMERKA_SHADER_STYPE value;
    for (int token = lumerka_shader_lex(&value, &context); token != 0; token = lumerka_shader_lex(&value, &context))
    {
        ScannedToken scanned;
        scanned.kind = TokenKindName(token);
        scanned.value = TokenValueText(token, value);
        if (CarriesText(token))
            context.FreeText(value.text);
        tokens.push_back(scanned);
    }
    FinishShaderScanner(context);
    return tokens;
}

int CountShaderTokens(const char* text, size_t length, ShaderErrors& errors)
{
    if (text == nullptr)
        length = 0;
    ShaderParseContext context(text, length, 0, errors);
    StartShaderScanner(context);
    LUMERKA_SHADER_STYPE value;
    int count = 0;
    for (int token = lumerka_shader_lex(&value, &context); token != 0; token = lumerka_shader_lex(&value, &context))
    {
        if (CarriesText(token))
            context.FreeText(value.text);
        ++count;
    }
    FinishShaderScanner(context);
    return count;
}
} // namespace Lumerka
