/*
 * Holds a clip's keyframe curves, its time-sorted events and an optional muscle constant, and
 * edits, copies, measures and serializes them. SetCurve, AddEvent and ClearCurves end in
 * SendModificationNotice, which tells the clip's users, marks the cached time range as unknown and
 * calls one callback shared by all clips; GetRange measures again on demand. Rotation curves are
 * kept in full in memory and compressed only in the stored form, and the records read are kept so
 * that untouched curves can be written back as they came. The muscle constant lives in the clip's
 * blob allocator and goes when that is released.
 */
#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/kinetrel/animation/ClipEvaluation.h"

IMPLEMENT_CLASS(AnimationClip, kAnimationClipClassID)
IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)

using kinetrel::animation::ClipMuscleConstant;

namespace
{
// The clip's compression flag is not animatable.
const int kNotAnimatableMetaFlag = 0x10;
const UInt32 kBlobBlockSize = 4096;

// Shared by all clips and null until set, so each call tests it first. It gets the changed clip
// and its state users, or a null clip when the clip is being destroyed.
AnimationClip::ClipChangedCallback* gClipChangedCallback = nullptr;

// The pair (+infinity, -infinity) serves both as the empty range that Widen starts from and as the
// mark of a cached range not yet computed.
float Infinity()
{
    return std::numeric_limits<float>::infinity();
}

// Starting from the empty pair, widening by 0.5 to 2 gives (0.5, 2), and a further -1 to 1 gives
// (-1, 2).
void Widen(std::pair<float, float>& range, float first, float last)
{
    range.first = std::min(range.first, first);
    range.second = std::max(range.second, last);
}

template<class Curves>
void WidenByCurves(std::pair<float, float>& range, const Curves& curves)
{
    for (const auto& record : curves)
    {
        // A curve without keys has no time range, so it must not touch the result; first and last
        // are set only by GetTimeRange.
        if (record.curve.GetKeyCount() == 0)
            continue;
        float first, last;
        record.curve.GetTimeRange(first, last);
        Widen(range, first, last);
    }
}

// The component a Transform property's last letter names: x 0, y 1, z 2,
// and for rotations w 3; -1 for any other.
int TransformComponent(const std::string& property, bool rotation)
{
    // Must come before back(), which is undefined on an empty string.
    if (property.empty())
        return -1;
    // Only the last letter counts: "m_LocalPosition.y" gives 1, while the bare "m_LocalPosition"
    // ends in n and gives -1.
    switch (property.back())
    {
    case 'x': return 0;
    case 'y': return 1;
    case 'z': return 2;
    case 'w': return rotation ? 3 : -1;
    default: return -1;
    }
}

// Sets or removes the curve of one kind of transform curve.
template<class Curves>
bool SetTransformCurve(Curves& curves, const std::string& path, const std::string& property, const char* baseName,
                       const char* otherBaseName, bool rotation, const AnimationCurve* curve,
                       const char* removalError)
{
    typename Curves::iterator match = std::find_if(curves.begin(), curves.end(),
                                                   [&](const typename Curves::value_type& r) { return r.path == path; });
    if (curve == nullptr)
    {
        // Removal takes the whole curve, so only the bare name in either spelling is accepted.
        // "m_LocalPosition" removes the record, while "m_LocalPosition.x" logs the error and
        // changes nothing. The message must hold one %s for the property.
        if (property != baseName && property != otherBaseName)
        {
            ErrorString(FormatToString(removalError, property.c_str()));
            return false;
        }
        // Nothing was stored for this path, so false spares the users a notice.
        if (match == curves.end())
            return false;
        curves.erase(match);
        return true;
    }
    int component = TransformComponent(property, rotation);
    if (component == -1)
    {
        ErrorString("Can't assign curve because " + property + " is not a valid Transform property.");
        return true;
    }
    // The first component set for a path creates its record. The iterator is taken again
    // afterwards because push_back may move the vector's storage.
    if (match == curves.end())
    {
        curves.push_back(typename Curves::value_type());
        curves.back().path = path;
        match = curves.end() - 1;
    }
    // Merging in place lets separate calls for x, y and z build up one record per path.
    MergeComponentCurve(*curve, component, match->curve);
    return true;
}

// Whether the record expands to exactly this curve (path, wrap modes and
// every bit of every key).
bool ExpandsTo(const CompressedAnimationCurve& record, const QuaternionCurve& curve)
{
    QuaternionCurve expanded;
    // The key counts must agree before the memcmp below, which reads the same number of bytes from
    // both key arrays.
    if (!record.ExpandRotationCurve(expanded) || expanded.path != curve.path ||
        expanded.curve.GetPreInfinity() != curve.curve.GetPreInfinity() ||
        expanded.curve.GetPostInfinity() != curve.curve.GetPostInfinity() ||
        expanded.curve.GetKeyCount() != curve.curve.GetKeyCount())
        return false;
    size_t bytes = (size_t)curve.curve.GetKeyCount() * sizeof(AnimationCurveQuat::Keyframe);
    // Zero bytes is answered first, since an empty array's data pointer may be null. The
    // comparison is of bits, not values, so 0.0 and -0.0 count as different and the curve is then
    // compressed afresh.
    return bytes == 0 || std::memcmp(expanded.curve.GetKeys().data(), curve.curve.GetKeys().data(), bytes) == 0;
}

// Copies one record's keys between begin and end, and returns false when CopyRange yields no
// curve. Only the path, the cached hash and the curve are filled in, as these are common to the
// record types; a caller with more fields copies them itself.
template<class Record>
bool CopyCurveRange(const Record& source, float begin, float end, bool addLoopFrame, float sampleRate,
                    Record& out)
{
    out = Record();
    if (!source.curve.CopyRange(out.curve, begin, end))
        return false;
    out.path = source.path;
    out.cachedHash = source.cachedHash;
    out.curve.SetPreWrapMode(kWrapModeOnce);
    out.curve.SetPostWrapMode(kWrapModeOnce);
    // The loop key comes one frame after the end, timed from the start of the range: 2 to 3 at 60
    // samples per second gives 1 + 1/60, about 1.0167.
    if (addLoopFrame)
        out.curve.AppendLoopKey((end - begin) + 1.0f / sampleRate);
    return true;
}
} // namespace

