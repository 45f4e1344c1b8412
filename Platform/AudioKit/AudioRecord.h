#pragma once

// The kit's record back ends: one interface, one file per back end. SDL's
// capture devices are the real ones; the test drivers a setting chooses
// feed a WAV file or a tone so that recording runs without a microphone.
// A driver is pulled from System::Update: it hands over the frames that
// arrived since the last pull (a device) or the frames the mixed time says
// are due (a test driver).

#include "Platform/AudioKit/AudioKit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace AudioKit
{

class RecordDriver
{
public:
    virtual ~RecordDriver() {}
    virtual std::string Name() const = 0;
    virtual uint32_t Caps() const = 0;
    virtual int MinFrequency() const = 0;
    virtual int MaxFrequency() const = 0;
    // Starts capturing mono frames at `frequency`.
    virtual bool Start(int frequency) = 0;
    virtual void Stop() = 0;
    // Appends the mono frames captured so far to `out`; `due` is how many
    // the mixed time since the last pull stands for.
    virtual void Pull(std::vector<float>& out, uint32_t due) = 0;
};

// SDL's capture devices (none when SDL's audio cannot start or lists none).
std::vector<std::unique_ptr<RecordDriver>> CreateSDLRecordDrivers();
// A test driver as its settings say; a WAV file that cannot be read records
// silence.
std::unique_ptr<RecordDriver> CreateTestRecordDriver(const RecordTestDriver& settings);

} // namespace AudioKit
