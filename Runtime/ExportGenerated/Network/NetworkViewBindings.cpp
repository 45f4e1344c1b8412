// TavroEngine.NetworkView: remote calls and the view ID.

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/Network/NetworkBindingsAreas.h"
#include "Runtime/Network/NetworkView.h"

namespace
{
NetworkView* Self(ScriptingObjectPtr self)
{
    NetworkView* view = ScriptingObjectToObject<NetworkView>(self);
    if (view == nullptr)
        RaiseNullReferenceException();
    return view;
}

void NetworkView_Internal_RPC(ScriptingObjectPtr self, ScriptingStringPtr name, int mode, ScriptingArrayPtr args)
{
    if (NetworkView* view = Self(self))
        view->SendRPC(ScriptingStringToStdString(name), mode, args);
}

void NetworkView_Internal_RPCToPlayer(ScriptingObjectPtr self, ScriptingStringPtr name, int player,
                                      ScriptingArrayPtr args)
{
    if (NetworkView* view = Self(self))
        view->SendRPCToPlayer(ScriptingStringToStdString(name), player, args);
}

void NetworkView_INTERNAL_get_viewID(ScriptingObjectPtr self, NetworkViewID* out)
{
    if (NetworkView* view = Self(self))
        *out = view->GetViewID();
}

void NetworkView_INTERNAL_set_viewID(ScriptingObjectPtr self, const NetworkViewID* value)
{
    if (NetworkView* view = Self(self))
        view->SetViewID(*value);
}
} // namespace

#define ENTRY(NAME) {"TavroEngine.NetworkView::" #NAME, (const void*)&NetworkView_##NAME}

void RegisterNetworkInternalCalls()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    static const InternalCallEntry entries[] = {
        ENTRY(Internal_RPC),
        ENTRY(Internal_RPCToPlayer),
        ENTRY(INTERNAL_get_viewID),
        ENTRY(INTERNAL_set_viewID),
    };
    RegisterInternalCalls(entries);
}
