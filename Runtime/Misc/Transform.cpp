/*
 * Holds a game object's pose as local rotation, position and scale, and derives world values by
 * walking the father chain. World matrices are cached per transform together with a small scale
 * type, so matrix queries stop climbing at the nearest ancestor with a valid cache. Code that
 * changes the pose or the father must drop these caches for the whole sub-tree, either through a
 * change notice or through InvalidateMatrixCache. The father link and the father's child list
 * describe the same relation from two sides; SetParent changes both, and CheckConsistency repairs
 * them. Path searches descend through child names, and the free functions at the end start such
 * searches from the active game objects.
 */
#include "Runtime/Misc/Transform.h"

#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectReferenceTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Tavro
{

IMPLEMENT_CLASS(Transform, kTransformClassID)
IMPLEMENT_OBJECT_SERIALIZE(Transform)

namespace
{
const float kScaleTolerance = 1e-4f;
const float kDegreesPerRadian = 57.295776f;
const float kRadiansPerDegree = 0.017453294f;
const float kAxisEpsilon = 1e-5f;
const int kMaxPathNesting = 2000;
const int kHierarchyMetaFlags = 0x10041;
const int kFatherMetaFlags = 0x10001;
const int kPoseMetaFlags = 0x800;

// The inverse of one scale component; 0 for a collapsed axis.
float InverseScale(float s)
{
    // Returning 0 instead of dividing keeps infinities out of inverse points and matrices: a point
    // taken back through an axis of scale 0 lands on coordinate 0 of that axis.
    return std::fabs(s) <= 1e-5f ? 0.0f : 1.0f / s;
}

Vector3f InverseScale(const Vector3f& s)
{
    return Vector3f(InverseScale(s.x), InverseScale(s.y), InverseScale(s.z));
}

// Non-uniform wins over uniform when a chain contains both: levels of kind 1 and kind 2 OR to 3,
// which becomes 2. The negative bit in bits is masked off and replaced by the argument, because
// OR-ing can't tell an even number of mirrored levels from an odd one.
int ScaleBitsToType(int bits, int negative)
{
    bits = (bits & (kUniformScaleTransformType | kNonUniformScaleTransformType)) | negative;
    if (bits & kNonUniformScaleTransformType)
        bits &= ~kUniformScaleTransformType;
    return bits;
}

float FiniteOrZero(float value)
{
    // Catches NaN as well as both infinities.
    return std::isfinite(value) ? value : 0.0f;
}

// diagonal(s) * m: scales the rows of the upper 3x4 part.
void ScaleRows(Matrix4x4f& m, const Vector3f& s)
{
    // Data are column-major, so element (row, column) sits at column * 4 + row. The translation
    // column is included because the inverse scale is applied after the inverse translation and
    // rotation.
    for (int column = 0; column < 4; column++)
    {
        m.m_Data[column * 4 + 0] *= s.x;
        m.m_Data[column * 4 + 1] *= s.y;
        m.m_Data[column * 4 + 2] *= s.z;
    }
}

// Builds rotation * diagonal(scale): each column, a rotated axis, is multiplied by its own scale
// component. ScaleRows puts the scale on the other side.
Matrix3x3f RotationScale3x3(const Quaternionf& rotation, const Vector3f& scale)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(rotation, m);
    for (int row = 0; row < 3; row++)
    {
        m.m_Data[0 + row] *= scale.x;
        m.m_Data[3 + row] *= scale.y;
        m.m_Data[6 + row] *= scale.z;
    }
    return m;
}

// The process-wide nesting depth of path searches.
int gPathNesting = 0;

// Counts one level for as long as the scope lives, so every return from a search, the refused one
// included, gives its level back.
struct PathNestingScope
{
    PathNestingScope() { gPathNesting++; }
    ~PathNestingScope() { gPathNesting--; }
};

// A transform and its ancestors up to the root, nearest first; kept inline
// for the usual shallow hierarchies, on the heap for chains as deep as the
// data make them.
class AncestorPath
{
public:
    // Entry 0 is the starting transform itself and the last entry is the root. The first 32
    // entries are stored inline; entry 32 becomes m_Overflow[0].
    explicit AncestorPath(const Transform* from)
    {
        for (const Transform* t = from; t != nullptr; t = t->GetParent())
        {
            if (m_Count < kInline)
                m_Inline[m_Count] = t;
            else
                m_Overflow.push_back(t);
            m_Count++;
        }
    }
    size_t Size() const { return m_Count; }
    const Transform* operator[](size_t i) const { return i < kInline ? m_Inline[i] : m_Overflow[i - kInline]; }

private:
    enum { kInline = 32 };
    const Transform* m_Inline[kInline];
    std::vector<const Transform*> m_Overflow;
    size_t m_Count = 0;
};

// Compares against a path segment that isn't zero-terminated, hence the explicit length: for
// "Arm/Hand" the segment is "Arm" with length 3, and a child named "Armor" fails on length. A null
// transform, or one without a game object, matches nothing.
bool NameMatches(Transform* transform, const char* name, size_t length)
{
    GameObject* go = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    if (go == nullptr)
        return false;
    const char* own = go->GetName();
    return strlen(own) == length && memcmp(own, name, length) == 0;
}
} // namespace

// The scale starts as zero, not one; Reset is what sets the unit scale, and it classifies the
// scale again right afterwards.
Transform::Transform(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode), m_LocalRotation(0, 0, 0, 1), m_LocalPosition(0, 0, 0), m_LocalScale(0, 0, 0),
      m_CachedTransformType(0), m_HasCachedMatrix(0), m_CachedInSubtree(0), m_ScaleKind(0), m_HasChangeListeners(0),
      m_FatherUnconfirmed(0)
{
}

