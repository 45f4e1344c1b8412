#pragma once

// Sample conversions between a kit sound's formats (1 PCM8, 2 PCM16, 3
// PCM24, 4 PCM32, 5 float) and the floats scripts read and write.

#include "Runtime/BaseClasses/InstanceID.h"

// `bytes` bytes of `format` into floats; false (logging) for a format it
// cannot read, writing nothing.
bool ConvertSamplesToFloat(int format, const void* source, UInt32 bytes, float* destination);
// `count` floats into `format`, truncated toward zero with saturation at the
// 32-bit limits and the low bits kept; false for a format it does not write
// (24-bit among them), writing nothing.
bool ConvertFloatToSamples(int format, const float* source, UInt32 count, void* destination);
int BytesPerSampleOfFormat(int format);
