/*
 * Reads the recorded calls back, as a count or as newline-ended text.
 */
#include "Runtime/GfxDevice/GLCallLog.h"

int GLCallLog::Count(const std::string& prefix) const
{
    int count = 0;
    // An empty prefix matches each call, giving the full count.
    for (const std::string& call : calls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            ++count;
    return count;
}

std::string GLCallLog::Joined() const
{
    std::string result;
    for (const std::string& call : calls)
    {
        result += call;
        result += '\n';
    }
    return result;
}
