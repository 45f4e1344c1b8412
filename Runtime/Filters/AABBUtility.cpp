/*
 * Computes a game object's bounding box in world space or in the object's own space. Both
 * calculations try the drawable renderer first, then the mesh filter's mesh, and otherwise give
 * the zero box and false. A disabled renderer therefore does not stop an object with a mesh filter
 * from getting a box.
 */
#include "Runtime/Filters/AABBUtility.h"

#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Misc/Transform.h"

namespace Tavro
{

namespace
{
const AABB kZeroBox(Vector3f(0, 0, 0), Vector3f(0, 0, 0));

// The first renderer, when it can draw: enabled on an active object and
// renderable (a particle renderer without particles is not).
Renderer* DrawableRenderer(GameObject& gameObject)
{
    Renderer* renderer = gameObject.QueryComponent<Renderer>();
    if (renderer == nullptr || !renderer->GetEnabled() || !gameObject.IsActiveInHierarchy() ||
        !renderer->IsRenderable())
        return nullptr;
    return renderer;
}

Mesh* FilterMesh(GameObject& gameObject)
{
    MeshFilter* filter = gameObject.QueryComponent<MeshFilter>();
    return filter != nullptr ? filter->GetSharedMesh() : nullptr;
}
} // namespace

bool CalculateWorldAABB(GameObject& gameObject, AABB& box)
{
    if (Renderer* renderer = DrawableRenderer(gameObject))
    {
        box = renderer->GetWorldAABB();
        return true;
    }
    if (Mesh* mesh = FilterMesh(gameObject))
    {
        // The identity stays in place when the object has no transform, so the mesh's local box is
        // then returned as the world box.
        Matrix4x4f matrix;
        matrix.SetIdentity();
        if (Transform* transform = gameObject.QueryComponent<Transform>())
            transform->CalculateTransformMatrix(matrix);
        TransformAABBByMatrix(mesh->GetLocalAABB(), matrix, box);
        return true;
    }
    box = kZeroBox;
    return false;
}

bool CalculateLocalAABB(GameObject& gameObject, AABB& box)
{
    if (Renderer* renderer = DrawableRenderer(gameObject))
    {
        // The snapshot's world matrix is read below, so a stale one must be refreshed first.
        renderer->RefreshTransformInfoIfDirty();
        Matrix4x4f toLocal;
        toLocal.SetIdentity();
        if (Transform* transform = gameObject.QueryComponent<Transform>())
            toLocal = transform->GetWorldToLocalMatrix();
        Matrix4x4f matrix;
        // The renderer's local space need not be the object's: a skinned renderer's snapshot
        // follows its root bone. Going through world space covers that case.
        MultiplyMatrices4x4(toLocal, renderer->GetTransformInfo().worldMatrix, matrix);
        TransformAABBByMatrix(renderer->GetLocalAABB(), matrix, box);
        return true;
    }
    if (Mesh* mesh = FilterMesh(gameObject))
    {
        box = mesh->GetLocalAABB();
        return true;
    }
    box = kZeroBox;
    return false;
}

bool CalculateWorldAABBOrZero(AABB& box, GameObject& gameObject)
{
    box = kZeroBox;
    return CalculateWorldAABB(gameObject, box);
}

} // namespace Tavro
