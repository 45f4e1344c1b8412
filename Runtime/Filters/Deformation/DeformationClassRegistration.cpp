/*
 * Registers the two renderer classes with the object system. Only the skinned one passes an
 * InitializeClass, which sets up its message callbacks and its renamed field.
 */
#include "Runtime/Filters/Deformation/DeformationClassRegistration.h"

#include "Runtime/Filters/Deformation/ClothRenderer.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"

void RegisterDeformationClasses()
{
    Object::RegisterClassCallbacks(kSkinnedMeshRendererClassID, Tavro::SkinnedMeshRenderer::RegisterClass,
                                   Tavro::SkinnedMeshRenderer::InitializeClass, nullptr, EmptyClassCallback);
    Object::RegisterClassCallbacks(kClothRendererClassID, Tavro::ClothRenderer::RegisterClass, nullptr, nullptr,
                                   nullptr);
}
