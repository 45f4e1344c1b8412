/*
 * Fills in whichever of the mesh filter and mesh renderer a primitive has, from built-in resources
 * found by class and name; neither component is required.
 */
#include "Runtime/Filters/Mesh/PrimitiveSetUp.h"

#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Misc/BuiltinResources.h"

void SetUpPrimitiveFromBuiltinResources(Tavro::GameObject& primitive, int, const char* meshName)
{
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    Object* mesh = resources.GetResource(kMeshClassID, meshName);
    // A missing resource, or one of another class, becomes a null reference, so the cast runs on a
    // checked Mesh.
    if (Tavro::MeshFilter* filter = primitive.QueryComponent<Tavro::MeshFilter>())
        filter->SetSharedMesh(PPtr<Mesh>(mesh != nullptr && mesh->IsDerivedFrom(kMeshClassID)
                                             ? static_cast<Mesh*>(mesh)
                                             : nullptr));
    if (Tavro::MeshRenderer* renderer = primitive.QueryComponent<Tavro::MeshRenderer>())
    {
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(PPtr<Object>(resources.GetResource(kMaterialClassID, "Default-Diffuse.mat")), 0);
    }
}
