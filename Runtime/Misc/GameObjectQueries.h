#pragma once

// Small operations over the scene's game objects: finding them by tag,
// sending one message to every active game object, and the text the script
// API shows for an object.

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"

Tavro::GameObject* FindGameObjectWithTag(UInt32 tag);
void FindGameObjectsWithTag(UInt32 tag, std::vector<Tavro::GameObject*>& out);

// Every game object active in the hierarchy when the send starts, in
// ascending instance-ID order (run-time objects, newest first, before file
// objects); objects destroyed or deactivated by earlier receivers are
// skipped, objects made or activated meanwhile get nothing.
void SendMessageToAllActiveGameObjects(const MessageIdentifier& message, MessageData& data);

// "null", or the name and, in parentheses, "TavroEngine." and the class name
// (a script behaviour's own script class name instead).
std::string DescribeObject(Object* object);
