/*
 * Gives the path functions, which work on the characters alone and mostly return new strings;
 * ConvertBackslashesToSlashes edits its argument in place.
 */
#pragma once

// Path manipulation on '/'-separated strings.

#include <string>
#include <vector>

std::string JoinPath(const std::string& a, const std::string& b);
std::string AppendPathNameExtension(const std::string& name, const std::string& extension);
std::string LastPathComponent(const std::string& path);
std::string GetPathNameExtension(const std::string& path);
std::string DeleteLastPathNameComponent(const std::string& path);
std::string StripPathExtension(const std::string& path);
void ConvertBackslashesToSlashes(std::string& path);
// Adds the non-empty pieces after those already in `pieces`, without clearing it first.
void SplitString(const std::string& text, char separator, std::vector<std::string>& pieces);
// Case-insensitive (ASCII) prefix test that respects component boundaries.
bool IsPathPrefix(const std::string& path, const std::string& prefix);