// The cached range starts as (0, 0), which counts as computed, so GetRange returns it until a
// modification notice, such as the one OnAwake sends, marks it unknown.
AnimationClip::AnimationClip(MemLabelId label, ObjectCreationMode mode)
    : Motion(label, mode), m_SampleRate(60.0f), m_Compressed(false), m_WrapMode(0),
      m_RotationCurves(STLAllocator<QuaternionCurve>(kMemAnimation)),
      m_ReadRotationRecords(STLAllocator<CompressedAnimationCurve>(kMemAnimation)),
      m_PositionCurves(STLAllocator<Vector3Curve>(kMemAnimation)),
      m_ScaleCurves(STLAllocator<Vector3Curve>(kMemAnimation)), m_FloatCurves(STLAllocator<FloatCurve>(kMemAnimation)),
      m_Events(STLAllocator<AnimationEvent>(kMemAnimation)), m_AnimationType(kLegacy), m_BlobAllocator(kBlobBlockSize),
      m_MuscleClip(nullptr), m_MuscleClipSize(0), m_RuntimeAllocator(label), m_CachedRange(0.0f, 0.0f)
{
}

// The callback runs first, while m_StateUsers is still filled. The muscle pointer is cleared
// before the users are notified and before its memory goes, so nobody reached by the notice can
// find it through the clip.
AnimationClip::~AnimationClip()
{
    if (gClipChangedCallback != nullptr)
        gClipChangedCallback(nullptr, m_StateUsers);
    m_MuscleClip = nullptr;
    NotifyUsers(kDidDeleteAnimationClip);
    // The muscle clip lies wholly in the blob allocator's blocks.
    m_BlobAllocator.Release();
    m_Events.clear();
    m_RotationCurves.clear();
    m_ReadRotationRecords.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_StateUsers.clear();
    m_MotionUsers.clear();
}

void AnimationClip::InitializeClass()
{
    // Lets data stored under the field name m_UseCompression be read into m_Compressed.
    RegisterAllowedFieldRename("AnimationClip", "m_UseCompression", "m_Compressed");
}

void AnimationClip::SetClipChangedCallback(ClipChangedCallback* callback)
{
    gClipChangedCallback = callback;
}

