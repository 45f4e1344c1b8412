/*
 * Implements the vector routines that must cope with lengths or angles too small to divide by.
 * Lengths are compared with Vector3f::epsilon before they are used as divisors, and a substitute
 * direction or a simpler path takes over below it. The two rotating routines share one scheme: get
 * an axis from the cross product, or from OrthogonalVector when the inputs are opposed, turn the
 * unit start vector with a Matrix3x3f, then apply the length separately.
 */
#include "Runtime/Math/Vector3.h"

#include <limits>

#include "Runtime/Math/Matrix3x3.h"

const Vector3f Vector3f::zero(0.0F, 0.0F, 0.0F);
const Vector3f Vector3f::one(1.0F, 1.0F, 1.0F);
const Vector3f Vector3f::xAxis(1.0F, 0.0F, 0.0F);
const Vector3f Vector3f::yAxis(0.0F, 1.0F, 0.0F);
const Vector3f Vector3f::zAxis(0.0F, 0.0F, 1.0F);
const Vector3f Vector3f::infinityVec(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::infinity());

Vector3f OrthogonalVector(const Vector3f& n)
{
    // For a unit n the split at 1/sqrt(2) keeps k at about 0.707 or more in both branches, so
    // neither divides by a small number. For (0, 0, 1) k is 1 and the result is (0, -1, 0).
    if (std::fabs(n.z) > 0.70710677F)
    {
        float k = std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0F, -n.z / k, n.y / k);
    }
    float k = std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y / k, n.x / k, 0.0F);
}

// The first vector keeps its direction and the second gives way: a = (2, 0, 0) and b = (3, 4, 0)
// become (1, 0, 0) and, once 3 * a is taken from b, (0, 1, 0).
void OrthoNormalize(Vector3f* a, Vector3f* b)
{
    float mag = Magnitude(*a);
    if (mag > Vector3f::epsilon)
        *a /= mag;
    else
        *a = Vector3f(1.0F, 0.0F, 0.0F);

    *b -= *a * Dot(*a, *b);
    mag = Magnitude(*b);
    if (mag > Vector3f::epsilon)
        *b /= mag;
    else
        *b = OrthogonalVector(*a);
}

void OrthoNormalize(Vector3f* a, Vector3f* b, Vector3f* c)
{
    OrthoNormalize(a, b);

    // Both projections are taken from c before either is subtracted.
    float dotAC = Dot(*a, *c);
    float dotBC = Dot(*b, *c);
    *c -= *a * dotAC + *b * dotBC;
    float mag = Magnitude(*c);
    // What is left of c is tiny when c lies in the plane of a and b, so their cross product
    // supplies the third axis.
    if (mag > Vector3f::epsilon)
        *c /= mag;
    else
        *c = Cross(*a, *b);
}

Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistanceDelta)
{
    Vector3f delta = target - current;
    float sqrDelta = SqrMagnitude(delta);
    // Comparing squares leaves the root to the case that needs it. From the origin to (3, 4, 0)
    // with a step of 1, 25 > 1, so the result is (0.6, 0.8, 0).
    if (sqrDelta > maxDistanceDelta * maxDistanceDelta)
    {
        float mag = std::sqrt(sqrDelta);
        if (mag > Vector3f::epsilon)
            return current + delta / mag * maxDistanceDelta;
        return current;
    }
    return target;
}

