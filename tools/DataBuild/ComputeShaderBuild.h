#pragma once

// Compute shader assets of the data folder, written field by field from the
// sources: {"id": N, "class": "ComputeShader", "name": ...,
//  "kernels": [{"name", "cbs": [{"name", "bindPoint"}], "textures": [...],
//               "builtinSamplers": [{"sampler", "bindPoint"}], "inBuffers": [...],
//               "outBuffers": [...], "code": [bytes]}],
//  "constantBuffers": [{"name", "byteSize", "params": [{"name", "type", "offset",
//                       "arraySize", "rowCount", "colCount"}]}]}.
// Members left out are empty lists and zeros. The engine checks the lists
// when it loads the asset.

#include <string>

class SourceValue;
class ComputeShader;

// Answers the shader, not yet persistent, or null with the reason in `error`.
ComputeShader* BuildComputeShaderAsset(const SourceValue& asset, std::string& error);