// Reading fills the curves and events directly without a notice, so this is where the users and
// the cached range catch up with loaded data.
void AnimationClip::OnAwake(int mode)
{
    Super::OnAwake(mode);
    SendModificationNotice();
}

// An estimate: the object itself, the muscle clip's stored size and the keys of the curves.
// Events, strings and spare vector capacity are not counted.
int AnimationClip::GetRuntimeMemorySize() const
{
    size_t size = sizeof(*this) + m_MuscleClipSize;
    for (const QuaternionCurve& r : m_RotationCurves)
        size += r.curve.GetKeyCount() * sizeof(AnimationCurveQuat::Keyframe);
    for (const Vector3Curve& r : m_PositionCurves)
        size += r.curve.GetKeyCount() * sizeof(AnimationCurveVec3::Keyframe);
    for (const Vector3Curve& r : m_ScaleCurves)
        size += r.curve.GetKeyCount() * sizeof(AnimationCurveVec3::Keyframe);
    for (const FloatCurve& r : m_FloatCurves)
        size += r.curve.GetKeyCount() * sizeof(Keyframe);
    // Clamped before the cast, so that a total above the int range does not come out negative.
    return (int)std::min<size_t>(size, (size_t)std::numeric_limits<int>::max());
}

void AnimationClip::SendModificationNotice()
{
    NotifyUsers(kDidModifyMotion);
    // Marks the range as unknown before the callback runs, so a callback that asks for GetRange
    // gets one measured from the changed data.
    m_CachedRange = std::make_pair(Infinity(), -Infinity());
    if (gClipChangedCallback != nullptr)
        gClipChangedCallback(this, m_StateUsers);
}

std::pair<float, float> AnimationClip::GetRange()
{
    // Either bound differing from the empty pair means the range has been computed already.
    if (m_CachedRange.first != Infinity() || m_CachedRange.second != -Infinity())
        return m_CachedRange;
    std::pair<float, float> range(Infinity(), -Infinity());
    WidenByCurves(range, m_RotationCurves);
    WidenByCurves(range, m_PositionCurves);
    WidenByCurves(range, m_ScaleCurves);
    WidenByCurves(range, m_FloatCurves);
    // The events are in time order, so the first and last bound them all. Curves spanning 0.5 to 2
    // with events at 0 and 3 give (0, 3).
    if (!m_Events.empty())
        Widen(range, m_Events.front().time, m_Events.back().time);
    // With no keys and no events the clip gets a length of one second. This is cached too, so the
    // empty pair never leaves this method.
    if (range.first == Infinity() && range.second == -Infinity())
        range = std::make_pair(0.0f, 1.0f);
    m_CachedRange = range;
    return range;
}

void AnimationClip::AddEvent(const AnimationEvent& event)
{
    // Keeps the events sorted by time, which GetRange relies on. lower_bound puts the new event
    // ahead of stored ones at the same time: adding 2 to events at 1, 2, 2 inserts it at index 1.
    Events::iterator position = std::lower_bound(
        m_Events.begin(), m_Events.end(), event,
        [](const AnimationEvent& stored, const AnimationEvent& added) { return stored.time < added.time; });
    Events::iterator inserted = m_Events.insert(position, event);
    // A stored event is never being dispatched.
    inserted->firingState = nullptr;
    SendModificationNotice();
}

// Events and the muscle clip stay, so the next range comes from the events alone. The read
// rotation records may stay too, because CompressRotationCurves compares each with the current
// curve before using it.
void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    SendModificationNotice();
}

