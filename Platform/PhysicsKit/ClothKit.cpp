// The kit's cloths: a Bullet soft body over the cooked surface (one particle
// per vertex, a link along every edge, bending links across neighbouring
// triangles when bending is on), stepped by its scene after the scene's
// bodies. Collisions with the scene's primitive shapes, attachments to
// shapes, skin constraints and tearing are this layer's own: they act on the
// particles after the soft body's constraint solve. Tearing splits the
// vertex of the most stretched edge, rewrites the triangles on one side of
// the edge to the new vertex and builds the soft body again over the new
// surface, keeping every particle's state.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyHelpers.h>

#include "Platform/PhysicsKit/ClothKit.h"
#include "Runtime/Utilities/LogAssert.h"

namespace PhysicsKit
{
namespace
{
const uint32_t kClothMeshTag = 0x31434B54; // "TKC1"
// Keeps vertex numbers within 16 bits, so the highest index is 65534. Tear stops at the same
// limit, since a new vertex's number must fit a uint16_t too.
const uint32_t kMaxClothVertices = 65535;
// At six bytes a triangle the largest index buffer is 6291456 bytes, so the 32-bit sizes passed to
// the stream cannot overflow.
const uint32_t kMaxClothTriangles = 1u << 20;
// Self-collision passes a step: each parts the pairs the one before left.
const int kSelfCollisionPasses = 2;
// Sleep velocity when neither the cloth nor the kit gives one.
const float kDefaultClothSleepVelocity = 0.15f;

btVector3 Bt(const Vector3f& v)
{
    return btVector3(v.x, v.y, v.z);
}

Vector3f Tv(const btVector3& v)
{
    return Vector3f(v.x(), v.y(), v.z());
}

bool Finite(float v)
{
    return std::isfinite(v);
}

bool FiniteVector(const Vector3f& v)
{
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}

// A share from 0 to 1, both ends allowed; NaN and the infinities fail.
bool Unit(float v)
{
    return Finite(v) && v >= 0.0f && v <= 1.0f;
}

// Copies the bytes instead of casting the pointer, so the caller's stride need not keep elements
// aligned for T. The offset is worked out in size_t, past the range of 32 bits.
template<class T>
T ReadAt(const void* base, uint32_t stride, uint32_t index)
{
    T value;
    memcpy(&value, static_cast<const uint8_t*>(base) + size_t(stride) * index, sizeof(T));
    return value;
}

// The counterpart of ReadAt. It touches only sizeof(T) bytes of each element, so whatever else the
// engine interleaves within the stride stays as it was.
template<class T>
void WriteAt(void* base, uint32_t stride, uint32_t index, const T& value)
{
    memcpy(static_cast<uint8_t*>(base) + size_t(stride) * index, &value, sizeof(T));
}

// The point of a primitive shape nearest to p, in the shape's own frame, and
// whether p lies inside; false for shapes cloth does not meet.
bool NearestOnShape(const Shape& shape, const Vector3f& p, Vector3f& surface, Vector3f& normal, float& distance)
{
    // The distance is signed: negative inside the shape, zero on the surface. The normal points
    // outwards in either case, so a caller can place a particle at surface plus normal times a gap
    // without asking which side it was on.
    switch (shape.GetType())
    {
        case kSphereShape:
        {
            const float length = Magnitude(p);
            // At the very centre no direction exists, so up is chosen: the surface point is then
            // the top of the sphere and the distance is minus the radius.
            normal = length > 1e-6f ? p / length : Vector3f(0, 1, 0);
            surface = normal * shape.GetRadius();
            distance = length - shape.GetRadius();
            return true;
        }
        case kCapsuleShape:
        {
            // A swept capsule's segment lies behind its origin.
            const float half = shape.GetHeight() * 0.5f;
            // With a height of 2 a plain capsule's segment runs from -1 to 1 along y, a swept
            // one's from -2 to 0.
            const float middle = (shape.GetFlags() & kShapeSweptCapsule) != 0 ? -half : 0.0f;
            // The nearest point on the segment, after which the capsule is treated as a sphere
            // around that point. For the swept capsule of height 2, a p.y of 0.5 is 1.5 above the
            // middle, is clamped to 1 and gives the end at 0.
            const Vector3f axis(0.0f, middle + std::max(-half, std::min(half, p.y - middle)), 0.0f);
            const Vector3f d = p - axis;
            const float length = Magnitude(d);
            // A point on the axis has no direction out, so x is taken, which is square to the
            // segment.
            normal = length > 1e-6f ? d / length : Vector3f(1, 0, 0);
            surface = axis + normal * shape.GetRadius();
            distance = length - shape.GetRadius();
            return true;
        }
        case kBoxShape:
        {
            // Used as half extents: the box runs from -e to e on each axis.
            const Vector3f e = shape.GetDimensions();
            const Vector3f clamped(std::max(-e.x, std::min(e.x, p.x)), std::max(-e.y, std::min(e.y, p.y)),
                                   std::max(-e.z, std::min(e.z, p.z)));
            // A point exactly on a face counts as inside, so the division by the distance below is
            // not reached with a length of zero.
            const bool inside = clamped.x == p.x && clamped.y == p.y && clamped.z == p.z;
            if (!inside)
            {
                const Vector3f d = p - clamped;
                distance = Magnitude(d);
                normal = d / distance;
                surface = clamped;
                return true;
            }
            // Inside: out through the nearest face.
            const float gaps[3] = {e.x - std::fabs(p.x), e.y - std::fabs(p.y), e.z - std::fabs(p.z)};
            // The smallest gap names the face to leave by; on a tie the lower axis wins. With e
            // (1, 2, 3) and p (0.5, -1.8, 0) the gaps are 0.5, 0.2 and 3, so the point leaves
            // through -y: the surface is (0.5, -2, 0) and the distance -0.2.
            int axis = 0;
            for (int k = 1; k < 3; k++)
                if (gaps[k] < gaps[axis])
                    axis = k;
            normal = Vector3f::zero;
            normal[axis] = p[axis] < 0.0f ? -1.0f : 1.0f;
            surface = p;
            surface[axis] = normal[axis] * e[axis];
            distance = -gaps[axis];
            return true;
        }
        default:
            return false;
    }
}
} // namespace

// ---- cooking ----

ClothMeshDesc::ClothMeshDesc()
    : numVertices(0), numTriangles(0), pointStrideBytes(12), triangleStrideBytes(6), points(nullptr),
      triangles(nullptr), flags(kClothMesh16BitIndices)
{
}

// Reads through the caller's triangle array as well as the header fields, so the pointers, counts
// and strides are tested first. Point values are left to CookClothMesh, which tests them as it
// copies.
bool ClothMeshDesc::IsValid() const
{
    if (numVertices < 3 || numVertices > kMaxClothVertices || numTriangles < 1 || numTriangles > kMaxClothTriangles ||
        points == nullptr || triangles == nullptr || pointStrideBytes < 12 || triangleStrideBytes < 6 ||
        (flags & kClothMesh16BitIndices) == 0)
        return false;
    for (uint32_t t = 0; t < numTriangles; t++)
        for (int k = 0; k < 3; k++)
        {
            uint16_t index;
            memcpy(&index, static_cast<const uint8_t*>(triangles) + size_t(triangleStrideBytes) * t + 2 * k, 2);
            if (index >= numVertices)
                return false;
        }
    return true;
}

// Packs the strided input into tight arrays and writes the tag, flags, two counts, points and
// indices, in the order ClothMesh::Load reads them. Each check comes before the first write, so a
// refused mesh leaves the stream untouched.
bool CookClothMesh(const ClothMeshDesc& desc, Stream& stream)
{
    if (!desc.IsValid())
    {
        ErrorString("Cooking a cloth mesh failed: the descriptor is not valid");
        return false;
    }
    std::vector<Vector3f> points(desc.numVertices);
    for (uint32_t i = 0; i < desc.numVertices; i++)
    {
        points[i] = ReadAt<Vector3f>(desc.points, desc.pointStrideBytes, i);
        if (!FiniteVector(points[i]))
        {
            ErrorString("Cooking a cloth mesh failed: a point is not finite");
            return false;
        }
    }
    std::vector<uint16_t> triangles(size_t(desc.numTriangles) * 3);
    for (uint32_t t = 0; t < desc.numTriangles; t++)
        memcpy(&triangles[3 * t], static_cast<const uint8_t*>(desc.triangles) + size_t(desc.triangleStrideBytes) * t,
               6);
    stream.WriteU32(kClothMeshTag);
    // Only the tearable bit is kept: the index width is always 16 bits in the cooked form and
    // needs no flag.
    stream.WriteU32(desc.flags & kClothMeshTearable);
    stream.WriteU32(desc.numVertices);
    stream.WriteU32(desc.numTriangles);
    stream.WriteBuffer(points.data(), uint32_t(points.size() * sizeof(Vector3f)));
    stream.WriteBuffer(triangles.data(), uint32_t(triangles.size() * sizeof(uint16_t)));
    return true;
}

// Answers false for a stream that ends early, has another tag, or holds counts, points or indices
// out of range. The members may be partly filled by then, so a mesh that failed to load is only
// fit to be deleted, as CreateClothMesh does.
bool ClothMesh::Load(Stream& stream)
{
    const uint32_t tag = stream.ReadU32();
    const uint32_t flags = stream.ReadU32();
    const uint32_t vertices = stream.ReadU32();
    const uint32_t triangles = stream.ReadU32();
    // The counts are bounded before they size the arrays, so a damaged header fails here and not
    // in a huge allocation.
    if (stream.HasReadPastEnd() || tag != kClothMeshTag || vertices < 3 || vertices > kMaxClothVertices ||
        triangles < 1 || triangles > kMaxClothTriangles)
        return false;
    m_Flags = flags;
    m_Points.resize(vertices);
    m_Triangles.resize(size_t(triangles) * 3);
    if (!stream.ReadBuffer(m_Points.data(), uint32_t(vertices * sizeof(Vector3f))) ||
        !stream.ReadBuffer(m_Triangles.data(), uint32_t(m_Triangles.size() * sizeof(uint16_t))))
        return false;
    for (const Vector3f& p : m_Points)
        if (!FiniteVector(p))
            return false;
    // Build uses these indices to reach into the rest positions without testing them again, so
    // this check is what keeps those reads in range.
    for (uint16_t index : m_Triangles)
        if (index >= vertices)
            return false;
    return true;
}

// A mesh goes away when two things have both happened: its owner released it and the last cloth
// using it is gone. Whichever comes second deletes it, here or in SDK::ReleaseClothMesh.
void ClothMesh::RemoveReference()
{
    m_References--;
    if (m_References <= 0 && m_Released)
        delete this;
}

ClothMesh* SDK::CreateClothMesh(Stream& stream)
{
    ClothMesh* mesh = new ClothMesh();
    if (!mesh->Load(stream))
    {
        ErrorString("Creating a cloth mesh failed: the stream holds no cooked cloth mesh");
        delete mesh;
        return nullptr;
    }
    return mesh;
}

// Cloths may still be using the mesh, in which case it is only marked and the last cloth's
// destructor deletes it. Until then a repeated release does nothing.
void SDK::ReleaseClothMesh(ClothMesh& mesh)
{
    if (mesh.m_Released)
        return;
    mesh.m_Released = true;
    if (mesh.m_References <= 0)
        delete &mesh;
}

// ---- descriptors ----

ClothMeshData::ClothMeshData()
    : positions(nullptr), normals(nullptr), positionStrideBytes(12), normalStrideBytes(12), maxVertices(0),
      numVerticesPtr(nullptr), indices(nullptr), indexStrideBytes(2), maxIndices(0), numIndicesPtr(nullptr),
      parentIndices(nullptr), parentIndexStrideBytes(2), maxParentIndices(0), numParentIndicesPtr(nullptr),
      flags(kClothMeshData16BitIndices)
{
}

// The defaults alone are not a valid descriptor: the mesh and the engine's buffers must be filled
// in. A negative sleep velocity asks Step for its default, and the valid bounds start inverted,
// the minimum at the largest float and the maximum at its negative.
ClothDesc::ClothDesc()
    : clothMesh(nullptr), thickness(0.01f), selfCollisionThickness(0.2f), density(1.0f), bendingStiffness(1.0f),
      stretchingStiffness(1.0f), hardStretchLimitationFactor(1.0f), dampingCoefficient(0.5f), friction(0.5f),
      pressure(1.0f), tearFactor(1.5f), attachmentTearFactor(1.5f), collisionResponseCoefficient(0.2f),
      attachmentResponseCoefficient(0.2f), toFluidResponseCoefficient(1.0f), fromFluidResponseCoefficient(1.0f),
      minAdhereVelocity(1.0f), solverIterations(5), hierarchicalSolverIterations(2),
      externalAcceleration(Vector3f::zero), windAcceleration(Vector3f::zero), wakeUpCounter(Actor::kDefaultWakeCounter),
      sleepLinearVelocity(-1.0f), collisionGroup(0), forceFieldMaterial(0),
      validBoundsMin(Vector3f(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::max())),
      validBoundsMax(-validBoundsMin), relativeGridSpacing(0.25f), flags(kClothGravity), userData(nullptr),
      name(nullptr), compartment(nullptr)
{
    groupsMask[0] = groupsMask[1] = groupsMask[2] = groupsMask[3] = 0;
}

// The buffers must hold the whole untorn surface from the start; room beyond that decides how
// often the cloth can tear. A mesh of 100 vertices with maxVertices 110 can gain ten.
bool ClothDesc::IsValid() const
{
    if (clothMesh == nullptr || meshData.positions == nullptr || meshData.positionStrideBytes < 12 ||
        meshData.indices == nullptr || meshData.indexStrideBytes < 2 ||
        meshData.maxVertices < uint32_t(clothMesh->GetVertexCount()) ||
        meshData.maxIndices < uint32_t(clothMesh->GetTriangleCount() * 3) ||
        (meshData.normals != nullptr && meshData.normalStrideBytes < 12))
        return false;
    // The ranges are written as negated conditions so that NaN, which fails every comparison, is
    // refused too. Tear factors must exceed 1, since an edge at its rest length has a ratio of
    // exactly 1.
    if (!(Finite(density) && density > 0.0f) || !(Finite(thickness) && thickness >= 0.0f) ||
        !Unit(bendingStiffness) || !Unit(stretchingStiffness) || !Unit(dampingCoefficient) || !Unit(friction) ||
        !Unit(attachmentResponseCoefficient) || !(Finite(pressure) && pressure >= 0.0f) ||
        !(Finite(tearFactor) && tearFactor > 1.0f) || !(Finite(attachmentTearFactor) && attachmentTearFactor > 1.0f) ||
        !(Finite(collisionResponseCoefficient) && collisionResponseCoefficient >= 0.0f) || solverIterations < 1 ||
        !FiniteVector(externalAcceleration) || !Finite(wakeUpCounter) || collisionGroup >= 32)
        return false;
    // Tearing needs a mesh cooked for it.
    return (flags & kClothTearable) == 0 || (clothMesh->GetFlags() & kClothMeshTearable) != 0;
}

// ---- the cloth ----

struct Cloth::Backend
{
    // The soft body keeps a pointer to this, so it has to outlive the body.
    btSoftBodyWorldInfo info;
    // Owned here and replaced whenever Build runs. Node and link pointers or references into the
    // old body are dead after that; particle indices stay good.
    btSoftBody* body = nullptr;
    // The present surface: triangles over the vertices, each vertex's rest
    // position and the vertex it was torn from.
    std::vector<uint16_t> triangles;
    // One entry a particle; its size is the particle count that Build works from. Tearing appends
    // to it and nothing removes, so an index once given keeps its meaning.
    std::vector<Vector3f> rest;
    // A vertex of the cooked mesh is its own parent. Build starts a new particle from its parent's
    // state, and WriteMeshData passes the list on to the engine.
    std::vector<uint16_t> parents;
    // The particles' grid cells of a self-collision pass, kept between steps.
    std::vector<std::pair<uint64_t, int>> selfCells;
    // Links up to this index run along edges; bending links follow.
    int edgeLinks = 0;
    // The particles held by one shape, each with its index and the point it is fixed to in the
    // shape's own frame. The shape is not owned.
    struct Attachment
    {
        Shape* shape;
        uint32_t flags;
        std::vector<std::pair<int, Vector3f>> vertices;
    };
    std::vector<Attachment> attachments;
    // A force queued by AddDirectedForceAtPos for the next step.
    struct Push
    {
        Vector3f position, force;
        float radius;
        ForceMode mode;
    };
    std::vector<Push> pushes;
    // The three skin arrays are copies indexed by particle, and empty when the engine has given
    // none.
    std::vector<Vector3f> constrainPositions;
    std::vector<Vector3f> constrainNormals;
    std::vector<ClothConstraintCoefficients> coefficients;
    // Every particle's mass from the density and its share of the surface.
    std::vector<float> masses;
};

// Takes its own copy of the surface, so tearing changes this cloth and leaves the shared mesh
// alone. The particles are placed by the global pose only after Build, which works in rest
// positions.
Cloth::Cloth(Scene& scene, const ClothDesc& desc)
    : m_Scene(&scene), m_Mesh(desc.clothMesh), m_Desc(desc), m_Sleeping(false), m_WakeCounter(desc.wakeUpCounter),
      m_Backend(new Backend())
{
    // Matched by RemoveReference in the destructor; between the two the mesh outlives a release by
    // its owner.
    m_Mesh->AddReference();
    Backend& b = *m_Backend;
    b.info.m_gravity.setZero();
    b.info.m_sparsesdf.Initialize();
    const int count = m_Mesh->GetVertexCount();
    b.rest.assign(m_Mesh->GetVertices(), m_Mesh->GetVertices() + count);
    b.triangles.assign(m_Mesh->GetTriangles(), m_Mesh->GetTriangles() + m_Mesh->GetTriangleCount() * 3);
    b.parents.resize(size_t(count));
    for (int i = 0; i < count; i++)
        b.parents[size_t(i)] = uint16_t(i);
    Build();
    for (int i = 0; i < count; i++)
    {
        btSoftBody::Node& node = b.body->m_nodes[i];
        // Both the present and the previous position are set, so the placement does not count as
        // movement.
        node.m_x = node.m_q = Bt(m_Desc.globalPose.Apply(b.rest[size_t(i)]));
    }
    b.body->updateNormals();
}

Cloth::~Cloth()
{
    // The body goes first because it points to the world info inside the backend.
    delete m_Backend->body;
    delete m_Backend;
    m_Mesh->RemoveReference();
}

int Cloth::GetNumberOfParticles() const
{
    return int(m_Backend->rest.size());
}

// The soft body over the present surface; particles that existed keep their
// place and velocity.
void Cloth::Build()
{
    // Runs for the first build, for flag or bending changes and after a tear. It reads the old
    // body's particles by index, deletes that body, then makes the new one, so a caller must fetch
    // b.body again afterwards.
    Backend& b = *m_Backend;
    const int count = int(b.rest.size());
    std::vector<btVector3> positions(static_cast<size_t>(count)), velocities(static_cast<size_t>(count), btVector3(0, 0, 0));
    for (int i = 0; i < count; i++)
        positions[size_t(i)] = Bt(b.rest[size_t(i)]);
    // The first build has no old body and starts from the rest positions filled in above.
    if (b.body != nullptr)
    {
        for (int i = 0; i < count && i < b.body->m_nodes.size(); i++)
        {
            positions[size_t(i)] = b.body->m_nodes[i].m_x;
            velocities[size_t(i)] = b.body->m_nodes[i].m_v;
        }
        // New particles start where their parents are.
        for (int i = b.body->m_nodes.size(); i < count; i++)
        {
            const int parent = b.parents[size_t(i)];
            if (parent < b.body->m_nodes.size())
            {
                positions[size_t(i)] = b.body->m_nodes[parent].m_x;
                velocities[size_t(i)] = b.body->m_nodes[parent].m_v;
            }
        }
        delete b.body;
    }
    // Masses: the density over a third of every touching triangle's rest
    // area; a particle of no area weighs as the smallest other one.
    b.masses.assign(size_t(count), 0.0f);
    // A triangle of area 0.5 at density 1 gives each of its corners a sixth. Rest areas are used,
    // not present ones, so stretching does not change the mass.
    for (size_t t = 0; t + 2 < b.triangles.size(); t += 3)
    {
        const Vector3f& p0 = b.rest[b.triangles[t]];
        const float area = 0.5f * Magnitude(Cross(b.rest[b.triangles[t + 1]] - p0, b.rest[b.triangles[t + 2]] - p0));
        for (int k = 0; k < 3; k++)
            b.masses[b.triangles[t + size_t(k)]] += m_Desc.density * area / 3.0f;
    }
    float smallest = std::numeric_limits<float>::max();
    for (float m : b.masses)
        if (m > 0.0f)
            smallest = std::min(smallest, m);
    // No triangle has any area, so the density itself stands in as the mass.
    if (smallest == std::numeric_limits<float>::max())
        smallest = m_Desc.density;
    // Bullet takes a mass of zero as an immovable particle, so a vertex on no triangle, or only on
    // flat ones, would otherwise hang fixed in the air. The negated test catches NaN as well.
    for (float& m : b.masses)
        if (!(m > 0.0f))
            m = smallest;

    std::vector<btVector3> restPoints(static_cast<size_t>(count));
    std::vector<btScalar> masses(static_cast<size_t>(count));
    for (int i = 0; i < count; i++)
    {
        restPoints[size_t(i)] = Bt(b.rest[size_t(i)]);
        masses[size_t(i)] = b.masses[size_t(i)];
    }
    // The body is made over the rest positions because appendLink measures a link's length from
    // where its nodes stand at that moment. The particles' real places are written in at the end.
    btSoftBody* body = new btSoftBody(&b.info, count, restPoints.data(), masses.data());
    // Two triangles share an inner edge but it must get one link only. The key is the smaller
    // index in the upper 16 bits and the larger in the lower, so edge 7-3 and edge 3-7 both give 3
    // << 16 | 7.
    std::unordered_set<uint32_t> edges;
    for (size_t t = 0; t + 2 < b.triangles.size(); t += 3)
    {
        const int v[3] = {b.triangles[t], b.triangles[t + 1], b.triangles[t + 2]};
        for (int k = 0; k < 3; k++)
        {
            const int a = std::min(v[k], v[(k + 1) % 3]), c = std::max(v[k], v[(k + 1) % 3]);
            if (a != c && edges.insert(uint32_t(a) << 16 | uint32_t(c)).second)
                body->appendLink(a, c);
        }
        // A triangle that repeats a vertex gets links for its real edges but no face.
        if (v[0] != v[1] && v[1] != v[2] && v[0] != v[2])
            body->appendFace(v[0], v[1], v[2]);
    }
    // Must be read before the bending links are appended: Tear and the attachment tearing look
    // only at links below this index, so a bending link is not taken for an edge.
    b.edgeLinks = body->m_links.size();
    // Bullet divides by the stiffness when it prepares its links, hence the floor for a stiffness
    // of zero.
    body->m_materials[0]->m_kLST = std::max(m_Desc.stretchingStiffness, 0.001f);
    if ((m_Desc.flags & kClothBending) != 0 && m_Desc.bendingStiffness > 0.0f)
    {
        // A material of its own lets the bending links have another stiffness than the edges. The
        // 2 asks for links between particles two edges apart.
        btSoftBody::Material* bending = body->appendMaterial();
        bending->m_kLST = m_Desc.bendingStiffness;
        body->generateBendingConstraints(2, bending);
    }
    body->m_cfg.piterations = int(std::max<uint32_t>(m_Desc.solverIterations, 1));
    body->m_cfg.kPR = (m_Desc.flags & kClothPressure) != 0 ? m_Desc.pressure : 0.0f;
    body->m_cfg.kDF = m_Desc.friction;
    // Turns off the soft body's own collision handling; Collide and CollideSelf do that work.
    body->m_cfg.collisions = 0;
    for (int i = 0; i < count; i++)
    {
        btSoftBody::Node& node = body->m_nodes[i];
        // The previous position is set with the present one, so the move from rest to here is not
        // read as motion; the speed is carried over separately.
        node.m_x = node.m_q = positions[size_t(i)];
        node.m_v = velocities[size_t(i)];
    }
    body->updateNormals();
    b.body = body;
}

void Cloth::SetFlags(uint32_t flags)
{
    // A change in these bits builds the body again; the other flags are simply read at each step.
    const uint32_t rebuild = kClothBending | kClothDamping | kClothPressure;
    const bool changed = ((flags ^ m_Desc.flags) & rebuild) != 0;
    // The flags are stored before Build because it reads them from the descriptor. A tearable
    // request on a mesh not cooked for it is dropped, the same rule ClothDesc::IsValid applies.
    m_Desc.flags = flags;
    if ((flags & kClothTearable) != 0 && (m_Mesh->GetFlags() & kClothMeshTearable) == 0)
        m_Desc.flags &= ~uint32_t(kClothTearable);
    if (changed)
        Build();
}

// Bending links exist only from Build, so a new value needs a rebuild. With bending off it is just
// kept for when the flag is set.
void Cloth::SetBendingStiffness(float value)
{
    m_Desc.bendingStiffness = value;
    if ((m_Desc.flags & kClothBending) != 0)
        Build();
}

void Cloth::SetStretchingStiffness(float value)
{
    m_Desc.stretchingStiffness = value;
    // The edge material of the living body is changed in place, with the same floor as in Build;
    // the flag after it makes Bullet work out its link constants again.
    m_Backend->body->m_materials[0]->m_kLST = std::max(value, 0.001f);
    m_Backend->body->m_bUpdateRtCst = true;
}

void Cloth::SetDampingCoefficient(float value)
{
    // Step reads this afresh, so nothing in the body needs changing.
    m_Desc.dampingCoefficient = value;
}

void Cloth::SetPressure(float value)
{
    m_Desc.pressure = value;
    // With pressure off the body keeps its zero, and Build picks the stored value up once the flag
    // is set.
    if ((m_Desc.flags & kClothPressure) != 0)
        m_Backend->body->m_cfg.kPR = value;
}

void Cloth::WakeUp(float wakeCounter)
{
    m_Sleeping = false;
    m_WakeCounter = wakeCounter;
}

// The velocities are cleared so that a later WakeUp starts from rest instead of resuming the old
// motion.
void Cloth::PutToSleep()
{
    m_Sleeping = true;
    m_WakeCounter = 0.0f;
    for (int i = 0; i < m_Backend->body->m_nodes.size(); i++)
        m_Backend->body->m_nodes[i].m_v.setZero();
}

// Holds the particles that now lie inside the shape or within the thickness of its surface.
// Attaching again replaces the earlier attachment. A shape of another scene is ignored, and one
// with no particle near, or of a type NearestOnShape does not know, leaves no attachment.
void Cloth::AttachToShape(Shape& shape, uint32_t flags)
{
    if (&shape.GetActor().GetScene() != m_Scene)
        return;
    DetachFromShape(shape);
    Backend::Attachment attachment;
    attachment.shape = &shape;
    attachment.flags = flags;
    const Pose inverse = shape.GetGlobalPose().Inverse();
    btSoftBody* body = m_Backend->body;
    for (int i = 0; i < body->m_nodes.size(); i++)
    {
        // The point is kept in the shape's frame, so Step can find the target from the shape's
        // pose alone, however the shape moves.
        const Vector3f local = inverse.Apply(Tv(body->m_nodes[i].m_x));
        Vector3f surface, normal;
        float distance;
        if (NearestOnShape(shape, local, surface, normal, distance) && distance <= m_Desc.thickness)
            attachment.vertices.push_back(std::make_pair(i, local));
    }
    if (!attachment.vertices.empty())
        m_Backend->attachments.push_back(attachment);
}

void Cloth::DetachFromShape(Shape& shape)
{
    ForgetShape(shape);
}

// Attachments hold a bare pointer that Step follows, so this has to run before a shape is
// destroyed.
void Cloth::ForgetShape(const Shape& shape)
{
    std::vector<Backend::Attachment>& list = m_Backend->attachments;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Backend::Attachment& a) { return a.shape == &shape; }),
               list.end());
}

