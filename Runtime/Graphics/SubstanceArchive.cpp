/*
 * Registers the class with the object system and serializes an archive as its NamedObject data
 * followed by the package bytes.
 */
#include "Runtime/Graphics/SubstanceArchive.h"

#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

IMPLEMENT_CLASS(SubstanceArchive, kSubstanceArchiveClassID)
IMPLEMENT_OBJECT_SERIALIZE(SubstanceArchive)

SubstanceArchive::SubstanceArchive(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

SubstanceArchive::~SubstanceArchive() = default;

template<class TransferFunction>
void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_PackageData, "m_PackageData");
    // The block can have any byte length, so padding follows it to bring the stream back to its
    // alignment.
    transfer.Align();
}
