/*
 * Samples a clip's curves at one wrapped time and writes the results straight to their targets.
 * Transform curves go through SampleRecords, with a small function per curve type that fills the
 * matching member of the value. Float curves have their own loop, because their class, attribute
 * and script come from the record. Each curve is bound afresh, so nothing is kept between calls.
 */
#include "Runtime/Animation/SampleAnimation.h"

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Misc/Transform.h"

namespace
{

template<class Records, class Write>
void SampleRecords(Records& records, Tavro::Transform& root, const char* attribute, Write write)
{
    for (auto& record : records)
    {
        if (record.curve.GetKeyCount() < 2)
            continue;
        CurveBinding binding;
        if (!BindSingleCurve(record.path, kTransformClassID, attribute, nullptr, root, binding))
            continue;
        BlendValue value;
        // The caller's function must fill the member that fits the attribute: rotation for
        // m_LocalRotation, vector for the other two.
        write(record, value);
        WriteBoundValue(binding, nullptr, 0, value, false);
        // The transform hears of its new local values as after a load.
        binding.targetObject->OnAwake(kDefaultAwakeFromLoad);
    }
}
} // namespace

void SampleAnimation(Tavro::GameObject& go, AnimationClip& clip, float time, int wrapMode)
{
    std::pair<float, float> range = clip.GetRange();
    // Wrapped once over the range of the whole clip, so that all curves are sampled at the same
    // moment.
    const float t = WrapTime(time, range.first, range.second, wrapMode);
    Tavro::Transform* root = static_cast<Tavro::Transform*>(go.FindComponentOfExactClass(kTransformClassID));
    // Every path is resolved from this transform, so without it the float curves are not written
    // either.
    if (root == nullptr)
        return;
    SampleRecords(clip.GetRotationCurves(), *root, "m_LocalRotation",
                  [t](QuaternionCurve& r, BlendValue& v) { v.rotation = r.curve.SampleClamped(t); });
    SampleRecords(clip.GetPositionCurves(), *root, "m_LocalPosition",
                  [t](Vector3Curve& r, BlendValue& v) { v.vector = r.curve.SampleClamped(t); });
    SampleRecords(clip.GetScaleCurves(), *root, "m_LocalScale",
                  [t](Vector3Curve& r, BlendValue& v) { v.vector = r.curve.SampleClamped(t); });
    for (FloatCurve& record : clip.GetFloatCurves())
    {
        if (record.curve.GetKeyCount() < 2)
            continue;
        Object* script = ResolveObjectReference<Object>(record.script.GetInstanceID());
        CurveBinding binding;
        if (!BindSingleCurve(record.path, record.classID, record.attribute, script, *root, binding))
            continue;
        BlendValue value;
        value.scalar = record.curve.SampleClamped(t);
        // The kind is masked before it is compared, since the field can hold other bits as well.
        const UInt32 kind = binding.kind & kBindKindMask;
        if (kind == kBindFloat || kind == kBindBool)
        {
            WriteBoundValue(binding, nullptr, 0, value, !binding.scriptField);
            continue;
        }
        // Material bindings hold the material index until a component turns
        // it into a target.
        WriteBoundValue(binding, static_cast<Tavro::Renderer*>(binding.targetObject), binding.targetIndex, value,
                        false);
    }
}
