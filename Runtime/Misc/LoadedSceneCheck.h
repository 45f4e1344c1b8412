#pragma once

// What the scene code trusts of the game objects and components read in one
// load, checked once they are all in the ID map and before any awakes: the
// objects come from files, and a wrong reference among them would have the
// destruction code free an object that another one still points to.
//
// A game object lists each of its components once, only those that name it
// as their game object, and one transform; a component that its game object
// does not list is cut loose from it. The transforms' links are checked
// next (Transform::CheckLoadedHierarchy). Each fault is reported as an
// engine error naming the object; the objects stay loaded and destroyable.

class AwakeQueue;
class Object;
namespace Tavro
{
class Component;
}

void CheckLoadedScene(const AwakeQueue& queue);

// An object read alone from its file (a reference followed to an object not
// in memory), before it awakes: nothing else of the file was read with it,
// so nothing was checked against it. A component is let in only when its
// game object (read alone too if need be) lists it, or, for a behaviour, it
// has none; a transform only with its father's link confirmed as well
// (Transform::CheckLinksReadAlone). False, reported as an engine error: the
// object is not let in, and the reference that asked for it finds nothing;
// a refused transform's entry in its game object's list, which may have
// taken it in as that game object awoke during the check, is emptied in
// place.
// Otherwise a destroyed game object would leave a component it did not list
// pointing at it. A game object read alone drops the entries of its list
// that come twice or whose component, in memory, names another.
bool CheckObjectReadAlone(Object& object);

// A component about to be freed, still its game object's. A game object or transform read
// alone whose list named objects not read yet may since hold it without
// being its owner: an entry followed later is checked against nobody, and
// the owner frees the component without knowing of that list. Each such
// list drops the entry first, reported as an engine error, so that none is
// left holding a freed component or child.
void ForgetInListsReadAlone(Tavro::Component& dying);
