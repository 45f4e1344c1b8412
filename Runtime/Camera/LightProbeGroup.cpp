/*
 * Registers the LightProbeGroup class and instantiates its serialization, which passes straight on
 * to Behaviour because the group adds no fields of its own to the stream.
 */
#include "Runtime/Camera/LightProbeGroup.h"

#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace Tavro
{

IMPLEMENT_CLASS(LightProbeGroup, kLightProbeGroupClassID)
IMPLEMENT_OBJECT_SERIALIZE(LightProbeGroup)

template<class TransferFunction>
void LightProbeGroup::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
}

} // namespace Tavro
