#pragma once

// The parse tree of one shader text: what the parser builds and the runtime
// build reads. It lives from the parse to the end of that build. Render
// state is collected in ParserState records that each block inherits from
// the block around it.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "External/lumerka/Library/ParserChannelBindings.h"
#include "External/lumerka/Library/ParserSubProgram.h"
#include "External/lumerka/Library/ShaderTags.h"

namespace Lumerka
{
// A number written in the text, or a property reference (value 0).
struct ParserValue
{
    float value = 0.0F;
    int property = -1; // FastPropertyName number, -1: the value applies

    ParserValue() {}
    ParserValue(float v, int p) : value(v), property(p) {}
};

struct ParserColor
{
    std::string name;
    ParserValue r, g, b, a;
    int whole = -1; // the colour given as one property reference

    ParserColor() {}
    ParserColor(float red, float green, float blue, float alpha) : r(red, -1), g(green, -1), b(blue, -1), a(alpha, -1) {}
};

enum ParserPropertyType
{
    kParserPropColor = 0,
    kParserPropVector = 1,
    kParserPropFloat = 2,
    kParserPropRange = 3,
    kParserPropTexture = 4,
};

enum
{
    kParserPropFlagHideInInspector = 1,
};

struct ParserProperty
{
    std::string name;
    std::string description;
    int type = kParserPropFloat;
    int flags = 0;
    // Color and Vector: x, y, z, w; Float: value; Range: value, minimum, maximum.
    float defaults[4] = {0.0F, 0.0F, 0.0F, 0.0F};
    std::string textureMatrixName;
    std::string defaultTextureName;
    int textureDimension = 5; // any
    int texGenMode = 0;
};

// The render state of a block.
struct ParserState
{
    ParserState();

    std::string name; // upper-cased
    int depthCompare = 4;
    int alphaCompare = 0;
    ParserValue alphaReference;
    ParserValue shininess;
    int cull = 2;
    bool depthWrite = true;
    bool lighting = false;
    bool alphaToMask = false;
    int blendSource = 1, blendDestination = 0, alphaBlendSource = 1, alphaBlendDestination = 0;
    int blendOperation = 0, alphaBlendOperation = 0;
    int colorMask = 15;
    ParserColor color;
    ParserColor diffuse, ambient, specular, emission;
    bool separateSpecular = false;
    ParserValue fogStart, fogEnd;
    ParserValue fogDensity;
    ParserColor fogColor;
    int fogMode = -1; // the global fog mode
    float offsetFactor = 0.0F, offsetUnits = 0.0F;
    int colorMaterial = 0;
    ParserChannelBindings channels;
    ShaderTagMap tags;
    int lod = 0;
};

// Combiner word: byte 0 the last source, byte 1 the operation, byte 2 the
// first source, byte 3 the scale (1, 2, 4). A source is 0 previous,
// 1 texture, 2 constant, 3 primary, +4 its alpha, +8 one minus it.
enum
{
    kCombinerSourceAlpha = 4,
    kCombinerSourceOneMinus = 8,
    kCombinerOpSource = 0,
    kCombinerOpMultiply = 1,
    kCombinerOpAdd = 2,
    kCombinerOpAddSigned = 3,
    kCombinerOpSubtract = 4,
    kCombinerOpDot3 = 6,
    kCombinerOpDot3RGBA = 7,
    kCombinerOpLerp = 0x80,          // + the source to interpolate by
    kCombinerOpMultiplyAdd = 0xA0,   // a * b + c, b in the low bits
    kCombinerOpMultiplyAddSigned = 0xC0,
    kCombinerOpMultiplySubtract = 0xE0,
    // "combine c, a" forces the alpha bit on both sources of the alpha combiner.
    kCombinerAlphaSourcesBits = 0x00040004,
};

inline uint32_t MakeCombiner(int firstSource, int operation, int lastSource, int scale)
{
    return uint32_t(lastSource & 0xFF) | (uint32_t(operation & 0xFF) << 8) | (uint32_t(firstSource & 0xFF) << 16) |
           (uint32_t(scale & 0xFF) << 24);
}

struct ParserTextureStage
{
    int textureProperty = -1;
    int matrixProperty = -1;
    uint32_t colorCombiner = 0x01010100; // texture * previous
    uint32_t alphaCombiner = 0x01050104; // texture alpha * previous alpha
    ParserColor constantColor = ParserColor(0.0F, 0.0F, 0.0F, 0.0F);
    bool hasConstantColor = false;
};

enum ParserPassKind
{
    kParserPassNormal = 0,
    kParserPassUse = 1,
    kParserPassGrab = 2,
};

class ParserBasePass
{
public:
    explicit ParserBasePass(int kind) : m_Kind(kind) {}
    virtual ~ParserBasePass() {}
    int GetKind() const { return m_Kind; }

private:
    int m_Kind;
};

enum
{
    // Program slots by label: "vp" 1, "fp" 2, "gp" 3, "hp" 4, "dp" 5.
    kParserProgramSlotCount = 5,
};

typedef std::vector<std::unique_ptr<ParserSubProgram>> ParserSubProgramList;

class ParserPass : public ParserBasePass
{
public:
    ParserPass() : ParserBasePass(kParserPassNormal) {}

    // kind 1 to 5
    ParserSubProgramList& Program(int kind) { return programs[kind - 1]; }
    const ParserSubProgramList& Program(int kind) const { return programs[kind - 1]; }

    ParserState state;
    std::vector<ParserTextureStage> stages;
    ParserSubProgramList programs[kParserProgramSlotCount];
};

class ParserUsePass : public ParserBasePass
{
public:
    explicit ParserUsePass(const std::string& reference) : ParserBasePass(kParserPassUse), reference(reference) {}
    std::string reference; // shader name "/" pass name
};

class ParserGrabPass : public ParserBasePass
{
public:
    ParserGrabPass() : ParserBasePass(kParserPassGrab) {}
    std::string name; // upper-cased
    std::string textureName;
    ShaderTagMap tags;
};

struct ParserSubShader
{
    std::vector<std::unique_ptr<ParserBasePass>> passes;
    ShaderTagMap tags;
    int lod = 0;
};

struct ParserShader
{
    std::vector<ParserProperty> properties;
    std::vector<std::unique_ptr<ParserSubShader>> subShaders;
    std::string name;
    std::string fallbackName;
    bool fallbackOff = false;
    std::vector<std::pair<std::string, std::string>> dependencies; // (dependency name, shader name)

    // One add per property kind; flags bit 0 hides the property in the inspector.
    void AddColorProperty(const std::string& name, const std::string& description, int flags, const float value[4]);
    void AddVectorProperty(const std::string& name, const std::string& description, int flags, const float value[4]);
    void AddFloatProperty(const std::string& name, const std::string& description, int flags, float value);
    void AddRangeProperty(const std::string& name, const std::string& description, int flags, float value,
                          float minimum, float maximum);
    void AddTextureProperty(const std::string& name, const std::string& description, int flags, int dimension,
                            const std::string& defaultTexture, int texGenMode, const std::string& matrixName);
};

// Merges tags without replacing: a key already present keeps its value.
void MergeTags(const ShaderTagMap& from, ShaderTagMap& into);
} // namespace Lumerka