// Sets the curve for a value, or removes it when curve is null. Transform rotation, position and
// scale go to their own vectors, which hold all components in one record and ignore script;
// everything else becomes a float curve.
void AnimationClip::SetCurve(const std::string& path, int classID, const std::string& property, PPtr<Object> script,
                             const AnimationCurve* curve)
{
    if (classID == -1)
    {
        ErrorString("Can't assign curve because the type does not inherit from Component.");
        return;
    }
    if (classID == kTransformClassID)
    {
        bool handled = false;
        bool changed = false;
        // Both spellings are matched by prefix, so a component suffix such as ".x" still gets
        // here. A Transform property with none of the prefixes falls through to the float curves
        // below.
        if (StringHasPrefix(property, "m_LocalRotation") || StringHasPrefix(property, "localRotation"))
        {
            handled = true;
            changed = SetTransformCurve(m_RotationCurves, path, property, "m_LocalRotation", "localRotation", true,
                                        curve,
                                        "Can't remove individual animation rotation curve %s you must remove the "
                                        "entire animation curve with m_LocalRotation.");
        }
        else if (StringHasPrefix(property, "m_LocalPosition") || StringHasPrefix(property, "localPosition"))
        {
            handled = true;
            changed = SetTransformCurve(m_PositionCurves, path, property, "m_LocalPosition", "localPosition", false,
                                        curve,
                                        "Can't remove individual position animation curve %s you must remove the "
                                        "entire animation curve with m_LocalPosition.");
        }
        else if (StringHasPrefix(property, "m_LocalScale") || StringHasPrefix(property, "localScale"))
        {
            handled = true;
            changed = SetTransformCurve(m_ScaleCurves, path, property, "m_LocalScale", "localScale", false, curve,
                                        "Can't remove individual scale animation curve %s you must remove the "
                                        "entire animation curve with m_LocalScale.");
        }
        if (handled)
        {
            if (changed)
                SendModificationNotice();
            return;
        }
    }

    // All four parts identify a float curve; two scripts with the same attribute on the same path
    // keep separate curves.
    FloatCurves::iterator match = std::find_if(m_FloatCurves.begin(), m_FloatCurves.end(), [&](const FloatCurve& r) {
        return r.classID == classID && r.path == path && r.attribute == property && r.script == script;
    });
    if (curve == nullptr)
    {
        // Removing a curve that is not there changes nothing and sends no notice.
        if (match == m_FloatCurves.end())
            return;
        m_FloatCurves.erase(match);
    }
    else if (match != m_FloatCurves.end())
        match->curve = *curve;
    else
    {
        m_FloatCurves.push_back(FloatCurve());
        FloatCurve& added = m_FloatCurves.back();
        added.path = path;
        added.attribute = property;
        added.classID = classID;
        added.script = script;
        added.curve = *curve;
    }
    SendModificationNotice();
}

void AnimationClip::EnsureQuaternionContinuity()
{
    for (QuaternionCurve& record : m_RotationCurves)
        record.curve.AlignQuaternionSigns();
    // Only the callback is called here: the users get no kDidModifyMotion and the cached range is
    // kept. A quaternion and its negative stand for the same rotation.
    if (gClipChangedCallback != nullptr)
        gClipChangedCallback(this, m_StateUsers);
}

// Appends to the curves this clip already has, and leaves out those for which CopyRange yields
// nothing. Events are not copied and no notice is sent, so a caller changing a clip in use must
// send one. The source must be another clip, since push_back would invalidate the loops over its
// vectors. The two times may come in either order.
void AnimationClip::CopyTimeRange(const AnimationClip& source, float a, float b, bool addLoopFrame)
{
    float begin = std::min(a, b);
    float end = std::max(a, b);
    for (const QuaternionCurve& record : source.m_RotationCurves)
    {
        QuaternionCurve copy;
        if (!CopyCurveRange(record, begin, end, addLoopFrame, source.m_SampleRate, copy))
            continue;
        // Done after the loop key is appended, as it is that key's sign that has to fit the rest
        // of the curve.
        if (addLoopFrame)
            copy.curve.AlignLoopKeySign();
        m_RotationCurves.push_back(copy);
    }
    for (const Vector3Curve& record : source.m_PositionCurves)
    {
        Vector3Curve copy;
        if (CopyCurveRange(record, begin, end, addLoopFrame, source.m_SampleRate, copy))
            m_PositionCurves.push_back(copy);
    }
    for (const Vector3Curve& record : source.m_ScaleCurves)
    {
        Vector3Curve copy;
        if (CopyCurveRange(record, begin, end, addLoopFrame, source.m_SampleRate, copy))
            m_ScaleCurves.push_back(copy);
    }
    for (const FloatCurve& record : source.m_FloatCurves)
    {
        FloatCurve copy;
        if (!CopyCurveRange(record, begin, end, addLoopFrame, source.m_SampleRate, copy))
            continue;
        // These belong to float curves alone, so CopyCurveRange leaves them at their defaults;
        // without them the copy would not name the value it animates.
        copy.attribute = record.attribute;
        copy.classID = record.classID;
        copy.script = record.script;
        m_FloatCurves.push_back(copy);
    }
}

