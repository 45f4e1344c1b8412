#pragma once

// Program-wide registries of stored names that changed: field renames per
// class and allowed type conversions. Filled at start-up and never emptied;
// readers that match fields by type tree consult them (the player's binary
// reader matches by order and does not).

#include <map>
#include <set>
#include <string>
#include <utility>

void RegisterAllowedFieldRename(const char* className, const char* oldFieldName, const char* newFieldName);
bool IsAllowedFieldRename(const char* className, const char* oldFieldName, const char* newFieldName);
void RegisterAllowedTypeConversion(const char* oldTypeName, const char* newTypeName);
bool IsAllowedTypeConversion(const char* oldTypeName, const char* newTypeName);
// Each pair registered once, whatever the number of calls.
void RegisterDefaultTypeConversions();
