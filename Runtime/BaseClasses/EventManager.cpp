/*
 * Adds, removes and runs callbacks in linked lists whose nodes come from one shared pool. Each
 * list is known only by its head, so callers must store the head that AddEvent and RemoveEvent
 * return.
 */
#include "Runtime/BaseClasses/EventManager.h"

EventManager::EventManager() : m_Pool(false, "EventManager", int(sizeof(EventEntry)), 4096)
{
}

EventManager& GetEventManager()
{
    static EventManager* manager = new EventManager();
    return *manager;
}

EventEntry* EventManager::AddEvent(EventCallback* callback, void* userData, EventEntry* head)
{
    EventEntry* entry = static_cast<EventEntry*>(m_Pool.Allocate());
    entry->userData = userData;
    entry->next = head;
    entry->callback = callback;
    return entry;
}

EventEntry* EventManager::RemoveEvent(EventEntry* head, EventCallback* callback, void* userData)
{
    // Points at whichever pointer leads to the entry, the local head or the previous node's link,
    // so removing the first node needs no special case.
    EventEntry** link = &head;
    for (EventEntry* entry = head; entry != nullptr; link = &entry->next, entry = entry->next)
    {
        if (entry->callback == callback && entry->userData == userData)
        {
            *link = entry->next;
            m_Pool.Deallocate(entry);
            break;
        }
    }
    return head;
}

void EventManager::InvokeEvents(EventEntry* head, Object* sender, int eventType)
{
    // A callback added during the run goes in front of the head, so this pass does not reach it.
    for (EventEntry* entry = head; entry != nullptr;)
    {
        // Read the link first: a callback may remove its own node.
        EventEntry* next = entry->next;
        entry->callback(entry->userData, sender, eventType);
        entry = next;
    }
}

void EventManager::ClearEvents(EventEntry* head)
{
    while (head != nullptr)
    {
        EventEntry* next = head->next;
        m_Pool.Deallocate(head);
        head = next;
    }
}