template<class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", kPoseMetaFlags);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", kPoseMetaFlags);
    transfer.Transfer(m_LocalScale, "m_LocalScale", kPoseMetaFlags);
    // The scale kind isn't transferred but derived, so it is rebuilt once the scale has been read.
    // This has to happen before the early return below, or a cloned pose would keep the kind it
    // had before.
    if (transfer.IsReading())
        RecalculateTransformType();
    // Cloning copies the pose only; the copy's links are made by the cloner.
    if (transfer.IsOptionSet(kSkipOwnerReferences))
        return;

    // Links travel as instance IDs in temporary lists. The members themselves change only in the
    // StoresReferences branch, so other kinds of transfer can pass over the IDs without touching
    // the hierarchy.
    std::vector<ObjectReferenceField<Transform>> children;
    ObjectReferenceField<Transform> father;
    if (!transfer.IsReading())
    {
        children.resize(m_Children.size());
        for (size_t i = 0; i < m_Children.size(); i++)
            children[i].instanceID = m_Children[i].GetInstanceID();
        father.instanceID = m_Father.GetInstanceID();
    }
    transfer.Transfer(children, "m_Children", kHierarchyMetaFlags);
    transfer.Transfer(father, "m_Father", kFatherMetaFlags);
    if (StoresReferences(transfer))
    {
        m_Children.resize(children.size());
        // The link holds only a tagged ID for now and not a pointer; DropDescendantMatrixCaches
        // tests for this state before it uses a link's word as an address.
        for (size_t i = 0; i < children.size(); i++)
            m_Children[i].SetTaggedInstanceID(children[i].instanceID);
        // ID 0 means no father, which makes this transform a root.
        if (father.instanceID != 0)
            m_Father.SetTaggedInstanceID(father.instanceID);
        else
            m_Father = nullptr;
    }
}

// Scales to unit length, so (0, 0, 0, 2) becomes (0, 0, 0, 1). A quaternion shorter than 1e-5 has
// no usable direction and becomes the identity, which also avoids a division by zero. NaN passes
// through, so callers with unchecked data have to filter it first.
Quaternionf Transform::NormalizedOrIdentity(const Quaternionf& q)
{
    float length = Magnitude(q);
    return length < 1e-5f ? Quaternionf(0, 0, 0, 1) : q / length;
}

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf(0, 0, 0, 1);
    m_LocalPosition = Vector3f(0, 0, 0);
    m_LocalScale = Vector3f(1, 1, 1);
    RecalculateTransformType();
    m_HasCachedMatrix = 0;
    if (GetGameObjectPtr() != nullptr)
        SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged | kParentingChanged);
}

void Transform::OnAwake(int mode)
{
    Super::OnAwake(mode);
    // Runs before the early return, so matrices cached earlier are dropped in every mode.
    InvalidateMatrixCache();
    // Just read from a file: the reader classified the scale already.
    if (mode & 1)
        return;
    RecalculateTransformType();
    SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

void Transform::CheckConsistency()
{
    Super::CheckConsistency();
    float* values[] = {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w,
                       &m_LocalPosition.x, &m_LocalPosition.y, &m_LocalPosition.z,
                       &m_LocalScale.x,    &m_LocalScale.y,    &m_LocalScale.z};
    // Non-finite numbers go first because normalizing would spread a single NaN to all four
    // components. A rotation of four NaNs becomes all zeros here and the identity on the next
    // step.
    for (float* value : values)
        *value = FiniteOrZero(*value);
    m_LocalRotation = NormalizedOrIdentity(m_LocalRotation);
    RecalculateTransformType();

    // A father chain that comes back to this transform would make every
    // world query loop for ever: such a file is cut here, making this
    // transform a root.
    int steps = 0;
    for (Transform* father = GetParent(); father != nullptr; father = father->GetParent())
    {
        // The step limit is for a chain that runs into a loop further up without passing through
        // this transform: father == this would never become true there. After 1048576 steps the
        // walk is cut just the same.
        if (father == this || ++steps > (1 << 20))
        {
            TAVRO_REPORT("CheckConsistency: Transform hierarchy has a cycle; the transform becomes a root", kError,
                         GetInstanceID());
            // Must come before m_Father is cleared, since RemoveFromParent finds the list to edit
            // through the father link.
            RemoveFromParent();
            m_Father = nullptr;
            break;
        }
    }

    // Read again because the loop above may have cut the link. A father that doesn't list this
    // transform gets it appended, so that walks downward reach it too.
    Transform* father = GetParent();
    if (father != nullptr && father->FindChild(this) == -1)
        father->m_Children.push_back(TaggedObjectPtr<Transform>(this));

    // The index moves on only when an entry is kept; erasing shifts the next entry into the
    // current place.
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i].Get();
        if (child == nullptr)
        {
            TAVRO_REPORT("CheckConsistency: Transform child can't be loaded", kError, GetInstanceID());
            m_Children.erase(m_Children.begin() + (long)i);
        }
        else if (child->GetParent() != this)
        {
            TAVRO_REPORT("CheckConsistency: Transform child has another parent", kError, child->GetInstanceID());
            m_Children.erase(m_Children.begin() + (long)i);
        }
        else
            i++;
    }
}

UInt32 Transform::GetSupportedMessages()
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->CanHandleMessage(kTransformChanged) ? kHasOnTransformChanged : 0;
}

