// Small vector helpers on float[3] shared by the navigation core.
#pragma once

#include <cfloat>
#include <cmath>

inline void dtVcopy(float* d, const float* a)
{
    d[0] = a[0];
    d[1] = a[1];
    d[2] = a[2];
}
inline void dtVset(float* d, float x, float y, float z)
{
    d[0] = x;
    d[1] = y;
    d[2] = z;
}
inline void dtVadd(float* d, const float* a, const float* b)
{
    d[0] = a[0] + b[0];
    d[1] = a[1] + b[1];
    d[2] = a[2] + b[2];
}
inline void dtVsub(float* d, const float* a, const float* b)
{
    d[0] = a[0] - b[0];
    d[1] = a[1] - b[1];
    d[2] = a[2] - b[2];
}
inline void dtVscale(float* d, const float* a, float s)
{
    d[0] = a[0] * s;
    d[1] = a[1] * s;
    d[2] = a[2] * s;
}
inline void dtVmad(float* d, const float* a, const float* b, float s)
{
    d[0] = a[0] + b[0] * s;
    d[1] = a[1] + b[1] * s;
    d[2] = a[2] + b[2] * s;
}
inline void dtVlerp(float* d, const float* a, const float* b, float t)
{
    d[0] = a[0] + (b[0] - a[0]) * t;
    d[1] = a[1] + (b[1] - a[1]) * t;
    d[2] = a[2] + (b[2] - a[2]) * t;
}
inline void dtVmin(float* d, const float* a)
{
    d[0] = a[0] < d[0] ? a[0] : d[0];
    d[1] = a[1] < d[1] ? a[1] : d[1];
    d[2] = a[2] < d[2] ? a[2] : d[2];
}
inline void dtVmax(float* d, const float* a)
{
    d[0] = a[0] > d[0] ? a[0] : d[0];
    d[1] = a[1] > d[1] ? a[1] : d[1];
    d[2] = a[2] > d[2] ? a[2] : d[2];
}
inline float dtVdot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline float dtVdot2D(const float* a, const float* b)
{
    return a[0] * b[0] + a[2] * b[2];
}
inline float dtVlenSqr(const float* a)
{
    return dtVdot(a, a);
}
inline float dtVlen(const float* a)
{
    return std::sqrt(dtVlenSqr(a));
}
inline float dtVdistSqr(const float* a, const float* b)
{
    const float x = b[0] - a[0], y = b[1] - a[1], z = b[2] - a[2];
    return x * x + y * y + z * z;
}
inline float dtVdist(const float* a, const float* b)
{
    return std::sqrt(dtVdistSqr(a, b));
}
inline float dtVdist2DSqr(const float* a, const float* b)
{
    const float x = b[0] - a[0], z = b[2] - a[2];
    return x * x + z * z;
}
inline float dtVdist2D(const float* a, const float* b)
{
    return std::sqrt(dtVdist2DSqr(a, b));
}
inline float dtVlen2D(const float* a)
{
    return std::sqrt(a[0] * a[0] + a[2] * a[2]);
}
inline void dtVnormalize(float* a)
{
    const float len = dtVlen(a);
    if (len > 0.0f)
        dtVscale(a, a, 1.0f / len);
}
inline bool dtVequalXZ(const float* a, const float* b)
{
    return a[0] == b[0] && a[2] == b[2];
}
inline float dtClampf(float v, float lo, float hi)
{
    // NaN clamps to the low end so that no conversion sees it.
    if (!(v > lo))
        return lo;
    return v < hi ? v : hi;
}
inline float dtTriArea2D(const float* a, const float* b, const float* c)
{
    return (c[0] - a[0]) * (b[2] - a[2]) - (b[0] - a[0]) * (c[2] - a[2]);
}
inline unsigned int dtNextPow2(unsigned int v)
{
    v--;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    v++;
    return v;
}
inline unsigned int dtIlog2(unsigned int v)
{
    unsigned int r = 0;
    while (v > 1)
    {
        v >>= 1;
        r++;
    }
    return r;
}

// Squared 2D distance from pt to segment (p, q) in x-z, with the parameter.
float dtDistPtSegSqr2D(const float* pt, const float* p, const float* q, float& t);
// Closest point on triangle (a, b, c) to p by Voronoi regions.
void dtClosestPtTriangle(float* closest, const float* p, const float* a, const float* b, const float* c);
// Crossing-number test in x-z.
bool dtPointInPolygon(const float* pt, const float* verts, int nverts);
// Barycentric height of p over triangle (a, b, c); false when outside.
bool dtTriangleHeight(const float* p, const float* a, const float* b, const float* c, float& h);
// Clips segment (p0, p1) against a convex polygon in x-z.
bool dtClipSegmentPolygon2D(const float* p0, const float* p1, const float* verts, int nverts, float& tmin,
                            float& tmax, int& segMin, int& segMax);
// Intersection parameters of two 2D segments in x-z.
bool dtSegmentsIntersect2D(const float* ap, const float* aq, const float* bp, const float* bq, float& s, float& t);
// Separating-axis overlap of two convex polygons in x-z.
bool dtPolygonsOverlap2D(const float* polya, int npolya, const float* polyb, int npolyb);
