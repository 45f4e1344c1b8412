// TavroEngine.Renderer: on and off, shared materials and the renderer's own
// instances of them, bounds and matrices, shadow, lightmap and light-probe
// settings, property blocks, and Render with the pass SetPass recorded.

#include <climits>

#include "Runtime/Camera/RenderLoops/RenderingUtility.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsBindingsAreas.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsPassState.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/Filters/AABBUtility.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/Word.h"

using Tavro::CalculateWorldAABBOrZero;
using Tavro::Renderer;
using Tavro::Transform;

namespace
{
// Subsets beyond this are refused: a script's index must not size the
// material list to billions of slots.
const int kMaxSubsetIndex = 0xFFFF;

// Each binding below that takes a renderer goes through this lookup and then tests for null again,
// so a failed lookup ends in a neutral answer such as false, null or -1, or in no action.
Renderer* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<Renderer>(self);
}

// Gives null for an index outside the slot list, for a slot whose object is gone and for an object
// that is not a Material, so callers need only one test.
Material* MaterialAt(const Renderer& renderer, int index)
{
    if (index < 0 || index >= renderer.GetMaterialCount())
        return nullptr;
    Object* object = renderer.GetMaterial(index);
    return dynamic_cast<Material*>(object);
}

// The renderer's own instance of material slot i, made on first use.
Material* GetInstantiatedMaterial(Renderer& renderer, int index)
{
    // The source may be null, for an empty slot or a list shorter than the index; it is passed on
    // as it is, and InstantiateForRenderer decides what to return for it.
    Material* source = MaterialAt(renderer, index);
    Material* instance = Material::InstantiateForRenderer(source, &renderer);
    // The slot is written only when a different material came back. When the source itself is
    // returned nothing changes, so repeated reads do not keep rewriting the slot.
    if (instance != nullptr && instance != source)
    {
        // Needed for a renderer with fewer slots than the index asks for: with 0 slots and index 0
        // the list grows to 1 before the write. A list that is long enough is never shortened.
        if (renderer.GetMaterialCount() < index + 1)
            renderer.SetMaterialCount(index + 1);
        // Storing the instance's ID makes it the slot's material, so the next call finds it as its
        // source.
        renderer.SetMaterialAt(PPtr<Object>(instance->GetInstanceID()), index);
    }
    return instance;
}

ScriptingBool Renderer_get_enabled(ScriptingObjectPtr self)
{
    Renderer* renderer = Self(self);
    return BoolToScriptingBool(renderer != nullptr && renderer->GetEnabled());
}

void Renderer_set_enabled(ScriptingObjectPtr self, ScriptingBool value)
{
    if (Renderer* renderer = Self(self))
        renderer->SetEnabled(ScriptingBoolToBool(value));
}

ScriptingBool Renderer_get_castShadows(ScriptingObjectPtr self)
{
    Renderer* renderer = Self(self);
    return BoolToScriptingBool(renderer != nullptr && renderer->GetCastShadows());
}

void Renderer_set_castShadows(ScriptingObjectPtr self, ScriptingBool value)
{
    if (Renderer* renderer = Self(self))
        renderer->SetCastShadows(ScriptingBoolToBool(value));
}

ScriptingBool Renderer_get_receiveShadows(ScriptingObjectPtr self)
{
    Renderer* renderer = Self(self);
    return BoolToScriptingBool(renderer != nullptr && renderer->GetReceiveShadows());
}

void Renderer_set_receiveShadows(ScriptingObjectPtr self, ScriptingBool value)
{
    if (Renderer* renderer = Self(self))
        renderer->SetReceiveShadows(ScriptingBoolToBool(value));
}

// Reading this property can change the renderer: slot 0 is switched from the shared material to
// the renderer's own instance. Renderer_get_sharedMaterial reads the same slot without that
// effect.
ScriptingObjectPtr Renderer_get_material(ScriptingObjectPtr self)
{
    Renderer* renderer = Self(self);
    return renderer != nullptr ? GetOrCreateScriptingObject(GetInstantiatedMaterial(*renderer, 0)) : nullptr;
}