// Makes the constant on first use. It belongs to m_BlobAllocator and must not be deleted on its
// own; the pointer is good until that allocator is released.
ClipMuscleConstant* AnimationClip::EnsureMuscleClip()
{
    if (m_MuscleClip == nullptr)
        m_MuscleClip = kinetrel::animation::CreateClipMuscleConstant(m_BlobAllocator);
    return m_MuscleClip;
}

ClipMuscleConstant* AnimationClip::GetAnimatedMuscleClip() const
{
    if (m_MuscleClip == nullptr)
        return nullptr;
    const kinetrel::animation::Clip* clip = m_MuscleClip->m_Clip.Get();
    // A constant may exist with nothing to play, since EnsureMuscleClip and writing both create
    // one. It counts as animated only if its streamed or dense part has a curve.
    if (clip == nullptr || clip->m_StreamedClip.curveCount + clip->m_DenseClip.m_CurveCount == 0)
        return nullptr;
    return m_MuscleClip;
}

// Fills out so that record i stands for rotation curve i. The clip's own curves are not changed.
void AnimationClip::CompressRotationCurves(LabelVector<CompressedAnimationCurve>& out) const
{
    out.resize(m_RotationCurves.size());
    bool warned = false;
    for (size_t i = 0; i < m_RotationCurves.size(); i++)
    {
        const AnimationCurveQuat& curve = m_RotationCurves[i].curve;
        // Looks only at the first key, and warns once per call however many curves are affected.
        // The tolerance lets rounding pass: a first key at -0.000001 is quiet, one at -0.5 is
        // reported.
        if (!warned && curve.GetKeyCount() > 0 && curve.GetKey(0).time < -1e-5f)
        {
            TAVRO_REPORT(FormatToString("Animation Clip %s contains negative time keys. This may cause your "
                                        "animation to look wrong, as negative time keys are not supported in "
                                        "compressed animation clips!",
                                        GetName()),
                         kLog, GetInstanceID());
            warned = true;
        }
        // Reuses the record read at this index if it still expands to the very same curve, so
        // loading and saving an untouched clip does not compress it a second time. The match is by
        // index: once the first curve is removed, the later ones meet their neighbours' records,
        // normally differ from them and are compressed anew.
        if (i < m_ReadRotationRecords.size() && ExpandsTo(m_ReadRotationRecords[i], m_RotationCurves[i]))
            out[i] = m_ReadRotationRecords[i];
        else
            out[i].CompressRotationCurve(m_RotationCurves[i]);
    }
}

void AnimationClip::ExpandRotationCurves(const LabelVector<CompressedAnimationCurve>& in)
{
    m_RotationCurves.resize(in.size());
    // Sized like the curves, so that indices agree. A record that fails to expand leaves an empty
    // one in its place rather than shifting those after it.
    m_ReadRotationRecords.assign(in.size(), CompressedAnimationCurve());
    for (size_t i = 0; i < in.size(); i++)
        if (in[i].ExpandRotationCurve(m_RotationCurves[i]))
            m_ReadRotationRecords[i] = in[i];
}

// Every branch passes the full curves and then the compressed ones, so the stored layout is the
// same whichever is in use. When reading, m_Compressed must already have its stored value.
template<class TransferFunction>
void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    LabelVector<CompressedAnimationCurve> compressed{STLAllocator<CompressedAnimationCurve>(kMemAnimationTemp)};
    if constexpr (TransferFunction::IsWriting())
    {
        // Compression exists only in the stored form; the clip keeps its
        // full curves.
        QuaternionCurves none{STLAllocator<QuaternionCurve>(kMemAnimationTemp)};
        if (m_Compressed)
            CompressRotationCurves(compressed);
        // Only one of the two lists carries data: a compressed clip writes an empty full list, and
        // an uncompressed clip an empty compressed one.
        transfer.Transfer(m_Compressed ? none : m_RotationCurves, "m_RotationCurves", kHideInEditorMask);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
    }
    else if constexpr (TransferFunction::IsReading())
    {
        if (m_Compressed)
        {
            // The full list is still read, to bring the stream to the compressed one, and is then
            // dropped.
            QuaternionCurves ignored{STLAllocator<QuaternionCurve>(kMemAnimationTemp)};
            transfer.Transfer(ignored, "m_RotationCurves", kHideInEditorMask);
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
            // After a failed read the list may be incomplete, so the clip's present curves are
            // left alone.
            if (!transfer.HasFailed())
                ExpandRotationCurves(compressed);
        }
        else
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kHideInEditorMask);
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
            // Any records kept from an earlier compressed read do not describe the curves just
            // loaded.
            m_ReadRotationRecords.clear();
        }
    }
    else
    {
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kHideInEditorMask);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
    }
}

