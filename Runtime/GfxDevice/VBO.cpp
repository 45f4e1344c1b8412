#include "Runtime/GfxDevice/VBO.h"

#include <cstring>

int GetVertexChannelByteSize(int channel)
{
    static const int kSizes[kShaderChannelCount] = {12, 12, 4, 8, 8, 16};
    return channel >= 0 && channel < kShaderChannelCount ? kSizes[channel] : 0;
}

int GetVertexFormatByteSize(int format)
{
    static const int kSizes[4] = {4, 2, 4, 1};
    return format >= 0 && format < 4 ? kSizes[format] : 0;
}

VBO::VBO()
{
    memset(m_StreamModes, 0, sizeof(m_StreamModes));
    memset(m_StreamMapped, 0, sizeof(m_StreamMapped));
}

bool VBO::HasStreamWithMode(int mode) const
{
    for (int i = 0; i < kMaxVertexStreams; ++i)
        if (m_Streams[i].channelMask != 0 && m_StreamModes[i] == mode)
            return true;
    return false;
}

int ExpandQuadIndices(uint16_t* out, size_t outBytes, const uint16_t* in, int quadCount)
{
    int quads = int(outBytes / 12);
    if (quadCount < quads)
        quads = quadCount;
    for (int q = 0; q < quads; ++q)
    {
        const uint16_t* src = in + q * 4;
        uint16_t* dst = out + q * 6;
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst[3] = src[0];
        dst[4] = src[2];
        dst[5] = src[3];
    }
    return quads;
}