// Serves both set_material and set_sharedMaterial, so assigning either stores the given material
// itself and makes no instance; that happens only when material or materials is read.
void Renderer_set_sharedMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Renderer* renderer = Self(self);
    if (renderer == nullptr)
        return;
    const int count = renderer->GetMaterialCount();
    // Makes sure slot 0 exists and keeps the others: a count of 0 or 1 becomes 1, and a count of 3
    // stays 3, with slots 1 and 2 untouched.
    renderer->SetMaterialCount(count < 2 ? 1 : count);
    // The wrapper's ID as it is: a material that is gone leaves its stale ID.
    renderer->SetMaterialAt(PPtr<Object>(material != nullptr ? GetInstanceIDFromScriptingObject(material) : 0), 0);
}

ScriptingObjectPtr Renderer_get_sharedMaterial(ScriptingObjectPtr self)
{
    Renderer* renderer = Self(self);
    // With no slots there is nothing at index 0 to read, so the script gets null.
    if (renderer == nullptr || renderer->GetMaterialCount() == 0)
        return nullptr;
    return GetOrCreateScriptingObject(renderer->GetMaterial(0));
}

ScriptingClassPtr MaterialClass()
{
    return GetScriptingClassForClassID(kMaterialClassID);
}

// Returns the slots as they stand, without making instances. The array is a new one on each call,
// so changing its elements does not touch the renderer until it is assigned back. No slots give an
// array of length 0.
ScriptingArrayPtr Renderer_get_sharedMaterials(ScriptingObjectPtr self)
{
    Renderer* renderer = Self(self);
    if (renderer == nullptr)
        return nullptr;
    const int count = renderer->GetMaterialCount();
    ScriptingArrayPtr array = NewScriptingArray(MaterialClass(), size_t(count));
    // The null test sits in the loop condition, so a failed allocation skips the filling and null
    // is returned.
    for (int i = 0; array != nullptr && i < count; ++i)
        SetScriptingArrayObject(array, size_t(i), GetOrCreateScriptingObject(renderer->GetMaterial(i)));
    return array;
}

// Serves set_materials as well as set_sharedMaterials. The array is checked before the renderer,
// so a null array raises its exception whatever the state of the wrapper.
void Renderer_set_sharedMaterials(ScriptingObjectPtr self, ScriptingArrayPtr materials)
{
    if (materials == nullptr)
    {
        RaiseNullReferenceExceptionFormat("material array is null");
        return;
    }
    Renderer* renderer = Self(self);
    if (renderer == nullptr)
        return;
    const int count = GetScriptingArraySize(materials);
    // The slot count follows the array exactly, unlike in the single setter: two elements on a
    // renderer with five slots leave two, and an empty array leaves none.
    renderer->SetMaterialCount(count);
    for (int i = 0; i < count; ++i)
    {
        // Each element is resolved to its native material first. A null element or a material that
        // is gone therefore stores ID 0, where Renderer_set_sharedMaterial would keep the stale
        // ID.
        Material* material = ScriptingObjectToObject<Material>(GetScriptingArrayObject(materials, size_t(i)));
        renderer->SetMaterialAt(PPtr<Object>(material != nullptr ? material->GetInstanceID() : 0), i);
    }
}

// The counterpart of sharedMaterials that instantiates: one read can replace the material in every
// slot by the renderer's own copy.
ScriptingArrayPtr Renderer_get_materials(ScriptingObjectPtr self)
{
    Renderer* renderer = Self(self);
    if (renderer == nullptr)
        return nullptr;
    const int count = renderer->GetMaterialCount();
    ScriptingArrayPtr array = NewScriptingArray(MaterialClass(), size_t(count));
    // The index stays below the count read above, so GetInstantiatedMaterial replaces slots but
    // never has to grow the list while it is being walked.
    for (int i = 0; array != nullptr && i < count; ++i)
        SetScriptingArrayObject(array, size_t(i), GetOrCreateScriptingObject(GetInstantiatedMaterial(*renderer, i)));
    return array;
}

