#include "tools/DataBuild/AnimationBuild.h"

#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"

AnimationClip* BuildAnimationClipAsset(const SourceValue& asset, std::string& error)
{
    std::string name;
    int wrapMode = 0;
    if (!asset["name"].Get(name, error) || !asset["wrapMode"].GetInteger(wrapMode, error, 0, 8))
        return nullptr;
    SourceValue curves = asset["positionCurves"];
    if (!curves.CheckList(error))
        return nullptr;
    std::vector<Vector3Curve> records;
    for (size_t c = 0; c < curves.Size(); c++)
    {
        SourceValue curve = curves[c];
        Vector3Curve record;
        if (!curve.CheckObject(error) || !curve["path"].Get(record.path, error))
            return nullptr;
        SourceValue keys = curve["keys"];
        if (!keys.CheckList(error))
            return nullptr;
        std::vector<KeyframeTpl<Vector3f>> frames;
        for (size_t k = 0; k < keys.Size(); k++)
        {
            SourceValue key = keys[k];
            if (!key.Json().is_array() || key.Size() != 4)
            {
                error = key.Refuse("is not a list of a time and three numbers");
                return nullptr;
            }
            float v[4];
            for (size_t i = 0; i < 4; i++)
                if (!key[i].Get(v[i], error))
                    return nullptr;
            if (!frames.empty() && !(v[0] > frames.back().time))
            {
                error = key.Refuse("does not come after the key before it");
                return nullptr;
            }
            frames.push_back(KeyframeTpl<Vector3f>(v[0], Vector3f(v[1], v[2], v[3])));
        }
        // Straight segments: each key's slopes are those of its neighbours.
        for (size_t k = 0; k < frames.size(); k++)
        {
            if (k > 0)
                frames[k].inSlope = (frames[k].value - frames[k - 1].value) / (frames[k].time - frames[k - 1].time);
            if (k + 1 < frames.size())
                frames[k].outSlope = (frames[k + 1].value - frames[k].value) / (frames[k + 1].time - frames[k].time);
        }
        record.curve.Assign(frames.data(), frames.data() + frames.size());
        records.push_back(record);
    }
    AnimationClip* clip = Object::Produce<AnimationClip>();
    clip->SetName(name.c_str());
    clip->SetWrapMode(wrapMode);
    for (const Vector3Curve& record : records)
        clip->GetPositionCurves().push_back(record);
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
