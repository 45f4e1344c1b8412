// Precompiled header of the test executables.
#pragma once
#include "TavroPch.h"
#include <gtest/gtest.h>
