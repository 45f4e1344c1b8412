/*
 * Places new particles in or on an emitter shape and aims their velocities. AwakeFromLoad links
 * the mesh, caches its vertices and first sub-mesh's triangles, and seeds the generator. Start
 * then expects particles that already hold a position and velocity: each shape picks a local point
 * and direction, and ApplySample scales, transforms and adds them. The shapes share one generator,
 * so the number and order of draws shape what follows. CalculateProceduralBounds describes the
 * same shapes as boxes, so a change to a shape in Start needs a matching one there.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/ShapeModule.h"

#include <cmath>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/TriangleStrips.h"
#include "Runtime/GfxDevice/ChannelBinding.h"

#include <algorithm>
#include <vector>

namespace
{
const float kPi = 3.1415927f;
const float kTwoPi = 6.2831855f;

inline float Draw(ParticleRandom& random)
{
    return RandomDrawToValue(random.Next());
}

// A random value mapped onto [0, 2 pi] from its upper end.
inline float AngleFrom(float u)
{
    return (1.0f - u) * kTwoPi;
}

// Vectors no longer than 0.00001 become zero instead of being divided by a tiny length. A zero
// direction then gives a particle no velocity in ApplySample.
inline Vector3f NormalizeOrZero(const Vector3f& v)
{
    float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// Picks a point evenly over the unit sphere: equal slices of z have equal area, so z can be drawn
// evenly. A draw of 0.25 gives z = 0.5 and a circle radius s of about 0.866. The max keeps
// rounding from putting a negative number under the root.
void SphereSample(ParticleRandom& random, float& z, float& phi, float& s)
{
    z = 1.0f - 2.0f * Draw(random);
    phi = AngleFrom(Draw(random));
    s = std::sqrt(std::max(1.0f - z * z, 0.0f));
}
} // namespace

ShapeModule::ShapeModule()
    : ParticleSystemModule(true), type(kShapeCone), radius(1.0f), angle(25.0f), length(5.0f), boxX(1.0f),
      boxY(1.0f), boxZ(1.0f), placementMode(0), randomDirection(false), random(0)
{
}

void ShapeModule::CheckConsistency()
{
    // Both values select cases later, so out-of-range ones move to the nearest end: a type of 12
    // becomes 9.
    type = std::min(std::max(type, 0), 9);
    placementMode = std::min(std::max(placementMode, 0), 2);
    // Between 0 and 90 degrees the sine is not negative, which the bounds rely on when they use
    // -sinA as the low side.
    angle = ClampFloat(angle, 0.0f, 90.0f);
    radius = AtLeast(radius, 0.01f);
    length = AtLeast(length, 0.0f);
    boxX = AtLeast(boxX, 0.0f);
    boxY = AtLeast(boxY, 0.0f);
    boxZ = AtLeast(boxZ, 0.0f);
}

void ShapeModule::ResetSeed(const ParticleSystemPlaybackSettings& settings)
{
    random.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : NextRandomSeed());
}

void ShapeModule::ClearMeshData()
{
    // The old box stays in meshBounds but is not read while this flag is false.
    hasMeshBounds = false;
}

void ShapeModule::BindMesh()
{
    ClearMeshData();
    // This local hides the member of the same name, so binding refreshes the bounds without
    // changing the linked mesh.
    Mesh* mesh = m_Mesh;
    if (mesh != nullptr && mesh->GetSubMeshCount() > 0)
    {
        meshBounds = mesh->GetSubMesh(0).localAABB;
        hasMeshBounds = true;
    }
}

void ShapeModule::AwakeFromLoad(Object* owner, const ParticleSystemPlaybackSettings& settings)
{
    // Leaves the old mesh's user list before joining the new one, so a repeated load does not keep
    // a link to the former mesh. The member must be set before RebuildMeshCache, which reads it.
    meshUser.RemoveFromList();
    meshUser.SetData(owner);
    mesh = m_Mesh;
    if (mesh != nullptr)
        mesh->AddUser(meshUser);
    BindMesh();
    RebuildMeshCache();
    ResetSeed(settings);
}

void ShapeModule::DropMesh()
{
    // The caches are left filled, but Start tests this pointer first and does not sample them.
    mesh = nullptr;
    meshUser.RemoveFromList();
}

void ShapeModule::RebuildMeshCache()
{
    // Emptied before the checks, so an early return leaves no triangles of an earlier mesh behind.
    vertexCache.clear();
    triangleCache.clear();
    totalArea = 0.0f;
    if (mesh == nullptr || mesh->GetSubMeshCount() < 1 || !mesh->HasVertexData())
        return;
    const SubMesh& sub = mesh->GetSubMesh(0);
    const UInt16* indices = mesh->GetSubMeshIndices16(0);
    // The sub-mesh's indices must lie inside the index buffer.
    const size_t available = mesh->GetIndexBuffer().size() / 2;
    size_t indexCount = indices != nullptr ? sub.indexCount : 0;
    // firstByte is in bytes and an index takes two: firstByte 600 with 300 indices needs 600
    // entries in the buffer. A range that runs past the end counts as no indices, and so yields no
    // triangles.
    if (indices != nullptr && size_t(sub.firstByte / 2) + indexCount > available)
        indexCount = 0;
    std::vector<UInt16> list;
    if (sub.topology == kTopologyTriangles)
    {
        // Drops a trailing partial triangle: 8 indices keep 6.
        list.assign(indices, indices + (indexCount / 3) * 3);
    }
    else if (sub.topology == kTopologyTriangleStrip)
    {
        // Strips are expanded to a plain list, so the code below handles one layout.
        const int n = indexCount > 0 ? CountStripTriangles(indices, int(indexCount)) : 0;
        list.resize(size_t(n) * 3);
        if (n > 0)
            StripToTriangleList(indices, int(indexCount), list.data());
    }
    else
    {
        // Other topologies have no triangles to sample; Start treats the null pointer as no mesh
        // and leaves the particles as they are.
        mesh = nullptr;
        return;
    }
    const VertexData& data = mesh->GetVertexData();
    const UInt32 vertexCount = data.GetVertexCount();
    if (!data.HasChannel(kShaderChannelVertex))
        return;
    StrideIterator<Vector3f> positions = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    const bool hasNormals = data.HasChannel(kShaderChannelNormal);
    const bool hasColours = data.HasChannel(kShaderChannelColor);
    // The new elements hold no defined values until the loop below writes position, normal and
    // colour.
    vertexCache.resize_uninitialized(vertexCount);
    for (UInt32 v = 0; v < vertexCount; ++v)
    {
        ShapeMeshVertex& out = vertexCache[v];
        out.position = positions[v];
        // Without normals the direction is zero, so particles get no velocity from the mesh unless
        // randomDirection supplies one.
        out.normal = hasNormals ? data.MakeStrideIterator<Vector3f>(kShaderChannelNormal)[v] : Vector3f(0, 0, 0);
        out.colour = hasColours ? data.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor)[v]
                                : ColorRGBA32(255, 255, 255, 255);
    }
    triangleCache.reserve(list.size() / 3);
    for (size_t k = 0; k + 2 < list.size(); k += 3)
    {
        // A triangle that names a vertex the mesh does not have is dropped.
        if (list[k] >= vertexCount || list[k + 1] >= vertexCount || list[k + 2] >= vertexCount)
            continue;
        const Vector3f a = vertexCache[list[k]].position, b = vertexCache[list[k + 1]].position,
                       c = vertexCache[list[k + 2]].position;
        ShapeMeshTriangle t;
        // Half the cross product's length: edges (3, 0, 0) and (0, 4, 0) give 12 * 0.5 = 6.
        t.area = Magnitude(Cross(b - a, c - a)) * 0.5f;
        t.index0 = list[k];
        t.index1 = list[k + 1];
        t.index2 = list[k + 2];
        // Summed over the kept triangles only, since SampleMeshTriangle picks its target within
        // this total.
        totalArea += t.area;
        triangleCache.push_back(t);
    }
    // Largest first, so the linear search in SampleMeshTriangle tends to stop early. The stable
    // sort keeps equal areas in mesh order, so a given seed picks the same triangles.
    std::stable_sort(triangleCache.begin(), triangleCache.end(),
                     [](const ShapeMeshTriangle& x, const ShapeMeshTriangle& y) { return x.area > y.area; });
}

// The cache must not be empty, as its size is the divisor. It holds the vertices of the whole
// mesh, so one outside the first sub-mesh can be picked too.
ShapeMeshSample ShapeModule::SampleMeshVertex(ParticleRandom& generator) const
{
    const ShapeMeshVertex& v = vertexCache[generator.Next() % UInt32(vertexCache.size())];
    ShapeMeshSample s = {v.position, v.normal, v.colour};
    return s;
}

ShapeMeshSample ShapeModule::SampleMeshTriangle(ParticleRandom& generator, bool onEdge) const
{
    // Picks triangles in proportion to area. With areas 6, 3 and 1, a draw of 0.25 gives a target
    // of 7.5; the running sums are 6 and then 9, so the second is taken.
    const float target = (1.0f - Draw(generator)) * totalArea;
    // Stands if rounding keeps the sum below the target; the total was added up in mesh order, the
    // sum in sorted order. The cache must hold at least one triangle.
    const ShapeMeshTriangle* chosen = &triangleCache[0];
    float sum = 0.0f;
    for (const ShapeMeshTriangle& t : triangleCache)
    {
        sum += t.area;
        if (sum >= target)
        {
            chosen = &t;
            break;
        }
    }
    float u1 = Draw(generator), u2 = Draw(generator);
    // Folds the far half of the unit square back, which keeps the points even over the triangle
    // and the third weight from going negative: 0.75 and 0.5 become 0.25 and 0.5, leaving 0.25.
    if (u1 + u2 > 1.0f)
    {
        u1 = 1.0f - u1;
        u2 = 1.0f - u2;
    }
    float w0 = u1, w1 = u2, w2 = 1.0f - u1 - u2;
    // Moves the point onto an edge by sharing one weight between the other two, so the sum stays
    // 1: weights 0.25, 0.5, 0.25 in case 0 become 0, 0.625, 0.375. This takes one more draw than a
    // surface point.
    if (onEdge)
    {
        switch (generator.Next() % 3u)
        {
        case 0:
            w1 += w0 * 0.5f;
            w2 += w0 * 0.5f;
            w0 = 0.0f;
            break;
        case 1:
            w0 += w1 * 0.5f;
            w2 += w1 * 0.5f;
            w1 = 0.0f;
            break;
        default:
            w0 += w2 * 0.5f;
            w1 += w2 * 0.5f;
            w2 = 0.0f;
            break;
        }
    }
    const ShapeMeshVertex& a = vertexCache[chosen->index0];
    const ShapeMeshVertex& b = vertexCache[chosen->index1];
    const ShapeMeshVertex& c = vertexCache[chosen->index2];
    ShapeMeshSample s;
    s.position = a.position * w0 + b.position * w1 + c.position * w2;
    s.normal = a.normal * w0 + b.normal * w1 + c.normal * w2;
    const ColorRGBAf ca = a.colour.ToColorRGBAf(), cb = b.colour.ToColorRGBAf(), cc = c.colour.ToColorRGBAf();
    s.colour = ColorRGBA32(ca * w0 + cb * w1 + cc * w2);
    return s;
}

void ShapeModule::ApplySample(const Matrix4x4f& matrix, const Vector3f& scale, ParticleSystemParticles& particles,
                              size_t index, const Vector3f& position, Vector3f direction, ParticleRandom& generator,
                              bool randomDirection)
{
    // Replaces the shape's direction by one spread evenly over the sphere, at the cost of two
    // draws; the position is not affected.
    if (randomDirection)
    {
        float z = 1.0f - 2.0f * Draw(generator);
        float phi = AngleFrom(Draw(generator));
        float s = std::sqrt(std::max(1.0f - z * z, 0.0f));
        direction = Vector3f(s * std::cos(phi), s * std::sin(phi), z);
    }
    direction = NormalizeOrZero(direction);
    // The emitter scale stretches the position but not the direction, so a scaled shape does not
    // change the speed.
    Vector3f offset = matrix.MultiplyVector3(Scale(scale, position));
    particles.position[index] = particles.position[index] + offset;
    // Only the length of the incoming velocity survives: (0, 0, 5) with direction (1, 0, 0)
    // becomes the matrix applied to (5, 0, 0). A particle that came in with zero velocity stays at
    // rest.
    float speed = Magnitude(particles.velocity[index]);
    particles.velocity[index] = matrix.MultiplyVector3(direction * speed);
    if (particles.usesAxisOfRotation)
    {
        const Vector3f forward(0.0f, 0.0f, 1.0f);
        Vector3f axis = Cross(forward, direction);
        // The cross product nearly vanishes when the direction is within about 6 degrees of the z
        // axis. The offset is tried next and then the y axis, so the division below never has a
        // length near zero.
        if (SqrMagnitude(axis) <= 0.01f)
            axis = Cross(forward, offset);
        if (SqrMagnitude(axis) <= 0.01f)
            axis = Vector3f(0.0f, 1.0f, 0.0f);
        particles.axisOfRotation[index] = axis / Magnitude(axis);
    }
}

void ShapeModule::Start(const ParticleSystemState& state, ParticleSystemParticles& particles,
                        const Matrix4x4f& matrix, size_t from)
{
    // Degrees to radians: 25 gives about 0.436, with a sine of 0.423 and a cosine of 0.906.
    const float alpha = angle / 360.0f * 2.0f * kPi;
    const float sinA = std::sin(alpha);
    const float cosA = std::cos(alpha);
    const float r = radius;
    const Vector3f& scale = state.emitterScale;
    const size_t count = particles.GetParticleCount();
    for (size_t i = from; i < count; ++i)
    {
        Vector3f p, d;
        bool passRandom = randomDirection;
        switch (type)
        {
        case kShapeSphere:
        case kShapeHemisphere:
        {
            float z, phi, s;
            SphereSample(random, z, phi, s);
            // The cube root spreads points evenly through the volume: half the radius holds one
            // eighth of it, and a draw of 0.125 gives 0.5. A plain draw would crowd the centre.
            float rho = std::pow(Draw(random), 0.33333334f);
            p = Vector3f(s * std::cos(phi), s * std::sin(phi), z) * (r * rho);
            // Mirrors the lower half upwards, which keeps the spread even without drawing again.
            if (type == kShapeHemisphere)
                p.z = std::fabs(p.z);
            d = p;
            break;
        }
        case kShapeSphereShell:
        case kShapeHemisphereShell:
        {
            float z, phi, s;
            SphereSample(random, z, phi, s);
            p = Vector3f(s * std::cos(phi), s * std::sin(phi), z) * r;
            if (type == kShapeHemisphereShell)
                p.z = std::fabs(p.z);
            d = p;
            break;
        }
        case kShapeCone:
        {
            float phi = AngleFrom(Draw(random));
            // The square root does the same for a disc, where half the radius holds a quarter of
            // the area.
            float rho = std::pow(1.0f - Draw(random), 0.5f);
            float qx = rho * std::cos(phi), qy = rho * std::sin(phi);
            p = Vector3f(r * qx, r * qy, 0.0f);
            // Without this the direction follows the position, straight up at the centre and at
            // the full cone angle on the rim. A second disc point breaks that tie.
            if (randomDirection)
            {
                float phi2 = AngleFrom(Draw(random));
                float rho2 = std::sqrt(1.0f - Draw(random));
                qx = rho2 * std::cos(phi2);
                qy = rho2 * std::sin(phi2);
            }
            d = Vector3f(qx * sinA, qy * sinA, cosA);
            passRandom = false; // the random direction stays inside the cone
            break;
        }
        case kShapeBox:
        {
            float u1 = Draw(random), u2 = Draw(random), u3 = Draw(random);
            // Each draw spans the box from its positive to its negative face: boxX = 4 with u1 =
            // 0.25 gives x = 1.
            p = Vector3f(boxX * 0.5f * (1.0f - 2.0f * u1), boxY * 0.5f * (1.0f - 2.0f * u2),
                         boxZ * 0.5f * (1.0f - 2.0f * u3));
            d = Vector3f(0.0f, 0.0f, 1.0f);
            break;
        }
        case kShapeConeShell:
        {
            float phi = AngleFrom(Draw(random));
            Vector3f c = NormalizeOrZero(Vector3f(std::cos(phi), std::sin(phi), 0.0f));
            p = Vector3f(r * c.x, r * c.y, 0.0f);
            float qx = c.x, qy = c.y;
            // Just the direction is drawn again; the particle stays on the rim.
            if (randomDirection)
            {
                float phi2 = AngleFrom(Draw(random));
                float rho2 = std::sqrt(1.0f - Draw(random));
                qx = rho2 * std::cos(phi2);
                qy = rho2 * std::sin(phi2);
            }
            d = Vector3f(qx * sinA, qy * sinA, cosA);
            passRandom = false;
            break;
        }
        case kShapeConeVolume:
        {
            float phi = AngleFrom(Draw(random));
            float rho = std::sqrt(1.0f - Draw(random));
            float u3 = Draw(random);
            d = Vector3f(rho * std::cos(phi) * sinA, rho * std::sin(phi) * sinA, cosA);
            Vector3f n = NormalizeOrZero(d);
            // Slides the base point up to the full length along its own direction. passRandom is
            // left as it was, so a random direction here spans the whole sphere and not the cone,
            // and is applied after the point is placed.
            p = Vector3f(r * rho * std::cos(phi), r * rho * std::sin(phi), 0.0f) + n * (length * u3);
            break;
        }
        case kShapeConeVolumeShell:
        {
            float phi = AngleFrom(Draw(random));
            Vector3f c = NormalizeOrZero(Vector3f(std::cos(phi), std::sin(phi), 0.0f));
            float u2 = Draw(random);
            d = Vector3f(c.x * sinA, c.y * sinA, cosA);
            Vector3f n = NormalizeOrZero(d);
            p = Vector3f(r * c.x, r * c.y, 0.0f) + n * (length * u2);
            break;
        }
        case kShapeMesh:
        {
            // Without a usable mesh (one with triangles in its first
            // sub-mesh, also for vertex placement), particles keep their
            // start values.
            if (mesh == nullptr || vertexCache.empty() || triangleCache.empty() || placementMode < 0 ||
                placementMode > 2)
                continue;
            // Mode 0 takes a vertex, 1 a point on a triangle's edge and 2 a point on its surface.
            const ShapeMeshSample s =
                placementMode == 0 ? SampleMeshVertex(random) : SampleMeshTriangle(random, placementMode == 1);
            ApplySample(matrix, scale, particles, i, s.position, s.normal, random, randomDirection);
            ColorRGBA32& c = particles.color[i];
            // Multiplies two bytes without a division. The added 1 makes 255 neutral, as 256 * c
            // >> 8 is c; 127 with 200 gives 128 * 200 >> 8 = 100.
            c = ColorRGBA32(uint8_t(((s.colour.r + 1u) * c.r) >> 8), uint8_t(((s.colour.g + 1u) * c.g) >> 8),
                            uint8_t(((s.colour.b + 1u) * c.b) >> 8), uint8_t(((s.colour.a + 1u) * c.a) >> 8));
            // The sample is already applied; going on to the call below the switch would add a
            // second offset.
            continue;
        }
        default:
            p = Vector3f(0.0f, 0.0f, 0.0f);
            d = Vector3f(0.0f, 0.0f, 1.0f);
            break;
        }
        ApplySample(matrix, scale, particles, i, p, d, random, passRandom);
    }
}

void ShapeModule::CalculateProceduralBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Vector3f& scale,
                                            float x, float b) const
{
    const float alpha = angle / 360.0f * 2.0f * kPi;
    const float sinA = std::sin(alpha);
    const float cosA = std::cos(alpha);
    const float R = radius;
    Vector3f lo, hi;
    switch (type)
    {
    case kShapeSphere:
    case kShapeSphereShell:
        lo = Vector3f(-R, -R, -R);
        hi = Vector3f(R, R, R);
        break;
    case kShapeHemisphere:
    case kShapeHemisphereShell:
        lo = Vector3f(-R, -R, 0.0f);
        hi = Vector3f(R, R, R);
        break;
    case kShapeCone:
    case kShapeConeShell:
        lo = Vector3f(-R, -R, 0.0f);
        // Particles of these cones start on the flat base, so the box has no height.
        hi = Vector3f(R, R, 0.0f);
        break;
    case kShapeBox:
        hi = Vector3f(boxX, boxY, boxZ) * 0.5f;
        lo = hi * -1.0f;
        break;
    case kShapeMesh:
        if (hasMeshBounds)
        {
            lo = meshBounds.GetCenter() - meshBounds.GetExtent();
            hi = meshBounds.GetCenter() + meshBounds.GetExtent();
        }
        break;
    default:
    {
        // The wall leans outward by length * sinA: radius 1, length 5 and 25 degrees give about
        // 3.11.
        float l = R + length * sinA;
        lo = Vector3f(-l, -l, 0.0f);
        // Inside the cone volume a particle near the axis goes up to the
        // whole length (its direction is steeper than the wall's): the box
        // must hold it, or the system is culled while its particles show.
        hi = Vector3f(l, l, type == kShapeConeVolume ? length : length * cosA);
        break;
    }
    }
    // Scaled here, before the directions are added, because ApplySample scales positions alone.
    lo = Scale(lo, scale);
    hi = Scale(hi, scale);

    Vector3f dmin, dmax;
    const bool cone = type == kShapeCone || type == kShapeConeShell;
    if (randomDirection)
    {
        if (cone)
        {
            // A random direction for these two types stays inside the cone, so the full sphere is
            // not needed.
            dmin = Vector3f(-sinA, -sinA, 0.0f);
            dmax = Vector3f(sinA, sinA, 1.0f);
        }
        else
        {
            dmin = Vector3f(-1.0f, -1.0f, -1.0f);
            dmax = Vector3f(1.0f, 1.0f, 1.0f);
            // The direction range is the same on both sides, so the sign carries no meaning. A
            // negative factor would swap the ends and shrink the box instead of growing it.
            x = std::fabs(x);
            b = std::fabs(b);
        }
    }
    else
    {
        switch (type)
        {
        case kShapeSphere:
        case kShapeSphereShell:
        case kShapeMesh:
            dmin = Vector3f(-1.0f, -1.0f, -1.0f);
            dmax = Vector3f(1.0f, 1.0f, 1.0f);
            break;
        case kShapeHemisphere:
        case kShapeHemisphereShell:
            dmin = Vector3f(-1.0f, -1.0f, 0.0f);
            dmax = Vector3f(1.0f, 1.0f, 1.0f);
            break;
        case kShapeBox:
            dmin = Vector3f(0.0f, 0.0f, 0.0f);
            dmax = Vector3f(0.0f, 0.0f, 1.0f);
            break;
        default:
            // The cone's sideways reach is the sine of its angle, and a particle on the axis goes
            // straight up, hence 1 in z.
            dmin = Vector3f(-sinA, -sinA, 0.0f);
            dmax = Vector3f(sinA, sinA, 1.0f);
            break;
        }
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        // The result holds the shape itself, the shape extended by the directions times b, and the
        // directions times x on their own. With lo = -1, dmin = -0.423, dmax = 0.423, x = 0 and b
        // = 10, the minimum is -1 - 4.23 = -5.23. Both ends are multiplied by x, so a negative x
        // is covered too.
        float candidatesMin[4] = {dmax[axis] * x, dmin[axis] * x, lo[axis] + dmin[axis] * b, lo[axis]};
        float candidatesMax[4] = {dmax[axis] * x, dmin[axis] * x, hi[axis] + dmax[axis] * b, hi[axis]};
        float mn = candidatesMin[0], mx = candidatesMax[0];
        for (int k = 1; k < 4; ++k)
        {
            mn = std::min(mn, candidatesMin[k]);
            mx = std::max(mx, candidatesMax[k]);
        }
        boundsMin[axis] = mn;
        boundsMax[axis] = mx;
    }
}
