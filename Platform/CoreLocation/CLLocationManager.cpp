/*
 * Plays scripted locations, headings and failures to the delegates of location managers. All
 * managers share one static state holding the settings, the scripts, the clock and a list of live
 * managers, which constructors and destructors keep up to date. CoreLocationConfigure fills the
 * scripts; CoreLocationPump sets the clock and has each manager deliver what is due, using the
 * manager's own start times and cursors. The CoreLocationDeliver functions call delegates
 * directly, past the scripts. A delegate may delete managers during a callback, so a pointer is
 * looked up in the live list before it is used again.
 */
#include "Platform/CoreLocation/CLLocationManager.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

const double kCLLocationAccuracyKilometer = 1000.0;

namespace
{
struct TimedFix
{
    // Counted from a manager's own start, so managers started at different times receive the same
    // entry at different clock times.
    double time;
    CLLocation location;
};

struct TimedHeading
{
    double time;
    CLHeading heading;
};

struct LocationKit
{
    bool enabled = false;
    bool heading = false;
    std::vector<TimedFix> fixes;
    std::vector<TimedHeading> headings;
    // Negative means no scripted failure; 0 is a valid delay and fails at the first pump after a
    // start.
    double failAfter = -1.0;
    double now = 0.0;
    // Not owned. An entry stays from the manager's constructor to its destructor.
    std::vector<CLLocationManager*> managers;
};

LocationKit& Kit()
{
    static LocationKit kit;
    return kit;
}

// A missing or non-numeric field reads as 0, so an entry without a usable "time" is due as soon as
// updates start.
double Number(const nlohmann::json& entry, const char* name)
{
    auto it = entry.find(name);
    return it != entry.end() && it->is_number() ? it->get<double>() : 0.0;
}

// A copy, so a callback that stops updates or deletes a manager does not
// cut the walk short.
std::vector<CLLocationManager*> Managers()
{
    return Kit().managers;
}

// Compares addresses only and never dereferences the pointer, so it can be asked about a deleted
// manager.
bool StillAlive(CLLocationManager* manager)
{
    const std::vector<CLLocationManager*>& all = Kit().managers;
    return std::find(all.begin(), all.end(), manager) != all.end();
}
} // namespace

bool CLLocationManager::headingAvailable()
{
    return Kit().heading;
}

CLLocationManager::CLLocationManager()
{
    Kit().managers.push_back(this);
}