// Sorts the local scale into kind 0 (one), 1 (uniform, not negative), 2 (non-uniform) or 6
// (non-uniform with an odd negative sign). So (2, 2, 2) gives 1, (1, -1, 1) gives 6, and (-1, -1,
// 1) gives 2, because two mirrored axes amount to a turn. A uniform negative scale such as (-1,
// -1, -1) mirrors as well and is also given 6. Matrix and inverse code skips the scale for kind 0,
// so a new m_LocalScale must be followed by this call.
void Transform::RecalculateTransformType()
{
    const Vector3f& s = m_LocalScale;
    if (std::fabs(s.x - s.y) < kScaleTolerance && std::fabs(s.y - s.z) < kScaleTolerance)
    {
        if (std::fabs(s.x - 1.0f) < kScaleTolerance)
            m_ScaleKind = 0;
        else
            m_ScaleKind = s.x >= 0.0f ? 1 : 6;
    }
    else
        m_ScaleKind = s.x * s.y * s.z < 0.0f ? 6 : 2;
}

int Transform::CombineTransformTypeBits(int bits) const
{
    // The OR of the chain's kinds holds the scale bits; the negative bit is
    // the parity of the chain's negative levels.
    int negative = 0;
    // Two levels of kind 6 OR to 6, but their negative bits cancel in the XOR, so the chain's
    // result is 2: mirrored twice is not mirrored.
    for (const Transform* t = this; t != nullptr; t = t->GetParent())
        negative ^= t->m_ScaleKind & kOddNegativeScaleTransformType;
    return ScaleBitsToType(bits, negative);
}

// Local values.

