/*
 * Turns the source description of a keyframe clip into an AnimationClip, and the description of an
 * Animation component into one attached to a game object. A clip's keys pass from ReadCurves to
 * ReadKeys, which checks them, converts them through the MakeValue overload for the curve's type
 * and then sets the slopes. Both builders read and check their whole input before they produce an
 * object, so a refused description leaves nothing to delete. The component finds its clips by
 * source id in a map, so the shared clips have to be in that map first.
 */
#include "tools/DataBuild/AnimationBuild.h"

#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
// The unused list of earlier keys gives both overloads the same signature, so ReadKeys can call
// either one by its value type.
Vector3f MakeValue(const float* v, const std::vector<KeyframeTpl<Vector3f>>&)
{
    return Vector3f(v[0], v[1], v[2]);
}

Quaternionf MakeValue(const float* v, const std::vector<KeyframeTpl<Quaternionf>>& before)
{
    const float toRadians = 3.14159265358979f / 180.f;
    Quaternionf q = EulerToQuaternion(Vector3f(v[0] * toRadians, v[1] * toRadians, v[2] * toRadians));
    if (!before.empty())
    {
        const Quaternionf& p = before.back().value;
        // q and -q are the same rotation, but blending between keys of opposite sign takes the
        // long way round. After a key at 0 degrees (w = 1), a key at 270 about y has w = cos 135 =
        // -0.71; the dot product is negative, so it is stored negated and plays as 90 degrees
        // backwards. A longer turn needs keys in between.
        if (p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w < 0)
            q = -q;
    }
    return q;
}

// Keys [time, x, y, z] of one curve, times rising. Rotation keys are Euler
// angles in degrees, kept as quaternions on the shorter way from the key
// before.
template<class T>
bool ReadKeys(const SourceValue& keys, std::vector<KeyframeTpl<T>>& frames, std::string& error)
{
    if (!keys.CheckList(error))
        return false;
    for (size_t k = 0; k < keys.Size(); k++)
    {
        SourceValue key = keys[k];
        if (!key.Json().is_array() || key.Size() != 4)
        {
            error = key.Refuse("is not a list of a time and three numbers");
            return false;
        }
        float v[4];
        for (size_t i = 0; i < 4; i++)
            if (!key[i].Get(v[i], error))
                return false;
        // Written as a negated "greater" so that a NaN time is refused along with equal and
        // falling ones. Strictly rising times also keep the slope divisions below from dividing by
        // zero.
        if (!frames.empty() && !(v[0] > frames.back().time))
        {
            error = key.Refuse("does not come after the key before it");
            return false;
        }
        frames.push_back(KeyframeTpl<T>(v[0], MakeValue(v + 1, frames)));
    }
    // Straight segments: each key's slopes are those of its neighbours.
    for (size_t k = 0; k < frames.size(); k++)
    {
        // Keys of value 0 at time 0 and 10 at time 2 both get a slope of 5 on the sides that face
        // each other. The first key's inSlope and the last key's outSlope keep what the
        // constructor gave them.
        if (k > 0)
            frames[k].inSlope = (frames[k].value - frames[k - 1].value) / (frames[k].time - frames[k - 1].time);
        if (k + 1 < frames.size())
            frames[k].outSlope = (frames[k + 1].value - frames[k].value) / (frames[k + 1].time - frames[k].time);
    }
    return true;
}

template<class Record, class T>
bool ReadCurves(const SourceValue& curves, std::vector<Record>& records, std::string& error)
{
    if (!curves.CheckList(error))
        return false;
    for (size_t c = 0; c < curves.Size(); c++)
    {
        SourceValue curve = curves[c];
        Record record;
        if (!curve.CheckObject(error) || !curve["path"].Get(record.path, error))
            return false;
        std::vector<KeyframeTpl<T>> frames;
        if (!ReadKeys<T>(curve["keys"], frames, error))
            return false;
        record.curve.Assign(frames.data(), frames.data() + frames.size());
        records.push_back(record);
    }
    return true;
}
} // namespace

AnimationClip* BuildAnimationClipAsset(const SourceValue& asset, std::string& error)
{
    std::string name;
    int wrapMode = 0;
    if (!asset["name"].Get(name, error) || !asset["wrapMode"].GetInteger(wrapMode, error, 0, 8))
        return nullptr;
    std::vector<Vector3Curve> positions;
    std::vector<QuaternionCurve> rotations;
    if (!ReadCurves<Vector3Curve, Vector3f>(asset["positionCurves"], positions, error) ||
        !ReadCurves<QuaternionCurve, Quaternionf>(asset["rotationCurves"], rotations, error))
        return nullptr;
    // Nothing below can fail, so the clip needs no clean-up path. OnAwake comes last, once the
    // curves are in place.
    AnimationClip* clip = Object::Produce<AnimationClip>();
    clip->SetName(name.c_str());
    clip->SetWrapMode(wrapMode);
    for (const Vector3Curve& record : positions)
        clip->GetPositionCurves().push_back(record);
    for (const QuaternionCurve& record : rotations)
        clip->GetRotationCurves().push_back(record);
    clip->OnAwake(0);
    return clip;
}

Animation* BuildAnimationComponent(const SourceValue& component, const std::map<int, InstanceID>& clips,
                                   Tavro::GameObject& go, std::string& error)
{
    bool playAutomatically = true;
    SInt32 defaultClip = 0;
    SourceValue list = component["clips"];
    if (!component["playAutomatically"].Get(playAutomatically, error) ||
        !component["clip"].GetInteger(defaultClip, error) || !list.CheckList(error))
        return nullptr;
    Animation::Clips entries;
    for (size_t i = 0; i < list.Size(); i++)
    {
        SInt32 id = 0;
        if (!list[i].GetInteger(id, error))
            return nullptr;
        auto found = clips.find(id);
        if (found == clips.end())
        {
            error = list[i].Refuse("names no shared animation clip asset");
            return nullptr;
        }
        entries.push_back(PPtr<AnimationClip>(found->second));
    }
    InstanceID defaultID = 0;
    // Looked up only when given: a missing "clip" would otherwise be searched for as id 0 and
    // refused. The default clip need not be in the "clips" list.
    if (!component["clip"].IsMissing())
    {
        auto found = clips.find(defaultClip);
        if (found == clips.end())
        {
            error = component["clip"].Refuse("names no shared animation clip asset");
            return nullptr;
        }
        defaultID = found->second;
    }
    Animation* animation = Object::Produce<Animation>();
    animation->Reset();
    animation->SetClips(entries);
    animation->SetClip(PPtr<AnimationClip>(defaultID));
    animation->SetPlayAutomatically(playAutomatically);
    go.AddComponentInternal(animation);
    return animation;
}
