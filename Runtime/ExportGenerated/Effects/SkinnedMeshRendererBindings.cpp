// Internal calls of TavroEngine.SkinnedMeshRenderer. A null or destroyed
// renderer raises a NullReferenceException before anything else is done;
// so does BakeMesh given a null or destroyed target mesh, which it leaves
// unchanged.

#include "Runtime/ExportGenerated/Effects/EffectsBindingsAreas.h"

#include <vector>

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"

using Tavro::SkinnedMeshRenderer;
using Tavro::Transform;

namespace
{
// Each binding in this block starts here and then tests the result for null as well, leaving early
// with a neutral value or no write. A new binding has to keep that test, because the calls after
// it use the pointer directly.
SkinnedMeshRenderer* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<SkinnedMeshRenderer>(self);
}

// Turns a null native object into a null managed reference, so an unset bone, root bone or mesh
// reads as null in a script instead of reaching the wrapper creation.
ScriptingObjectPtr Wrap(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingObject(object) : nullptr;
}

// Builds a new managed array on each call, so a script that changes an element of the returned
// array changes nothing on the renderer until it assigns the array back through set_bones.
ScriptingArrayPtr SkinnedMeshRenderer_get_bones(ScriptingObjectPtr self)
{
    SkinnedMeshRenderer* renderer = Self(self);
    if (renderer == nullptr)
        return nullptr;
    ScriptingClassPtr klass = GetScriptingClassForClassID(kTransformClassID);
    if (klass == nullptr)
        return nullptr;
    const std::vector<PPtr<Transform>>& bones = renderer->GetBones();
    ScriptingArrayPtr array = NewScriptingArray(klass, bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
    {
        // The conversion resolves the stored reference to an object. A bone that no longer
        // resolves still takes its slot, as null: with three bones and the middle one gone, the
        // array has length 3 and null at index 1, so the other indices keep their meaning.
        Transform* bone = bones[i];
        SetScriptingArrayObject(array, i, Wrap(bone));
    }
    return array;
}

// A null array counts as an empty one and clears the bone list. The new list is built in full
// before the renderer sees it.
void SkinnedMeshRenderer_set_bones(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    SkinnedMeshRenderer* renderer = Self(self);
    if (renderer == nullptr)
        return;
    std::vector<PPtr<Transform>> bones;
    const int count = value != nullptr ? GetScriptingArraySize(value) : 0;
    bones.reserve(size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
    {
        ScriptingObjectPtr element = GetScriptingArrayObject(value, size_t(i));
        // A null element is stored as id 0 instead of being dropped, since later bones would
        // otherwise move down: {A, null, B} becomes {id of A, 0, id of B}.
        bones.push_back(PPtr<Transform>(InstanceID(element != nullptr ? GetInstanceIDFromScriptingObject(element) : 0)));
    }
    renderer->SetBones(bones);
}

ScriptingObjectPtr SkinnedMeshRenderer_get_rootBone(ScriptingObjectPtr self)
{
    SkinnedMeshRenderer* renderer = Self(self);
    if (renderer == nullptr)
        return nullptr;
    Transform* root = renderer->GetRootBone();
    return Wrap(root);
}

void SkinnedMeshRenderer_set_rootBone(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    SkinnedMeshRenderer* renderer = Self(self);
    if (renderer == nullptr)
        return;
    // The conversion that does not throw is used because null is a legal value here: it becomes id
    // 0 and clears the root bone.
    Transform* root = ScriptingObjectToObject<Transform>(value);
    renderer->SetRootBone(PPtr<Transform>(InstanceID(root != nullptr ? root->GetInstanceID() : 0)));
}

int SkinnedMeshRenderer_get_quality(ScriptingObjectPtr self)
{
    SkinnedMeshRenderer* renderer = Self(self);
    return renderer != nullptr ? renderer->GetQuality() : 0;
}

// The number is handed on as it comes; no range is checked at this level.
void SkinnedMeshRenderer_set_quality(ScriptingObjectPtr self, int value)
{
    if (SkinnedMeshRenderer* renderer = Self(self))
        renderer->SetQuality(value);
}

ScriptingObjectPtr SkinnedMeshRenderer_get_sharedMesh(ScriptingObjectPtr self)
{
    SkinnedMeshRenderer* renderer = Self(self);
    return renderer != nullptr ? Wrap(renderer->GetMesh()) : nullptr;
}

void SkinnedMeshRenderer_set_sharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    SkinnedMeshRenderer* renderer = Self(self);
    if (renderer == nullptr)
        return;
    // As with the root bone, a null mesh is accepted and stored as id 0, which detaches the
    // current one.
    Mesh* mesh = ScriptingObjectToObject<Mesh>(value);
    renderer->SetMesh(PPtr<Mesh>(InstanceID(mesh != nullptr ? mesh->GetInstanceID() : 0)));
}

ScriptingBool SkinnedMeshRenderer_get_updateWhenOffscreen(ScriptingObjectPtr self)
{
    SkinnedMeshRenderer* renderer = Self(self);
    return renderer != nullptr && renderer->GetUpdateWhenOffscreen();
}

void SkinnedMeshRenderer_set_updateWhenOffscreen(ScriptingObjectPtr self, ScriptingBool value)
{
    if (SkinnedMeshRenderer* renderer = Self(self))
        renderer->SetUpdateWhenOffscreen(value != 0);
}

// The bounds travel through a pointer to the caller's struct, which stays unwritten when the
// renderer is missing.
void SkinnedMeshRenderer_INTERNAL_get_localBounds(ScriptingObjectPtr self, AABB* out)
{
    if (SkinnedMeshRenderer* renderer = Self(self))
        *out = renderer->GetLocalAABB();
}

void SkinnedMeshRenderer_INTERNAL_set_localBounds(ScriptingObjectPtr self, const AABB* value)
{
    if (SkinnedMeshRenderer* renderer = Self(self))
        renderer->SetLocalAABB(*value);
}

void SkinnedMeshRenderer_BakeMesh(ScriptingObjectPtr self, ScriptingObjectPtr target)
{
    SkinnedMeshRenderer* renderer = Self(self);
    if (renderer == nullptr)
        return;
    // Unlike the mesh and root bone setters, this needs a real object, because the bake writes
    // into it and takes it by reference.
    Mesh* mesh = ScriptingObjectToObjectOrThrow<Mesh>(target);
    if (mesh == nullptr)
        return;
    renderer->BakeMesh(*mesh);
}
} // namespace

// Builds the script name and the function name from one token: get_bones gives
// "TavroEngine.SkinnedMeshRenderer::get_bones" and SkinnedMeshRenderer_get_bones. The cast drops
// the signature, so the compiler cannot notice parameters that differ from the managed
// declaration.
#define CALL(NAME) {"TavroEngine.SkinnedMeshRenderer::" #NAME, (const void*)&SkinnedMeshRenderer_##NAME}

void RegisterSkinnedMeshRendererBindings()
{
    static const InternalCallEntry kCalls[] = {
        CALL(get_bones),
        CALL(set_bones),
        CALL(get_rootBone),
        CALL(set_rootBone),
        CALL(get_quality),
        CALL(set_quality),
        CALL(get_sharedMesh),
        CALL(set_sharedMesh),
        CALL(get_updateWhenOffscreen),
        CALL(set_updateWhenOffscreen),
        CALL(INTERNAL_get_localBounds),
        CALL(INTERNAL_set_localBounds),
        CALL(BakeMesh),
    };
    RegisterInternalCalls(kCalls);
}
