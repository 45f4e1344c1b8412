#pragma once

// Small string helpers shared by the whole engine.

#include <string>

#if defined(__GNUC__)
#define TAVRO_PRINTF_FORMAT(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define TAVRO_PRINTF_FORMAT(fmt, first)
#endif

// printf-style formatting into a string; output longer than 10239 characters
// is cut there.
std::string FormatToString(const char* format, ...) TAVRO_PRINTF_FORMAT(1, 2);
