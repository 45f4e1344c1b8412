#pragma once

#include <string>
#include <vector>

#include "Runtime/Serialize/SerializationTypes.h"

// The tool's asset bundle commands; -1 when the arguments name none of them.
int BundleCommand(int argc, char** argv);

// An uncompressed bundle ("TavroRaw") holding one serialized file under the
// given name: header, directory and the file.
std::vector<UInt8> BuildRawBundle(const std::string& fileName, const std::vector<UInt8>& file);