int Cloth::GetAttachedVertexCount() const
{
    // Counts holds, not particles: one attached to two shapes counts twice.
    int count = 0;
    for (const Backend::Attachment& a : m_Backend->attachments)
        count += int(a.vertices.size());
    return count;
}

// Only queues the push. The next Step applies it once and empties the queue; if the cloth is
// asleep or static by then, the push is dropped, and it does not wake the cloth. Values that are
// not finite and negative radii are ignored.
void Cloth::AddDirectedForceAtPos(const Vector3f& position, const Vector3f& force, float radius, ForceMode mode)
{
    if (!FiniteVector(position) || !FiniteVector(force) || !Finite(radius) || radius < 0.0f)
        return;
    Backend::Push push = {position, force, radius, mode};
    m_Backend->pushes.push_back(push);
}

void Cloth::SetPositions(const void* positions, uint32_t strideBytes)
{
    if (positions == nullptr)
        return;
    btSoftBody* body = m_Backend->body;
    // The array needs an entry for each present particle, including those added by tearing.
    for (int i = 0; i < body->m_nodes.size(); i++)
    {
        const Vector3f p = ReadAt<Vector3f>(positions, strideBytes, uint32_t(i));
        // An entry that is not finite leaves its particle where it was, still moving.
        if (!FiniteVector(p))
            continue;
        body->m_nodes[i].m_x = body->m_nodes[i].m_q = Bt(p);
        body->m_nodes[i].m_v.setZero();
    }
    body->updateNormals();
}

