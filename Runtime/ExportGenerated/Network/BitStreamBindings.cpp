// TavroEngine.BitStream: a script's values in the state pass of its network
// view, through the pass's value packer. Outside its pass the stream's
// pointer is null and every call raises NullReferenceException.

#include <cstring>

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/ExportGenerated/Network/NetworkBindingsAreas.h"
#include "Runtime/Network/NetworkValuePacker.h"

namespace
{
// Fetches the packer that SerializeScriptState stores in the script object for the length of one
// OnSerializeNetworkView call. Every binding here goes through it and then tests the result, so a
// raise that returns leaves the binding with nothing to do rather than a null to dereference.
NetworkValuePacker* Packer(ScriptingObjectPtr self)
{
    NetworkValuePacker* packer = static_cast<NetworkValuePacker*>(GetNativePointerField(self));
    if (packer == nullptr)
        RaiseNullReferenceExceptionFormat("%s", "");
    return packer;
}

void BitStream_Serializeb(ScriptingObjectPtr self, int32_t* value)
{
    if (NetworkValuePacker* packer = Packer(self))
    {
        // The script side passes a 32-bit integer while the packer takes a bool, so any nonzero
        // value, 5 for instance, is narrowed to true, and what is stored back is 0 or 1.
        bool bit = *value != 0;
        packer->Serialize(bit);
        *value = bit ? 1 : 0;
    }
}

void BitStream_Serializec(ScriptingObjectPtr self, uint16_t* value)
{
    if (NetworkValuePacker* packer = Packer(self))
    {
        // Only the low byte of the 16-bit character is handed over, 0x0141 as 0x41. On the way
        // back the cast through uint8_t matters where char is signed: byte 0xE9 gives 0x00E9 and
        // not 0xFFE9.
        char low = char(*value & 0xFF);
        packer->Serialize(low);
        *value = uint16_t(uint8_t(low));
    }
}

void BitStream_Serializes(ScriptingObjectPtr self, int16_t* value)
{
    if (NetworkValuePacker* packer = Packer(self))
        packer->Serialize(*value);
}

void BitStream_Serializei(ScriptingObjectPtr self, int32_t* value)
{
    if (NetworkValuePacker* packer = Packer(self))
        packer->Serialize(*value);
}

void BitStream_Serializef(ScriptingObjectPtr self, float* value, float maxDelta)
{
    if (NetworkValuePacker* packer = Packer(self))
        packer->Serialize(*value, maxDelta);
}

void BitStream_INTERNAL_CALL_Serializeq(ScriptingObjectPtr self, Quaternionf* value, float maxDelta)
{
    if (NetworkValuePacker* packer = Packer(self))
        packer->Serialize(*value, maxDelta);
}

void BitStream_INTERNAL_CALL_Serializev(ScriptingObjectPtr self, Vector3f* value, float maxDelta)
{
    if (NetworkValuePacker* packer = Packer(self))
        packer->Serialize(*value, maxDelta);
}

void BitStream_INTERNAL_CALL_Serializen(ScriptingObjectPtr self, NetworkViewID* value)
{
    if (NetworkValuePacker* packer = Packer(self))
        packer->Serialize(*value);
}

void BitStream_Serialize(ScriptingObjectPtr self, ScriptingStringPtr* value)
{
    NetworkValuePacker* packer = Packer(self);
    if (packer == nullptr)
        return;
    // Both directions share one Serialize call, so the script's string is converted only when
    // writing; otherwise the text starts empty and the packer fills it.
    std::string text = packer->IsWriting() ? ScriptingStringToStdString(*value) : std::string();
    packer->Serialize(text);
    // Only a reading pass replaces the script's reference, so a writing script keeps the string
    // object it passed in.
    if (packer->IsReading())
        StoreScriptingReference(value, reinterpret_cast<ScriptingObjectPtr>(ScriptingStringFromStdString(text)));
}

ScriptingBool BitStream_get_isReading(ScriptingObjectPtr self)
{
    NetworkValuePacker* packer = Packer(self);
    return packer != nullptr && packer->IsReading();
}

ScriptingBool BitStream_get_isWriting(ScriptingObjectPtr self)
{
    NetworkValuePacker* packer = Packer(self);
    return packer != nullptr && packer->IsWriting();
}
} // namespace

// One token gives both names, so ENTRY(Serializeb) binds TavroEngine.BitStream::Serializeb to
// BitStream_Serializeb. Renaming a function also changes the name the scripts must use.
#define ENTRY(NAME) {"TavroEngine.BitStream::" #NAME, (const void*)&BitStream_##NAME}

void RegisterBitStreamInternalCalls()
{
    static const InternalCallEntry entries[] = {
        ENTRY(Serializeb),
        ENTRY(Serializec),
        ENTRY(Serializes),
        ENTRY(Serializei),
        ENTRY(Serializef),
        ENTRY(INTERNAL_CALL_Serializeq),
        ENTRY(INTERNAL_CALL_Serializev),
        ENTRY(INTERNAL_CALL_Serializen),
        ENTRY(Serialize),
        ENTRY(get_isReading),
        ENTRY(get_isWriting),
    };
    RegisterInternalCalls(entries);
}
