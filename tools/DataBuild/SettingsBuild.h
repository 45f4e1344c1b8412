#pragma once

// The settings managers' fields from their readable description: a manager
// entry of the sources ({"class": "BuildSettings", "levels": [...]} and the
// like) names the fields to change from their defaults.

#include <string>

class Object;
class SourceValue;

// Empty on success; an unknown field or a value that does not fit the
// field is an error naming both. Entries of other classes are left alone.
std::string ApplySettingsSource(Object& manager, const SourceValue& entry);