void Transform::SetLocalPosition(const Vector3f& position)
{
    m_LocalPosition = position;
    SendTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    m_LocalRotation = NormalizedOrIdentity(rotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    // The kind must be current before the notice goes out, since a listener may ask for matrices
    // that depend on it.
    RecalculateTransformType();
    SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

void Transform::SetLocalRotationPositionScale(const Quaternionf& rotation, const Vector3f& position,
                                              const Vector3f& scale)
{
    m_LocalRotation = NormalizedOrIdentity(rotation);
    m_LocalPosition = position;
    m_LocalScale = scale;
    RecalculateTransformType();
    SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

Vector3f Transform::GetLocalEulerAngles() const
{
    return QuaternionToEuler(NormalizedOrIdentity(m_LocalRotation)) * kDegreesPerRadian;
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    SetLocalRotation(EulerToQuaternion(degrees * kRadiansPerDegree));
}

// Expects an axis of unit length. The turn is multiplied on the right, which makes it act in the
// transform's own axes: a quarter turn about (0, 1, 0) is about (0, 0.707, 0, 0.707). Normalizing
// afterwards stops rounding errors from building up over repeated turns.
void Transform::RotateAroundLocal(const Vector3f& unitLocalAxis, float radians)
{
    float half = radians * 0.5f;
    float s = std::sin(half);
    Quaternionf turn(unitLocalAxis.x * s, unitLocalAxis.y * s, unitLocalAxis.z * s, std::cos(half));
    m_LocalRotation = NormalizedOrIdentity(m_LocalRotation * turn);
    SendTransformChanged(kRotationChanged);
}

void Transform::RotateAroundLocalAxis(const Vector3f& localAxis, float radians)
{
    float length = SqrMagnitude(localAxis);
    // length is still squared here, so axes shorter than about 0.003 are ignored. Written as a
    // negated comparison, the test rejects NaN too.
    if (!(length > kAxisEpsilon))
        return;
    RotateAroundLocal(localAxis / std::sqrt(length), radians);
}

// A turn about a world axis equals a turn about the same axis seen in local space, so the axis is
// taken through the inverse world rotation first.
void Transform::RotateAround(const Vector3f& worldAxis, float radians)
{
    RotateAroundLocalAxis(InverseTransformDirection(worldAxis), radians);
}

// World values.

Transform* Transform::GetParent() const
{
    if (m_FatherUnconfirmed)
        ConfirmFather();
    return m_Father.Get();
}

// Returns null both for an index out of range and for an entry that doesn't resolve, so loops up
// to the child count still have to test the result.
Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= (int)m_Children.size())
        return nullptr;
    return m_Children[(size_t)index].Get();
}

int Transform::FindChild(const Transform* child) const
{
    for (size_t i = 0; i < m_Children.size(); i++)
    {
        if (m_Children[i].Get() == child)
            return int(i);
    }
    return -1;
}

// Carries the local position upward, applying each father's scale, rotation and translation in
// that order. A local (1, 0, 0) under an unrotated father of scale 2 at (5, 0, 0) gives (7, 0, 0).
// The transform's own scale takes no part, as it only affects what lies below.
Vector3f Transform::GetPosition() const
{
    Vector3f position = m_LocalPosition;
    for (const Transform* father = GetParent(); father != nullptr; father = father->GetParent())
        position = RotateVectorByQuat(father->m_LocalRotation, Scale(father->m_LocalScale, position)) +
                   father->m_LocalPosition;
    return position;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf rotation = m_LocalRotation;
    for (const Transform* father = GetParent(); father != nullptr; father = father->GetParent())
        rotation = father->m_LocalRotation * rotation;
    return rotation;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    GetPositionAndRotationWithTransformType(position, rotation);
}

// Gets position, rotation and scale bits in one climb. The sign parity needs a second climb, made
// by CombineTransformTypeBits.
int Transform::GetPositionAndRotationWithTransformType(Vector3f& position, Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    int bits = m_ScaleKind;
    for (const Transform* father = GetParent(); father != nullptr; father = father->GetParent())
    {
        position = RotateVectorByQuat(father->m_LocalRotation, Scale(father->m_LocalScale, position)) +
                   father->m_LocalPosition;
        rotation = father->m_LocalRotation * rotation;
        bits |= father->m_ScaleKind;
    }
    return CombineTransformTypeBits(bits);
}

void Transform::SetPosition(const Vector3f& position)
{
    Transform* father = GetParent();
    // The local position is expressed in the father's space, so the father's inverse is used and
    // not this transform's own.
    m_LocalPosition = father != nullptr ? father->InverseTransformPoint(position) : position;
    SendTransformChanged(kPositionChanged);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    Transform* father = GetParent();
    // Solves world = father * local for the local rotation. The conjugate equals the inverse only
    // for unit quaternions. The product is stored as computed; SetRotationNormalized is the
    // variant that normalizes it.
    m_LocalRotation = father != nullptr ? Conjugate(father->GetRotation()) * rotation : rotation;
    SendTransformChanged(kRotationChanged);
}

void Transform::SetRotationNormalized(const Quaternionf& rotation)
{
    Transform* father = GetParent();
    m_LocalRotation = NormalizedOrIdentity(father != nullptr ? Conjugate(father->GetRotation()) * rotation : rotation);
    SendTransformChanged(kRotationChanged);
}

// Changes both values before a single notice, so listeners don't see the new position combined
// with the old rotation.
void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    Transform* father = GetParent();
    m_LocalPosition = father != nullptr ? father->InverseTransformPoint(position) : position;
    m_LocalRotation = father != nullptr ? Conjugate(father->GetRotation()) * rotation : rotation;
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetPositionAndRotationNormalized(const Vector3f& position, const Quaternionf& rotation)
{
    Transform* father = GetParent();
    m_LocalPosition = father != nullptr ? father->InverseTransformPoint(position) : position;
    m_LocalRotation = NormalizedOrIdentity(father != nullptr ? Conjugate(father->GetRotation()) * rotation : rotation);
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetPositionAndRotationQuiet(const Vector3f& position, const Quaternionf& rotation)
{
    Transform* father = GetParent();
    m_LocalPosition = father != nullptr ? father->InverseTransformPoint(position) : position;
    m_LocalRotation = NormalizedOrIdentity(father != nullptr ? Conjugate(father->GetRotation()) * rotation : rotation);
    // No message, but the cached matrices of this sub-tree describe the old
    // pose: keeping them would hand stale matrices to the next query.
    InvalidateMatrixCache();
}

// Finds where the transform must stand for the point at localOffset to land on position. With
// scale 2, no rotation and a current position of (5, 0, 0), offset (1, 0, 0) lies at 7; to bring
// it to 10 the result is 10 - 7 + 5 = 8, and 8 + 2 is 10 again.
Vector3f Transform::PositionForLocalOffset(const Vector3f& position, const Vector3f& localOffset) const
{
    return position - TransformPoint(localOffset) + GetPosition();
}

void Transform::SetPositionWithLocalOffset(const Vector3f& position, const Vector3f& localOffset)
{
    SetPosition(PositionForLocalOffset(position, localOffset));
}

// Unlike GetPosition, the walk starts with this transform's own scale, rotation and position,
// because the point is given in its local space.
Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f p = point;
    for (const Transform* t = this; t != nullptr; t = t->GetParent())
        p = RotateVectorByQuat(t->m_LocalRotation, Scale(t->m_LocalScale, p)) + t->m_LocalPosition;
    return p;
}

// Undoes TransformPoint level by level, which requires the opposite order: the root's translation
// was applied last and comes off first. Within a level the translation goes first, then the
// rotation, then the scale.
Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    // From the root down to this transform.
    AncestorPath path(this);
    Vector3f q = point;
    // The test happens before the decrement, so the unsigned index reaches 0 without wrapping
    // inside the loop.
    for (size_t i = path.Size(); i-- > 0;)
    {
        const Transform* t = path[i];
        q = RotateVectorByQuat(Conjugate(t->m_LocalRotation), q - t->m_LocalPosition);
        if (t->m_ScaleKind != 0)
            q = Scale(q, InverseScale(t->m_LocalScale));
    }
    return q;
}

// Applies only the rotation, so the length of the direction is kept whatever the scales are.
Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

// Multiplies whole matrices because a non-uniform scale above a rotated child produces shear,
// which a quaternion and a scale vector can't express.
Matrix3x3f Transform::GetWorldRotationScale3x3() const
{
    Matrix3x3f m = RotationScale3x3(m_LocalRotation, m_LocalScale);
    for (const Transform* father = GetParent(); father != nullptr; father = father->GetParent())
        m = RotationScale3x3(father->m_LocalRotation, father->m_LocalScale) * m;
    return m;
}

