#pragma once

// Lets one object observe what happens to another without holding it alive:
// observers register a callback and a receiver for a target object and a
// notification message ("OnDestroyedComponent"), and a post for that target
// calls them in registration order. Global manager of slot 12.

#include <map>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Utilities/LinkedList.h"

namespace Tavro
{
class Component;
}

class NotificationManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(NotificationManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(NotificationManager)
public:
    typedef void Callback(Object* target, void* receiver);

    NotificationManager(MemLabelId label, ObjectCreationMode mode);

    void AddObserver(const MessageIdentifier& message, Callback* callback, void* receiver, Object* target);
    // Every observer of the message with that receiver, whatever its target.
    bool RemoveObserver(const MessageIdentifier& message, void* receiver);
    void PostNotification(const MessageIdentifier& message, Object* target);

private:
    struct Observer
    {
        void* receiver;
        Callback* callback;
        // Tells a post which of the observers it set out to call remain.
        unsigned serial;
    };
    typedef std::multimap<InstanceID, Observer> Table;

    Table* TableOf(const MessageIdentifier& message);

    std::vector<Table> m_Tables;
    unsigned m_NextSerial;
};

// Null before start-up has filled slot 12.
NotificationManager* GetNotificationManagerPtr();
// The manager of slot 12; before start-up has filled it (or after clean-up
// emptied it), a stand-in made on first use, which the component-destroyed
// notification reaches too.
NotificationManager& GetNotificationManager();

// Sends the message, without argument, to the component owning each element
// of the list, in list order. A component may leave the list (or take others
// out) while it handles the message; each one still linked is told once.
void SendMessageToComponentList(LinkedList<Object>& list, const MessageIdentifier& message);

// Posts "OnDestroyedComponent" for a component being destroyed; installed
// as the object model's component-destroyed service at start-up.
void PostComponentDestroyedNotification(Tavro::Component& component);
