#pragma once

// Places a game object in the scene: rotation, position and scale relative
// to the father, the ordered child list and the father reference. World
// values are composed up the father chain on request; the world matrix is
// cached per transform and recomputed only up to the nearest ancestor whose
// cache is still valid. Every change notifies the game object's listeners
// and the whole sub-tree, and clears the caches below it.
//
// The transform does not own its children: the game-object destruction code
// destroys them, after taking each out of its father's list.

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

// The integer argument of "OnTransformChanged". Descendants of a changed
// transform receive the flags with kPositionChanged added.
enum TransformChangeFlags
{
    kPositionChanged = 1,
    kRotationChanged = 2,
    kScaleChanged = 8,
    kParentingChanged = 32,
};

// Type bits of a composed matrix. kUniformScaleTransform is never reported
// together with kNonUniformScaleTransform.
enum TransformType
{
    kNoScaleTransformType = 0,
    kUniformScaleTransformType = 1,
    kNonUniformScaleTransformType = 2,
    kOddNegativeScaleTransformType = 4,
};

namespace Tavro
{

class Transform : public Component
{
    REGISTER_DERIVED_CLASS(Transform, Component)
    DECLARE_OBJECT_SERIALIZE(Transform)
public:
    typedef std::vector<TaggedObjectPtr<Transform>> ChildList;
    enum SetParentFlags
    {
        kWorldPositionStays = 1,
    };
    // World matrices are composed iteratively over at most this many levels;
    // deeper chains start from an ancestor composed on its own.
    enum { kMaxIterativeChain = 32 };

    Transform(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void OnAwake(int mode) override;
    void CheckConsistency() override;
    UInt32 GetSupportedMessages() override;
    void SupportedMessagesDidChange(UInt32 mask) override { m_HasChangeListeners = UInt8(mask & kHasOnTransformChanged); }

    // Local values.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3f& position);
    // Stored normalised; a quaternion shorter than 1e-5 becomes the identity.
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalRotationPositionScale(const Quaternionf& rotation, const Vector3f& position, const Vector3f& scale);
    Vector3f GetLocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3f& degrees);
    // Axes of unit length (RotateAroundLocal) or any length (the others);
    // angles in radians. A (near) zero axis leaves the rotation unchanged.
    void RotateAroundLocal(const Vector3f& unitLocalAxis, float radians);
    void RotateAroundLocalAxis(const Vector3f& localAxis, float radians);
    void RotateAround(const Vector3f& worldAxis, float radians);
    // 0 (no scale), 1 (uniform), 2 (non-uniform) or 6 (negative).
    int GetScaleKind() const { return m_ScaleKind; }
    // Keyframe animation writes local values in place and then sends one
    // change notification for each top-most animated transform.
    Quaternionf& GetLocalRotationForAnimation() { return m_LocalRotation; }
    Vector3f& GetLocalPositionForAnimation() { return m_LocalPosition; }
    Vector3f& GetLocalScaleForAnimation() { return m_LocalScale; }
    void RecalculateTransformType();

