#include "Runtime/Filters/Deformation/DeformationClassRegistration.h"

#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"

void RegisterDeformationClasses()
{
    Object::RegisterClassCallbacks(kSkinnedMeshRendererClassID, Tavro::SkinnedMeshRenderer::RegisterClass,
                                   Tavro::SkinnedMeshRenderer::InitializeClass, nullptr, nullptr);
}
