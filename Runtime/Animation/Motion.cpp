/*
 * Delivers a message to a motion's users, and unlinks them when the motion ends.
 */
#include "Runtime/Animation/Motion.h"

#include <vector>

#include "Runtime/BaseClasses/MessageHandler.h"

IMPLEMENT_ABSTRACT_CLASS(Motion, kMotionClassID)

Motion::Motion(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode)
{
}

Motion::~Motion()
{
    m_MotionUsers.clear();
}

void Motion::NotifyUsers(const MessageIdentifier& message)
{
    // A user may leave the list while it handles the message: the users are
    // taken first.
    std::vector<Object*> users;
    // Nodes without an object are passed over, so the loop below needs no null test.
    for (UserList::iterator it = m_MotionUsers.begin(); it != m_MotionUsers.end(); ++it)
        if (Object* user = it->GetData())
            users.push_back(user);
    const MessageHandler& handler = GetMessageHandler();
    MessageData data;
    for (Object* user : users)
    {
        ClassID classID = user->GetClassID();
        // A user whose class has no callback for this message is skipped.
        if (handler.HasMessageCallback(classID, message.messageID))
            handler.HandleMessage(user, classID, message.messageID, data);
    }
}
