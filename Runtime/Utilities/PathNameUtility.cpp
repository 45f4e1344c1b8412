/*
 * Joins, splits and compares paths purely as text, without asking the file system. Only '/'
 * separates components, so a path with backslashes needs ConvertBackslashesToSlashes first.
 * GetPathNameExtension and StripPathExtension share ExtensionDot, so both agree on where an
 * extension starts.
 */
#include "Runtime/Utilities/PathNameUtility.h"

#include "Runtime/Utilities/Word.h"

std::string JoinPath(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    std::string result(a);
    // One slash is dropped from each side before one is put between: "a/" and "/b" give "a/b", and
    // the root "/" with "b" gives "/b".
    if (result.back() == '/')
        result.pop_back();
    size_t skip = b[0] == '/' ? 1 : 0;
    result += '/';
    result.append(b, skip, std::string::npos);
    return result;
}

std::string AppendPathNameExtension(const std::string& name, const std::string& extension)
{
    if (extension.empty())
        return name;
    return name + "." + extension;
}

std::string LastPathComponent(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace
{
size_t ExtensionDot(const std::string& path)
{
    size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return std::string::npos;
    // A dot before the last slash belongs to a directory: "Misc.d/File" has no extension.
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > dot)
        return std::string::npos;
    return dot;
}
} // namespace

std::string GetPathNameExtension(const std::string& path)
{
    size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string DeleteLastPathNameComponent(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string StripPathExtension(const std::string& path)
{
    size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

void ConvertBackslashesToSlashes(std::string& path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
}

void SplitString(const std::string& text, char separator, std::vector<std::string>& pieces)
{
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        // Empty pieces are skipped, so "a//b" gives "a" and "b"; pieces already in the vector
        // stay.
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool IsPathPrefix(const std::string& path, const std::string& prefix)
{
    if (prefix.empty())
        return true;
    if (prefix.size() > path.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (ToLowerAscii(path[i]) != ToLowerAscii(prefix[i]))
            return false;
    // The next character must end a component: "Assets" is a prefix of "Assets/x", not of
    // "AssetsOld".
    return path.size() == prefix.size() || path[prefix.size()] == '/';
}