// Copies the positions, so the caller's array may go afterwards; null removes them. The copy has
// the present particle count: after a tear it is one short, and Step passes over the skin
// constraint until the arrays are set again.
void Cloth::SetConstrainPositions(const void* positions, uint32_t strideBytes)
{
    std::vector<Vector3f>& out = m_Backend->constrainPositions;
    out.clear();
    if (positions == nullptr)
        return;
    out.resize(m_Backend->rest.size());
    for (size_t i = 0; i < out.size(); i++)
        out[i] = ReadAt<Vector3f>(positions, strideBytes, uint32_t(i));
}

// Normals are optional to the skin constraint: without them the distance limit still holds and
// only the collision spheres are left out.
void Cloth::SetConstrainNormals(const void* normals, uint32_t strideBytes)
{
    std::vector<Vector3f>& out = m_Backend->constrainNormals;
    out.clear();
    if (normals == nullptr)
        return;
    out.resize(m_Backend->rest.size());
    for (size_t i = 0; i < out.size(); i++)
        out[i] = ReadAt<Vector3f>(normals, strideBytes, uint32_t(i));
}

// Without coefficients the skin positions have no effect, as Step needs both.
void Cloth::SetConstrainCoefficients(const ClothConstraintCoefficients* coefficients, uint32_t strideBytes)
{
    std::vector<ClothConstraintCoefficients>& out = m_Backend->coefficients;
    out.clear();
    if (coefficients == nullptr)
        return;
    out.resize(m_Backend->rest.size());
    for (size_t i = 0; i < out.size(); i++)
        out[i] = ReadAt<ClothConstraintCoefficients>(coefficients, strideBytes, uint32_t(i));
}

