#pragma once
// The protected store: texts that must not sit in the saved settings (the
// login secret) kept in a file of their own beside them, readable and
// writable by the user alone (mode 0600, its folder 0700). Every change is
// written at once and atomically, as the saved settings' Sync writes, so a
// secret is never half on disk; a change the disk refused is not kept in
// memory either. The file follows the saved settings: pointing those at
// another file (a restart, a test) points this store beside it.
#include <string>

class ProtectedStore
{
public:
    static bool HasKey(const std::string& key);
    // "" when the key is missing.
    static std::string GetString(const std::string& key);
    // False, keeping the previous value, when the file could not be written.
    static bool SetString(const std::string& key, const std::string& value);
    // False when the key existed and the file could not be written.
    static bool DeleteKey(const std::string& key);
    // The store's file: the saved settings' file with ".protected" appended;
    // empty (nothing written, values live in memory) when they have none.
    static std::string GetStoragePath();
};
