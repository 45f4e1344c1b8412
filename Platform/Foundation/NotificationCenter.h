#pragma once
// The default notification center: observers register a callback for a
// notification name and hear every post of that name (from any sender), in
// the order they registered; removing an observer drops all its callbacks.
// Main thread only, as the views that post.
#include <functional>
#include <string>

typedef std::function<void()> NotificationCallback;

void NotificationCenterAddObserver(const void* observer, const std::string& name, NotificationCallback callback);
void NotificationCenterRemoveObserver(const void* observer);
void NotificationCenterPost(const std::string& name);

// The rotation notifications the root view controller posts around each
// interface rotation.
extern const char* const kTavroViewWillRotate;
extern const char* const kTavroViewDidRotate;
