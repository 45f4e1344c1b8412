#pragma once

// The ordered error list of one shader. The shader language's scanner,
// parser and runtime build and the device's GPU-program factory all report
// into it; its owner (the shader asset, the data build) shows it and decides
// whether the shader can be used.

#include <set>
#include <string>

class ShaderErrors
{
public:
    struct Entry
    {
        std::string message;
        std::string file; // always empty here
        int line = -1;    // -1: the message has no line
        bool warning = false;
        bool persistent = false;

        // By line, then by message; the list keeps one entry per pair.
        bool operator<(const Entry& other) const
        {
            if (line != other.line)
                return line < other.line;
            return message < other.message;
        }
    };
    typedef std::set<Entry> Entries;

    void Add(const std::string& message, int line, bool warning, bool persistent);
    void AddError(const std::string& message, int line = -1) { Add(message, line, false, false); }
    void AddWarning(const std::string& message, int line) { Add(message, line, true, false); }
    bool HasErrors() const;
    // Removes every entry that is not persistent.
    void Clear();

    const Entries& GetEntries() const { return m_Entries; }
    bool IsEmpty() const { return m_Entries.empty(); }

private:
    Entries m_Entries;
};
