/*
 * Collects the parameters, bindings and keyword mask of one program variant in the order the calls
 * arrive. That order matters for vectors and matrices: once a constant buffer has been opened they
 * go into the latest one, and no call closes it, so parameters outside the buffers must be added
 * first. Textures, buffers and buffer bindings go to flat lists at any time.
 */
#include "External/lumerka/Library/ParserSubProgram.h"

#include "Runtime/Shaders/Keywords/ShaderKeywords.h"

namespace Lumerka
{
ParserSubProgram::ParserSubProgram()
{
    // These sizes save reallocations and are not limits.
    vectorParams.reserve(8);
    matrixParams.reserve(4);
    textureParams.reserve(4);
}

void ParserSubProgram::AddVectorParam(const std::string& name, int index, int componentCount)
{
    VectorParam param = {name, index, componentCount};
    if (!constantBuffers.empty())
        constantBuffers.back().vectorParams.push_back(param);
    else
        vectorParams.push_back(param);
}

void ParserSubProgram::AddMatrixParam(const std::string& name, int index, int rowCount)
{
    MatrixParam param = {name, index, rowCount};
    if (!constantBuffers.empty())
        constantBuffers.back().matrixParams.push_back(param);
    else
        matrixParams.push_back(param);
}

void ParserSubProgram::AddTextureParam(const std::string& name, int index, int dimension, int samplerIndex)
{
    textureParams.push_back(TextureParam{name, index, dimension, samplerIndex});
}

void ParserSubProgram::AddBufferParam(const std::string& name, int index)
{
    bufferParams.push_back(BufferParam{name, index});
}

void ParserSubProgram::OpenConstantBuffer(const std::string& name, int size)
{
    ConstantBuffer buffer;
    buffer.name = name;
    buffer.size = size;
    constantBuffers.push_back(buffer);
}

void ParserSubProgram::AddConstantBufferBinding(const std::string& name, int index)
{
    constantBufferBindings.push_back(ConstantBufferBinding{name, index});
}

void ParserSubProgram::SetKeywords(const std::vector<std::string>& keywords)
{
    uint32_t low = 0;
    uint32_t high = 0;
    for (const std::string& keyword : keywords)
    {
        // The mask is built in two 32-bit halves, since each shift must stay below 32. Index 35
        // sets bit 3 of the high half, which becomes bit 35 of the result; a negative index sets
        // nothing.
        int index = ShaderKeywordIndexForName(keyword.c_str());
        if (index >= 0 && index < 32)
            low |= 1u << index;
        else if (index >= 32 && index < 64)
            high |= 1u << (index - 32);
    }
    // The old mask is replaced, so an empty list clears it.
    keywordMask = uint64_t(low) | (uint64_t(high) << 32);
}
} // namespace Lumerka
