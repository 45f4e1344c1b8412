#pragma once

// Everything a class's Transfer routine needs: the four visitors and the
// transfer of persistent references. A source file that implements
// IMPLEMENT_OBJECT_SERIALIZE includes this.

#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
