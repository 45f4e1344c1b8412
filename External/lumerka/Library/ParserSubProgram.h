#pragma once

// One compiled program variant of a "Program" block, as the parser reads it:
// the program text, its channel bindings, the keywords it was compiled for
// and the parameters it reads.

#include <cstdint>
#include <string>
#include <vector>

#include "External/lumerka/Library/ParserChannelBindings.h"

namespace Lumerka
{
class ParserSubProgram
{
public:
    struct VectorParam
    {
        std::string name;
        int index;
        int componentCount;
    };
    struct MatrixParam
    {
        std::string name;
        int index;
        int rowCount;
    };
    struct TextureParam
    {
        std::string name;
        int index;
        int dimension;
        int samplerIndex;
    };
    struct BufferParam
    {
        std::string name;
        int index;
    };
    struct ConstantBuffer
    {
        std::string name;
        int size;
        std::vector<VectorParam> vectorParams;
        std::vector<MatrixParam> matrixParams;
    };
    struct ConstantBufferBinding
    {
        std::string name;
        int index;
    };

    ParserSubProgram();

    // Vector and matrix parameters go into the constant buffer opened last,
    // when there is one.
    void AddVectorParam(const std::string& name, int index, int componentCount);
    void AddMatrixParam(const std::string& name, int index, int rowCount);
    void AddTextureParam(const std::string& name, int index, int dimension, int samplerIndex);
    void AddBufferParam(const std::string& name, int index);
    void OpenConstantBuffer(const std::string& name, int size);
    void AddConstantBufferBinding(const std::string& name, int index);
    // Rebuilds the mask from the keywords' indices; indices of 64 and above
    // set nothing.
    void SetKeywords(const std::vector<std::string>& keywords);

    std::string programText;
    ParserChannelBindings channels;
    uint64_t keywordMask = 0;
    std::vector<VectorParam> vectorParams;
    std::vector<MatrixParam> matrixParams;
    std::vector<TextureParam> textureParams;
    std::vector<BufferParam> bufferParams;
    std::vector<ConstantBuffer> constantBuffers;
    std::vector<ConstantBufferBinding> constantBufferBindings;
};
} // namespace Lumerka
