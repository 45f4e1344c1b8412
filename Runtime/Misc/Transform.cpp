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

// The inverse of one scale component; 0 for a collapsed axis.
float InverseScale(float s)
{
    return std::fabs(s) <= 1e-5f ? 0.0f : 1.0f / s;
}
} // namespace

Transform::Transform(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode), m_LocalRotation(0, 0, 0, 1), m_LocalPosition(0, 0, 0), m_LocalScale(0, 0, 0),
      m_ScaleKind(0), m_HasChangeListeners(0)
{
}

template<class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation");
    transfer.Transfer(m_LocalPosition, "m_LocalPosition");
    transfer.Transfer(m_LocalScale, "m_LocalScale");

    std::vector<ObjectReferenceField<Transform>> children;
    ObjectReferenceField<Transform> father;
    if (!transfer.IsReading())
    {
        children.resize(m_Children.size());
        for (size_t i = 0; i < m_Children.size(); i++)
            children[i].instanceID = m_Children[i].GetInstanceID();
        father.instanceID = m_Father.GetInstanceID();
    }
    transfer.Transfer(children, "m_Children");
    transfer.Transfer(father, "m_Father");
    if (StoresReferences(transfer))
    {
        m_Children.resize(children.size());
        for (size_t i = 0; i < children.size(); i++)
            m_Children[i].SetTaggedInstanceID(children[i].instanceID);
        if (father.instanceID != 0)
            m_Father.SetTaggedInstanceID(father.instanceID);
        else
            m_Father = nullptr;
    }
    if (transfer.IsReading())
        RecalculateScaleKind();
}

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
    RecalculateScaleKind();
    if (GetGameObjectPtr() != nullptr)
        SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

void Transform::OnAwake(int mode)
{
    Super::OnAwake(mode);
    RecalculateScaleKind();
}

void Transform::CheckConsistency()
{
    Super::CheckConsistency();
    // Children that are gone or no longer name this transform as father
    // would break the hierarchy's invariants: drop them.
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i].Get();
        if (child == nullptr || child == this || child->GetParent() != this)
            m_Children.erase(m_Children.begin() + (long)i);
        else
            i++;
    }
}

UInt32 Transform::GetSupportedMessages()
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->CanHandleMessage(kTransformChanged) ? kHasOnTransformChanged : 0;
}

void Transform::RecalculateScaleKind()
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
    RecalculateScaleKind();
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

Transform* Transform::GetParent() const
{
    return m_Father.Get();
}

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= (int)m_Children.size())
        return nullptr;
    return m_Children[(size_t)index].Get();
}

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

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f p = point;
    for (const Transform* t = this; t != nullptr; t = t->GetParent())
        p = RotateVectorByQuat(t->m_LocalRotation, Scale(t->m_LocalScale, p)) + t->m_LocalPosition;
    return p;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    const Transform* father = GetParent();
    Vector3f q = father != nullptr ? father->InverseTransformPoint(point) : point;
    q = RotateVectorByQuat(Conjugate(m_LocalRotation), q - m_LocalPosition);
    if (m_ScaleKind != 0)
        q = Scale(q, Vector3f(InverseScale(m_LocalScale.x), InverseScale(m_LocalScale.y), InverseScale(m_LocalScale.z)));
    return q;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    // Columns are the images of the axes and of the origin.
    Vector3f origin = TransformPoint(Vector3f(0, 0, 0));
    Vector3f axes[3] = {TransformPoint(Vector3f(1, 0, 0)) - origin, TransformPoint(Vector3f(0, 1, 0)) - origin,
                        TransformPoint(Vector3f(0, 0, 1)) - origin};
    Matrix4x4f m;
    m.SetIdentity();
    for (int column = 0; column < 3; column++)
    {
        m.m_Data[column * 4 + 0] = axes[column].x;
        m.m_Data[column * 4 + 1] = axes[column].y;
        m.m_Data[column * 4 + 2] = axes[column].z;
    }
    m.m_Data[12] = origin.x;
    m.m_Data[13] = origin.y;
    m.m_Data[14] = origin.z;
    return m;
}

void Transform::SetPosition(const Vector3f& position)
{
    Transform* father = GetParent();
    m_LocalPosition = father != nullptr ? father->InverseTransformPoint(position) : position;
    SendTransformChanged(kPositionChanged);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    Transform* father = GetParent();
    m_LocalRotation = father != nullptr ? Conjugate(father->GetRotation()) * rotation : rotation;
    SendTransformChanged(kRotationChanged);
}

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

bool Transform::IsChildOrSame(const Transform* other) const
{
    for (const Transform* t = this; t != nullptr; t = t->GetParent())
    {
        if (t == other)
            return true;
    }
    return false;
}

void Transform::RemoveFromParent()
{
    Transform* father = GetParent();
    if (father == nullptr)
        return;
    ChildList& list = father->m_Children;
    for (size_t i = 0; i < list.size(); i++)
    {
        if (list[i].Get() == this)
        {
            list.erase(list.begin() + (long)i);
            return;
        }
    }
}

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
    if (father != nullptr && father->IsChildOrSame(this))
        return false;

    Vector3f worldPosition = GetPosition();
    Quaternionf worldRotation = GetRotation();
    RemoveFromParent();
    if (father != nullptr)
        father->m_Children.push_back(TaggedObjectPtr<Transform>(this));
    m_Father = father;
    if (flags & kWorldPositionStays)
    {
        Transform* newFather = GetParent();
        m_LocalRotation = NormalizedOrIdentity(newFather != nullptr ? Conjugate(newFather->GetRotation()) * worldRotation
                                                                    : worldRotation);
        m_LocalPosition = newFather != nullptr ? newFather->InverseTransformPoint(worldPosition) : worldPosition;
        SendTransformChanged(kPositionChanged | kRotationChanged | kParentingChanged);
    }
    else
        SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged | kParentingChanged);
    return true;
}

Transform* Transform::FindByPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    Transform* current = this;
    const char* at = path;
    while (*at != 0 && current != nullptr)
    {
        const char* end = strchr(at, '/');
        size_t length = end != nullptr ? size_t(end - at) : strlen(at);
        if (length > 0)
        {
            Transform* found = nullptr;
            for (int i = 0; i < current->GetChildrenCount() && found == nullptr; i++)
            {
                Transform* child = current->GetChild(i);
                GameObject* go = child != nullptr ? child->GetGameObjectPtr() : nullptr;
                if (go != nullptr && strlen(go->GetName()) == length && strncmp(go->GetName(), at, length) == 0)
                    found = child;
            }
            current = found;
        }
        at += length;
        if (*at == '/')
            at++;
    }
    return current;
}

void Transform::SendTransformChanged(int flags)
{
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && m_HasChangeListeners)
    {
        MessageData data;
        data.SetInt(flags);
        go->SendMessageToComponents(kTransformChanged, data);
    }
    // Children see their father's change as a change of their own position.
    for (int i = 0; i < GetChildrenCount(); i++)
    {
        if (Transform* child = GetChild(i))
            child->SendTransformChanged(flags | kPositionChanged);
    }
}

} // namespace Tavro

Tavro::GameObject* GetTransformParentGameObject(Tavro::GameObject& gameObject)
{
    Tavro::Transform* transform = gameObject.QueryComponent<Tavro::Transform>();
    Tavro::Transform* father = transform != nullptr ? transform->GetParent() : nullptr;
    return father != nullptr ? father->GetGameObjectPtr() : nullptr;
}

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
