#pragma once

// The settings managers' fields from their readable description: a manager
// entry of the sources ({"class": "BuildSettings", "levels": [...]} and the
// like) names the fields to change from their defaults.

#include <nlohmann/json.hpp>

#include <string>

class Object;

// Empty on success; an unknown field or a value of the wrong kind is an error.
// Entries of other classes are left alone.
std::string ApplySettingsSource(Object& manager, const nlohmann::json& entry);
