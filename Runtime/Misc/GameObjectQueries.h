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

// Among the game objects tagged "MainCamera", in joining order, the first
// whose camera component (exact class) is enabled; its camera, else null.
Tavro::Component* FindMainCamera();

// The first component derived from the class; for script behaviours the
// first whose instance's class is the script's class or derives from it.
Tavro::Component* FindComponentOfClassOrScript(Tavro::GameObject& gameObject, ClassID classID, Object* script);

enum PrimitiveType
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4,
};

// A new active game object named after the shape with a transform, mesh
// filter, collider and mesh renderer (classes that are not registered are
// left out); null for a type outside 0 to 4.
Tavro::GameObject* CreatePrimitive(int type);

// Gives a new primitive its built-in mesh and material (and the capsule
// collider its height); the mesh and renderer areas install it. What the
// queries need of script behaviours comes from the scripting host
// (ScriptingHost.h).
typedef void PrimitiveSetUpFunction(Tavro::GameObject& primitive, int type, const char* meshName);
void SetPrimitiveSetUpFunction(PrimitiveSetUpFunction* function);
