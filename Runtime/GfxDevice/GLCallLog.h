#pragma once

// The calls that reached a recording GL entry-point table (each GL device
// has one), one text each, as "Enable(3042)"; strings are quoted, pointers
// written as "ptr".

#include <string>
#include <vector>

struct GLCallLog
{
    std::vector<std::string> calls;
    // Offline only: programs fail to link (failure paths without a driver).
    bool failLinks = false;
    void Clear() { calls.clear(); }
    // Calls whose text starts with the prefix ("Enable(" or "Enable(3042)").
    int Count(const std::string& prefix) const;
    std::string Joined() const;
};