template<class TransferFunction>
void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        // A type tree needs only the layout, so a default constant serves and the clip's allocator
        // is not touched.
        ClipMuscleConstant described;
        transfer.Transfer(described, "m_MuscleClip");
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
        (void)transfer;
    else
    {
        if constexpr (TransferFunction::IsReading())
        {
            // The stored size only sizes the first block; a size the rest of
            // the object cannot hold is damaged data, never a reservation.
            size_t remaining = transfer.GetCachedReader().GetRemaining();
            // A stored size of 5000 with 1200 bytes left is reported as corrupt and returns here,
            // before anything is reserved or created.
            if (transfer.HasFailed() || m_MuscleClipSize > remaining)
            {
                transfer.GetCachedReader().ReportCorrupt(
                    FormatToString("Muscle clip of %u bytes in the %zu bytes left", m_MuscleClipSize, remaining)
                        .c_str());
                return;
            }
            // A constant that is already there is read into again, so a first block is reserved
            // only when a new one is about to be made.
            if (m_MuscleClip == nullptr)
                m_BlobAllocator.Reserve(m_MuscleClipSize);
        }
        // This applies to writing as well: a clip without a muscle clip gets a default one, so the
        // field is present in the stream.
        if (m_MuscleClip == nullptr)
            m_MuscleClip = kinetrel::animation::CreateClipMuscleConstant(m_BlobAllocator);
        // The constant's nested arrays take their allocator from the transfer's user data. The
        // previous value is put back afterwards, so later fields do not allocate from this clip's
        // blob.
        void* previous = transfer.GetUserData();
        transfer.SetUserData(static_cast<kinetrel::memory::Allocator*>(&m_BlobAllocator));
        if (m_MuscleClip != nullptr)
            transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
        else
        {
            // If no constant could be made, a temporary one still carries the transfer across the
            // field, so the events after it are found at the right place.
            ClipMuscleConstant spare;
            transfer.Transfer(spare, "m_MuscleClip");
        }
        transfer.SetUserData(previous);
        if constexpr (TransferFunction::IsReading())
        {
            // The animator's samplers trust the clip's sizes: a clip whose
            // dense samples or binding do not match its counts is refused
            // whole, once, here.
            if (m_MuscleClip != nullptr && !transfer.HasFailed() &&
                !kinetrel::animation::IsClipValid(m_MuscleClip->m_Clip.Get()))
            {
                TAVRO_REPORT(FormatToString("The animation clip '%s' has a muscle clip whose sizes do not "
                                            "match its counts; it is refused and stays empty",
                                            GetName())
                                 .c_str(),
                             kError, GetInstanceID());
                // The pointer goes first, because it points into the blocks being released.
                // GetAnimatedMuscleClip then returns null for this clip.
                m_MuscleClip = nullptr;
                m_BlobAllocator.Release();
            }
        }
    }
}

// The order of the calls is the stored layout, so moving a line changes the format.
template<class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.TransferWithTypeString(m_AnimationType, "m_AnimationType", "int");
    transfer.Transfer(m_Compressed, "m_Compressed", kNotAnimatableMetaFlag);
    // Pads the stream after the one-byte flag before the curve arrays begin.
    transfer.Align();
    // Has to follow m_Compressed, which decides which of the two rotation lists is used.
    TransferRotationCurves(transfer);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kHideInEditorMask);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kHideInEditorMask);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kHideInEditorMask);
    TRANSFER(m_SampleRate);
    transfer.TransferWithTypeString(m_WrapMode, "m_WrapMode", "int");
    TRANSFER(m_Bounds);
    TransferMuscleClip(transfer);
    // Events are taken in stored order without going through AddEvent, so their time order after
    // loading is that of the data.
    transfer.Transfer(m_Events, "m_Events", kHideInEditorMask);
}