void Transform::SetScaleFromWorldRotationScale(const Matrix3x3f& worldRotationScale)
{
    // With a unit scale the world matrix below is the fathers' part times the local rotation. Its
    // inverse times the wanted matrix leaves the local scale: under a father of scale 2, a wanted
    // 6 gives 0.5 * 6 = 3. The local rotation must therefore be final before this call. The old
    // scale kind does no harm in between, since GetWorldRotationScale3x3 doesn't read it.
    m_LocalScale = Vector3f(1, 1, 1);
    Matrix3x3f m = GetWorldRotationScale3x3();
    m.Invert();
    m = m * worldRotationScale;
    // Only the diagonal is kept; shear shows up off the diagonal and is lost.
    m_LocalScale = Vector3f(m.m_Data[0], m.m_Data[4], m.m_Data[8]);
    RecalculateTransformType();
    SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

Matrix3x3f Transform::GetWorldScale3x3() const
{
    Matrix3x3f inverseRotation;
    QuaternionToMatrix3x3(Conjugate(GetRotation()), inverseRotation);
    return inverseRotation * GetWorldRotationScale3x3();
}

// Lossy because shear sits in the off-diagonal elements, which are left out here.
Vector3f Transform::GetWorldScaleLossy() const
{
    Matrix3x3f m = GetWorldScale3x3();
    return Vector3f(m.m_Data[0], m.m_Data[4], m.m_Data[8]);
}

// Matrices.

int Transform::CalculateLocalMatrix(Matrix4x4f& matrix) const
{
    if (m_ScaleKind == 0)
        matrix.SetTranslationRotation(m_LocalPosition, m_LocalRotation);
    else
        matrix.SetTranslationRotationScale(m_LocalPosition, m_LocalRotation, m_LocalScale);
    return m_ScaleKind;
}

// Composes the world matrix in one local matrix instead of filling the ancestors' caches.
// CalculateTransformMatrix uses it when a chain doesn't fit its fixed array.
int Transform::CalculateDeepTransformMatrix() const
{
    Matrix4x4f world;
    int bits = CalculateLocalMatrix(world);
    for (const Transform* father = GetParent(); father != nullptr; father = father->GetParent())
    {
        if (father->m_HasCachedMatrix)
        {
            // The cached matrix already contains everything above that father, so the climb can
            // end here.
            world = father->m_CachedMatrix * world;
            bits |= father->m_CachedTransformType;
            break;
        }
        Matrix4x4f local;
        bits |= father->CalculateLocalMatrix(local);
        world = local * world;
    }
    m_CachedMatrix = world;
    // OR-ing has lost the sign parity, so it is counted again over the whole chain, including the
    // levels above a cached father where the loop stopped.
    m_CachedTransformType = UInt8(CombineTransformTypeBits(bits));
    m_HasCachedMatrix = 1;
    MarkCachedInSubtree();
    return bits;
}

// Leaves a trail from a cached matrix up to the root. InvalidateMatrixCache follows it downward
// and skips sub-trees that have none.
void Transform::MarkCachedInSubtree() const
{
    // A marked transform has marked ancestors, so the walk ends at the first.
    for (const Transform* t = this; t != nullptr && !t->m_CachedInSubtree; t = t->GetParent())
        t->m_CachedInSubtree = 1;
}

// Climbs until it finds a known matrix, then comes back down and fills the cache of each transform
// on the way, so siblings queried later need only one multiplication.
int Transform::CalculateTransformMatrix(Matrix4x4f& matrix) const
{
    if (m_HasCachedMatrix)
    {
        matrix = m_CachedMatrix;
        return m_CachedTransformType;
    }

    // chain[0] is this transform; the last entry is the top: a transform
    // with a valid cache, the root, or the 31st ancestor composed apart.
    const Transform* chain[kMaxIterativeChain];
    int count = 0;
    chain[count++] = this;
    bool topIsCached = false;
    for (const Transform* father = GetParent(); father != nullptr; father = father->GetParent())
    {
        // One slot is left in the array. The father that takes it is given a cached matrix first,
        // so the descent below starts from a valid top however long the chain is.
        if (count == kMaxIterativeChain - 1)
        {
            if (!father->m_HasCachedMatrix)
                father->CalculateDeepTransformMatrix();
            chain[count++] = father;
            topIsCached = true;
            break;
        }
        chain[count++] = father;
        if (father->m_HasCachedMatrix)
        {
            topIsCached = true;
            break;
        }
    }

    // The scale bits are OR-ed down the chain; the negative bit is carried
    // as the parity from the top, which holds it for the chain above.
    int first = count - 1;
    const Transform* top = chain[first];
    // Without a cached top the climb ended at the root, whose local matrix is also its world
    // matrix.
    if (!topIsCached)
    {
        int kind = top->CalculateLocalMatrix(top->m_CachedMatrix);
        top->m_CachedTransformType = UInt8(ScaleBitsToType(kind, kind & kOddNegativeScaleTransformType));
        top->m_HasCachedMatrix = 1;
        top->MarkCachedInSubtree();
    }
    int bits = top->m_CachedTransformType;
    int negative = bits & kOddNegativeScaleTransformType;
    for (int i = first - 1; i >= 0; i--)
    {
        const Transform* t = chain[i];
        Matrix4x4f local;
        int kind = t->CalculateLocalMatrix(local);
        bits |= kind;
        // XOR keeps the parity: a top of type 6 with a child of kind 6 has bits 6 but negative 0,
        // so the child is stored as type 2.
        negative ^= kind & kOddNegativeScaleTransformType;
        // Entry i + 1 is the father, whose matrix was either the cached top or written on the
        // previous pass; this is why the loop must run from the top down.
        MultiplyMatrices3x4(chain[i + 1]->m_CachedMatrix, local, t->m_CachedMatrix);
        t->m_CachedTransformType = UInt8(ScaleBitsToType(bits, negative));
        t->m_HasCachedMatrix = 1;
    }
    MarkCachedInSubtree();
    matrix = m_CachedMatrix;
    return m_CachedTransformType;
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f m;
    CalculateTransformMatrix(m);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f result;
    result.SetIdentity();
    // world-to-local(T) = own inverse x world-to-local(father), walked upward.
    for (const Transform* t = this; t != nullptr; t = t->GetParent())
    {
        Matrix4x4f own;
        own.SetInverseTR(t->m_LocalPosition, t->m_LocalRotation);
        // A level's inverse is inverse scale * inverse rotation * inverse translation, so the
        // scale is applied to the rows of the finished inverse.
        if (t->m_ScaleKind != 0)
            ScaleRows(own, InverseScale(t->m_LocalScale));
        result = result * own;
    }
    return result;
}

// The position still includes the effect of the fathers' scales; only the axes are left unscaled.
Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTranslationRotation(position, rotation);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetInverseTR(position, rotation);
    return m;
}

