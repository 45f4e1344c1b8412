// Internal calls of TavroEngine.LODGroup and TavroEngine.LightProbeGroup.
// A null or destroyed group raises a NullReferenceException before anything
// else is done. The player keeps no light probe positions: the group's
// positions read as an empty array and a set is dropped.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <algorithm>
#include <vector>

#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/LightProbeGroup.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

using Tavro::LOD;
using Tavro::LODGroup;
using Tavro::LODRenderer;

namespace
{
// Given as the file name in the reports of LODGroup_SetLODS instead of __FILE__, while the line
// still comes from __LINE__. A log entry therefore pairs this fixed path with a line number of the
// present source.
const char* const kLODBindingsFile = "Runtime/ExportGenerated/iPhonePlayer-armv7/LODBindings";

// One element of a managed LOD[]: the height, then the renderer array.
struct ManagedLOD
{
    // LODGroup_SetLODS reads the managed array's storage through this type and passes its size as
    // the element size, so field order and widths must stay equal to those of the managed struct.
    float screenRelativeHeight;
    ScriptingArrayPtr renderers;
};

// The LODGroup calls resolve their receiver here and still test the result, so a null that comes
// back makes a setter do nothing and a getter answer 0 or false.
LODGroup* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<LODGroup>(self);
}

void LODGroup_INTERNAL_get_localReferencePoint(ScriptingObjectPtr self, Vector3f* out)
{
    // Without a group, *out keeps whatever the caller had in it.
    if (LODGroup* group = Self(self))
        *out = group->GetLocalReferencePoint();
}

void LODGroup_INTERNAL_set_localReferencePoint(ScriptingObjectPtr self, const Vector3f* value)
{
    if (LODGroup* group = Self(self))
        group->SetLocalReferencePoint(*value);
}

float LODGroup_get_size(ScriptingObjectPtr self)
{
    LODGroup* group = Self(self);
    return group != nullptr ? group->GetSize() : 0.0f;
}

void LODGroup_set_size(ScriptingObjectPtr self, float value)
{
    if (LODGroup* group = Self(self))
        group->SetSize(value);
}

int LODGroup_get_lodCount(ScriptingObjectPtr self)
{
    LODGroup* group = Self(self);
    return group != nullptr ? group->GetLODCount() : 0;
}

ScriptingBool LODGroup_get_enabled(ScriptingObjectPtr self)
{
    LODGroup* group = Self(self);
    return group != nullptr && group->GetEnabled();
}

void LODGroup_set_enabled(ScriptingObjectPtr self, ScriptingBool value)
{
    if (LODGroup* group = Self(self))
        group->SetEnabled(value != 0);
}

void LODGroup_RecalculateBounds(ScriptingObjectPtr self)
{
    if (LODGroup* group = Self(self))
        RecalculateLODGroupBounds(*group);
}

