#include "Runtime/Graphics/GraphicsClassRegistration.h"

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"

void RegisterGraphicsClasses()
{
    Object::RegisterClassCallbacks(kTextureClassID, Texture::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kTexture2DClassID, Texture2D::RegisterClass, nullptr, nullptr, nullptr);
}