// Splits the world matrix for callers that treat uniform scale apart. When every level is uniform
// and not negative, matrix keeps the scale, scaleMatrix is the identity and uniformScale is the
// product, such as 6 for levels of 2 and 3. Otherwise matrix holds rotation and translation only,
// scaleMatrix holds the rest and uniformScale is 1.
int Transform::CalculateTransformMatrixWithUniformScale(Matrix4x4f& matrix, Matrix4x4f& scaleMatrix,
                                                        float& uniformScale) const
{
    uniformScale = m_LocalScale.x;
    int bits = CalculateLocalMatrix(matrix);
    for (const Transform* father = GetParent(); father != nullptr; father = father->GetParent())
    {
        int kind = father->m_ScaleKind;
        // Does the OR of the scale bits and the XOR of the sign in one step: 6 with 6 gives 2, and
        // 1 with 6 gives 6.
        bits = ((bits | kind) & 3) | ((bits ^ kind) & kOddNegativeScaleTransformType);
        uniformScale *= father->m_LocalScale.x;
        Matrix4x4f local;
        father->CalculateLocalMatrix(local);
        matrix = local * matrix;
    }
    if (bits & kNonUniformScaleTransformType)
        bits &= ~kUniformScaleTransformType;
    if (!(bits & kNonUniformScaleTransformType))
    {
        scaleMatrix.SetIdentity();
        return bits;
    }
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f inverse;
    inverse.SetInverseTR(position, rotation);
    // Must be computed before matrix is overwritten below, since it takes the scale and shear out
    // of the full world matrix.
    scaleMatrix = inverse * matrix;
    // Both matrices share the same position, so any translation left here is only rounding.
    scaleMatrix.m_Data[12] = scaleMatrix.m_Data[13] = scaleMatrix.m_Data[14] = 0.0f;
    matrix.SetTranslationRotation(position, rotation);
    uniformScale = 1.0f;
    return bits;
}

int Transform::GetWorldScaleMatrix(Matrix4x4f& scaleMatrix) const
{
    Matrix4x4f world;
    int bits = CalculateTransformMatrix(world);
    // No level has a scale, so the product of two matrices can be spared.
    if ((bits & 3) == 0)
    {
        scaleMatrix.SetIdentity();
        return bits;
    }
    scaleMatrix = GetWorldToLocalMatrixNoScale() * world;
    scaleMatrix.m_Data[12] = scaleMatrix.m_Data[13] = scaleMatrix.m_Data[14] = 0.0f;
    return bits;
}

// Hierarchy.

int Transform::CountAncestors() const
{
    int count = 0;
    for (const Transform* father = GetParent(); father != nullptr; father = father->GetParent())
        count++;
    return count;
}

Transform* Transform::GetRoot()
{
    Transform* root = this;
    while (Transform* father = root->GetParent())
        root = father;
    return root;
}

// Counts a transform as its own child, which SetParent relies on to refuse loops. A null argument
// gives false.
bool Transform::IsChildOrSame(const Transform* other) const
{
    for (const Transform* t = this; t != nullptr; t = t->GetParent())
    {
        if (t == other)
            return true;
    }
    return false;
}

// Edits only the father's list and leaves m_Father as it was; callers have to set the link
// themselves right afterwards.
void Transform::RemoveFromParent()
{
    Transform* father = GetParent();
    if (father == nullptr)
        return;
    int index = father->FindChild(this);
    if (index != -1)
        father->m_Children.erase(father->m_Children.begin() + index);
}

// Refusals return false before anything is changed. Setting the current father again is allowed
// and moves the transform to the end of the child list.
bool Transform::SetParent(Transform* father, int flags)
{
    GameObject* own = GetGameObjectPtr();
    GameObject* newFatherGO = father != nullptr ? father->GetGameObjectPtr() : nullptr;
    if ((own != nullptr && own->IsDestroying()) || (newFatherGO != nullptr && newFatherGO->IsDestroying()))
        return false;
    Transform* old = GetParent();
    GameObject* oldFatherGO = old != nullptr ? old->GetGameObjectPtr() : nullptr;
    if ((oldFatherGO != nullptr && oldFatherGO->IsActivating()) ||
        (newFatherGO != nullptr && newFatherGO->IsActivating()))
    {
        TAVRO_REPORT("Cannot change GameObject hierarchy while activating or deactivating the parent.", kError,
                     GetInstanceID());
        return false;
    }
    // Without children nothing lies below this transform: the father's
    // chain, as long as the data make it, need not be walked.
    if (father != nullptr && (father == this || (!m_Children.empty() && father->IsChildOrSame(this))))
        return false;

    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationScale;
    // The world pose has to be taken while the old father is still linked; later the same queries
    // would answer relative to the new one.
    if (flags & kWorldPositionStays)
    {
        worldPosition = GetPosition();
        worldRotation = GetRotation();
        worldRotationScale = GetWorldRotationScale3x3();
    }
    RemoveFromParent();
    if (father != nullptr)
        father->m_Children.push_back(TaggedObjectPtr<Transform>(this));
    m_Father = father;
    if (flags & kWorldPositionStays)
    {
        // These setters already work against the new father. The rotation must precede the scale,
        // which is solved from the current local rotation; shear that the new chain can't
        // reproduce is dropped.
        SetRotationNormalized(worldRotation);
        SetPosition(worldPosition);
        SetScaleFromWorldRotationScale(worldRotationScale);
        SendTransformChanged(kParentingChanged);
    }
    else
        SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged | kParentingChanged);
    // Also drops matrices that listeners may have had computed while the notices above were being
    // sent.
    InvalidateMatrixCache();
    return true;
}

