#pragma once

// Requests of scripts for access to a class of device (camera, microphone),
// as bit sets of kinds. One request may be pending at a time; its operation
// is done when the request is answered. While a request is pending a hidden
// dialog object exists for the GUI to draw.

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Misc/AsyncOperation.h"

class Object;

class UserAuthorizationManager
{
public:
    class UserAuthorizationManagerOperation;
    class UserAuthorizationManagerErrorOperation;

    UserAuthorizationManager();

    // A new operation; the caller owns its one reference. A second request
    // while one is pending is reported and gets an operation that is done.
    AsyncOperation* RequestUserAuthorization(int kinds);
    void ReplyToUserAuthorizationRequest(bool granted);
    // Called by the GUI every frame: the dialog's script component while a
    // request is pending (made on first call), else null (the dialog is
    // destroyed).
    Object* GetAuthorizationDialog();

    bool HasUserAuthorization(int kinds) const { return (m_Authorized & kinds) == kinds; }
    // What the device's privacy settings grant (both kinds at first); the
    // user may withdraw them there.
    void SetAuthorized(int kinds) { m_Authorized = kinds; }
    int GetAuthorized() const { return m_Authorized; }
    int GetPendingKinds() const { return m_Pending; }
    InstanceID GetDialogID() const { return m_Dialog; }

private:
    int m_Authorized;
    int m_Pending;
    AsyncOperation* m_PendingOperation;
    InstanceID m_Dialog;
};

UserAuthorizationManager& GetUserAuthorizationManager();
