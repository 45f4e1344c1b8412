/*
 * Solves small geometry problems on float triples: nearest points, containment, heights, clipping
 * and overlap. The closest point on a triangle is found in full 3D, while the other tests decide
 * in the x-z plane and ignore y. The functions keep no state between calls, and polygons arrive as
 * packed vertices of three floats each. Several return results through reference parameters, which
 * may be unset or half updated after a false return, so callers must check the return value first.
 */
#include "External/Recast/Detour/Source/DetourMath.h"

float dtDistPtSegSqr2D(const float* pt, const float* p, const float* q, float& t)
{
    const float pqx = q[0] - p[0];
    const float pqz = q[2] - p[2];
    float dx = pt[0] - p[0];
    float dz = pt[2] - p[2];
    const float d = pqx * pqx + pqz * pqz;
    t = pqx * dx + pqz * dz;
    // A zero-length segment leaves d and t at 0, so skipping the division yields the distance to
    // p.
    if (d > 0)
        t /= d;
    // Clamping makes the ends count as nearest points. With p (0, 0), q (10, 0) and pt (13, 4), t
    // is 130 / 100 = 1.3, becomes 1, and the result is 9 + 16 = 25.
    if (t < 0)
        t = 0;
    else if (t > 1)
        t = 1;
    dx = p[0] + t * pqx - pt[0];
    dz = p[2] + t * pqz - pt[2];
    return dx * dx + dz * dz;
}

