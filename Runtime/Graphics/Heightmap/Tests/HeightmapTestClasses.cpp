/*
 * Expands the terrain tests' class macro in a source file of its own.
 */
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

IMPLEMENT_TERRAIN_TEST_CLASSES()