AABB Renderer_get_bounds(ScriptingObjectPtr self)
{
    Renderer* renderer = Self(self);
    // The answer when there is no renderer or no game object: a box of zero size at the origin,
    // which a caller cannot tell from a real one of that kind.
    AABB box(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // The pointer is tested first because GetGameObject is used as a reference in the next call.
    // The box is computed from the game object, not read from the renderer.
    if (renderer != nullptr && renderer->GetGameObjectPtr() != nullptr)
        CalculateWorldAABBOrZero(box, renderer->GetGameObject());
    return box;
}

ScriptingBool Renderer_get_isVisible(ScriptingObjectPtr self)
{
    Renderer* renderer = Self(self);
    return BoolToScriptingBool(renderer != nullptr && renderer->IsVisibleInSceneFlag());
}

void Renderer_INTERNAL_get_localToWorldMatrix(ScriptingObjectPtr self, Matrix4x4f* out)
{
    Renderer* renderer = Self(self);
    if (renderer == nullptr)
        return;
    // Takes the transform used for drawing, which for a statically batched renderer is the batch
    // root and not its own. Without one the matrix is the identity; without a renderer the output
    // is not written at all.
    Transform* transform = renderer->GetTransformForDrawing();
    if (transform != nullptr)
        *out = transform->GetLocalToWorldMatrix();
    else
        out->SetIdentity();
}

void Renderer_INTERNAL_get_worldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f* out)
{
    Renderer* renderer = Self(self);
    if (renderer == nullptr)
        return;
    // Follows the same choice of transform as the local-to-world getter, so that the two matrices
    // describe the same space.
    Transform* transform = renderer->GetTransformForDrawing();
    if (transform != nullptr)
        *out = transform->GetWorldToLocalMatrix();
    else
        out->SetIdentity();
}

int Renderer_get_lightmapIndex(ScriptingObjectPtr self)
{
    Renderer* renderer = Self(self);
    // Without a renderer the answer is -1 and not 0, since 0 is an ordinary index.
    return renderer != nullptr ? renderer->GetLightmapIndex() : -1;
}

void Renderer_set_lightmapIndex(ScriptingObjectPtr self, int index)
{
    if (Renderer* renderer = Self(self))
        renderer->SetLightmapIndex(index);
}

void Renderer_INTERNAL_get_lightmapTilingOffset(ScriptingObjectPtr self, Vector4f* out)
{
    if (Renderer* renderer = Self(self))
        *out = renderer->GetLightmapTilingOffset();
}

void Renderer_INTERNAL_set_lightmapTilingOffset(ScriptingObjectPtr self, const Vector4f* value)
{
    if (Renderer* renderer = Self(self))
        renderer->SetLightmapTilingOffset(*value);
}

ScriptingBool Renderer_get_useLightProbes(ScriptingObjectPtr self)
{
    Renderer* renderer = Self(self);
    return BoolToScriptingBool(renderer != nullptr && renderer->GetUseLightProbes());
}

void Renderer_set_useLightProbes(ScriptingObjectPtr self, ScriptingBool value)
{
    if (Renderer* renderer = Self(self))
        renderer->SetUseLightProbes(ScriptingBoolToBool(value));
}

ScriptingObjectPtr Renderer_get_lightProbeAnchor(ScriptingObjectPtr self)
{
    Renderer* renderer = Self(self);
    return renderer != nullptr ? GetOrCreateScriptingObject(renderer->GetLightProbeAnchor()) : nullptr;
}

void Renderer_set_lightProbeAnchor(ScriptingObjectPtr self, ScriptingObjectPtr anchor)
{
    // Only the wrapper's ID is stored and the transform is not resolved here. Null stores ID 0,
    // which clears the anchor.
    if (Renderer* renderer = Self(self))
        renderer->SetLightProbeAnchor(PPtr<Transform>(anchor != nullptr ? GetInstanceIDFromScriptingObject(anchor) : 0));
}

ScriptingObjectPtr Renderer_get_staticBatchRootTransform(ScriptingObjectPtr self)
{
    Renderer* renderer = Self(self);
    return renderer != nullptr ? GetOrCreateScriptingObject(renderer->GetStaticBatchRoot()) : nullptr;
}

void Renderer_set_staticBatchRootTransform(ScriptingObjectPtr self, ScriptingObjectPtr root)
{
    if (Renderer* renderer = Self(self))
    {
        // The root has to be stored before the transform is marked dirty, so that the update the
        // mark asks for works from the new root.
        renderer->SetStaticBatchRoot(PPtr<Transform>(root != nullptr ? GetInstanceIDFromScriptingObject(root) : 0));
        // A batched renderer's drawing matrix is its root's.
        renderer->SetTransformDirty();
    }
}

int Renderer_get_staticBatchIndex(ScriptingObjectPtr self)
{
    Renderer* renderer = Self(self);
    return renderer != nullptr ? renderer->GetStaticBatchIndex() : 0;
}

ScriptingBool Renderer_get_isPartOfStaticBatch(ScriptingObjectPtr self)
{
    Renderer* renderer = Self(self);
    // Index 0 stands for not being in a batch, which is also what Renderer_get_staticBatchIndex
    // answers without a renderer.
    return BoolToScriptingBool(renderer != nullptr && renderer->GetStaticBatchIndex() != 0);
}

