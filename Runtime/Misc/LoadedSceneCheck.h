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

void CheckLoadedScene(const AwakeQueue& queue);
