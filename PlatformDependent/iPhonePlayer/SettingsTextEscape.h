#pragma once

#include <string>

// The line format shared by the saved settings and the protected store: one
// entry a line with tab-separated fields, so '%', line breaks, tabs and NUL
// inside a key or value are written as "%xx" (lower-case hex).
std::string EscapeSettingsText(const std::string& text);
// False for a truncated or non-hex escape; the caller skips that line.
bool UnescapeSettingsText(const std::string& text, std::string& out);
