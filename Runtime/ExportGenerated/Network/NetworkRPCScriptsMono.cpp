// Remote calls into scripts: a call's arguments are checked against the
// method of every script of the game object that declares it and written
// once; on receipt they are read back by the method's parameter types and
// the method is invoked. Reads are bounded by the packet: a string or a
// byte array never reads or allocates past what arrived.

#include <cstring>
#include <vector>

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/Scripting/Backend/ScriptingBackendValues.h"
#include "Runtime/ExportGenerated/Network/NetworkBindingsAreas.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkValuePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace NetworkKit;

namespace
{
// Errors of remote calls name the view or script concerned.
void RPCError(const std::string& message, const Object& context)
{
    TAVRO_REPORT(message, kError, context.GetInstanceID());
}

// Sending and receiving both switch on this, so a new kind needs a case in KindOfClass,
// CheckAndWriteArguments and ReadArgumentsAndInvoke alike, with the same layout in the last two.
// kMessageInfo is never sent: the receiver fills it in itself.
enum ParameterKind
{
    kUnsupported,
    kBool,
    kInt,
    kFloat,
    kString,
    kPlayer,
    kViewID,
    kVector3,
    kQuaternion,
    kBytes,
    kMessageInfo,
};

// Classes are matched by identity, so an enum parameter, though stored as an integer, is
// kUnsupported and not kInt. The only array accepted is a one-dimensional byte array.
ParameterKind KindOfClass(ScriptingClassPtr klass)
{
    const CommonScriptingClasses& common = GetScriptingManager().GetCommonClasses();
    if (klass == nullptr)
        return kUnsupported;
    if (klass == GetSystemBooleanClass())
        return kBool;
    if (klass == GetSystemInt32Class())
        return kInt;
    if (klass == GetSystemSingleClass())
        return kFloat;
    if (klass == GetSystemStringClass())
        return kString;
    if (klass == common.networkPlayer)
        return kPlayer;
    if (klass == common.networkViewID)
        return kViewID;
    if (klass == common.vector3)
        return kVector3;
    if (klass == common.quaternion)
        return kQuaternion;
    if (klass == common.networkMessageInfo)
        return kMessageInfo;
    if (klass == GetArrayClass(GetSystemByteClass(), 1))
        return kBytes;
    return kUnsupported;
}

// kNotHere lets the callers go on to the next script; kFailed has already been reported and ends
// the whole call.
enum FindResult
{
    kFound,
    kNotHere,
    kFailed,
};

// Errors name the network view the call went through.
FindResult FindRPCMethod(MonoBehaviour& behaviour, const std::string& name, ScriptingMethodPtr& method,
                         NetworkView& view)
{
    // Without an instance no lookup is made and method stays null. The code further down then
    // tells two cases apart: with an instance the name is simply not declared here, without one
    // the script could not be loaded.
    method = behaviour.GetInstance() != nullptr ? behaviour.FindMethod(name.c_str()) : nullptr;
    if (method != nullptr)
    {
        // A matching name is not enough: without the RPC attribute the method cannot be called
        // from the network, and the call fails instead of going on to the next script.
        if (MethodHasAttribute(method, GetScriptingManager().GetCommonClasses().rpc))
            return kFound;
        ScriptingClassPtr klass = behaviour.GetClass();
        RPCError("RPC call failed because the function '" + name + "' in '" +
                              (klass != nullptr ? GetClassName(klass) : "") +
                              "' does not have the RPC attribute. You need to add the RPC attribute in front of the "
                              "function declaration",
                          view);
        return kFailed;
    }
    if (behaviour.GetInstance() != nullptr)
        return kNotHere;
    RPCError("RPC call failed because the script couldn't be loaded. The function was '" + name + "'.",
                      view);
    return kFailed;
}

std::string ClassNameOf(ScriptingClassPtr klass)
{
    return klass != nullptr ? GetClassName(klass) : "null";
}

// The size is counted in bytes, so 4095 pass quietly and 4096 are reported; text with accented
// letters gets there with fewer characters. StringDecode must be given the same
// kMaxCompressedString on receipt, as both sides have to agree on the limit.
void WriteRPCString(BitStream& stream, ScriptingObjectPtr value, NetworkView& view)
{
    std::string text = ScriptingStringToStdString(reinterpret_cast<ScriptingStringPtr>(value));
    if (text.size() > 4095)
        RPCError("Strings sent via RPC calls may not be larger than 4096 UTF8 characters", view);
    StringEncode(text, stream, kMaxCompressedString, 0);
}

// Checks the arguments against the method's parameters and, with write set, appends them in
// parameter order. No parameter types are written, so the receiver depends on its own declaration
// matching. A false result can come after earlier arguments were written, and the stream then
// holds an incomplete call.
bool CheckAndWriteArguments(ScriptingMethodPtr method, BitStream& stream, ScriptingArrayPtr args, NetworkView& view,
                            bool write)
{
    const char* methodName = GetMethodName(method);
    int supplied = args != nullptr ? GetScriptingArraySize(args) : 0;
    int declared = GetParameterCount(method);
    // One argument fewer than declared is let through, because the caller does not supply a
    // trailing NetworkMessageInfo. With 3 declared, 2 or 3 arguments pass this test and 1 or 4
    // fail at once.
    if (supplied != declared && supplied + 1 != declared)
    {
        RPCError(FormatToString("Sending RPC '%s' failed because the number of supplied parameters doesn't match "
                                 "the rpc declaration. Expected %d but got %d parameters.",
                                 methodName, declared, supplied),
                          view);
        return false;
    }
    NetworkValuePacker packer(stream, false);
    for (int i = 0; i < declared; ++i)
    {
        ScriptingClassPtr parameterClass = GetBackendMethodParameterClass(method->method, i);
        ParameterKind kind = KindOfClass(parameterClass);
        // Reached only at the last parameter when one argument is missing: with 3 declared and 2
        // supplied, at i = 2. Only a message info may be left out, and nothing is written for it.
        // Leaving here also keeps the array access below within bounds.
        if (i == supplied)
        {
            if (kind == kMessageInfo)
                return true;
            RPCError(FormatToString("Sending RPC '%s' failed because the number of supplied parameters doesn't match "
                                     "the RPC declaration. Expected %d but got %d parameters.",
                                     methodName, declared, supplied),
                              view);
            return false;
        }
        ScriptingObjectPtr arg = GetScriptingArrayObject(args, size_t(i));
        // Null has no form in the stream, so a null string or byte array is refused, while an
        // empty one is accepted.
        if (arg == nullptr)
        {
            RPCError(FormatToString("Sending RPC failed because '%s' parameter %d was null", methodName, i), view);
            return false;
        }
        ScriptingClassPtr argClass = GetClassOfObject(arg);
        // The classes must be identical and nothing is converted, so an int given for a float
        // parameter fails.
        if (argClass != parameterClass)
        {
            RPCError(FormatToString("Sending RPC failed because '%s' parameter %d didn't match the RPC declaration. "
                                     "Expected '%s' but got '%s'",
                                     methodName, i, ClassNameOf(parameterClass).c_str(), ClassNameOf(argClass).c_str()),
                              view);
            return false;
        }
        // This also refuses a message info passed explicitly, since only the receiver can supply
        // it.
        if (kind == kUnsupported || kind == kMessageInfo)
        {
            RPCError(FormatToString("Sending RPC failed because '%s' parameter %d (%s) is not supported.", methodName,
                                     i, ClassNameOf(argClass).c_str()),
                              view);
            return false;
        }
        if (!write)
            continue;
        // Strings and arrays are references and are used through arg itself; the other kinds are
        // boxed values whose raw bytes lie behind the unboxed pointer.
        void* value = kind == kString || kind == kBytes ? nullptr : UnboxScriptingObject(arg);
        switch (kind)
        {
        case kBool:
        {
            bool b = *static_cast<const uint8_t*>(value) != 0;
            packer.Serialize(b);
            break;
        }
        // A NetworkPlayer travels as its 32-bit index, so it shares the code of an int here and on
        // the reading side.
        case kInt:
        case kPlayer:
        {
            int32_t v;
            std::memcpy(&v, value, 4);
            packer.Serialize(v);
            break;
        }
        case kFloat:
        {
            float v;
            std::memcpy(&v, value, 4);
            packer.Serialize(v);
            break;
        }
        case kViewID:
        {
            // The raw copy needs the native NetworkViewID to have the same size and layout as the
            // script struct. The same holds for the vector and the quaternion below.
            NetworkViewID v;
            std::memcpy(&v, value, sizeof(v));
            packer.Serialize(v);
            break;
        }
        case kVector3:
        {
            Vector3f v;
            std::memcpy(&v, value, sizeof(v));
            packer.Serialize(v);
            break;
        }
        case kQuaternion:
        {
            Quaternionf v;
            std::memcpy(&v, value, sizeof(v));
            packer.Serialize(v);
            break;
        }
        case kString:
            WriteRPCString(stream, arg, view);
            break;
        case kBytes:
        {
            ScriptingArrayPtr bytes = reinterpret_cast<ScriptingArrayPtr>(arg);
            int32_t length = GetScriptingArraySize(bytes);
            packer.Serialize(length);
            packer.Serialize(static_cast<uint8_t*>(GetScriptingArrayStart(bytes, 1)), length);
            break;
        }
        default:
            break;
        }
    }
    return true;
}

// Reads the arguments by this method's own parameter types, in the order CheckAndWriteArguments
// wrote them, then invokes it. The stream must already stand at the first argument. True means the
// method ran without an exception; false lets InvokeReceived try the next script.
bool ReadArgumentsAndInvoke(MonoBehaviour& behaviour, ScriptingMethodPtr method, BitStream& stream,
                            const NetAddress& sender, const NetworkViewID& viewID, uint64_t timestampMs,
                            NetworkView& view)
{
    int declared = GetParameterCount(method);
    // One slot of storage per parameter, big enough for its largest value
    // (the message information, 24 bytes).
    struct Slot
    {
        alignas(8) uint8_t bytes[32];
    };
    // The argument list holds pointers into storage, so storage must not be resized before the
    // invocation. At least one element is allocated even for a method without parameters.
    std::vector<Slot> storage(size_t(declared > 0 ? declared : 1));
    std::vector<void*> arguments(size_t(declared > 0 ? declared : 1), nullptr);
    NetworkValuePacker packer(stream, true);
    bool matched = true;
    for (int i = 0; i < declared && matched; ++i)
    {
        uint8_t* slot = storage[size_t(i)].bytes;
        std::memset(slot, 0, sizeof(Slot));
        // For value types the invocation takes a pointer to the raw value, which is the slot; the
        // string and byte array cases replace it with the object reference.
        arguments[size_t(i)] = slot;
        switch (KindOfClass(GetBackendMethodParameterClass(method->method, i)))
        {
        case kBool:
        {
            bool b = false;
            packer.Serialize(b);
            slot[0] = b ? 1 : 0;
            break;
        }
        case kInt:
        case kPlayer:
        {
            int32_t v = 0;
            packer.Serialize(v);
            std::memcpy(slot, &v, sizeof(v));
            break;
        }
        case kFloat:
        {
            float v = 0;
            packer.Serialize(v);
            std::memcpy(slot, &v, sizeof(v));
            break;
        }
        case kViewID:
        {
            NetworkViewID v;
            packer.Serialize(v);
            std::memcpy(slot, &v, sizeof(v));
            break;
        }
        case kVector3:
        {
            Vector3f v(0, 0, 0);
            packer.Serialize(v);
            std::memcpy(slot, &v, sizeof(v));
            break;
        }
        case kQuaternion:
        {
            Quaternionf q(0, 0, 0, 1);
            packer.Serialize(q);
            std::memcpy(slot, &q, sizeof(q));
            break;
        }
        case kString:
        {
            // A text the sender could not have written (longer than the
            // limit, or past the packet) fails the call: the parameters
            // after it could not be found.
            std::string text;
            if (!StringDecode(text, stream, kMaxCompressedString, 0))
            {
                matched = false;
                break;
            }
            arguments[size_t(i)] = ScriptingStringFromStdString(text);
            break;
        }
        case kBytes:
        {
            int32_t length = -1;
            packer.Serialize(length);
            // The length comes from the sender: never beyond the packet.
            if (!packer.ReadOK() || length < 0 || int64_t(length) * 8 > stream.GetNumberOfUnreadBits())
            {
                matched = false;
                break;
            }
            // Allocated only after the length has passed the check above, where 10 bytes need 80
            // unread bits. The product there is taken in 64 bits, because 536870912 times 8 does
            // not fit in 32 bits and could wrap to 0, which would pass.
            ScriptingArrayPtr bytes = NewScriptingArray(GetSystemByteClass(), size_t(length));
            packer.Serialize(static_cast<uint8_t*>(GetScriptingArrayStart(bytes, 1)), length);
            arguments[size_t(i)] = bytes;
            break;
        }
        case kMessageInfo:
        {
            // Nothing is read from the stream here; the values describe the delivery of the
            // packet. A timestamp of 2500 ms becomes 2.5 seconds, and the sender's address becomes
            // a player index, or -1 without a manager.
            NetworkManager* manager = GetNetworkManagerPtr();
            NetworkMessageInfo info;
            info.timestamp = double(timestampMs) / 1000.0;
            info.sender = manager != nullptr ? manager->FindPlayerIndex(sender) : -1;
            info.viewID = viewID;
            static_assert(sizeof(info) <= sizeof(Slot), "message information fits a slot");
            std::memcpy(slot, &info, sizeof(info));
            break;
        }
        default:
            matched = false;
            break;
        }
    }
    // The numeric cases do not look at whether their read succeeded, so ReadOK is asked once after
    // the loop. A packet that ends early is thus caught before the method is invoked.
    if (!matched || !packer.ReadOK())
    {
        ScriptingClassPtr klass = behaviour.GetClass();
        RPCError(FormatToString("Failed to invoke arriving RPC method because the parameters didn't match the function "
                                 "declaration. '%s' of '%s'.",
                                 GetMethodName(method), ClassNameOf(klass).c_str()),
                          view);
        return false;
    }
    // A script exception comes back through this pointer; it is logged against the script and
    // counts as a failed call.
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr returned = InvokeBackendMethod(method->method, behaviour.GetInstance(), arguments.data(), &exception);
    if (exception != nullptr)
    {
        LogScriptingException(exception, behaviour.GetInstanceID(), "");
        return false;
    }
    if (returned != nullptr)
        behaviour.HandleCoroutineReturnValue(method, returned);
    return true;
}

// Connects the network layer to Mono scripts. PackArguments and InvokeReceived are the two ends of
// a remote call and must agree on the argument layout; the other two methods deliver state passes
// and instantiation notices. The class holds no data, so the single gMonoScripts can serve all
// views.
class MonoNetworkRPCScripts : public NetworkRPCScripts
{
public:
    // Every script that declares the method must accept the arguments, and one that does not makes
    // the whole call fail. The untyped arguments pointer has to be a script array or null, which
    // counts as no arguments.
    bool PackArguments(Tavro::GameObject& gameObject, const std::string& name, BitStream& stream, void* arguments,
                       NetworkView& view) override
    {
        ScriptingArrayPtr args = static_cast<ScriptingArrayPtr>(arguments);
        bool any = false;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            if (gameObject.GetComponentClassIDAtIndex(i) != kMonoBehaviourClassID)
                continue;
            MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(gameObject.GetComponentAtIndex(i));
            ScriptingMethodPtr method = nullptr;
            FindResult found = FindRPCMethod(behaviour, name, method, view);
            if (found == kFailed)
                return false;
            if (found == kNotHere)
                continue;
            // Only the first declaring script is asked to write; later ones just check, or the
            // arguments would be in the stream twice.
            if (!CheckAndWriteArguments(method, stream, args, view, !any))
                return false;
            any = true;
        }
        if (!any)
            RPCError("RPC call failed because the function '" + name +
                                  "' does not exist in the any script attached to'" + gameObject.GetName() + "'",
                              view);
        return any;
    }

