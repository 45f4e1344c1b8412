#pragma once

// What the data tool's files share: the data folder's file names, the
// folder of the sources, the tool's failure line and the dump of a file.

#include <cstddef>
#include <cstdio>
#include <string>

#include "Runtime/Serialize/SerializationTypes.h"

const char* const kMainData = "mainData";
const char* const kSharedAssets = "sharedassets0.assets";
// The widget toolkit's shaders, atlases and fonts: a file of their own, which
// the player does not load with the first level.
const char* const kWidgetAssets = "widgets.assets";
// Scene objects of the first level start after the global managers' IDs.
const SInt32 kFirstLevelLocalID = 100;

// The folder of the sources file; texture sources are named relative to it.
extern std::string gSourcesFolder;

// Prints "TavroDataBuild: <message>" on standard error; returns 1.
int Fail(const std::string& message);

// --dump: the file's header, types, externals and objects as JSON (DataDump.cpp).
int Dump(const std::string& path, size_t baseOffset, FILE* output);