const std::vector<ClothConstraintCoefficients>& Cloth::GetConstrainCoefficients() const
{
    return m_Backend->coefficients;
}

// One step of dt: forces, the soft body's prediction and solve, then this
// layer's attachments, skin constraints, collisions and tearing, and the
// new state into the engine's buffers.
void Cloth::Step(float dt)
{
    Backend& b = *m_Backend;
    btSoftBody* body = b.body;
    // A step length of zero, below zero or NaN ends here too, since velocities are found further
    // down by dividing by it.
    if (m_Sleeping || (m_Desc.flags & kClothStatic) != 0 || !(dt > 0.0f))
    {
        // Pushes meant for this step are dropped, so they do not pile up and strike together when
        // the cloth wakes.
        b.pushes.clear();
        return;
    }
    const int count = body->m_nodes.size();
    // Set anew at each step because the scene's gravity and the flag may have changed;
    // predictMotion reads it from the world info.
    b.info.m_gravity = (m_Desc.flags & kClothGravity) != 0 ? Bt(m_Scene->GetGravity()) : btVector3(0, 0, 0);
    const btVector3 acceleration = Bt(m_Desc.externalAcceleration) * dt;
    for (int i = 0; i < count; i++)
    {
        btSoftBody::Node& node = body->m_nodes[i];
        if (node.m_im > 0)
            node.m_v += acceleration;
    }
    for (const Backend::Push& push : b.pushes)
    {
        for (int i = 0; i < count; i++)
        {
            btSoftBody::Node& node = body->m_nodes[i];
            // The push is the same throughout the radius, with no falloff towards its rim.
            if (node.m_im <= 0 || Magnitude(Tv(node.m_x) - push.position) > push.radius)
                continue;
            btVector3 change = Bt(push.force);
            // Each mode becomes a change of velocity. For a push of 10 on a particle of mass 0.5
            // with dt 0.02, a force gives 10 * 0.02 * 2 = 0.4, an impulse 20 and an acceleration
            // 0.2; the modes left to the default give 10 as it is.
            switch (push.mode)
            {
                case kForce:
                    change *= dt * node.m_im;
                    break;
                case kImpulse:
                case kSmoothImpulse:
                    change *= node.m_im;
                    break;
                case kAcceleration:
                    change *= dt;
                    break;
                default:
                    break;
            }
            node.m_v += change;
        }
    }
    b.pushes.clear();

    // Damping is the share of velocity lost in a second.
    body->m_cfg.kDP = (m_Desc.flags & kClothDamping) != 0
                          ? btScalar(1.0 - std::pow(1.0 - std::min(double(m_Desc.dampingCoefficient), 0.99), double(dt)))
                          : btScalar(0);
    // Stores where each particle started in m_q before moving it. The corrections below divide
    // target minus m_q by dt to get the velocity that leads to the corrected place.
    body->predictMotion(dt);
    body->solveConstraints();

    // Attached particles follow their shapes; a tearable attachment lets go
    // of a particle whose edge stretched past the attachment tear factor.
    for (Backend::Attachment& a : b.attachments)
    {
        const Pose pose = a.shape->GetGlobalPose();
        // Erasing moves the next entry into place k, so k advances only for a particle that stays
        // attached.
        for (size_t k = 0; k < a.vertices.size();)
        {
            const int index = a.vertices[k].first;
            if (index >= count)
            {
                a.vertices.erase(a.vertices.begin() + long(k));
                continue;
            }
            btSoftBody::Node& node = body->m_nodes[index];
            const btVector3 target = Bt(pose.Apply(a.vertices[k].second));
            bool torn = false;
            if ((a.flags & kClothAttachmentTearable) != 0)
            {
                // The stretch is measured from the neighbour to where the shape wants this
                // particle, not to where the solver left it. With a rest length of 0.1 and a
                // factor of 1.5 it lets go beyond 0.15.
                for (int l = 0; l < b.edgeLinks && !torn; l++)
                {
                    const btSoftBody::Link& link = body->m_links[l];
                    if (link.m_n[0] != &node && link.m_n[1] != &node)
                        continue;
                    const btSoftBody::Node* other = link.m_n[0] == &node ? link.m_n[1] : link.m_n[0];
                    torn = (other->m_x - target).length() > link.m_rl * m_Desc.attachmentTearFactor;
                }
            }
            if (torn)
            {
                a.vertices.erase(a.vertices.begin() + long(k));
                continue;
            }
            const btVector3 pull = node.m_x - target;
            // The impulse is the particle's mass times the speed its correction takes away, scaled
            // by the response, and drags the body towards where the cloth wanted to be. A pull of
            // 0.01 at mass 0.1, dt 0.02 and response 0.2 gives 0.01. It must be worked out before
            // the particle is moved to the target.
            if ((a.flags & kClothAttachmentTwoWay) != 0 && a.shape->GetActor().IsDynamic() && node.m_im > 0)
                a.shape->GetActor().AddForceAtPos(Tv(pull / node.m_im / dt * m_Desc.attachmentResponseCoefficient),
                                                  Tv(target), kImpulse, true);
            node.m_x = target;
            node.m_v = (target - node.m_q) / dt;
            ++k;
        }
    }

    // Skinned particles stay within their distance of the skin and out of
    // the body's collision spheres.
    if (!b.constrainPositions.empty() && b.coefficients.size() >= size_t(count) &&
        b.constrainPositions.size() >= size_t(count))
    {
        // The array sizes are tested against the body because tearing adds particles that the
        // engine's skin data may not cover yet.
        const bool spheres = b.constrainNormals.size() >= size_t(count);
        for (int i = 0; i < count; i++)
        {
            btSoftBody::Node& node = body->m_nodes[i];
            const ClothConstraintCoefficients& c = b.coefficients[size_t(i)];
            const btVector3 skin = Bt(b.constrainPositions[size_t(i)]);
            btVector3 x = node.m_x;
            // A distance of zero or less pins the particle to the skin.
            const float reach = std::max(c.maxDistance, 0.0f);
            const btVector3 away = x - skin;
            // With a reach of 0.1, a particle 0.4 away has its offset scaled by 0.25.
            if (away.length() > reach)
                x = away.length() > 1e-9f ? skin + away * (reach / away.length()) : skin;
            if (spheres && c.collisionSphereRadius > 0.0f)
            {
                const btVector3 normal = Bt(b.constrainNormals[size_t(i)]);
                // The sphere lies behind the skin, its nearest point collisionSphereDistance below
                // the surface along the normal. It is applied after the distance limit, so where
                // the two disagree the sphere wins.
                const btVector3 centre = skin - normal * (c.collisionSphereDistance + c.collisionSphereRadius);
                const btVector3 out = x - centre;
                // A particle at the very centre has no way out to follow and is left there.
                if (out.length() < c.collisionSphereRadius && out.length() > 1e-9f)
                    x = centre + out * (c.collisionSphereRadius / out.length());
            }
            if (x != node.m_x)
            {
                node.m_x = x;
                node.m_v = (x - node.m_q) / dt;
            }
        }
    }

    // The scene's shapes and the cloth's own folds push particles into each
    // other: a few rounds of both settle them.
    const bool self = (m_Desc.flags & kClothSelfCollision) != 0;
    for (int pass = 0; pass < (self ? kSelfCollisionPasses : 1); pass++)
    {
        if ((m_Desc.flags & kClothDisableCollision) == 0)
            Collide(dt);
        if (self)
            CollideSelf();
    }
    if ((m_Desc.flags & kClothTearable) != 0)
        Tear();
    // Tear may have replaced the body through Build, which deletes the one this pointer held.
    body = b.body;
    body->integrateMotion();
    body->updateNormals();

    float fastest = 0.0f;
    for (int i = 0; i < body->m_nodes.size(); i++)
        fastest = std::max(fastest, body->m_nodes[i].m_v.length());
    float sleepVelocity = m_Desc.sleepLinearVelocity;
    if (sleepVelocity < 0.0f)
        sleepVelocity = kDefaultClothSleepVelocity;
    // Slow steps use up the wake counter and a fast one lifts it back to at least the default, so
    // sleep needs a run of quiet steps. With 0.04 left and a dt of 0.02, the second slow step puts
    // the cloth to sleep.
    if (fastest < sleepVelocity)
    {
        m_WakeCounter -= dt;
        if (m_WakeCounter <= 0.0f)
            PutToSleep();
    }
    else
        m_WakeCounter = std::max(m_WakeCounter, Actor::kDefaultWakeCounter);
    // Also written in the step that falls asleep; the steps after it return early, and the buffers
    // keep this state.
    WriteMeshData();
}

