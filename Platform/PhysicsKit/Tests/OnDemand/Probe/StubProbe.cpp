/*
 * Gives the stub tests functions whose results depend on each argument, and counts every call that
 * arrives in a counter safe to raise from several threads.
 */
#include "Platform/PhysicsKit/Tests/OnDemand/Probe/StubProbe.h"

#include <atomic>

namespace StubProbe
{
namespace
{
std::atomic<int> gCalls(0);
}

double Weigh(int a, double b, float c, int64_t d, float e, int f, double g, const int* h, int i, float j, int k,
             double l, double m, float n, int o, double p, double q)
{
    gCalls++;
    return 1 * a + 2 * b + 3 * c + 4 * double(d) + 5 * e + 6 * f + 7 * g + 8 * *h + 9 * i + 10 * j + 11 * k +
           12 * l + 13 * m + 14 * n + 15 * o + 16 * p + 17 * q;
}

Wide MakeWide(double first, int count, float step, int64_t tag)
{
    gCalls++;
    Wide wide = {{0, 0, 0, 0}, tag};
    // Stops at the array's four places; MakeWide(1.5, 3, 0.25f, -7) gives 1.5, 1.75, 2.0 and an
    // untouched 0.
    for (int i = 0; i < count && i < 4; i++)
        wide.values[i] = first + i * double(step);
    return wide;
}

int CallCount()
{
    return gCalls.load();
}
} // namespace StubProbe
