#pragma once

// Functions reached through stubs written by cmake/WriteStubs.cmake, with the
// argument and result kinds whose registers the stubs' first call must keep:
// integers and pointers past the six passed in registers, floats and doubles
// in all eight vector registers and past them, and a structure returned
// through a hidden pointer.

#include <cstdint>

namespace StubProbe
{
struct Wide
{
    double values[4];
    int64_t tag;
};

// Every argument weighed by its place, so that a lost or swapped one shows.
double Weigh(int a, double b, float c, int64_t d, float e, int f, double g, const int* h, int i, float j, int k,
             double l, double m, float n, int o, double p, double q);

Wide MakeWide(double first, int count, float step, int64_t tag);

// How many calls reached the module.
int CallCount();
} // namespace StubProbe