// Builds the complete level list in local records and gives it to the group only at the end. A
// refused list therefore leaves the group's present levels and bounds as they were.
void LODGroup_SetLODS(ScriptingObjectPtr self, ScriptingArrayPtr lods)
{
    LODGroup* group = Self(self);
    if (group == nullptr)
        return;
    // A null array counts as no levels: the loop is skipped and the group receives an empty list.
    int count = lods != nullptr ? GetScriptingArraySize(lods) : 0;
    // Too many levels are cut, not refused: the first kMaximumLODLevels entries are kept, the rest
    // are ignored, and the script gets a warning.
    if (count > kMaximumLODLevels)
    {
        ReportMessageString(
            FormatToString("SetLODs: Attempting to set more then the maximum number of LODS (%i) clamping",
                           kMaximumLODLevels),
            0, kLODBindingsFile, __LINE__, kScriptingWarning, 0);
        count = kMaximumLODLevels;
    }
    const ManagedLOD* source =
        count > 0 ? static_cast<const ManagedLOD*>(GetScriptingArrayStart(lods, int(sizeof(ManagedLOD)))) : nullptr;
    std::vector<LOD> records(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        // NaN heights count as 0, as a clamp of them would keep them.
        const float height = source[i].screenRelativeHeight;
        // Heights are held to 0..1, so 1.7 becomes 1 and -0.2 becomes 0.
        records[size_t(i)].screenRelativeHeight = height > 0.0f ? std::min(height, 1.0f) : 0.0f;
        // Heights must fall strictly from one level to the next, and it is the clamped values that
        // are compared. 0.6, 0.3, 0.1 passes; 0.5, 0.5 is refused, and so is 1.5, 1.2, because
        // both became 1.
        if (i > 0 && records[size_t(i - 1)].screenRelativeHeight <= records[size_t(i)].screenRelativeHeight)
        {
            ReportMessage("SetLODs: Attempting to set LOD where the screen relative size is greater then or equal "
                          "to a higher detail LOD level.",
                          0, kLODBindingsFile, __LINE__, kError, 0);
            return;
        }
        ScriptingArrayPtr renderers = source[i].renderers;
        // A level may have no renderer array at all; it is then stored with an empty list.
        const int rendererCount = renderers != nullptr ? GetScriptingArraySize(renderers) : 0;
        std::vector<LODRenderer>& listed = records[size_t(i)].renderers;
        listed.resize(size_t(rendererCount));
        for (int r = 0; r < rendererCount; ++r)
        {
            // An entry that resolves to no Renderer keeps its slot with instance ID 0, so later
            // renderers do not move to a lower index.
            Object* renderer = ScriptingObjectToNativeObjectOfClass(GetScriptingArrayObject(renderers, size_t(r)),
                                                                    Tavro::Renderer::GetClassIDStatic());
            listed[size_t(r)].renderer.SetInstanceID(renderer != nullptr ? renderer->GetInstanceID() : 0);
        }
    }
    group->SetLODs(records);
    // Has to follow SetLODs, so that the bounds are worked out from the new renderers and not from
    // the replaced ones.
    RecalculateLODGroupBounds(*group);
}

void LODGroup_ForceLOD(ScriptingObjectPtr self, int index)
{
    if (LODGroup* group = Self(self))
        ForceLODLevel(*group, index);
}

// A valid group gets a new Vector3 array of length 0, which a script can loop over. Null comes
// back when the group does not resolve, when there is no scripting manager to supply the element
// class, or when the allocation itself gives null.
ScriptingArrayPtr LightProbeGroup_get_probePositions(ScriptingObjectPtr self)
{
    if (ScriptingObjectToObjectOrThrow<Tavro::LightProbeGroup>(self) == nullptr)
        return nullptr;
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? NewScriptingArray(manager->GetCommonClasses().vector3, 0) : nullptr;
}

void LightProbeGroup_set_probePositions(ScriptingObjectPtr self, ScriptingArrayPtr)
{
    // Called just for the exception it raises on a bad receiver; the result is not needed.
    ScriptingObjectToObjectOrThrow<Tavro::LightProbeGroup>(self);
}
} // namespace

void RegisterLODBindings()
{
    // The casts to const void* drop the function types, so the compiler cannot notice a signature
    // that differs from the managed declaration. Change a function's parameters and its managed
    // counterpart together.
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.LODGroup::INTERNAL_get_localReferencePoint",
         (const void*)&LODGroup_INTERNAL_get_localReferencePoint},
        {"TavroEngine.LODGroup::INTERNAL_set_localReferencePoint",
         (const void*)&LODGroup_INTERNAL_set_localReferencePoint},
        {"TavroEngine.LODGroup::get_size", (const void*)&LODGroup_get_size},
        {"TavroEngine.LODGroup::set_size", (const void*)&LODGroup_set_size},
        {"TavroEngine.LODGroup::get_lodCount", (const void*)&LODGroup_get_lodCount},
        {"TavroEngine.LODGroup::get_enabled", (const void*)&LODGroup_get_enabled},
        {"TavroEngine.LODGroup::set_enabled", (const void*)&LODGroup_set_enabled},
        {"TavroEngine.LODGroup::RecalculateBounds", (const void*)&LODGroup_RecalculateBounds},
        {"TavroEngine.LODGroup::SetLODS", (const void*)&LODGroup_SetLODS},
        {"TavroEngine.LODGroup::ForceLOD", (const void*)&LODGroup_ForceLOD},
        {"TavroEngine.LightProbeGroup::get_probePositions", (const void*)&LightProbeGroup_get_probePositions},
        {"TavroEngine.LightProbeGroup::set_probePositions", (const void*)&LightProbeGroup_set_probePositions},
    };
    RegisterInternalCalls(kCalls);
}