Vector3f SlerpVectors(const Vector3f& a, const Vector3f& b, float t)
{
    // The straight blend stays the result when an input is too short or the directions nearly
    // agree, where the cross product is too small to give an axis.
    Vector3f result = a * (1.0F - t) + b * t;
    float lenA = Magnitude(a);
    float lenB = Magnitude(b);
    if (lenA >= Vector3f::epsilon && lenB >= Vector3f::epsilon)
    {
        float x = Dot(a, b) / (lenA * lenB);
        if (x <= 0.99999F)
        {
            // Length is blended apart from direction: (1, 0, 0) and (0, 2, 0) at t = 0.5 give
            // length 1.5 and a turn of a quarter of pi.
            float magnitude = t * lenB + (1.0F - t) * lenA;
            Vector3f unitA = a / lenA;
            Vector3f axis;
            float angle;
            if (x >= -0.99999F)
            {
                axis = Normalize(Cross(a, b));
                angle = t * std::acos(x);
            }
            else
            {
                // Opposed vectors also have a vanishing cross product, but here a perpendicular
                // axis will do, as a half turn about it still reaches b.
                axis = OrthogonalVector(unitA);
                angle = t * 3.14159265358979F;
            }
            Matrix3x3f m;
            m.SetAxisAngle(axis, angle);
            result = m.MultiplyVector3(unitA) * magnitude;
        }
    }
    return result;
}

Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta,
                       float maxMagnitudeDelta)
{
    float lenCurrent = Magnitude(current);
    float lenTarget = Magnitude(target);
    if (lenCurrent > Vector3f::epsilon && lenTarget > Vector3f::epsilon)
    {
        Vector3f cn = current / lenCurrent;
        Vector3f tn = target / lenTarget;
        float dot = Dot(cn, tn);
        if (dot <= 0.99999F)
        {
            Vector3f axis;
            float angle;
            if (dot < -0.99999F)
            {
                axis = OrthogonalVector(cn);
                angle = maxRadiansDelta;
            }
            else
            {
                axis = Normalize(Cross(cn, tn));
                angle = std::acos(dot);
                if (maxRadiansDelta < angle)
                    angle = maxRadiansDelta;
            }
            // The length moves towards the target by its own limit: 2 towards 5 with a limit of 1
            // gives 3, and 5 towards 2 gives 4.
            float delta = lenTarget - lenCurrent;
            float newLength;
            if (delta > 0.0F)
                newLength = lenCurrent + (delta < maxMagnitudeDelta ? delta : maxMagnitudeDelta);
            else
                newLength = lenCurrent - (-delta < maxMagnitudeDelta ? -delta : maxMagnitudeDelta);
            Matrix3x3f m;
            m.SetAxisAngle(axis, angle);
            return m.MultiplyVector3(cn) * newLength;
        }
    }
    // With no usable axis the vector moves in a straight line, limited by maxMagnitudeDelta alone.
    return MoveTowards(current, target, maxMagnitudeDelta);
}

Vector3f NormalizeRobust(const Vector3f& v, float& invMagnitude)
{
    float c[3];
    float absC[3];
    for (int i = 0; i < 3; ++i)
    {
        absC[i] = std::fabs(v[i]);
        // Components below epsilon count as zero, so a vector made only of such components takes
        // the fallback below.
        c[i] = absC[i] < Vector3f::epsilon ? 0.0F : v[i];
        if (c[i] == 0.0F)
            absC[i] = 0.0F;
    }
    // x wins ties with y and z, y wins ties with z.
    int largest = 0;
    if (absC[1] > absC[largest])
        largest = 1;
    if (absC[2] > absC[largest])
        largest = 2;
    float m = absC[largest];
    if (m == 0.0F)
    {
        invMagnitude = 0.0F;
        return Vector3f(0.0F, 1.0F, 0.0F);
    }
    // Dividing by the largest component first keeps the squares from overflowing. (0, 3e30, 4e30)
    // becomes (0, 0.75, 1), k is 0.8, the result is (0, 0.6, 0.8) and the inverse length 2e-31.
    Vector3f u(c[0] / m, c[1] / m, c[2] / m);
    float k = 1.0F / std::sqrt(Dot(u, u));
    Vector3f result = u * k;
    // The largest component of u is exactly 1 or -1, so its result is k with that sign.
    result[largest] = c[largest] > 0.0F ? k : -k;
    invMagnitude = k / m;
    return result;
}

Vector3f NormalizeRobust(const Vector3f& v)
{
    float invMagnitude;
    return NormalizeRobust(v, invMagnitude);
}