    // Tries the declaring scripts in component order and stops at the first whose method returns
    // normally, so later scripts with the same method are not called. A parameter mismatch or an
    // exception moves on to the next one.
    bool InvokeReceived(Tavro::GameObject& gameObject, const std::string& name, BitStream& stream,
                        const NetAddress& sender, const NetworkViewID& viewID, uint64_t timestampMs,
                        NetworkView& view) override
    {
        int start = stream.GetReadOffset();
        bool any = false;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            if (gameObject.GetComponentClassIDAtIndex(i) != kMonoBehaviourClassID)
                continue;
            MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(gameObject.GetComponentAtIndex(i));
            ScriptingMethodPtr method = nullptr;
            FindResult found = FindRPCMethod(behaviour, name, method, view);
            if (found == kFailed)
                return false;
            if (found == kNotHere)
                continue;
            any = true;
            // An earlier attempt has moved the read position, so each script must start again at
            // the first argument.
            stream.SetReadOffset(start);
            if (ReadArgumentsAndInvoke(behaviour, method, stream, sender, viewID, timestampMs, view))
                return true;
        }
        // If a script did declare the method, its failure has been logged already and this message
        // would not apply.
        if (!any)
            RPCError("RPC call failed because the function '" + name +
                                  "' does not exist in any script attached to'" + gameObject.GetName() + "'",
                              view);
        return false;
    }

    // The script's OnSerializeNetworkView gets a BitStream on the pass's
    // packer; the stream forgets the packer when the call returns, so a
    // script that keeps it gets NullReferenceException afterwards.
    bool SerializeScriptState(Tavro::Component& component, NetworkValuePacker& packer,
                              const NetworkMessageInfo& info) override
    {
        if (component.GetClassID() != kMonoBehaviourClassID)
            return false;
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
        ScriptingMethodPtr method = behaviour.GetMethod(kSerializeNetView);
        ScriptingClassPtr streamClass = GetScriptingManager().GetCommonClasses().bitStream;
        // Checked before the stream object is created; false tells the caller that the script took
        // no part in the pass.
        if (method == nullptr || streamClass == nullptr || behaviour.GetInstance() == nullptr)
            return false;
        ScriptingObjectPtr stream = ScriptingInstantiateObject(streamClass);
        if (stream == nullptr)
            return false;
        SetNativePointerField(stream, &packer);
        NetworkMessageInfo copy = info;
        void* arguments[2] = {stream, &copy};
        ScriptingExceptionPtr exception = nullptr;
        InvokeBackendMethod(method->method, behaviour.GetInstance(), arguments, &exception);
        // Also reached after a script exception, since the invocation reports that through a
        // pointer. The field must be cleared before returning, because the packer belongs to the
        // caller.
        SetNativePointerField(stream, nullptr);
        if (exception != nullptr)
            LogScriptingException(exception, behaviour.GetInstanceID(), "");
        return true;
    }

    void NetworkInstantiated(Tavro::Component& component, const NetworkMessageInfo& info) override
    {
        if (component.GetClassID() != kMonoBehaviourClassID)
            return;
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
        if (behaviour.GetInstance() == nullptr)
        {
            // The error is tied to the game object when there is one, otherwise to the component
            // itself.
            Tavro::GameObject* gameObject = behaviour.GetGameObjectPtr();
            RPCError(FormatToString("Network instantiated object, %s, has a missing script component attached",
                                    gameObject != nullptr ? gameObject->GetName() : ""),
                     gameObject != nullptr ? static_cast<Object&>(*gameObject) : static_cast<Object&>(behaviour));
            return;
        }
        ScriptingMethodPtr method = behaviour.GetMethod(kNetworkInstantiate);
        if (method == nullptr)
            return;
        NetworkMessageInfo copy = info;
        void* arguments[1] = {&copy};
        ScriptingExceptionPtr exception = nullptr;
        InvokeBackendMethod(method->method, behaviour.GetInstance(), arguments, &exception);
        if (exception != nullptr)
            LogScriptingException(exception, behaviour.GetInstanceID(), "");
    }
};

// Lives as long as the program, so the network layer can hold its address without owning it.
MonoNetworkRPCScripts gMonoScripts;
} // namespace

void InstallNetworkScripts()
{
    SetNetworkRPCScripts(&gMonoScripts);
}

void UninstallNetworkScripts()
{
    // Clears the registration only if this object still holds it, so another implementation
    // installed in the meantime stays in place.
    if (GetNetworkRPCScripts() == &gMonoScripts)
        SetNetworkRPCScripts(nullptr);
}