namespace
{
// Meshes and height fields have no inside to push out of: a particle meets
// them when its move of the step, carried on by the thickness, crosses
// their surface; it goes back to the thickness before the point it crossed.
bool CrossesSurface(const Shape& shape, const btSoftBody::Node& node, float thickness, btVector3& normal,
                    btVector3& target)
{
    const btVector3 move = node.m_x - node.m_q;
    const btScalar length = move.length();
    // A particle that did not move gives the ray no direction.
    if (!(length > 1e-7f))
        return false;
    RaycastHit hit;
    // The ray starts where the step began, so a thin surface is found even when the particle has
    // already passed it. A move of 0.05 with a thickness of 0.01 casts 0.06.
    if (!shape.Raycast(Tv(node.m_q), Tv(move / length), float(length) + thickness, hit))
        return false;
    normal = Bt(hit.normal);
    if (normal.fuzzyZero())
        return false;
    normal.normalize();
    // The surface faces the way the particle came from.
    if (normal.dot(move) > 0)
        normal = -normal;
    target = Bt(hit.point) + normal * thickness;
    return true;
}
} // namespace

// Particles inside a primitive shape of the scene (grown by the thickness),
// or that crossed the surface of a mesh or height field, go out to the
// surface, losing the velocity into it and some of the rest to friction;
// with two-way collision the shape's dynamic body takes the push.
void Cloth::Collide(float dt)
{
    Backend& b = *m_Backend;
    btSoftBody* body = b.body;
    btVector3 lo, hi;
    body->getAabb(lo, hi);
    const Vector3f margin(m_Desc.thickness, m_Desc.thickness, m_Desc.thickness);
    const Vector3f clothMin = Tv(lo) - margin, clothMax = Tv(hi) + margin;
    const bool twoWay = (m_Desc.flags & kClothCollisionTwoWay) != 0;
    for (int a = 0; a < m_Scene->GetActorCount(); a++)
    {
        Actor& actor = *m_Scene->m_Actors[size_t(a)];
        for (int s = 0; s < actor.GetShapeCount(); s++)
        {
            Shape& shape = *actor.GetShape(s);
            // Triggers and groups that do not collide with the cloth's group are passed over
            // before the costlier tests.
            if (shape.IsTrigger() || !m_Scene->GetGroupCollisionFlag(m_Desc.collisionGroup, shape.GetGroup()))
                continue;
            Vector3f shapeMin, shapeMax;
            shape.GetWorldBounds(shapeMin, shapeMax);
            // Compares the shape's box with the cloth's, grown by the thickness on each side, so a
            // distant shape costs no work per particle.
            if (shapeMin.x > clothMax.x || shapeMax.x < clothMin.x || shapeMin.y > clothMax.y ||
                shapeMax.y < clothMin.y || shapeMin.z > clothMax.z || shapeMax.z < clothMin.z)
                continue;
            const Pose pose = shape.GetGlobalPose();
            const Pose inverse = pose.Inverse();
            const bool primitive = shape.GetType() == kSphereShape || shape.GetType() == kCapsuleShape ||
                                   shape.GetType() == kBoxShape;
            if (!primitive && shape.GetType() != kConvexShape && shape.GetType() != kTriangleMeshShape &&
                shape.GetType() != kHeightFieldShape)
                continue;
            for (int i = 0; i < body->m_nodes.size(); i++)
            {
                btSoftBody::Node& node = body->m_nodes[i];
                if (node.m_im <= 0)
                    continue;
                btVector3 n, target;
                if (primitive)
                {
                    Vector3f surface, normal;
                    float distance;
                    if (!NearestOnShape(shape, inverse.Apply(Tv(node.m_x)), surface, normal, distance) ||
                        distance >= m_Desc.thickness)
                        continue;
                    // NearestOnShape answers in the shape's frame; the normal is only rotated,
                    // while the surface point takes the whole pose.
                    n = Bt(RotateVectorByQuat(pose.rotation, normal));
                    target = Bt(pose.Apply(surface)) + n * m_Desc.thickness;
                }
                else if (!CrossesSurface(shape, node, m_Desc.thickness, n, target))
                    continue;
                // The velocity that would lead from the step's start to the corrected place. A
                // velocity of (1, -2, 0) on a floor with friction 0.5 first loses its -2, then
                // half of its slide, and ends as (0.5, 0, 0).
                btVector3 velocity = (target - node.m_q) / dt;
                const btScalar into = velocity.dot(n);
                if (into < 0)
                    velocity -= n * into;
                btVector3 tangent = velocity - n * velocity.dot(n);
                velocity -= tangent * m_Desc.friction;
                if (twoWay && actor.IsDynamic())
                {
                    // The particle's mass times the velocity it loses, so it must be taken before
                    // node.m_v is overwritten below.
                    const btVector3 push = (node.m_v - velocity) / node.m_im * m_Desc.collisionResponseCoefficient;
                    actor.AddForceAtPos(Tv(push), Tv(target), kImpulse, true);
                }
                // Written at once, so the shapes that follow test the corrected position.
                node.m_x = target;
                node.m_v = velocity;
            }
        }
    }
}

