#pragma once

// An animator controller: layers, state machines, states, transitions,
// blend trees and parameters as one constant blob in the controller's own
// blob allocator, the table that turns the blob's name hashes back into
// names, and the clips it plays. It is a user of each of those clips and
// relays their change and deletion notices to its own users (the animators
// that play it).
//
// Ownership: the blob allocator holds the constant until the controller is
// destroyed; the clip links are the controller's own and sit in the clips'
// user lists; the user links belong to the animators.

#include <map>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/kinetrel/animation/ControllerConstant.h"
#include "Runtime/kinetrel/memory/ChainedAllocator.h"

class AnimatorController : public NamedObject
{
    REGISTER_DERIVED_CLASS(AnimatorController, NamedObject)
    DECLARE_OBJECT_SERIALIZE(AnimatorController)
public:
    typedef std::vector<PPtr<AnimationClip>> Clips;
    typedef LinkedList<Object> UserList;

    AnimatorController(MemLabelId label, ObjectCreationMode mode);
    ~AnimatorController() override;

    static void InitializeClass();
    void OnAwake(int mode) override;

    const kinetrel::animation::ControllerConstant* GetAsset() const { return m_Controller; }
    const Clips& GetAnimationClips() const { return m_AnimationClips; }
    void SetAnimationClips(const Clips& clips) { m_AnimationClips = clips; }
    // The name stored for the hash, or empty.
    const std::string& StringFromID(UInt32 hash) const { return LookupTOS(m_TOS, hash); }
    TOSTable& GetTOS() { return m_TOS; }

    // One link per clip entry, each in its clip's user list (when the clip
    // exists).
    void RebuildClipLinks();
    // The animator links its own element in while it uses the controller.
    void AddUser(UserList::Element& user) { m_Users.push_back(user); }
    // The built-in message to every user's owner, in list order; a user
    // may leave the list while it handles the message.
    void NotifyUsers(const MessageIdentifier& message);
    size_t GetClipLinkCount() const { return m_ClipLinks.size(); }

    kinetrel::animation::ControllerConstant* EnsureConstant();
    // Where the constant's records belong (for builders).
    kinetrel::memory::ChainedAllocator& GetBlobAllocator() { return m_BlobAllocator; }

private:
    Clips m_AnimationClips;
    std::vector<Motion::UserList::Element> m_ClipLinks;
    kinetrel::memory::ChainedAllocator m_BlobAllocator;
    kinetrel::animation::ControllerConstant* m_Controller;
    TOSTable m_TOS;
    UInt32 m_ControllerSize;
    UserList m_Users;
};
