/*
 * Answers gyroscope, device motion and accelerometer queries from a script of timed samples.
 * Nothing is delivered by callback: CoreMotionConfigure loads the samples, CoreMotionSetTime moves
 * a shared clock, and each query looks up the sample in force at that moment. Managers hold only
 * running flags and start times, and their queries count script time from the matching start. The
 * accelerometer needs no manager and reads the script at the clock's own time.
 */
#include "Platform/CoreMotion/CMMotionManager.h"

#include <vector>

#include <nlohmann/json.hpp>

struct MotionSample
{
    double time = 0.0;
    CMDeviceMotion motion = {};
    // What the gyroscope itself reads, before device motion takes out its
    // bias.
    CMVector gyroRate = {};
};

namespace
{
struct MotionKit
{
    bool present = false;
    // Gates the start of both gyroscope and device motion updates.
    bool gyroscope = false;
    std::vector<MotionSample> samples;
    double now = 0.0;
    int liveManagers = 0;
};

MotionKit& Kit()
{
    static MotionKit kit;
    return kit;
}

// All or nothing: anything but an array of exactly three numbers gives the zero vector, so [1, 2]
// yields 0, 0, 0 and not a partly filled one.
CMVector ReadVector(const nlohmann::json& sample, const char* name)
{
    CMVector v = {0, 0, 0};
    auto it = sample.find(name);
    if (it != sample.end() && it->is_array() && it->size() == 3 && (*it)[0].is_number() && (*it)[1].is_number() &&
        (*it)[2].is_number())
        v = CMVector{(*it)[0].get<double>(), (*it)[1].get<double>(), (*it)[2].get<double>()};
    return v;
}
} // namespace

bool CMMotionManager::ClassExists()
{
    return Kit().present;
}

CMMotionManager::CMMotionManager()
{
    Kit().liveManagers++;
}

CMMotionManager::~CMMotionManager()
{
    Kit().liveManagers--;
}

bool CMMotionManager::isGyroAvailable() const
{
    return Kit().gyroscope;
}

void CMMotionManager::startGyroUpdates()
{
    // A second start while running is ignored and keeps the original start time; rewinding the
    // script takes a stop first. Without a gyroscope the flag stays off, and gyroData then returns
    // false.
    if (!m_GyroRunning && isGyroAvailable())
    {
        m_GyroRunning = true;
        m_GyroStart = Kit().now;
    }
}

void CMMotionManager::stopGyroUpdates()
{
    m_GyroRunning = false;
}

void CMMotionManager::startDeviceMotionUpdates()
{
    if (!m_MotionRunning && isGyroAvailable())
    {
        m_MotionRunning = true;
        // Kept apart from the gyroscope's start, so the two queries can stand at different points
        // of the script.
        m_MotionStart = Kit().now;
    }
}

void CMMotionManager::stopDeviceMotionUpdates()
{
    m_MotionRunning = false;
}

// There is nothing to stop: accelerometer readings come from the script without any running state.
void CMMotionManager::stopAccelerometerUpdates()
{
}

static bool FindSample(double elapsed, MotionSample& out)
{
    const MotionKit& kit = Kit();
    const MotionSample* found = nullptr;
    for (const MotionSample& sample : kit.samples)
        if (sample.time <= elapsed)
            found = &sample;
    if (found == nullptr)
        return false;
    out = *found;
    return true;
}

bool CMMotionManager::gyroData(CMVector& rotationRate) const
{
    MotionSample sample;
    // With the clock at 10 and a start at 8, the script is read at 2. The caller's vector is
    // written only on success.
    if (!m_GyroRunning || !FindSample(Kit().now - m_GyroStart, sample))
        return false;
    rotationRate = sample.gyroRate;
    return true;
}

bool CMMotionManager::deviceMotion(CMDeviceMotion& motion) const
{
    MotionSample sample;
    if (!m_MotionRunning || !FindSample(Kit().now - m_MotionStart, sample))
        return false;
    motion = sample.motion;
    return true;
}

void CoreMotionConfigure(const nlohmann::json& settings)
{
    MotionKit& kit = Kit();
    // Clock, manager count and the managers' running flags survive, so a manager already running
    // reads the new samples from its old start time.
    kit.present = false;
    kit.gyroscope = false;
    kit.samples.clear();
    if (!settings.is_object())
        return;
    // An object without "present" counts as present, so empty settings give the class but no
    // gyroscope.
    kit.present = settings.value("present", true);
    kit.gyroscope = kit.present && settings.value("gyroscope", false);
    auto samples = settings.find("samples");
    if (samples == settings.end() || !samples->is_array())
        return;
    for (const nlohmann::json& entry : *samples)
    {
        if (!entry.is_object())
            continue;
        MotionSample sample;
        auto time = entry.find("time");
        sample.time = time != entry.end() && time->is_number() ? time->get<double>() : 0.0;
        sample.gyroRate = ReadVector(entry, "rotationRate");
        // The raw rate stands in only when the unbiased key is absent; a key with a malformed
        // value gives zeros instead.
        sample.motion.rotationRate = entry.contains("rotationRateUnbiased") ? ReadVector(entry, "rotationRateUnbiased")
                                                                            : sample.gyroRate;
        sample.motion.gravity = ReadVector(entry, "gravity");
        sample.motion.userAcceleration = ReadVector(entry, "userAcceleration");
        auto attitude = entry.find("attitude");
        if (attitude != entry.end() && attitude->is_array() && attitude->size() == 4)
        {
            // The attitude is taken only if all four entries are numbers. Otherwise the sample is
            // still kept, with the attitude left as initialised.
            bool numbers = true;
            for (const auto& c : *attitude)
                numbers = numbers && c.is_number();
            if (numbers)
            {
                sample.motion.hasAttitude = true;
                sample.motion.attitude = CMQuaternion{(*attitude)[0].get<double>(), (*attitude)[1].get<double>(),
                                                      (*attitude)[2].get<double>(), (*attitude)[3].get<double>()};
            }
        }
        kit.samples.push_back(sample);
    }
}

void CoreMotionSetTime(double seconds)
{
    Kit().now = seconds;
}

bool CoreMotionAccelerometerReading(CMVector& acceleration)
{
    MotionSample sample;
    // Uses the clock directly, with no start time subtracted, and asks for neither the class nor a
    // gyroscope to be present.
    if (!FindSample(Kit().now, sample))
        return false;
    const CMVector& g = sample.motion.gravity;
    const CMVector& user = sample.motion.userAcceleration;
    // An accelerometer senses both parts together: gravity (0, -1, 0) and user acceleration (0.1,
    // 0, 0) read as (0.1, -1, 0).
    acceleration = CMVector{g.x + user.x, g.y + user.y, g.z + user.z};
    return true;
}

int CoreMotionLiveManagerCount()
{
    return Kit().liveManagers;
}
