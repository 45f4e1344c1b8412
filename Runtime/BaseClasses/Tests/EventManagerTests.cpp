/*
 * Checks the order, removal and clearing of a linked list of event callbacks. The caller holds the
 * list only through its head, so the result of each AddEvent or RemoveEvent has to be stored back.
 * The callbacks append their name, user data and event type to gCalls, which is cleared before
 * each round.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/EventManager.h"

namespace
{
std::vector<std::string> gCalls;

void First(void* userData, Object*, int type)
{
    gCalls.push_back("first " + std::string(static_cast<const char*>(userData)) + " " + std::to_string(type));
}
void Second(void* userData, Object*, int type)
{
    gCalls.push_back("second " + std::string(static_cast<const char*>(userData)) + " " + std::to_string(type));
}
} // namespace

TEST(EventManager, CallbacksRunNewestFirstAndRemoveByCallbackAndData)
{
    EventManager& events = GetEventManager();
    // Named arrays give each user data a fixed address, the same one for adding and removing. The
    // callbacks only read the text, so casting away const is harmless.
    static const char a[] = "a";
    static const char b[] = "b";
    EventEntry* head = nullptr;
    head = events.AddEvent(First, const_cast<char*>(a), head);
    head = events.AddEvent(First, const_cast<char*>(b), head);
    head = events.AddEvent(Second, const_cast<char*>(a), head);

    gCalls.clear();
    events.InvokeEvents(head, nullptr, 3);
    EXPECT_EQ((std::vector<std::string>{"second a 3", "first b 3", "first a 3"}), gCalls);

    // Same callback, other data: only the matching node goes.
    head = events.RemoveEvent(head, First, const_cast<char*>(b));
    // Removing the head hands back the next node.
    head = events.RemoveEvent(head, Second, const_cast<char*>(a));
    // Nothing matches: unchanged.
    head = events.RemoveEvent(head, Second, const_cast<char*>(b));
    gCalls.clear();
    events.InvokeEvents(head, nullptr, 1);
    EXPECT_EQ(std::vector<std::string>{"first a 1"}, gCalls);

    events.ClearEvents(head);
    head = nullptr;
    gCalls.clear();
    // A null head is an empty list: invoking it calls nothing, and removing from it gives null.
    events.InvokeEvents(head, nullptr, 1);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(nullptr, events.RemoveEvent(nullptr, First, nullptr));
}
