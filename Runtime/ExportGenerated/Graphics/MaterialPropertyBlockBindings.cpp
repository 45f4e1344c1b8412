// TavroEngine.MaterialPropertyBlock: the managed block owns one native block
// through a pointer field. The collector's finalizer releases it on its own
// thread; the free itself is queued to the main thread, where blocks are
// filled and copied.

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsBindingsAreas.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

namespace
{
// Reads the native block from the managed object's pointer field. An empty field, as DestroyBlock
// leaves it, raises a null reference exception. Null is still returned after that, so callers must
// test the result.
MaterialPropertyBlock* BlockOf(ScriptingObjectPtr self)
{
    MaterialPropertyBlock* block = static_cast<MaterialPropertyBlock*>(GetNativePointerField(self));
    if (block == nullptr)
        RaiseNullReferenceExceptionFormat("%s", "");
    return block;
}

// Gives the managed object its native block. The block belongs to this function until the field
// has accepted it, and to the managed object from then on.
void MaterialPropertyBlock_InitBlock(ScriptingObjectPtr self)
{
    // Releases queued by finalizers are carried out before the new allocation, so a script that
    // keeps making blocks also gets the dead ones freed.
    ProcessPendingPropertyBlockReleases();
    MaterialPropertyBlock* block = new MaterialPropertyBlock();
    if (!SetNativePointerField(self, block))
    {
        // The field did not take the pointer and no reference has been added yet, so the block is
        // deleted directly.
        delete block;
        return;
    }
    // This is the managed object's reference, which DestroyBlock later hands to the release queue.
    block->AddRef();
}

// Reads the field directly instead of through BlockOf, because an empty field is a normal case
// here and must not raise an exception on the finalizer's thread.
void MaterialPropertyBlock_DestroyBlock(ScriptingObjectPtr self)
{
    MaterialPropertyBlock* block = static_cast<MaterialPropertyBlock*>(GetNativePointerField(self));
    if (block == nullptr)
        return;
    // Cleared first: a second call (a resurrected object) releases nothing.
    SetNativePointerField(self, nullptr);
    ReleasePropertyBlockOnMainThread(block);
}

void MaterialPropertyBlock_Clear(ScriptingObjectPtr self)
{
    if (MaterialPropertyBlock* block = BlockOf(self))
        block->Clear();
}

// The name arrives as an index that is already resolved, not as a string as in the Material calls,
// so no text is converted here.
void MaterialPropertyBlock_AddFloat(ScriptingObjectPtr self, int nameID, float value)
{
    if (MaterialPropertyBlock* block = BlockOf(self))
        block->AddPropertyFloat(FastPropertyName::FromIndex(nameID), value);
}

// Passes the address of x: the block reads the vector as a run of floats starting there.
void MaterialPropertyBlock_INTERNAL_CALL_AddVector(ScriptingObjectPtr self, int nameID, const Vector4f* value)
{
    if (MaterialPropertyBlock* block = BlockOf(self))
        block->AddPropertyVector(FastPropertyName::FromIndex(nameID), &value->x);
}

void MaterialPropertyBlock_INTERNAL_CALL_AddColor(ScriptingObjectPtr self, int nameID, const ColorRGBAf* value)
{
    // Colours as given, in either colour space.
    if (MaterialPropertyBlock* block = BlockOf(self))
        block->AddPropertyVector(FastPropertyName::FromIndex(nameID), &value->r);
}

// The matrix is passed as a pointer to its floats, in the order in which it stores them.
void MaterialPropertyBlock_INTERNAL_CALL_AddMatrix(ScriptingObjectPtr self, int nameID, const Matrix4x4f* value)
{
    if (MaterialPropertyBlock* block = BlockOf(self))
        block->AddPropertyMatrix(FastPropertyName::FromIndex(nameID), value->GetPtr());
}
} // namespace

void RegisterMaterialPropertyBlockBindings()
{
    // InitBlock and DestroyBlock have to stay a pair: one takes the reference that the other gives
    // up.
    static const InternalCallEntry entries[] = {
        {"TavroEngine.MaterialPropertyBlock::InitBlock", (const void*)&MaterialPropertyBlock_InitBlock},
        {"TavroEngine.MaterialPropertyBlock::DestroyBlock", (const void*)&MaterialPropertyBlock_DestroyBlock},
        {"TavroEngine.MaterialPropertyBlock::Clear", (const void*)&MaterialPropertyBlock_Clear},
        {"TavroEngine.MaterialPropertyBlock::AddFloat", (const void*)&MaterialPropertyBlock_AddFloat},
        {"TavroEngine.MaterialPropertyBlock::INTERNAL_CALL_AddVector",
         (const void*)&MaterialPropertyBlock_INTERNAL_CALL_AddVector},
        {"TavroEngine.MaterialPropertyBlock::INTERNAL_CALL_AddColor",
         (const void*)&MaterialPropertyBlock_INTERNAL_CALL_AddColor},
        {"TavroEngine.MaterialPropertyBlock::INTERNAL_CALL_AddMatrix",
         (const void*)&MaterialPropertyBlock_INTERNAL_CALL_AddMatrix},
    };
    RegisterInternalCalls(entries);
}
