/*
 * Interns shader tag texts as small integers: a map finds the ID of a text, a deque gives the text
 * of an ID. Both change together under one mutex, and an ID is the position of its text in the
 * deque.
 */
#include "External/lumerka/Library/ShaderTags.h"

#include <mutex>
#include <string>
#include <strings.h>
#include <deque>

namespace Lumerka
{
namespace
{
struct CaseInsensitiveLess
{
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

struct TagRegistry
{
    std::map<std::string, int, CaseInsensitiveLess> ids;
    std::deque<std::string> names; // index = ID; a deque keeps the texts in place for TagName
};

TagRegistry gTags;
// Parses on several threads register tags at once.
std::mutex gTagsMutex;
} // namespace

int RegisterTag(const char* text)
{
    std::lock_guard<std::mutex> lock(gTagsMutex);
    std::string key(text != nullptr ? text : "");
    std::map<std::string, int, CaseInsensitiveLess>::iterator it = gTags.ids.find(key);
    if (it != gTags.ids.end())
        return it->second;
    // Taken before push_back, so with two texts stored the third gets 2, its index in names.
    int id = int(gTags.names.size());
    gTags.ids.insert(std::make_pair(key, id));
    gTags.names.push_back(key);
    return id;
}

const char* TagName(int id)
{
    std::lock_guard<std::mutex> lock(gTagsMutex);
    if (id < 0 || id >= int(gTags.names.size()))
        return "<unknown tag>";
    return gTags.names[id].c_str();
}

void ClearTagRegistry()
{
    std::lock_guard<std::mutex> lock(gTagsMutex);
    gTags.ids.clear();
    // Pointers handed out by TagName dangle from here on.
    gTags.names.clear();
}
} // namespace Lumerka
