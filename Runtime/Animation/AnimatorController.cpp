/*
 * Holds the controller's constant and clips and passes changes in them on to the animators that
 * use it. Transfer moves the stored data, OnAwake refreshes the constant and links this object to
 * its clips, and messages from those clips return through the relay callbacks to NotifyUsers.
 */
#include "Runtime/Animation/AnimatorController.h"

#include "Runtime/Animation/AnimationBlobTransfer.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Misc/NotificationManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/kinetrel/animation/ControllerRecords.h"

using kinetrel::animation::ControllerConstant;

IMPLEMENT_CLASS(AnimatorController, kAnimatorControllerClassID)
IMPLEMENT_OBJECT_SERIALIZE(AnimatorController)

namespace
{
const UInt32 kBlobBlockSize = 4096;

// A changed motion reaches the users as a changed controller, the message for which Animator drops
// its records.
void RelayMotionChanged(void* receiver, int, MessageData&)
{
    static_cast<AnimatorController*>(receiver)->NotifyUsers(kDidModifyAnimatorController);
}

void RelayClipDeleted(void* receiver, int, MessageData&)
{
    static_cast<AnimatorController*>(receiver)->NotifyUsers(kDidDeleteAnimationClip);
}

bool CheckControllerConstant(const ControllerConstant* constant, const char*& reason)
{
    return kinetrel::animation::IsControllerConstantValid(constant, reason);
}
} // namespace

AnimatorController::AnimatorController(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_BlobAllocator(kBlobBlockSize), m_Controller(nullptr), m_ControllerSize(0)
{
}

AnimatorController::~AnimatorController()
{
    // Has to come first: users hold pointers to the constant, whose memory m_BlobAllocator gives
    // up below.
    NotifyUsers(kDidModifyAnimatorController);
    m_Users.clear();
    m_TOS.clear();
    m_Controller = nullptr;
    m_BlobAllocator.Release();
    for (Motion::UserList::Element& link : m_ClipLinks)
        link.RemoveFromList();
    m_ClipLinks.clear();
    m_AnimationClips.clear();
}

void AnimatorController::InitializeClass()
{
    RegisterMessageCallback(kAnimatorControllerClassID, kDidModifyMotion, RelayMotionChanged, 0);
    RegisterMessageCallback(kAnimatorControllerClassID, kDidDeleteAnimationClip, RelayClipDeleted, 0);
}

void AnimatorController::OnAwake(int mode)
{
    Super::OnAwake(mode);
    if (m_Controller != nullptr)
    {
        kinetrel::animation::RefreshControllerConstant(m_Controller);
        RebuildClipLinks();
    }
    // Sent last, so that users who bind again find the refreshed constant, and sent even when
    // there is no constant.
    NotifyUsers(kDidModifyAnimatorController);
}

void AnimatorController::RebuildClipLinks()
{
    // Links leave the clips' lists before clear() destroys them, or the clips would keep dangling
    // entries.
    for (Motion::UserList::Element& link : m_ClipLinks)
        link.RemoveFromList();
    m_ClipLinks.clear();
    // Room for every link up front: a link in a list must never move.
    m_ClipLinks.reserve(m_AnimationClips.size());
    for (const PPtr<AnimationClip>& reference : m_AnimationClips)
    {
        AnimationClip* clip = reference;
        // An empty reference gets a link too, attached to nothing, so link i belongs to clip i:
        // three entries with the second null give three links, two of them attached.
        m_ClipLinks.emplace_back(this);
        if (clip != nullptr)
            clip->AddUser(m_ClipLinks.back());
    }
}

// A receiver can leave the list while the message goes round, as Animator does when ReleaseRuntime
// removes its node.
void AnimatorController::NotifyUsers(const MessageIdentifier& message)
{
    SendMessageToComponentList(m_Users, message);
}

// Created once in m_BlobAllocator and then reused; it is not freed singly but goes with the
// allocator.
ControllerConstant* AnimatorController::EnsureConstant()
{
    if (m_Controller == nullptr)
        m_Controller = kinetrel::memory::Construct<ControllerConstant>(m_BlobAllocator, 4);
    return m_Controller;
}

template<class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferConstantBlob(transfer, m_BlobAllocator, m_Controller, m_ControllerSize, "m_ControllerSize",
                         "m_Controller", 4, CheckControllerConstant, this);
    transfer.Transfer(m_TOS, "m_TOS");
    // Just the references are transferred; the links to the clips are made later, in OnAwake.
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Align();
}