CLLocationManager::~CLLocationManager()
{
    std::vector<CLLocationManager*>& all = Kit().managers;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

bool CLLocationManager::locationServicesEnabled() const
{
    return Kit().enabled;
}

void CLLocationManager::startUpdatingLocation()
{
    // Starting again restarts the script, as a new request for fixes would.
    m_UpdatingLocation = true;
    m_FailureReported = false;
    // The clock holds the time of the last pump, not of this call. If that was 10, a fix with time
    // 1 is due once a pump reaches 11. The last location is kept across restarts, so the first fix
    // of a new run can still come with a previous one.
    m_LocationStart = Kit().now;
    m_NextFix = 0;
}

void CLLocationManager::stopUpdatingLocation()
{
    m_UpdatingLocation = false;
}

void CLLocationManager::startUpdatingHeading()
{
    m_UpdatingHeading = true;
    m_HeadingStart = Kit().now;
    m_NextHeading = 0;
}

void CLLocationManager::stopUpdatingHeading()
{
    m_UpdatingHeading = false;
}

// Delivers in a fixed order: denial, due fixes, scripted failure, due headings. After each
// callback `this` may be gone, so StillAlive must come before any member is touched. The loops
// test the updating flag on every turn, so a stop inside a callback ends them at once.
void CLLocationManager::Pump(double now)
{
    const LocationKit& kit = Kit();
    if (m_Delegate == nullptr)
        return;
    if (m_UpdatingLocation && !kit.enabled && !m_FailureReported)
    {
        // The user has not allowed location services: the platform answers
        // with a denial.
        m_FailureReported = true;
        m_Delegate->didFailWithError(*this, 1, "The user denied the use of location services.");
        if (!StillAlive(this))
            return;
    }
    while (m_UpdatingLocation && kit.enabled && m_NextFix < kit.fixes.size() &&
           kit.fixes[m_NextFix].time <= now - m_LocationStart)
    {
        // The fix is copied and the cursor advanced before the callback. If the delegate restarts
        // updates, the cursor is reset to 0 and must stay there; advancing afterwards would skip
        // the first fix.
        CLLocation location = kit.fixes[m_NextFix++].location;
        CLLocation previous = m_Last;
        bool hadLast = m_HasLast;
        m_Last = location;
        m_HasLast = true;
        // For fixes A and then B the delegate gets (A, null) and (B, A).
        m_Delegate->didUpdateToLocation(*this, &location, hadLast ? &previous : nullptr);
        if (!StillAlive(this))
            return;
    }
    // Comes after the fixes, so those due in the same pump arrive first, and it does not stop
    // later ones. It shares its once-per-start flag with the denial above.
    if (m_UpdatingLocation && kit.enabled && kit.failAfter >= 0.0 && !m_FailureReported &&
        now - m_LocationStart >= kit.failAfter)
    {
        m_FailureReported = true;
        m_Delegate->didFailWithError(*this, 0, "The location is unknown.");
        if (!StillAlive(this))
            return;
    }
    // Headings depend on the compass setting alone and arrive even when location services are off.
    while (m_UpdatingHeading && kit.heading && m_NextHeading < kit.headings.size() &&
           kit.headings[m_NextHeading].time <= now - m_HeadingStart)
    {
        CLHeading heading = kit.headings[m_NextHeading++].heading;
        m_Delegate->didUpdateHeading(*this, heading);
        if (!StillAlive(this))
            return;
    }
}

void CoreLocationConfigure(const nlohmann::json& settings)
{
    LocationKit& kit = Kit();
    // Everything from earlier settings goes first, so settings that are not an object leave all of
    // it off. The clock and the managers stay; a manager that is updating keeps its cursors and
    // start times until it starts again.
    kit.enabled = kit.heading = false;
    kit.fixes.clear();
    kit.headings.clear();
    kit.failAfter = -1.0;
    if (!settings.is_object())
        return;
    // The default covers only a missing key: nlohmann's `value` throws if the key holds something
    // that is not a boolean.
    kit.enabled = settings.value("enabled", false);
    kit.heading = settings.value("heading", false);
    if (settings.contains("failAfter") && settings["failAfter"].is_number())
        kit.failAfter = settings["failAfter"].get<double>();
    if (settings.contains("fixes") && settings["fixes"].is_array())
        for (const nlohmann::json& entry : settings["fixes"])
            if (entry.is_object())
                kit.fixes.push_back(TimedFix{Number(entry, "time"),
                                             CLLocation{Number(entry, "latitude"), Number(entry, "longitude"),
                                                        Number(entry, "altitude"), Number(entry, "horizontalAccuracy"),
                                                        Number(entry, "verticalAccuracy"), Number(entry, "timestamp")}});
    if (settings.contains("headings") && settings["headings"].is_array())
        for (const nlohmann::json& entry : settings["headings"])
            if (entry.is_object())
                kit.headings.push_back(TimedHeading{
                    Number(entry, "time"),
                    CLHeading{Number(entry, "magneticHeading"), Number(entry, "trueHeading"), Number(entry, "x"),
                              Number(entry, "y"), Number(entry, "z"), Number(entry, "timestamp")}});
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    // Pump stops at the first entry that is not yet due, so the scripts must be in ascending time.
    // The stable sort keeps entries of equal time in their settings order.
    std::stable_sort(kit.fixes.begin(), kit.fixes.end(), byTime);
    std::stable_sort(kit.headings.begin(), kit.headings.end(), byTime);
}

void CoreLocationPump(double now)
{
    // Set before delivery, so updates started inside a callback count from this pump. Managers
    // created in a callback are not in the copied list and wait for the next one.
    Kit().now = now;
    for (CLLocationManager* manager : Managers())
        if (StillAlive(manager))
            manager->Pump(now);
}

// Ignores the "enabled" setting and leaves cursors and the remembered last location alone, so the
// next scripted fix does not name this one as its previous.
void CoreLocationDeliverLocation(const CLLocation* location)
{
    for (CLLocationManager* manager : Managers())
        if (StillAlive(manager) && manager->isUpdatingLocation() && manager->delegate() != nullptr)
            manager->delegate()->didUpdateToLocation(*manager, location, nullptr);
}

void CoreLocationDeliverHeading(const CLHeading& heading)
{
    for (CLLocationManager* manager : Managers())
        if (StillAlive(manager) && manager->isUpdatingHeading() && manager->delegate() != nullptr)
            manager->delegate()->didUpdateHeading(*manager, heading);
}

// Needs only a delegate: unlike the two above, it also reaches managers that are not updating. The
// scripted failure stays pending.
void CoreLocationDeliverFailure(int code, const std::string& description)
{
    for (CLLocationManager* manager : Managers())
        if (StillAlive(manager) && manager->delegate() != nullptr)
            manager->delegate()->didFailWithError(*manager, code, description);
}
