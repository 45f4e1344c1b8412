// TavroEngine.Ping: the object holds one reference on its ping record in
// its native pointer; the network manager's queue holds another while the
// ping waits or runs. After DestroyPing the object answers as a ping that
// never ran: not done, time -1, no address.

#include <thread>

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/ExportGenerated/Network/NetworkBindingsAreas.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"

namespace
{
PingRecord* Record(ScriptingObjectPtr self)
{
    return static_cast<PingRecord*>(GetNativePointerField(self));
}

void Ping_ctor(ScriptingObjectPtr self, ScriptingStringPtr address)
{
    PingRecord* ping = CreatePing(ScriptingStringToStdString(address));
    SetNativePointerField(self, ping);
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        manager->QueuePing(ping);
        return;
    }
    // Without a manager the ping still runs, on a thread of its own.
    RetainPing(ping);
    std::thread(RunPing, ping).detach();
}

void Ping_DestroyPing(ScriptingObjectPtr self)
{
    PingRecord* ping = Record(self);
    if (ping == nullptr)
        return;
    SetNativePointerField(self, nullptr);
    ReleasePing(ping);
}

ScriptingBool Ping_get_isDone(ScriptingObjectPtr self)
{
    PingRecord* ping = Record(self);
    return ping != nullptr && GetPingDone(ping);
}

int Ping_get_time(ScriptingObjectPtr self)
{
    PingRecord* ping = Record(self);
    return ping != nullptr ? GetPingTime(ping) : -1;
}

ScriptingStringPtr Ping_get_ip(ScriptingObjectPtr self)
{
    PingRecord* ping = Record(self);
    return ScriptingStringFromStdString(ping != nullptr ? GetPingAddress(ping) : std::string());
}
} // namespace

void RegisterPingInternalCalls()
{
    static const InternalCallEntry entries[] = {
        {"TavroEngine.Ping::.ctor", (const void*)&Ping_ctor},
        {"TavroEngine.Ping::DestroyPing", (const void*)&Ping_DestroyPing},
        {"TavroEngine.Ping::get_isDone", (const void*)&Ping_get_isDone},
        {"TavroEngine.Ping::get_time", (const void*)&Ping_get_time},
        {"TavroEngine.Ping::get_ip", (const void*)&Ping_get_ip},
    };
    RegisterInternalCalls(entries);
}
