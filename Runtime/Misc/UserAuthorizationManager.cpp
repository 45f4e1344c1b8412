/*
 * Keeps the set of granted access kinds and runs one authorization request at a time. A request
 * stores its kinds as pending and hands back an operation that callers can poll. While kinds are
 * pending, GetAuthorizationDialog supplies the dialog's script component, creating its game object
 * on demand. The reply merges or drops the pending kinds and completes the operation; the next
 * dialog call then destroys the game object.
 */
#include "Runtime/Misc/UserAuthorizationManager.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Camera and microphone access: granted from the start on this device.
const int kInitiallyAuthorized = 3;
} // namespace

// Done as soon as its request is no longer pending.
class UserAuthorizationManager::UserAuthorizationManagerOperation : public AsyncOperation
{
public:
    explicit UserAuthorizationManagerOperation(UserAuthorizationManager& manager) : m_Manager(manager) {}
    // Reads the manager's state instead of a flag of its own, so the reply finishes it by clearing
    // the pending kinds.
    bool IsDone() override { return m_Manager.GetPendingKinds() == 0; }
    float GetProgress() override { return 0.0f; }

private:
    UserAuthorizationManager& m_Manager;
};

class UserAuthorizationManager::UserAuthorizationManagerErrorOperation : public AsyncOperation
{
public:
    bool IsDone() override { return true; }
    float GetProgress() override { return 0.0f; }
};

UserAuthorizationManager::UserAuthorizationManager()
    : m_Authorized(kInitiallyAuthorized), m_Pending(0), m_PendingOperation(nullptr), m_Dialog(0)
{
}

AsyncOperation* UserAuthorizationManager::RequestUserAuthorization(int kinds)
{
    if (m_PendingOperation != nullptr)
    {
        ReportMessage("A RequestUserAuthorization is already pending.", 0, "Runtime/Utilities/UserAuthorizationManager",
                      69, kError, 0);
        return new UserAuthorizationManagerErrorOperation();
    }
    // Kinds already held need no dialog, so the caller gets an operation that is done from the
    // start.
    if (HasUserAuthorization(kinds))
        return new UserAuthorizationManagerErrorOperation();
    m_Pending = kinds;
    m_PendingOperation = new UserAuthorizationManagerOperation(*this);
    // One reference for the caller, one for this manager until the reply.
    m_PendingOperation->Retain();
    return m_PendingOperation;
}

void UserAuthorizationManager::ReplyToUserAuthorizationRequest(bool granted)
{
    // Kinds are bits: 3 authorized with 4 pending becomes 7. A refusal leaves the authorized set
    // as it was.
    if (granted)
        m_Authorized |= m_Pending;
    // Cleared before the callback runs, so that the operation already reports itself done there.
    m_Pending = 0;
    if (m_PendingOperation != nullptr)
    {
        // The member is emptied first so that the callback can start a new request without being
        // turned away, and without that request's operation being overwritten afterwards. The
        // local pointer keeps the manager's reference until Release.
        AsyncOperation* operation = m_PendingOperation;
        m_PendingOperation = nullptr;
        operation->InvokeCompletionCallback();
        operation->Release();
    }
}

Object* UserAuthorizationManager::GetAuthorizationDialog()
{
    // The dialog is remembered by instance ID, not by pointer, so one destroyed elsewhere is
    // looked up afresh rather than followed.
    Object* dialog = LookUpObjectInIDMap(m_Dialog);
    if (dialog == nullptr && m_Dialog != 0)
        dialog = LoadPersistentObject(m_Dialog);
    if (m_Pending == 0)
    {
        if (dialog != nullptr)
            DestroyObjectImmediate(dialog, false);
        m_Dialog = 0;
        return nullptr;
    }
    // A null dialog also casts to null, so a missing object and one of another type both lead to a
    // new game object.
    Tavro::GameObject* gameObject = dynamic_cast<Tavro::GameObject*>(dialog);
    if (gameObject == nullptr)
    {
        static const char* const kComponents[] = {"Transform", "UserAuthorizationDialog", nullptr};
        gameObject = CreateGameObjectWithComponents("", kComponents);
        // m_Dialog is not updated on failure, so a later call during the same request tries again.
        if (gameObject == nullptr)
            return nullptr;
        m_Dialog = gameObject->GetInstanceID();
        gameObject->SetHideFlags(kHideInHierarchy);
    }
    // The GUI's script component that draws the dialog.
    return gameObject->FindComponentOfExactClass(kMonoBehaviourClassID);
}

UserAuthorizationManager& GetUserAuthorizationManager()
{
    static UserAuthorizationManager manager;
    return manager;
}