// Particles of one cloth keep the self-collision thickness apart, unless
// they lie closer than that in the cloth's rest shape, where the links keep
// them. Particles are sorted into a grid of cells that size, and each meets
// those of its own and the neighbouring cells once.
void Cloth::CollideSelf()
{
    Backend& b = *m_Backend;
    btSoftBody* body = b.body;
    const float reach = m_Desc.selfCollisionThickness;
    const int count = body->m_nodes.size();
    // A thickness of zero or less turns the pass off; it is also the divisor that gives the cells.
    if (!(reach > 0.0f) || count < 2 || size_t(count) > b.rest.size())
        return;
    // Clamped before the conversion: a tiny thickness or a far particle
    // gives a cell number past the integers.
    auto cellOf = [reach](const btVector3& x, int d) {
        // The bound of 1e15 fits an int64_t and is exact as a double, so the conversion is defined
        // and stepping to a neighbouring cell cannot overflow.
        return int64_t(std::clamp(double(std::floor(x[d] / reach)), -1e15, 1e15));
    };
    // 21 bits a coordinate: cloths far from the origin wrap onto other
    // cells, which only costs tests.
    auto keyOf = [](int64_t x, int64_t y, int64_t z) {
        // Masking first makes each coordinate non-negative, so the three fill 63 bits without
        // overlapping: cell -1 becomes 0x1FFFFF. A false match from wrapping is removed by the
        // distance test.
        return uint64_t(((x & 0x1FFFFF) << 42) | ((y & 0x1FFFFF) << 21) | (z & 0x1FFFFF));
    };
    std::vector<std::pair<uint64_t, int>>& cells = b.selfCells;
    cells.clear();
    for (int i = 0; i < count; i++)
    {
        const btVector3& x = body->m_nodes[i].m_x;
        // Such a particle has no cell and takes no part in the pass.
        if (!std::isfinite(x.x()) || !std::isfinite(x.y()) || !std::isfinite(x.z()))
            continue;
        cells.push_back({keyOf(cellOf(x, 0), cellOf(x, 1), cellOf(x, 2)), i});
    }
    // Sorting by key and then by index puts each cell's particles in one run, which the binary
    // search below relies on.
    std::sort(cells.begin(), cells.end());
    for (const std::pair<uint64_t, int>& entry : cells)
    {
        const int i = entry.second;
        btSoftBody::Node& a = body->m_nodes[i];
        const int64_t cx = cellOf(a.m_x, 0), cy = cellOf(a.m_x, 1), cz = cellOf(a.m_x, 2);
        for (int64_t dx = -1; dx <= 1; dx++)
            for (int64_t dy = -1; dy <= 1; dy++)
                for (int64_t dz = -1; dz <= 1; dz++)
                {
                    const uint64_t key = keyOf(cx + dx, cy + dy, cz + dz);
                    // Starting at i + 1 leaves out the particle itself and those with lower
                    // indices, so a pair is met from its lower index only.
                    auto it = std::lower_bound(cells.begin(), cells.end(), std::make_pair(key, i + 1));
                    for (; it != cells.end() && it->first == key; ++it)
                    {
                        const int j = it->second;
                        btSoftBody::Node& c = body->m_nodes[j];
                        // Two immovable particles cannot be parted, and their inverse masses would
                        // make the divisor below zero.
                        if (a.m_im <= 0 && c.m_im <= 0)
                            continue;
                        // Neighbours closer than the thickness at rest would otherwise be pushed
                        // apart against their own links.
                        if (Magnitude(b.rest[size_t(i)] - b.rest[size_t(j)]) < reach)
                            continue;
                        btVector3 apart = c.m_x - a.m_x;
                        const btScalar distance = apart.length();
                        if (distance >= reach)
                            continue;
                        apart = distance > 1e-9f ? apart / distance : btVector3(0, 1, 0);
                        // The overlap is divided by inverse mass, so the lighter particle moves
                        // further. At a reach of 0.2 and a distance of 0.1, equal particles move
                        // 0.05 each; an immovable one stays and the other takes the whole 0.1.
                        const btScalar share = (reach - distance) / (a.m_im + c.m_im);
                        a.m_x -= apart * (share * a.m_im);
                        c.m_x += apart * (share * c.m_im);
                        // What they still moved towards each other is lost.
                        const btScalar closing = (a.m_v - c.m_v).dot(apart);
                        if (closing > 0)
                        {
                            const btScalar change = closing / (a.m_im + c.m_im);
                            a.m_v -= apart * (change * a.m_im);
                            c.m_v += apart * (change * c.m_im);
                        }
                    }
                }
    }
}

