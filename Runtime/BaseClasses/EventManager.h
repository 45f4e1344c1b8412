#pragma once

// Singly linked lists of callbacks. The owning object keeps the list head;
// the event manager owns every node, in one pool.

#include "Runtime/Utilities/MemoryPool.h"

class Object;

typedef void EventCallback(void* userData, Object* sender, int eventType);

struct EventEntry
{
    void* userData;
    EventEntry* next;
    EventCallback* callback;
};

class EventManager
{
public:
    EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // The new node becomes the head: the newest callback runs first.
    EventEntry* AddEvent(EventCallback* callback, void* userData, EventEntry* head);
    // Removes the first node matching both; returns the list's head.
    EventEntry* RemoveEvent(EventEntry* head, EventCallback* callback, void* userData);
    void InvokeEvents(EventEntry* head, Object* sender, int eventType);
    // Gives back every node; the owner then sets its head to null.
    void ClearEvents(EventEntry* head);

private:
    MemoryPool m_Pool;
};

// Created on first use, kept for the whole run.
EventManager& GetEventManager();
