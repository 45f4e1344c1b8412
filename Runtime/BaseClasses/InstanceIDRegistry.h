#pragma once

// The instance-ID registry's hooks for the object and the class registry,
// beyond the access in BaseObject.h: the map's life (made when the classes
// are initialized, freed with them), a destroyed object's entry, and room
// made ahead for a load's objects.

class Object;

void CreateIDMapIfNeeded();
void DestroyIDMap();
// Called by the destructor, under the lock of whoever destroys the object.
void EraseOwnIDMapEntry(const Object* object);
// Makes room for `additional` more objects at once, so that a load of
// thousands grows the tables once instead of doubling them step by step;
// the caller holds the registry lock.
void ReserveIDMapEntries(size_t additional);