// Splits the vertex of the edge stretched most past the tear factor, one a
// step, while the engine's buffers have room for another vertex.
void Cloth::Tear()
{
    Backend& b = *m_Backend;
    btSoftBody* body = b.body;
    const uint32_t count = uint32_t(b.rest.size());
    // A tear adds a vertex and a parent entry but no triangle, so the index buffer needs no room.
    // The parent buffer counts only when the engine gave one.
    if (count >= m_Desc.meshData.maxVertices || count >= kMaxClothVertices ||
        (m_Desc.meshData.parentIndices != nullptr && count >= m_Desc.meshData.maxParentIndices))
        return;
    int worst = -1;
    // Starting from the tear factor means an edge must exceed it to be chosen; among equals the
    // first stays.
    btScalar worstRatio = m_Desc.tearFactor;
    for (int l = 0; l < b.edgeLinks; l++)
    {
        const btSoftBody::Link& link = body->m_links[l];
        if (link.m_rl <= 0)
            continue;
        const btScalar ratio = (link.m_n[0]->m_x - link.m_n[1]->m_x).length() / link.m_rl;
        if (ratio > worstRatio)
        {
            worstRatio = ratio;
            worst = l;
        }
    }
    if (worst < 0)
        return;
    const btSoftBody::Link& link = body->m_links[worst];
    // Nodes lie in one array, so the difference of pointers is the particle's index. It is the
    // link's first end that gets split.
    const int v = int(link.m_n[0] - &body->m_nodes[0]);
    const int w = int(link.m_n[1] - &body->m_nodes[0]);
    // The triangles around v on one side of the plane through the edge and
    // v's normal move to the new vertex.
    const btVector3 edge = body->m_nodes[w].m_x - body->m_nodes[v].m_x;
    btVector3 side = edge.cross(body->m_nodes[v].m_n);
    // The edge runs along the normal or has hardly any length, so there is no plane to part the
    // triangles by.
    if (side.length2() < 1e-12f)
        return;
    std::vector<size_t> moved;
    // Counts the triangles that touch v, to tell below whether the plane really divides them.
    size_t around = 0;
    for (size_t t = 0; t + 2 < b.triangles.size(); t += 3)
    {
        int corner = -1;
        for (int k = 0; k < 3; k++)
            if (b.triangles[t + size_t(k)] == v)
                corner = k;
        if (corner < 0)
            continue;
        around++;
        btVector3 centre(0, 0, 0);
        for (int k = 0; k < 3; k++)
            centre += body->m_nodes[b.triangles[t + size_t(k)]].m_x;
        centre /= 3;
        // Each entry is the place in the index list that will be rewritten, not the triangle's
        // number.
        if ((centre - body->m_nodes[v].m_x).dot(side) > 0)
            moved.push_back(t + size_t(corner));
    }
    // With all the triangles on one side a split would only leave a vertex without any, so this
    // step tears nothing.
    if (moved.empty() || moved.size() == around)
        return;
    const uint16_t added = uint16_t(count);
    // The new vertex has the same rest position as the old, so rest areas, and with them the total
    // mass, are unchanged by the split.
    b.rest.push_back(b.rest[size_t(v)]);
    b.parents.push_back(uint16_t(v));
    for (size_t at : moved)
        b.triangles[at] = added;
    // Both halves of an attached vertex stay attached, at the same point of the shape. The count
    // is taken before the loop, so the entries it adds are not visited.
    for (Backend::Attachment& a : b.attachments)
        for (size_t k = 0, n = a.vertices.size(); k < n; k++)
            if (a.vertices[k].first == v)
                a.vertices.push_back(std::make_pair(int(added), a.vertices[k].second));
    // Comes last: it needs the new triangles, rest position and parent together, and it deletes
    // the body that link and body refer to.
    Build();
}