void Transform::DetachChildren()
{
    while (!m_Children.empty())
    {
        Transform* child = m_Children.front().Get();
        if (child == nullptr)
        {
            // An entry that no longer resolves names no transform to detach.
            m_Children.erase(m_Children.begin());
            continue;
        }
        // SetParent takes the child out of the list, so the front is a new entry on each pass.
        // After a refusal the entry stays, and going on would try the same child for ever; the
        // remaining children are left attached.
        if (!child->SetParent(nullptr, kWorldPositionStays))
            return;
    }
}

Transform* Transform::FindByPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    PathNestingScope nesting;
    // Each path segment adds a level of recursion, so this bound keeps a very long path from
    // exhausting the stack. The count also spans absolute searches started from within a search.
    if (gPathNesting > kMaxPathNesting)
        return nullptr;
    return FindByPathNested(path);
}

// Resolves one segment and passes the rest on: "Arm/Hand" looks for a child "Arm" and continues
// there with "Hand", while ".." steps to the father. A path starting with '/' leaves this
// transform and is searched from the roots.
Transform* Transform::FindByPathNested(const char* path)
{
    if (path[0] == '/')
        return FindGameObjectByPath(path);
    const char* slash = strchr(path, '/');
    size_t length = slash != nullptr ? size_t(slash - path) : strlen(path);
    if (length == 2 && path[0] == '.' && path[1] == '.')
    {
        Transform* father = GetParent();
        if (slash == nullptr || father == nullptr)
            return father;
        return father->FindByPath(slash + 1);
    }
    // Children may change under a nested search only through script code,
    // which a search never runs; the index is still checked on every step.
    for (int i = 0; i < GetChildrenCount(); i++)
    {
        Transform* child = GetChild(i);
        if (!NameMatches(child, path, length))
            continue;
        if (slash == nullptr)
            return child;
        // A child with the right name but without the rest of the path isn't the end: the loop
        // goes on to siblings of the same name.
        if (Transform* found = child->FindByPath(slash + 1))
            return found;
    }
    return nullptr;
}

Transform* Transform::FindByPathFromGameObject(const char* path, GameObject& gameObject, bool rootOnly)
{
    const char* name = gameObject.GetName();
    size_t length = strlen(name);
    // The name must fill the whole first segment, so an object "Arm" isn't taken for the path
    // "Armor/Plate". path[length] is read only after the names matched, so it never lies beyond
    // the terminator.
    if (strncmp(path, name, length) != 0 || (path[length] != '/' && path[length] != 0))
        return nullptr;
    Transform* transform = static_cast<Transform*>(gameObject.FindComponentOfExactClass(kTransformClassID));
    if (transform == nullptr || (rootOnly && transform->GetParent() != nullptr))
        return nullptr;
    if (path[length] == 0 && gameObject.IsActiveInHierarchy())
        return transform;
    const char* rest = path[length] == '/' ? path + length + 1 : path + length;
    Transform* found = transform->FindByPath(rest);
    GameObject* foundGO = found != nullptr ? found->GetGameObjectPtr() : nullptr;
    // Checks the object at the end of the path, so an inactive result counts as not found.
    return foundGO != nullptr && foundGO->IsActiveInHierarchy() ? found : nullptr;
}

// Notification and caching.

// The walks below keep their own stacks: hierarchies are as deep as the
// data make them. Children are visited in list order, each before its own
// children, and the list is read again at every step, as script code run by
// a message may change it.
namespace
{
struct ChildCursor
{
    Transform* transform;
    int next;
};

// Calls visit on every transform below root, pre-order.
template<class Visit>
void VisitDescendants(Transform& root, Visit visit)
{
    if (root.GetChildrenCount() == 0)
        return;
    std::vector<ChildCursor> stack;
    stack.reserve(32);
    stack.push_back({&root, 0});
    while (!stack.empty())
    {
        // The reference is valid only until push_back, which may move the stack's storage; next is
        // therefore advanced before the visit.
        ChildCursor& top = stack.back();
        if (top.next >= top.transform->GetChildrenCount())
        {
            stack.pop_back();
            continue;
        }
        Transform* child = top.transform->GetChild(top.next++);
        if (child == nullptr)
            continue;
        visit(*child);
        // Pushed only after the visit, so the child's own list is read in the state that the visit
        // left it in.
        stack.push_back({child, 0});
    }
}
} // namespace

