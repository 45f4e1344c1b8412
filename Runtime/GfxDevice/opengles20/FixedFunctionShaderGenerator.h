#pragma once

// ES 2.0 has no fixed-function pipeline: the device describes the state that
// matters for shading in a FixedFunctionKey, and the generator turns the key
// into GLSL vertex and fragment shader text.

#include <cstdint>
#include <string>

struct FixedFunctionKey
{
    uint32_t colourCombiner[8];
    uint32_t alphaCombiner[8];
    bool cubeMap[8];
    int32_t texGen[8];
    int32_t stageCount;
    bool lighting;
    bool specular;
    bool allDirectional;
    int8_t lightCount;
    int8_t fogMode;
    int8_t alphaFunc;
    bool useConstantColour;
    bool ambientDiffuseFromVertex;
    bool emissionFromVertex;
};

void ResetFixedFunctionKey(FixedFunctionKey& key);

// Orderings of the three caches: each compares only what its text depends on.
struct FixedFunctionProgramKeyLess
{
    bool operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const;
};
struct FixedFunctionVertexKeyLess
{
    bool operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const;
};
struct FixedFunctionFragmentKeyLess
{
    bool operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const;
};

std::string GenerateVertexShader(const FixedFunctionKey& key);
std::string GenerateFragmentShader(const FixedFunctionKey& key);

// Combiner-word fields, as the generator reads them.
enum CombinerChannels
{
    kCombinerRGBA = 0,
    kCombinerRGB = 1,
    kCombinerAlpha = 2,
};
// One statement of a combiner word for a stage and channel set ("" for an
// alpha statement of a dot-3 word).
std::string GenerateCombinerStatement(int stage, uint32_t word, int channels);
