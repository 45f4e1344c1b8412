#pragma once

// The instance-ID registry's hooks for the object and the class registry,
// beyond the access in BaseObject.h: the map's life (made when the classes
// are initialized, freed with them) and a destroyed object's entry.

class Object;

void CreateIDMapIfNeeded();
void DestroyIDMap();
// Called by the destructor, under the lock of whoever destroys the object.
void EraseOwnIDMapEntry(const Object* object);