// Tries the corners and edges in turn and returns at the first region that holds p; the formula at
// the end is valid only because those cases have already been ruled out.
void dtClosestPtTriangle(float* closest, const float* p, const float* a, const float* b, const float* c)
{
    float ab[3], ac[3], ap[3];
    dtVsub(ab, b, a);
    dtVsub(ac, c, a);
    dtVsub(ap, p, a);
    const float d1 = dtVdot(ab, ap);
    const float d2 = dtVdot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
    {
        dtVcopy(closest, a);
        return;
    }
    float bp[3];
    dtVsub(bp, p, b);
    const float d3 = dtVdot(ab, bp);
    const float d4 = dtVdot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
    {
        dtVcopy(closest, b);
        return;
    }
    // A vc of zero or less puts p on the outer side of edge ab. For a (0,0,0), b (4,0,0), c
    // (0,0,4) and p (1,0,-2), d1 is 4, d3 is -12 and vc is -128, so v = 4 / 16 and the result is
    // (1,0,0).
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
    {
        const float v = d1 / (d1 - d3);
        dtVmad(closest, a, ab, v);
        return;
    }
    float cp[3];
    dtVsub(cp, p, c);
    const float d5 = dtVdot(ab, cp);
    const float d6 = dtVdot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
    {
        dtVcopy(closest, c);
        return;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
    {
        const float w = d2 / (d2 - d6);
        dtVmad(closest, a, ac, w);
        return;
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        dtVlerp(closest, b, c, w);
        return;
    }
    // The projection lies inside, so the three areas become weights that sum to 1; the weight of a
    // is implied by starting from a.
    const float denom = 1.0f / (va + vb + vc);
    const float v = vb * denom;
    const float w = vc * denom;
    closest[0] = a[0] + ab[0] * v + ac[0] * w;
    closest[1] = a[1] + ab[1] * v + ac[1] * w;
    closest[2] = a[2] + ab[2] * v + ac[2] * w;
}

bool dtPointInPolygon(const float* pt, const float* verts, int nverts)
{
    bool c = false;
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        // Flips once for each edge crossed on the way towards larger x. The strict comparison on
        // both ends counts a shared vertex once and skips edges of constant z, which would
        // otherwise divide by zero.
        if (((vi[2] > pt[2]) != (vj[2] > pt[2])) &&
            (pt[0] < (vj[0] - vi[0]) * (pt[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            c = !c;
    }
    return c;
}

bool dtTriangleHeight(const float* p, const float* a, const float* b, const float* c, float& h)
{
    float e[3], f[3], g[3];
    dtVsub(e, c, a);
    dtVsub(f, b, a);
    dtVsub(g, p, a);
    const float ee = dtVdot2D(e, e);
    const float ef = dtVdot2D(e, f);
    const float eg = dtVdot2D(e, g);
    const float ff = dtVdot2D(f, f);
    const float fg = dtVdot2D(f, g);
    const float denom = ee * ff - ef * ef;
    // Zero means the triangle has no area in x-z, as when it stands vertically; h is then left
    // untouched.
    if (denom == 0.0f)
        return false;
    const float u = (ff * eg - ef * fg) / denom;
    const float v = (ee * fg - ef * eg) / denom;
    // The slack accepts points on or just past an edge, so rounding does not drop a point on the
    // border between two triangles.
    const float eps = 0.0001f;
    if (u >= -eps && v >= -eps && (u + v) <= 1.0f + eps)
    {
        h = a[1] + e[1] * u + f[1] * v;
        return true;
    }
    return false;
}

// Narrows the range tmin to tmax edge by edge, with vertices ordered so that n is not negative
// inside. Crossing the square (0,0), (0,4), (4,4), (4,0) from (-2,2) to (6,2) gives tmin 0.25 on
// edge 0 and tmax 0.75 on edge 2. An edge index stays -1 if no edge moved that limit, as when p0
// starts inside.
bool dtClipSegmentPolygon2D(const float* p0, const float* p1, const float* verts, int nverts, float& tmin,
                            float& tmax, int& segMin, int& segMax)
{
    const float eps = 1e-8f;
    tmin = 0;
    tmax = 1;
    segMin = -1;
    segMax = -1;
    float dir[3];
    dtVsub(dir, p1, p0);
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        float edge[3], diff[3];
        dtVsub(edge, &verts[i * 3], &verts[j * 3]);
        dtVsub(diff, p0, &verts[j * 3]);
        const float n = edge[2] * diff[0] - edge[0] * diff[2];
        const float d = dir[2] * edge[0] - dir[0] * edge[2];
        if (std::fabs(d) < eps)
        {
            // Nearly parallel: rejected when the start lies outside this edge.
            if (n < 0)
                return false;
            continue;
        }
        const float t = n / d;
        // A negative d means the segment is entering across this edge, so it can only raise tmin;
        // otherwise it is leaving and can only lower tmax.
        if (d < 0)
        {
            if (t > tmin)
            {
                tmin = t;
                segMin = j;
                if (tmin > tmax)
                    return false;
            }
        }
        else
        {
            if (t < tmax)
            {
                tmax = t;
                segMax = j;
                if (tmax < tmin)
                    return false;
            }
        }
    }
    return true;
}

// Treats both segments as endless lines, so true means only that they are not parallel. For
// (0,0)-(4,0) against (6,-1)-(6,1) it returns true with s = 1.5; callers wanting a real crossing
// must check that s and t lie in 0 to 1.
bool dtSegmentsIntersect2D(const float* ap, const float* aq, const float* bp, const float* bq, float& s, float& t)
{
    float u[3], v[3], w[3];
    dtVsub(u, aq, ap);
    dtVsub(v, bq, bp);
    dtVsub(w, ap, bp);
    const float d = u[0] * v[2] - u[2] * v[0];
    if (std::fabs(d) < 1e-6f)
        return false;
    s = (v[0] * w[2] - v[2] * w[0]) / d;
    t = (u[0] * w[2] - u[2] * w[0]) / d;
    return true;
}

namespace
{
void ProjectPoly(const float* axis, const float* poly, int npoly, float& rmin, float& rmax)
{
    // Seeds the range from the first vertex, so at least one vertex is required; the public
    // overlap test rejects empty polygons beforehand.
    rmin = rmax = dtVdot2D(axis, &poly[0]);
    for (int i = 1; i < npoly; ++i)
    {
        const float d = dtVdot2D(axis, &poly[i * 3]);
        rmin = d < rmin ? d : rmin;
        rmax = d > rmax ? d : rmax;
    }
}

bool OverlapRange(float amin, float amax, float bmin, float bmax, float eps)
{
    // Touching counts as apart: for 0 to 1 against 1 to 2, 1 - eps is below 1, so polygons that
    // merely share an edge do not overlap.
    return !((amin + eps) > bmax || (amax - eps) < bmin);
}

// Tests only the edge normals of polya, so the caller runs it a second time with the polygons
// swapped. One axis with a gap is enough to prove separation.
bool SeparatedByAxes(const float* polya, int npolya, const float* polyb, int npolyb)
{
    const float eps = 1e-4f;
    for (int i = 0, j = npolya - 1; i < npolya; j = i++)
    {
        const float* va = &polya[j * 3];
        const float* vb = &polya[i * 3];
        const float n[3] = {vb[2] - va[2], 0, -(vb[0] - va[0])};
        float amin, amax, bmin, bmax;
        ProjectPoly(n, polya, npolya, amin, amax);
        ProjectPoly(n, polyb, npolyb, bmin, bmax);
        if (!OverlapRange(amin, amax, bmin, bmax, eps))
            return true;
    }
    return false;
}
}

bool dtPolygonsOverlap2D(const float* polya, int npolya, const float* polyb, int npolyb)
{
    if (npolya <= 0 || npolyb <= 0)
        return false;
    return !SeparatedByAxes(polya, npolya, polyb, npolyb) && !SeparatedByAxes(polyb, npolyb, polya, npolya);
}
