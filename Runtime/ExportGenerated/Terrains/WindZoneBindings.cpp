// Internal calls of the wind zone's six settings. Each needs its zone; a
// missing one raises a NullReferenceException. The setters only store.

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/Terrains/TerrainsBindingsAreas.h"
#include "Runtime/Terrain/Wind/Wind.h"

namespace
{
// Shared receiver check of the four templates below. The result is null after raising, so each of
// them tests it before calling the member.
WindZone* Zone(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<WindZone>(self);
}

// The getter is a template argument, not a runtime one, so each setting gets its own plain
// function whose address can be registered. For example, GetIntSetting<&WindZone::GetMode> takes
// just the managed object and returns an int.
template<int (WindZone::*Get)() const>
int GetIntSetting(ScriptingObjectPtr self)
{
    WindZone* zone = Zone(self);
    // The fallback 0 follows an exception that was already raised; it is not a mode read from a
    // zone.
    return zone != nullptr ? (zone->*Get)() : 0;
}

// Mirror of GetIntSetting: the member to call is fixed at compile time, and the value is passed on
// unchanged, with no range check at this level.
template<void (WindZone::*Set)(int)>
void SetIntSetting(ScriptingObjectPtr self, int value)
{
    if (WindZone* zone = Zone(self))
        (zone->*Set)(value);
}

// Separate from the int version because the return type is part of the registered function's
// signature. The five float settings share it.
template<float (WindZone::*Get)() const>
float GetFloatSetting(ScriptingObjectPtr self)
{
    WindZone* zone = Zone(self);
    return zone != nullptr ? (zone->*Get)() : 0.0f;
}

template<void (WindZone::*Set)(float)>
void SetFloatSetting(ScriptingObjectPtr self, float value)
{
    if (WindZone* zone = Zone(self))
        (zone->*Set)(value);
}
} // namespace

void RegisterWindZoneBindings()
{
    // Mode is the one int setting; the others are floats. Pairing a name with the wrong template
    // still compiles, because the casts hide the type, so check both columns when adding a
    // setting.
    static const InternalCallEntry entries[] = {
        {"TavroEngine.WindZone::get_mode", (const void*)&GetIntSetting<&WindZone::GetMode>},
        {"TavroEngine.WindZone::set_mode", (const void*)&SetIntSetting<&WindZone::SetMode>},
        {"TavroEngine.WindZone::get_radius", (const void*)&GetFloatSetting<&WindZone::GetRadius>},
        {"TavroEngine.WindZone::set_radius", (const void*)&SetFloatSetting<&WindZone::SetRadius>},
        {"TavroEngine.WindZone::get_windMain", (const void*)&GetFloatSetting<&WindZone::GetWindMain>},
        {"TavroEngine.WindZone::set_windMain", (const void*)&SetFloatSetting<&WindZone::SetWindMain>},
        {"TavroEngine.WindZone::get_windTurbulence", (const void*)&GetFloatSetting<&WindZone::GetWindTurbulence>},
        {"TavroEngine.WindZone::set_windTurbulence", (const void*)&SetFloatSetting<&WindZone::SetWindTurbulence>},
        {"TavroEngine.WindZone::get_windPulseMagnitude",
         (const void*)&GetFloatSetting<&WindZone::GetWindPulseMagnitude>},
        {"TavroEngine.WindZone::set_windPulseMagnitude",
         (const void*)&SetFloatSetting<&WindZone::SetWindPulseMagnitude>},
        {"TavroEngine.WindZone::get_windPulseFrequency",
         (const void*)&GetFloatSetting<&WindZone::GetWindPulseFrequency>},
        {"TavroEngine.WindZone::set_windPulseFrequency",
         (const void*)&SetFloatSetting<&WindZone::SetWindPulseFrequency>},
    };
    RegisterInternalCalls(entries);
}
