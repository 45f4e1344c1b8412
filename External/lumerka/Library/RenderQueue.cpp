#include "External/lumerka/Library/RenderQueue.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <strings.h>

namespace Lumerka
{
namespace
{
struct NamedQueue
{
    const char* name;
    int queue;
};
const NamedQueue kQueues[] = {
    {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000},
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A base-10 integer after optional white space and one sign, read as far as
// the digits go; false when no digit follows. Saturates at int64's range,
// far beyond what the sum with a queue can use.
bool ReadOffset(const char* text, int64_t& outOffset)
{
    while (IsSpace(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    if (*text < '0' || *text > '9')
        return false;
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (value < INT64_MAX / 10)
            value = value * 10 + (*text - '0');
    outOffset = negative ? -value : value;
    return true;
}
} // namespace

bool ParseRenderQueue(const char* value, int& outQueue)
{
    if (value == nullptr)
        return false;
    for (const NamedQueue& named : kQueues)
    {
        size_t length = strlen(named.name);
        if (strncasecmp(value, named.name, length) != 0)
            continue;
        const char* rest = value + length;
        if (*rest == 0)
        {
            outQueue = named.queue;
            return true;
        }
        int64_t offset = 0;
        if (!ReadOffset(rest, offset))
            continue;
        int64_t queue = int64_t(named.queue) + offset;
        if (queue > INT_MAX)
            queue = INT_MAX;
        if (queue < INT_MIN)
            queue = INT_MIN;
        outQueue = int(queue);
        return true;
    }
    return false;
}
} // namespace Lumerka