void Cloth::WriteMeshData()
{
    const ClothMeshData& data = m_Desc.meshData;
    btSoftBody* body = m_Backend->body;
    // Writing stops at the size of the engine's buffer, and the count reported is the number
    // really written.
    const uint32_t count = std::min<uint32_t>(uint32_t(body->m_nodes.size()), data.maxVertices);
    for (uint32_t i = 0; i < count; i++)
    {
        WriteAt(data.positions, data.positionStrideBytes, i, Tv(body->m_nodes[int(i)].m_x));
        if (data.normals != nullptr)
            WriteAt(data.normals, data.normalStrideBytes, i, Tv(body->m_nodes[int(i)].m_n));
    }
    if (data.numVerticesPtr != nullptr)
        *data.numVerticesPtr = int32_t(count);
    const std::vector<uint16_t>& triangles = m_Backend->triangles;
    // Rounded down to whole triangles: room for 10 indices takes 9.
    const uint32_t indices = std::min<uint32_t>(uint32_t(triangles.size()), data.maxIndices / 3 * 3);
    for (uint32_t i = 0; i < indices; i++)
        WriteAt(data.indices, data.indexStrideBytes, i, triangles[i]);
    if (data.numIndicesPtr != nullptr)
        *data.numIndicesPtr = indices;
    // Without a parent buffer the parent count is not written either.
    if (data.parentIndices != nullptr)
    {
        const uint32_t parents = std::min<uint32_t>(uint32_t(m_Backend->parents.size()), data.maxParentIndices);
        for (uint32_t i = 0; i < parents; i++)
            WriteAt(data.parentIndices, data.parentIndexStrideBytes, i, m_Backend->parents[i]);
        if (data.numParentIndicesPtr != nullptr)
            *data.numParentIndicesPtr = parents;
    }
}

// ---- the scene's cloths ----

Cloth* Scene::CreateCloth(const ClothDesc& desc)
{
    // The scene owns the cloth it returns until ReleaseCloth; a refused descriptor allocates
    // nothing.
    if (!desc.IsValid())
    {
        ErrorString("The physics kit refused a cloth: its descriptor is not valid");
        return nullptr;
    }
    Cloth* cloth = new Cloth(*this, desc);
    m_Cloths.push_back(cloth);
    return cloth;
}

void Scene::StepClothFrame(const Vector3f& gravity, float scale, float dt)
{
    SetGravity(gravity * scale);
    for (Cloth* cloth : m_Cloths)
        cloth->SetExternalAcceleration(cloth->GetExternalAcceleration() * scale);
    Simulate(dt);
    FetchResults();
}

// A cloth that is not in this scene's list is left alone. It leaves the list before it is deleted,
// so the scene does not keep a pointer to a dead cloth.
void Scene::ReleaseCloth(Cloth& cloth)
{
    auto found = std::find(m_Cloths.begin(), m_Cloths.end(), &cloth);
    if (found == m_Cloths.end())
        return;
    m_Cloths.erase(found);
    delete &cloth;
}

} // namespace PhysicsKit
