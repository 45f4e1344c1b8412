#pragma once

// An avatar: the skeleton an animator drives and, for humanoid characters,
// how that skeleton maps onto the human body, as one constant blob in the
// avatar's own blob allocator, plus the table that turns the blob's name
// hashes back into transform paths.
//
// Ownership: the blob allocator holds the constant and everything it links
// to until the avatar is destroyed. Animators keep their own runtime
// records, which point into the constant; they link themselves into the
// avatar's user list while they do, and the avatar tells them to let go
// ("OnDidModifyAnimatorController") before it frees the constant.

#include <map>
#include <string>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/kinetrel/animation/AvatarConstant.h"
#include "Runtime/kinetrel/memory/ChainedAllocator.h"

typedef std::map<UInt32, std::string> TOSTable;

// The name stored under the hash, or empty.
const std::string& LookupTOS(const TOSTable& table, UInt32 hash);

struct MessageIdentifier;

class Avatar : public NamedObject
{
    REGISTER_DERIVED_CLASS(Avatar, NamedObject)
    DECLARE_OBJECT_SERIALIZE(Avatar)
public:
    Avatar(MemLabelId label, ObjectCreationMode mode);
    ~Avatar() override;

    // The constant when the avatar is valid, else null.
    const kinetrel::animation::AvatarConstant* GetAsset() const { return IsValid() ? m_Avatar : nullptr; }
    // A constant whose skeleton has at least one node.
    bool IsValid() const;
    bool IsHuman() const;
    const TOSTable& GetTOS() const { return m_TOS; }
    TOSTable& GetTOS() { return m_TOS; }

    // Node of the human skeleton a human bone (0-23 body, 24-38 left and
    // 39-53 right fingers) maps to, or -1.
    int GetHumanBoneSkeletonIndex(int humanBone) const;
    // Human parameters 0-6 (twists, stretches, feet spacing); others ignored.
    void SetParameter(int parameter, float value);
    // The limits of a muscle's axis, in degrees.
    void SetMuscleMinMax(int muscle, float minimum, float maximum);

    static int MuscleToBone(int muscle);
    static int BoneToMuscle(int bone, int axis);

    // Takes ownership of nothing: builds a default constant in the blob
    // allocator when there is none (what writing does).
    kinetrel::animation::AvatarConstant* EnsureConstant();
    // Where the constant's records belong (for builders).
    kinetrel::memory::ChainedAllocator& GetBlobAllocator() { return m_BlobAllocator; }

    typedef LinkedList<Object> UserList;
    void AddUser(UserList::Element& user) { m_Users.push_back(user); }

private:
    kinetrel::memory::ChainedAllocator m_BlobAllocator;
    kinetrel::animation::AvatarConstant* m_Avatar;
    TOSTable m_TOS;
    UInt32 m_AvatarSize;
    UserList m_Users;
};
