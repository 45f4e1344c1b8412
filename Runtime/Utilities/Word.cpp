#include "Runtime/Utilities/Word.h"

#include <cstdarg>
#include <cstdio>

std::string FormatToString(const char* format, ...)
{
    char buffer[10240];
    va_list args;
    va_start(args, format);
    int written = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (written < 0)
        return std::string();
    return std::string(buffer);
}