// Makes material slot number subset draw the mesh subset given by index. With four materials and
// no list yet, SetSubsetIndex(2, 0) first fills in 0, 1, 2, 3 and then leaves 0, 1, 0, 3.
void Renderer_SetSubsetIndex(ScriptingObjectPtr self, int subset, int index)
{
    Renderer* renderer = Self(self);
    if (renderer == nullptr)
        return;
    // A negative or huge subset would index before the list or size it to
    // billions of slots: refused, nothing written.
    if (subset < 0 || subset > kMaxSubsetIndex)
    {
        ReportGraphicsBindingsError(FormatToString("SetSubsetIndex: subset %d is out of range.", subset), __LINE__);
        return;
    }
    // The slot list grows to hold the requested one: subset 3 on a renderer with one material
    // gives four slots. The highest accepted value, 65535, gives 65536.
    if (renderer->GetMaterialCount() < subset + 1)
        renderer->SetMaterialCount(subset + 1);
    // The index list must have one entry per material. Any difference in size, not only an empty
    // list, rewrites all entries to the identity, so mappings set earlier are lost in that case.
    // The requested entry is therefore written last.
    if (renderer->GetSubsetIndices().size() != size_t(renderer->GetMaterialCount()))
    {
        // An empty list starts as the identity: material i draws subset i.
        for (int i = 0; i < renderer->GetMaterialCount(); ++i)
            renderer->SetSubsetIndex(i, i);
    }
    renderer->SetSubsetIndex(subset, index);
}

void Renderer_SetPropertyBlock(ScriptingObjectPtr self, ScriptingObjectPtr properties)
{
    Renderer* renderer = Self(self);
    if (renderer == nullptr)
        return;
    // The static_cast is unchecked: the wrapper's native pointer field must hold a
    // MaterialPropertyBlock. A null wrapper and a wrapper whose field is null both end as a null
    // block, which clears the renderer's block.
    const MaterialPropertyBlock* block =
        properties != nullptr ? static_cast<const MaterialPropertyBlock*>(GetNativePointerField(properties)) : nullptr;
    if (block == nullptr)
        renderer->ClearPropertyBlock();
    else
        renderer->SetPropertyBlock(*block);
}

// Draws one subset at once with the pass set before. Everything that can be refused is checked
// before the device is touched, so an early return leaves its matrices as they were.
void Renderer_Render(ScriptingObjectPtr self, int subset)
{
    Renderer* renderer = Self(self);
    if (renderer == nullptr)
        return;
    // The channels come from the pass that material.SetPass recorded; null means no pass is in
    // place, and there is nothing to tell the draw which vertex data to bind.
    const ChannelBinding* channels = GetGraphicsPassChannels();
    if (channels == nullptr)
    {
        ReportGraphicsBindingsError("Render requires material.SetPass before!", __LINE__);
        return;
    }
    // The material count is the limit for renderers in general. A mesh renderer is limited by its
    // mesh instead: with two submeshes and three materials, subset 2 is refused. Without a mesh
    // the limit is 0, so every subset is refused.
    int subsets = renderer->GetMaterialCount();
    if (Tavro::MeshRenderer* meshRenderer = dynamic_cast<Tavro::MeshRenderer*>(renderer))
        subsets = meshRenderer->GetCachedMesh() != nullptr ? meshRenderer->GetCachedMesh()->GetSubMeshCount() : 0;
    if (subset < 0 || subset >= subsets)
    {
        ReportGraphicsBindingsError(FormatToString("Render: the renderer has no subset %d.", subset), __LINE__);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    // Both matrices are copied by value before the draw, because the device's own are about to be
    // overwritten. The view is saved too, as the renderer's Render may change it.
    const Matrix4x4f savedView = device.QueryViewMatrix();
    const Matrix4x4f savedWorld = device.QueryWorldMatrix();
    Matrix4x4f world;
    // Fills in world and returns flags describing it; the two belong together and are passed on as
    // a pair.
    const int flags = renderer->GetDrawingMatrix(world);
    SetWorldMatrixOnDevice(world, flags);
    renderer->Render(subset, *channels);
    // Puts back what the script had set, so that its later immediate drawing is not placed by this
    // renderer's matrix. A new return between the save and this point would have to restore both
    // as well.
    device.LoadViewMatrix(savedView);
    device.LoadWorldMatrix(savedWorld);
}
} // namespace

