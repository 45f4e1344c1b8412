#pragma once

// The 32-bit word that describes how one texture stage combines its colour
// or its alpha with the previous stage. Shader passes store these words; the
// ES 1.1 device programs GL_COMBINE from them and the ES 2.0 device
// generates shader code from them, so both read the fields through here.
//
// Bits from least significant:
//   0-7    argument B: bits 0-1 the source, bits 2-7 the modifier
//   8-15   the operation: with bit 15 clear, bits 8-14 are the two-argument
//          function; with bit 15 set, bits 8-9 are the factor's source,
//          bit 11 takes one minus the factor's alpha, bit 12 marks the
//          factor modifier's high bit, bits 13-14 the three-argument function
//   16-23  argument A, laid out as argument B
//   24-31  the scale (1, 2 or 4)

#include <cstdint>

enum CombinerSource
{
    kCombinerSourcePrevious = 0,
    kCombinerSourceTexture = 1,
    kCombinerSourceConstant = 2,
    kCombinerSourcePrimary = 3,
};

// Modifiers of an argument: bit 0 takes the alpha, bit 1 one minus.
enum CombinerModifier
{
    kCombinerModifierColor = 0,
    kCombinerModifierAlpha = 1,
    kCombinerModifierOneMinusColor = 2,
    kCombinerModifierOneMinusAlpha = 3,
};

enum CombinerFunction
{
    kCombinerReplace = 0,
    kCombinerModulate = 1,
    kCombinerAdd = 2,
    kCombinerAddSigned = 3,
    kCombinerSubtract = 4,
    kCombinerInterpolate = 5,
    kCombinerDot3 = 6,
    kCombinerDot3RGBA = 7,
};

// Functions of the three-argument (factor) form.
enum CombinerBlendFunction
{
    kCombinerBlendInterpolate = 0,
    kCombinerBlendMultiplyAdd = 1,
    kCombinerBlendMultiplySubtract = 3,
};

enum
{
    kCombinerBlendFlag = 0x8000u,
    kCombinerFactorOneMinusBit = 0x0800u,
};

inline int CombinerSourceB(uint32_t word) { return int(word & 3); }
inline int CombinerModifierB(uint32_t word) { return int((word >> 2) & 0x3F); }
inline int CombinerSourceA(uint32_t word) { return int((word >> 16) & 3); }
inline int CombinerModifierA(uint32_t word) { return int((word >> 18) & 0x3F); }
inline int CombinerScale(uint32_t word) { return int((word >> 24) & 0xFF); }
inline bool CombinerIsBlend(uint32_t word) { return (word & kCombinerBlendFlag) != 0; }
// The two-argument function (bit 15 clear).
inline int CombinerFunctionOf(uint32_t word) { return int((word >> 8) & 0xFF); }
// The three-argument form's function, factor source and factor modifier
// (always an alpha modifier; bit 11 and bit 12 add one-minus and the high bit).
inline int CombinerBlendFunctionOf(uint32_t word) { return int((word >> 13) & 3); }
inline int CombinerFactorSource(uint32_t word) { return int((word >> 8) & 3); }
inline int CombinerFactorModifier(uint32_t word) { return int(((word >> 10) & 6) | 1); }
// The dot-3 functions (6 and 7) share bits 9 and 10.
inline bool CombinerIsDot3(uint32_t word)
{
    return !CombinerIsBlend(word) && (CombinerFunctionOf(word) == kCombinerDot3 ||
                                      CombinerFunctionOf(word) == kCombinerDot3RGBA);
}

// A word from its fields (tests and built-in passes).
inline uint32_t MakeCombinerWord(int function, int sourceA, int modifierA, int sourceB, int modifierB, int scale = 1)
{
    return (uint32_t(scale & 0xFF) << 24) | (uint32_t(((modifierA & 0x3F) << 2) | (sourceA & 3)) << 16) |
           (uint32_t(function & 0x7F) << 8) | uint32_t(((modifierB & 0x3F) << 2) | (sourceB & 3));
}
inline uint32_t MakeCombinerBlendWord(int blendFunction, int sourceA, int modifierA, int sourceB, int modifierB,
                                      int factorSource, bool factorOneMinus, int scale = 1)
{
    return MakeCombinerWord(0, sourceA, modifierA, sourceB, modifierB, scale) | kCombinerBlendFlag |
           (uint32_t(blendFunction & 3) << 13) | uint32_t(factorSource & 3) << 8 |
           (factorOneMinus ? uint32_t(kCombinerFactorOneMinusBit) : 0u);
}
