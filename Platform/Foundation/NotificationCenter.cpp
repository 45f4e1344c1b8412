/*
 * Keeps one list of registrations for the whole process and runs the callbacks whose name matches
 * a post. A post works from a snapshot of that list, so a registration added by a callback is
 * first heard at the next post.
 */
#include "Platform/Foundation/NotificationCenter.h"

#include <vector>

const char* const kTavroViewWillRotate = "kTavroViewWillRotate";
const char* const kTavroViewDidRotate = "kTavroViewDidRotate";

namespace
{
struct Registration
{
    const void* observer;
    std::string name;
    NotificationCallback callback;
};

std::vector<Registration>& Registrations()
{
    // Built on first use, so registering during static initialization works too.
    static std::vector<Registration> registrations;
    return registrations;
}
} // namespace

// Duplicates are kept: an observer registered twice for a name is called twice per post.
void NotificationCenterAddObserver(const void* observer, const std::string& name, NotificationCallback callback)
{
    Registrations().push_back(Registration{observer, name, std::move(callback)});
}

void NotificationCenterRemoveObserver(const void* observer)
{
    std::vector<Registration>& all = Registrations();
    // The index moves on only when nothing was erased, because erasing shifts the next entry into
    // the same slot.
    for (size_t i = 0; i < all.size();)
        if (all[i].observer == observer)
            all.erase(all.begin() + i);
        else
            i++;
}

void NotificationCenterPost(const std::string& name)
{
    // An observer may remove itself (or others) while hearing a post: each
    // callback is copied and looked up again after every call.
    std::vector<std::pair<const void*, NotificationCallback>> hearing;
    for (const Registration& registration : Registrations())
        if (registration.name == name)
            hearing.emplace_back(registration.observer, registration.callback);
    for (auto& entry : hearing)
    {
        bool stillRegistered = false;
        for (const Registration& registration : Registrations())
            if (registration.observer == entry.first && registration.name == name)
                stillRegistered = true;
        if (stillRegistered)
            entry.second();
    }
}