    // World values.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    int GetPositionAndRotationWithTransformType(Vector3f& position, Quaternionf& rotation) const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationNormalized(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationNormalized(const Vector3f& position, const Quaternionf& rotation);
    // No notification; for bodies that move many transforms and report the
    // changes themselves.
    void SetPositionAndRotationQuiet(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionWithLocalOffset(const Vector3f& position, const Vector3f& localOffset);
    Vector3f PositionForLocalOffset(const Vector3f& position, const Vector3f& localOffset) const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Matrix3x3f GetWorldRotationScale3x3() const;
    void SetScaleFromWorldRotationScale(const Matrix3x3f& worldRotationScale);
    Matrix3x3f GetWorldScale3x3() const;
    Vector3f GetWorldScaleLossy() const;

    // Matrices; the int results are TransformType bits (or the scale kind
    // for the local matrix).
    int CalculateTransformMatrix(Matrix4x4f& matrix) const;
    Matrix4x4f GetLocalToWorldMatrix() const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    int CalculateTransformMatrixWithUniformScale(Matrix4x4f& matrix, Matrix4x4f& scaleMatrix, float& uniformScale) const;
    int GetWorldScaleMatrix(Matrix4x4f& scaleMatrix) const;
    int CalculateLocalMatrix(Matrix4x4f& matrix) const;
    bool HasValidMatrixCache() const { return m_HasCachedMatrix != 0; }

    // Hierarchy.
    Transform* GetParent() const;
    // The father link as stored, for readers that must not follow it.
    const TaggedObjectPtr<Transform>& GetParentReference() const { return m_Father; }
    const ChildList& GetChildReferences() const { return m_Children; }
    // False when refused: either game object is being destroyed, the old or
    // new father's game object is (de)activating (reported), or the new
    // father is this transform or below it.
    bool SetParent(Transform* father, int flags = kWorldPositionStays);
    // Leaves the father reference as it is.
    void RemoveFromParent();
    // The index of child in the list, or -1.
    int FindChild(const Transform* child) const;
    int GetChildrenCount() const { return int(m_Children.size()); }
    Transform* GetChild(int index) const;
    int CountAncestors() const;
    Transform* GetRoot();
    // True when other is this transform or one of its ancestors.
    bool IsChildOrSame(const Transform* other) const;
    // Re-parents every child to the root keeping its world pose, until none
    // is left or one is refused.
    void DetachChildren();
    // "/"-separated child names below this transform; ".." is the father, a
    // leading "/" searches the active root game objects instead.
    Transform* FindByPath(const char* path);
    // The first component of the path must be the game object's own name.
    static Transform* FindByPathFromGameObject(const char* path, GameObject& gameObject, bool rootOnly);

    // The links of transforms read in one load, once their game objects'
    // lists are checked (LoadedSceneCheck.h): a transform without its game
    // object, a child entry that does not load, names another father or
    // comes twice, a father that does not list its child and a loop of
    // fathers are each reported and cut, so that every transform is listed
    // once, by its own father, and no father chain comes back.
    static void CheckLoadedHierarchy(const std::vector<Transform*>& loaded);
    // The links of a transform read alone, its game object checked
    // (LoadedSceneCheck.h): false, reported, when its father is in memory
    // and does not list it. A father not read yet is asked once it is
    // (GetParent): one that does not list this transform leaves it a root.
    bool CheckLinksReadAlone();
    // Whether the list holds the transform of the ID, by the IDs its entries
    // hold: no entry is resolved.
    bool ListsChild(InstanceID child) const;
    // Whether an entry of the list still holds an ID (an object that may not
    // have been read yet) rather than a transform.
    bool ListsUnresolvedChild() const;
    // Drops the entries that hold the transform, about to be freed, whose
    // father is another (reported); entries are compared, none is followed.
    void DropChildOfAnother(const Transform& dying);

    // Notification and caching. The common notice (no listener, no child,
    // the same father) only drops the matrix cache, here without a call:
    // animation sends one per animated transform each frame.
    void SendTransformChanged(int flags)
    {
        if (!m_HasChangeListeners && !(flags & kParentingChanged) && m_Children.empty())
        {
            m_HasCachedMatrix = 0;
            m_CachedInSubtree = 0;
            return;
        }
        SendTransformChangedToHierarchy(flags);
    }
    void InvalidateMatrixCache();
    // The part of SendTransformChanged to every transform below this one that
    // a job may do while the main thread waits for it: their matrix caches
    // dropped, with atomic stores (the jobs of nested hierarchies may drop
    // the same ones). Loads nothing and sends nothing: it stops and answers
    // false at a transform with change listeners or a child not yet resolved,
    // and the main thread then sends the whole notice.
    bool DropDescendantMatrixCaches() const;
    void BroadcastMessageToHierarchy(const MessageIdentifier& message, MessageData& data);

private:
    static Quaternionf NormalizedOrIdentity(const Quaternionf& q);
    int CalculateDeepTransformMatrix() const;
    void MarkCachedInSubtree() const;
    void NotifyTransformChanged(int flags);
    void SendTransformChangedToHierarchy(int flags);
    int CombineTransformTypeBits(int bits) const;
    Transform* FindByPathNested(const char* path);
    void ConfirmFather() const;

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    mutable Matrix4x4f m_CachedMatrix;
    mutable UInt8 m_CachedTransformType;
    mutable UInt8 m_HasCachedMatrix;
    // Set on a transform with a cached matrix and on all its ancestors, so
    // that invalidation skips the sub-trees that hold none: a level's
    // transforms awake without walking what lies below each of them.
    mutable UInt8 m_CachedInSubtree;
    UInt8 m_ScaleKind;
    UInt8 m_HasChangeListeners;
    // Set on a transform read alone before its father: the father, once
    // read, is asked whether it lists this one.
    mutable UInt8 m_FatherUnconfirmed;
    mutable ChildList m_Children;
    mutable TaggedObjectPtr<Transform> m_Father;
};

} // namespace Tavro

// Registers the Transform class (ID 4) with the class registry; a class
// registration area of its own for hosts that do not run the player's.
void RegisterTransformClass();

// The transform at the path, searched from the active game objects (tagged,
// then untagged, each in joining order); a leading "/" takes roots only.
Tavro::Transform* FindGameObjectByPath(const char* path);

// The game-object services of the hierarchy: father and children of a game
// object through their transforms.
Tavro::GameObject* GetTransformParentGameObject(Tavro::GameObject& gameObject);
void GetTransformChildGameObjects(Tavro::GameObject& gameObject, std::vector<Tavro::GameObject*>& children);
