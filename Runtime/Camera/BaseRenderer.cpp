#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/Utilities/LogAssert.h"

void BaseRenderer::SetLightmapIndex(int index)
{
    if (index == -1)
        m_LightmapIndex = 255;
    else if (index >= 0 && index <= 255)
        m_LightmapIndex = uint8_t(index);
    else
    {
        m_LightmapIndex = 255;
        ErrorString("Lightmap index must be less than 256");
    }
}
