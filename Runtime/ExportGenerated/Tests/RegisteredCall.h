#pragma once
// The native function registered under an internal call's name, as the
// script runtime would bind it; a missing name fails the calling test.
#include <gtest/gtest.h>

#include "Runtime/ExportGenerated/InternalCallRegistration.h"

template <class Function>
Function Registered(const char* name)
{
    const void* function = FindRegisteredInternalCall(name);
    EXPECT_NE(nullptr, function) << name;
    return reinterpret_cast<Function>(const_cast<void*>(function));
}
