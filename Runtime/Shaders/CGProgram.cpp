/*
 * Registers the class for serialization and hands each transfer straight to the text asset base,
 * so this class adds no fields of its own to the stream.
 */
#include "Runtime/Shaders/CGProgram.h"

#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

IMPLEMENT_CLASS(CGProgram, kCGProgramClassID)
IMPLEMENT_OBJECT_SERIALIZE(CGProgram)

CGProgram::CGProgram(MemLabelId label, ObjectCreationMode mode) : TextAsset(label, mode)
{
}

template<class TransferFunction>
void CGProgram::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
