// TavroEngine.NetworkView: remote calls, the observed component, state
// synchronization, group, scope and the view ID.

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/Network/NetworkBindingsAreas.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"

namespace
{
// A null, destroyed or wrongly typed view raises NullReferenceException.
NetworkView* View(ScriptingObjectPtr object)
{
    // The class test must come before the cast: static_cast checks nothing, so a wrapper of some
    // other component type would be read as a NetworkView.
    Object* native = ScriptingObjectToNativeObject(object);
    if (native == nullptr || !native->IsDerivedFrom(kNetworkViewClassID))
    {
        RaiseNullReferenceException();
        // Control returns normally after the raise, so callers must test for null; those below
        // then do nothing or answer null, 0, false or a default ID.
        return nullptr;
    }
    return static_cast<NetworkView*>(native);
}

void NetworkView_Internal_RPC(ScriptingObjectPtr view, ScriptingStringPtr name, int mode, ScriptingArrayPtr args)
{
    if (NetworkView* self = View(view))
        self->SendRPC(ScriptingStringToStdString(name), mode, args);
}

// Here the integer names one player, where Internal_RPC takes a mode. Both functions have the same
// signature, so swapping the two in the table below would still compile.
void NetworkView_Internal_RPC_Target(ScriptingObjectPtr view, ScriptingStringPtr name, int player,
                                     ScriptingArrayPtr args)
{
    if (NetworkView* self = View(view))
        self->SendRPCToPlayer(ScriptingStringToStdString(name), player, args);
}

ScriptingObjectPtr NetworkView_get_observed(ScriptingObjectPtr view)
{
    NetworkView* self = View(view);
    return self != nullptr ? GetOrCreateScriptingObject(self->GetObserved()) : nullptr;
}

void NetworkView_set_observed(ScriptingObjectPtr view, ScriptingObjectPtr component)
{
    if (NetworkView* self = View(view))
        self->SetObserved(
            static_cast<Tavro::Component*>(ScriptingObjectToNativeObjectOfClass(component, kComponentClassID)));
}

int NetworkView_get_stateSynchronization(ScriptingObjectPtr view)
{
    NetworkView* self = View(view);
    return self != nullptr ? self->GetStateSynchronization() : 0;
}

void NetworkView_set_stateSynchronization(ScriptingObjectPtr view, int mode)
{
    if (NetworkView* self = View(view))
        self->SetStateSynchronization(mode);
}

// The ID comes back through out, which is reset before the view is checked, so the caller reads a
// default ID when View raises.
void NetworkView_Internal_GetViewID(ScriptingObjectPtr view, NetworkViewID* out)
{
    *out = NetworkViewID();
    if (NetworkView* self = View(view))
        *out = self->GetViewID();
}

void NetworkView_INTERNAL_CALL_Internal_SetViewID(ScriptingObjectPtr view, const NetworkViewID* value)
{
    if (NetworkView* self = View(view))
        self->SetViewID(*value);
}

int NetworkView_get_group(ScriptingObjectPtr view)
{
    NetworkView* self = View(view);
    return self != nullptr ? int(self->GetGroup()) : 0;
}

void NetworkView_set_group(ScriptingObjectPtr view, int group)
{
    // A negative group wraps to unsigned: -1 reaches SetGroup as 4294967295. No range is enforced
    // at this level.
    if (NetworkView* self = View(view))
        self->SetGroup(uint32_t(group));
}

ScriptingBool NetworkView_SetScope(ScriptingObjectPtr view, int player, ScriptingBool inScope)
{
    NetworkView* self = View(view);
    return self != nullptr && self->SetScopeForPlayer(player, inScope != 0);
}

// Starts from an ID, not from a view, and raises nothing: a missing manager and an ID without a
// view both give null.
ScriptingObjectPtr NetworkView_INTERNAL_CALL_Find(const NetworkViewID* id)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    NetworkView* view = manager != nullptr ? manager->ViewIDToNetworkView(*id) : nullptr;
    return view != nullptr ? GetOrCreateScriptingObject(view) : nullptr;
}
} // namespace

// NAME serves twice, as text and as function suffix: ENTRY(get_group) yields
// "TavroEngine.NetworkView::get_group" with &NetworkView_get_group. Renaming a function therefore
// changes the name it is registered under.
#define ENTRY(NAME) {"TavroEngine.NetworkView::" #NAME, (const void*)&NetworkView_##NAME}

void RegisterNetworkInternalCalls()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    static const InternalCallEntry entries[] = {
        ENTRY(Internal_RPC),
        ENTRY(Internal_RPC_Target),
        ENTRY(get_observed),
        ENTRY(set_observed),
        ENTRY(get_stateSynchronization),
        ENTRY(set_stateSynchronization),
        ENTRY(Internal_GetViewID),
        ENTRY(INTERNAL_CALL_Internal_SetViewID),
        ENTRY(get_group),
        ENTRY(set_group),
        ENTRY(SetScope),
        ENTRY(INTERNAL_CALL_Find),
    };
    RegisterInternalCalls(entries);
    // The registered flag covers these four as well; RegisterPingInternalCalls, for one, has no
    // guard of its own.
    RegisterNetworkManagerInternalCalls();
    RegisterBitStreamInternalCalls();
    RegisterPingInternalCalls();
    RegisterMasterServerInternalCalls();
}
