#pragma once

// Which components an engine component class needs on the same game object,
// and which classes may appear more than once on one. Built once, on the
// first query, from class names through the class registry; a requirement
// of a base class holds for every class derived from it.

#include <set>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"

typedef std::set<ClassID> RequiredComponentSet;

const RequiredComponentSet& GetRequiredComponents(ClassID classID);
bool AllowsMultipleComponents(ClassID classID);
void BuildComponentRequirements();
void AddComponentRequirement(const char* className, const char* requiredClassName);
// Drops the tables so that the next query builds them again: for a class
// registry that was torn down and registered afresh.
void ResetComponentRequirements();

// The test before a component is destroyed: refused for a Transform, and
// while another component of the game object needs it. error may be null.
bool CanRemoveComponent(Tavro::Component& component, std::string* error);
// The class name, or for a script behaviour its script's name and " (Script)".
std::string GetComponentDisplayName(Tavro::Component& component);
