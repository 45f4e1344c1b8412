/*
 * Hands the class registry one set of callbacks for each of eight graphics classes, from the
 * texture base to the lightmap settings. Each entry pairs a class ID with that class's static
 * RegisterClass, and null stands for a callback the class does not supply.
 */
#include "Runtime/Graphics/GraphicsClassRegistration.h"

#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"

void RegisterGraphicsClasses()
{
    Object::RegisterClassCallbacks(kTextureClassID, Texture::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kTexture2DClassID, Texture2D::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kRenderTextureClassID, RenderTexture::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kCubemapClassID, Cubemap::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kTexture3DClassID, Texture3D::RegisterClass, nullptr, nullptr, nullptr);
    // The only class here with work beyond its registration: it supplies an initialize and a
    // cleanup callback too, which must stay in the second and fourth callback places.
    Object::RegisterClassCallbacks(kSubstanceArchiveClassID, SubstanceArchive::RegisterClass,
                                   SubstanceArchive::InitializeClass, nullptr, SubstanceArchive::CleanupClass);
    Object::RegisterClassCallbacks(kProceduralTextureClassID, ProceduralTexture::RegisterClass, nullptr, nullptr,
                                   nullptr);
    Object::RegisterClassCallbacks(kLightmapSettingsClassID, LightmapSettings::RegisterClass, nullptr, nullptr,
                                   nullptr);
}
