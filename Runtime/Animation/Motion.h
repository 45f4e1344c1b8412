#pragma once

// The abstract base of animation assets that an animator controller can
// play. Objects that depend on a motion (a controller per clip it names)
// keep a node in its user list and are told of its changes by message.

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Utilities/LinkedList.h"

class Motion : public NamedObject
{
    REGISTER_DERIVED_CLASS(Motion, NamedObject)
public:
    typedef LinkedList<Object> UserList;

    Motion(MemLabelId label, ObjectCreationMode mode);
    // Unlinks the users' nodes; the nodes belong to the users.
    ~Motion() override;

    void AddUser(UserList::Element& user) { m_MotionUsers.push_back(user); }
    // The built-in message to every user object, in list order.
    void NotifyUsers(const MessageIdentifier& message);
    const UserList& GetUsers() const { return m_MotionUsers; }

protected:
    UserList m_MotionUsers;
};
