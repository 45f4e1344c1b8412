/*
 * Keeps one shader's messages as a set ordered by line and then text, answers whether any of them
 * is a real error, and prunes the non-persistent ones.
 */
#include "Runtime/Graphics/ShaderErrors.h"

void ShaderErrors::Add(const std::string& message, int line, bool warning, bool persistent)
{
    Entry entry;
    entry.message = message;
    entry.line = line;
    entry.warning = warning;
    entry.persistent = persistent;
    // The set compares line and message only, so a repeat with other flags is dropped and the
    // first entry's flags stay.
    m_Entries.insert(entry);
}

bool ShaderErrors::HasErrors() const
{
    for (const Entry& entry : m_Entries)
        if (!entry.warning)
            return true;
    return false;
}

void ShaderErrors::Clear()
{
    for (Entries::iterator it = m_Entries.begin(); it != m_Entries.end();)
    {
        if (it->persistent)
            ++it;
        else
            it = m_Entries.erase(it);
    }
}
