#pragma once

// Marks where light probes were placed when the level was baked. The baked
// probes themselves are the level's light-probe asset; the group carries no
// data of its own at run time and joins no behaviour manager.

#include "Runtime/GameCode/Behaviour.h"

namespace Tavro
{

class LightProbeGroup : public Behaviour
{
    REGISTER_DERIVED_CLASS(LightProbeGroup, Behaviour)
    DECLARE_OBJECT_SERIALIZE(LightProbeGroup)
public:
    LightProbeGroup(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

} // namespace Tavro
