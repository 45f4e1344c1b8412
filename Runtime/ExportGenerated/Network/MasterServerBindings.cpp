// TavroEngine.MasterServer: registration and host lists of the master-server
// client, and the HostData objects of a polled list.

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/Network/NetworkBindingsAreas.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace NetworkKit;

namespace
{
// Declares a local named master in the calling function and leaves with the given value when there
// is no interface. The argument is evaluated only on that path, so the fallback string of
// get_ipAddress is created only when needed; an empty argument gives a plain return for void
// functions. It expands to several statements, so it belongs at the top of a function body and not
// under an unbraced if.
#define MASTER_OR(value)                                        \
    MasterServerInterface* master = GetMasterServerInterfacePtr(); \
    if (master == nullptr)                                      \
        return value;

ScriptingStringPtr MasterServer_get_ipAddress()
{
    MASTER_OR(ScriptingStringFromStdString(""))
    return ScriptingStringFromStdString(AddressToString(master->GetMasterServerAddress(), false));
}

void MasterServer_set_ipAddress(ScriptingStringPtr text)
{
    MASTER_OR()
    std::string ip = ScriptingStringToStdString(text);
    // Parsing goes into a separate address, so text that does not resolve leaves the current one
    // as it was.
    NetAddress parsed;
    if (!AddressFromString(ip, parsed))
    {
        ErrorString("Could not resolve address '" + ip + "'.");
        return;
    }
    // Only the binary address is copied, so a port set through set_port survives a change of IP.
    master->GetMasterServerAddress().binaryAddress = parsed.binaryAddress;
}

int MasterServer_get_port()
{
    MASTER_OR(0)
    return master->GetMasterServerAddress().port;
}

// Ports wrap to 16 bits instead of being rejected: 65616 becomes 80 and -1 becomes 65535.
void MasterServer_set_port(int port)
{
    MASTER_OR()
    master->GetMasterServerAddress().port = uint16_t(port & 0xFFFF);
}

void MasterServer_RequestHostList(ScriptingStringPtr gameType)
{
    MASTER_OR()
    master->QueryHostList(ScriptingStringToStdString(gameType));
}

// The field helper takes the address of the raw value here, while SetText passes the object
// reference itself, so the two are not interchangeable. The named field is expected to be 32 bits
// wide, which is why flags too are passed as 0 or 1.
void SetInt(ScriptingObjectPtr object, ScriptingClassPtr klass, const char* name, int32_t value)
{
    SetScriptingFieldValue(object, GetScriptingField(klass, name), &value);
}

void SetText(ScriptingObjectPtr object, ScriptingClassPtr klass, const char* name, const std::string& value)
{
    SetScriptingFieldObject(object, GetScriptingField(klass, name),
                            reinterpret_cast<ScriptingObjectPtr>(ScriptingStringFromStdString(value)));
}

// Builds a fresh HostData object for each entry of the list held at the moment; asking the master
// server for a list is the job of RequestHostList. Without an interface the array is built from an
// empty list, so the result is not a plain null.
ScriptingArrayPtr MasterServer_PollHostList()
{
    ScriptingClassPtr klass = GetScriptingManager().GetCommonClasses().hostData;
    MasterServerInterface* master = GetMasterServerInterfacePtr();
    std::vector<HostEntry> hosts = master != nullptr ? master->GetHostList() : std::vector<HostEntry>();
    std::vector<ScriptingObjectPtr> objects;
    for (const HostEntry& host : hosts)
    {
        ScriptingObjectPtr data = ScriptingInstantiateObject(klass);
        // An entry whose object could not be created is left out, so the array can be shorter than
        // the host list.
        if (data == nullptr)
            continue;
        // Fields are looked up by text, so these names must match those of the script class
        // exactly.
        SetInt(data, klass, "m_Nat", host.useNat != 0 ? 1 : 0);
        SetText(data, klass, "m_GameType", host.gameType);
        SetText(data, klass, "m_GameName", host.gameName);
        SetInt(data, klass, "m_ConnectedPlayers", host.connectedPlayers);
        SetInt(data, klass, "m_PlayerLimit", host.playerLimit);
        SetScriptingFieldObject(data, GetScriptingField(klass, "m_IP"),
                                reinterpret_cast<ScriptingObjectPtr>(StringVectorToScriptingArray(host.ip)));
        SetInt(data, klass, "m_Port", host.port);
        SetInt(data, klass, "m_PasswordProtected", host.passwordProtected ? 1 : 0);
        SetText(data, klass, "m_Comment", host.comment);
        SetText(data, klass, "m_GUID", host.guid);
        objects.push_back(data);
    }
    return NewScriptingObjectArray(klass, objects);
}

void MasterServer_RegisterHost(ScriptingStringPtr gameType, ScriptingStringPtr gameName, ScriptingStringPtr comment)
{
    MASTER_OR()
    master->RegisterHost(ScriptingStringToStdString(gameType), ScriptingStringToStdString(gameName),
                         ScriptingStringToStdString(comment));
}

void MasterServer_UnregisterHost()
{
    MASTER_OR()
    master->UnregisterHost();
}

void MasterServer_ClearHostList()
{
    MASTER_OR()
    master->ClearHostList();
}

int MasterServer_get_updateRate()
{
    MASTER_OR(0)
    return master->GetUpdateRate();
}

void MasterServer_set_updateRate(int seconds)
{
    MASTER_OR()
    master->SetUpdateRate(seconds);
}

ScriptingBool MasterServer_get_dedicatedServer()
{
    MASTER_OR(false)
    return master->GetDedicatedServer();
}

void MasterServer_set_dedicatedServer(ScriptingBool dedicated)
{
    MASTER_OR()
    master->SetDedicatedServer(dedicated != 0);
}
} // namespace

// The adjacent literals join at compile time: ENTRY(get_port) yields
// TavroEngine.MasterServer::get_port and the address of MasterServer_get_port.
#define ENTRY(NAME) {"TavroEngine.MasterServer::" #NAME, (const void*)&MasterServer_##NAME}

void RegisterMasterServerInternalCalls()
{
    static const InternalCallEntry entries[] = {
        ENTRY(get_ipAddress),
        ENTRY(set_ipAddress),
        ENTRY(get_port),
        ENTRY(set_port),
        ENTRY(RequestHostList),
        ENTRY(PollHostList),
        ENTRY(RegisterHost),
        ENTRY(UnregisterHost),
        ENTRY(ClearHostList),
        ENTRY(get_updateRate),
        ENTRY(set_updateRate),
        ENTRY(get_dedicatedServer),
        ENTRY(set_dedicatedServer),
    };
    RegisterInternalCalls(entries);
}