void Transform::NotifyTransformChanged(int flags)
{
    // Cleared before the message, so a listener that asks for a matrix gets one for the new pose.
    // The sub-tree mark may be cleared only because SendTransformChangedToHierarchy goes on to the
    // descendants; otherwise InvalidateMatrixCache would stop here and miss matrices cached below.
    m_HasCachedMatrix = 0;
    m_CachedInSubtree = 0;
    // A notice without listener and without a new father (the common one of
    // an animated hierarchy's transforms) is done here, without reaching for
    // the game object.
    if (!m_HasChangeListeners && !(flags & kParentingChanged))
        return;
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && m_HasChangeListeners)
    {
        MessageData data;
        data.SetInt(flags);
        go->SendMessageToComponents(kTransformChanged, data);
    }
    // A game object moved while it is itself being (de)activated is
    // re-evaluated by that activation; asking again would only be refused.
    if ((flags & kParentingChanged) && go != nullptr && !go->IsActivating())
        go->RefreshActivation();
}

void Transform::SendTransformChangedToHierarchy(int flags)
{
    NotifyTransformChanged(flags);
    // Children see their father's change as a change of their own position.
    VisitDescendants(*this, [flags](Transform& child) { child.NotifyTransformChanged(flags | kPositionChanged); });
}

// Clears the descendants' caches without sending anything, and gives up with false on a link still
// held as an ID or on a transform with listeners, since those need the full notification. By then
// some descendants may already be cleared, so false doesn't mean that nothing was done. The
// starting transform's own flags aren't touched.
bool Transform::DropDescendantMatrixCaches() const
{
    std::vector<const Transform*> stack;
    stack.reserve(32);
    stack.push_back(this);
    while (!stack.empty())
    {
        const Transform* t = stack.back();
        stack.pop_back();
        for (const TaggedObjectPtr<Transform>& link : t->m_Children)
        {
            // A tagged word is an ID and not an address, so this test has to come before the cast
            // below.
            if (link.IsTagged())
                return false;
            const Transform* child = reinterpret_cast<const Transform*>(link.GetWord());
            if (child == nullptr)
                continue;
            if (child->m_HasChangeListeners)
                return false;
            // Relaxed stores make each flag write atomic but put no order on the memory accesses
            // around it.
            __atomic_store_n(&child->m_HasCachedMatrix, UInt8(0), __ATOMIC_RELAXED);
            __atomic_store_n(&child->m_CachedInSubtree, UInt8(0), __ATOMIC_RELAXED);
            stack.push_back(child);
        }
    }
    return true;
}

// Descends only into marked children. Since a marked transform has marked ancestors, an unmarked
// child has no cached matrix beneath it and its whole branch can be skipped.
void Transform::InvalidateMatrixCache()
{
    m_HasCachedMatrix = 0;
    if (!m_CachedInSubtree)
        return;
    std::vector<Transform*> stack(1, this);
    while (!stack.empty())
    {
        Transform* t = stack.back();
        stack.pop_back();
        t->m_HasCachedMatrix = 0;
        t->m_CachedInSubtree = 0;
        for (int i = 0; i < t->GetChildrenCount(); i++)
        {
            Transform* child = t->GetChild(i);
            if (child != nullptr && child->m_CachedInSubtree)
                stack.push_back(child);
        }
    }
}

// The same data object goes to every receiver in turn, this transform's game object first.
void Transform::BroadcastMessageToHierarchy(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* go = GetGameObjectPtr())
        go->SendMessageToComponents(message, data);
    VisitDescendants(*this, [&message, &data](Transform& child) {
        if (GameObject* go = child.GetGameObjectPtr())
            go->SendMessageToComponents(message, data);
    });
}

} // namespace Tavro

void RegisterTransformClass()
{
    Object::RegisterClassCallbacks(kTransformClassID, Tavro::Transform::RegisterClass, nullptr, nullptr, nullptr);
}

// A leading '/' demands that the first segment name a root: "/Body/Arm" needs a root "Body", while
// "Body/Arm" may start at any active object of that name. A path with nothing after the slash
// finds nothing.
Tavro::Transform* FindGameObjectByPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    bool rootOnly = path[0] == '/';
    if (rootOnly)
        path++;
    if (path[0] == 0)
        return nullptr;
    Tavro::ActiveGameObjectLists& lists = Tavro::GetActiveGameObjectLists();
    // The first match wins, so among equal names a tagged object is preferred to an untagged one.
    for (LinkedList<Tavro::GameObject>* list : {&lists.tagged, &lists.untagged})
    {
        for (LinkedList<Tavro::GameObject>::iterator i = list->begin(); i != list->end(); ++i)
        {
            if (Tavro::Transform* found = Tavro::Transform::FindByPathFromGameObject(path, **i, rootOnly))
                return found;
        }
    }
    return nullptr;
}

// Gives null for an object without a transform as well as for a root.
Tavro::GameObject* GetTransformParentGameObject(Tavro::GameObject& gameObject)
{
    Tavro::Transform* transform = gameObject.QueryComponent<Tavro::Transform>();
    Tavro::Transform* father = transform != nullptr ? transform->GetParent() : nullptr;
    return father != nullptr ? father->GetGameObjectPtr() : nullptr;
}

// Appends the direct children only and doesn't empty the vector first, so a caller can gather the
// children of several objects. Entries without a transform or game object are left out.
void GetTransformChildGameObjects(Tavro::GameObject& gameObject, std::vector<Tavro::GameObject*>& children)
{
    Tavro::Transform* transform = gameObject.QueryComponent<Tavro::Transform>();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); i++)
    {
        Tavro::Transform* child = transform->GetChild(i);
        if (child != nullptr && child->GetGameObjectPtr() != nullptr)
            children.push_back(child->GetGameObjectPtr());
    }
}
