// Internal calls of TavroEngine.Gradient: a managed object that owns a native
// gradient through its "nativeGradient" field. The finalizer's Cleanup runs
// on the runtime's finalizer thread: it clears the field, so the gradient is
// let go of once, and leaves the delete to the main thread.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/Threads/MainThreadReleases.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/Geometry/Gradient.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const char* const kGradientBindingsFile = "Runtime/ExportGenerated/iPhonePlayer-armv7/GradientBindings";
// The pointer field is looked up by this name, so it has to match the field in the managed class.
const char* const kNativeField = "nativeGradient";

void ReportGradientError(const std::string& message, int line)
{
    ReportMessageString(message, 0, kGradientBindingsFile, line, kError, 0);
}

// Null before Init and again after Cleanup. It raises nothing, which Cleanup relies on.
Gradient* NativeGradient(ScriptingObjectPtr self)
{
    return static_cast<Gradient*>(GetNativePointerField(self, kNativeField));
}

// The gradient, or null after raising the exception scripts see for a
// gradient without its native part.
Gradient* NativeGradientOrThrow(ScriptingObjectPtr self)
{
    Gradient* gradient = NativeGradient(self);
    if (gradient == nullptr)
        RaiseNullReferenceException();
    return gradient;
}

void Gradient_Init(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    Gradient* gradient = new Gradient();
    // The managed object owns the gradient only once the pointer is stored; if that fails nobody
    // else holds it, so it is deleted here.
    if (!SetNativePointerField(self, gradient, kNativeField))
        delete gradient;
}

// Its address also serves as the key by which GetPendingGradientReleaseCount finds gradients among
// the pending releases, so both uses must name this same function.
void DeleteGradient(void* gradient)
{
    delete static_cast<Gradient*>(gradient);
}

void Gradient_Cleanup(ScriptingObjectPtr self)
{
    Gradient* gradient = NativeGradient(self);
    if (gradient == nullptr)
        return;
    // Cleared before the release is queued: a second Cleanup then finds null and returns, and the
    // gradient is not queued twice.
    SetNativePointerField(self, nullptr, kNativeField);
    ReleaseOnMainThread(&DeleteGradient, gradient);
}

// Null (after the error) for a missing or oversized key array.
template<class Key>
const Key* KeysOf(ScriptingArrayPtr array, const char* kind, int& count, int line)
{
    if (array == nullptr)
    {
        ReportGradientError(FormatToString("SetKeys: Invalid input %sKey array", kind), line);
        return nullptr;
    }
    count = GetScriptingArraySize(array);
    // The limit is inclusive, so an array of exactly kMaxNumKeys entries passes.
    if (count > Gradient::kMaxNumKeys)
    {
        const char* lower = kind[0] == 'C' ? "color" : "alpha";
        ReportGradientError(
            FormatToString("Max number of %s keys is %d (given %d)", lower, Gradient::kMaxNumKeys, count), line);
        return nullptr;
    }
    static const Key kNone = {};
    // An empty array yields the address of a static placeholder with count 0, because null is
    // reserved for errors. Otherwise the array's storage is read as Key, so the struct must match
    // the managed key's layout.
    return count > 0 ? static_cast<const Key*>(GetScriptingArrayStart(array, int(sizeof(Key)))) : &kNone;
}

void Gradient_SetKeys(ScriptingObjectPtr self, ScriptingArrayPtr colorKeys, ScriptingArrayPtr alphaKeys)
{
    int colorCount = 0, alphaCount = 0;
    // Both arrays are checked before the gradient is touched, so a bad alpha array leaves the
    // colour keys unchanged too. __LINE__ is passed from here so that the report names this call,
    // not the shared helper.
    const GradientColorKey* colors = KeysOf<GradientColorKey>(colorKeys, "Color", colorCount, __LINE__);
    if (colors == nullptr)
        return;
    const GradientAlphaKey* alphas = KeysOf<GradientAlphaKey>(alphaKeys, "Alpha", alphaCount, __LINE__);
    if (alphas == nullptr)
        return;
    // Looked up last: bad keys log an error and return before a missing native gradient could
    // raise.
    if (Gradient* gradient = NativeGradientOrThrow(self))
        gradient->SetKeys(colors, colorCount, alphas, alphaCount);
}

ColorRGBAf Gradient_Evaluate(ScriptingObjectPtr self, float time)
{
    Gradient* gradient = NativeGradientOrThrow(self);
    // The transparent black is only a filler beside the raised exception.
    if (gradient == nullptr)
        return ColorRGBAf(0, 0, 0, 0);
    const ColorRGBA32 c = gradient->Evaluate(time);
    // Bytes are scaled to the range 0 to 1: 255 gives 1.0 and 51 gives 0.2.
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}
} // namespace

size_t GetPendingGradientReleaseCount()
{
    // Counts gradients that Cleanup has queued and the main thread has yet to delete.
    return GetPendingMainThreadReleaseCount(&DeleteGradient);
}

void RegisterGradientBindings()
{
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.Gradient::Init", (const void*)&Gradient_Init},
        {"TavroEngine.Gradient::Cleanup", (const void*)&Gradient_Cleanup},
        {"TavroEngine.Gradient::SetKeys", (const void*)&Gradient_SetKeys},
        {"TavroEngine.Gradient::Evaluate", (const void*)&Gradient_Evaluate},
    };
    RegisterInternalCalls(kCalls);
}
