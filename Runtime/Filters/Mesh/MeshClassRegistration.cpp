/*
 * Hands the class registry the class ID and RegisterClass callback of the mesh, renderer base,
 * pipeline, light probe group, mesh filter and mesh renderer classes, in one call.
 */
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"

#include "Runtime/Camera/LightProbeGroup.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Renderer.h"

void RegisterMeshClasses()
{
    Object::RegisterClassCallbacks(kMeshClassID, Mesh::RegisterClass, nullptr, nullptr, nullptr);
    // Renderer, MeshFilter and MeshRenderer also pass an InitializeClass callback, paired with
    // EmptyClassCallback in the last slot; the other classes leave those slots null.
    Object::RegisterClassCallbacks(kRendererClassID, Tavro::Renderer::RegisterClass, Tavro::Renderer::InitializeClass,
                                   nullptr, EmptyClassCallback);
    Object::RegisterClassCallbacks(kPipelineClassID, Tavro::Pipeline::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kLightProbeGroupClassID, Tavro::LightProbeGroup::RegisterClass, nullptr, nullptr,
                                   nullptr);
    Object::RegisterClassCallbacks(kMeshFilterClassID, Tavro::MeshFilter::RegisterClass,
                                   Tavro::MeshFilter::InitializeClass, nullptr, EmptyClassCallback);
    Object::RegisterClassCallbacks(kMeshRendererClassID, Tavro::MeshRenderer::RegisterClass,
                                   Tavro::MeshRenderer::InitializeClass, nullptr, EmptyClassCallback);
}