void RegisterRendererBindings()
{
    // The material and materials setters share the functions of their shared counterparts, while
    // the getters differ, since only those instantiate. As the casts drop the parameter types,
    // each function must be kept in step with its managed declaration by hand.
    static const InternalCallEntry entries[] = {
        {"TavroEngine.Renderer::get_enabled", (const void*)&Renderer_get_enabled},
        {"TavroEngine.Renderer::set_enabled", (const void*)&Renderer_set_enabled},
        {"TavroEngine.Renderer::get_castShadows", (const void*)&Renderer_get_castShadows},
        {"TavroEngine.Renderer::set_castShadows", (const void*)&Renderer_set_castShadows},
        {"TavroEngine.Renderer::get_receiveShadows", (const void*)&Renderer_get_receiveShadows},
        {"TavroEngine.Renderer::set_receiveShadows", (const void*)&Renderer_set_receiveShadows},
        {"TavroEngine.Renderer::get_material", (const void*)&Renderer_get_material},
        {"TavroEngine.Renderer::set_material", (const void*)&Renderer_set_sharedMaterial},
        {"TavroEngine.Renderer::get_sharedMaterial", (const void*)&Renderer_get_sharedMaterial},
        {"TavroEngine.Renderer::set_sharedMaterial", (const void*)&Renderer_set_sharedMaterial},
        {"TavroEngine.Renderer::get_sharedMaterials", (const void*)&Renderer_get_sharedMaterials},
        {"TavroEngine.Renderer::set_sharedMaterials", (const void*)&Renderer_set_sharedMaterials},
        {"TavroEngine.Renderer::get_materials", (const void*)&Renderer_get_materials},
        {"TavroEngine.Renderer::set_materials", (const void*)&Renderer_set_sharedMaterials},
        {"TavroEngine.Renderer::get_bounds", (const void*)&Renderer_get_bounds},
        {"TavroEngine.Renderer::get_isVisible", (const void*)&Renderer_get_isVisible},
        {"TavroEngine.Renderer::INTERNAL_get_localToWorldMatrix", (const void*)&Renderer_INTERNAL_get_localToWorldMatrix},
        {"TavroEngine.Renderer::INTERNAL_get_worldToLocalMatrix", (const void*)&Renderer_INTERNAL_get_worldToLocalMatrix},
        {"TavroEngine.Renderer::get_lightmapIndex", (const void*)&Renderer_get_lightmapIndex},
        {"TavroEngine.Renderer::set_lightmapIndex", (const void*)&Renderer_set_lightmapIndex},
        {"TavroEngine.Renderer::INTERNAL_get_lightmapTilingOffset",
         (const void*)&Renderer_INTERNAL_get_lightmapTilingOffset},
        {"TavroEngine.Renderer::INTERNAL_set_lightmapTilingOffset",
         (const void*)&Renderer_INTERNAL_set_lightmapTilingOffset},
        {"TavroEngine.Renderer::get_useLightProbes", (const void*)&Renderer_get_useLightProbes},
        {"TavroEngine.Renderer::set_useLightProbes", (const void*)&Renderer_set_useLightProbes},
        {"TavroEngine.Renderer::get_lightProbeAnchor", (const void*)&Renderer_get_lightProbeAnchor},
        {"TavroEngine.Renderer::set_lightProbeAnchor", (const void*)&Renderer_set_lightProbeAnchor},
        {"TavroEngine.Renderer::get_staticBatchRootTransform", (const void*)&Renderer_get_staticBatchRootTransform},
        {"TavroEngine.Renderer::set_staticBatchRootTransform", (const void*)&Renderer_set_staticBatchRootTransform},
        {"TavroEngine.Renderer::get_staticBatchIndex", (const void*)&Renderer_get_staticBatchIndex},
        {"TavroEngine.Renderer::get_isPartOfStaticBatch", (const void*)&Renderer_get_isPartOfStaticBatch},
        {"TavroEngine.Renderer::SetSubsetIndex", (const void*)&Renderer_SetSubsetIndex},
        {"TavroEngine.Renderer::SetPropertyBlock", (const void*)&Renderer_SetPropertyBlock},
        {"TavroEngine.Renderer::Render", (const void*)&Renderer_Render},
    };
    RegisterInternalCalls(entries);
}
