// Replays inputs of a fuzz target without libFuzzer, for the test suite: the
// target's own initialisation, where it has one, and input function, then
// each file named on the command line (a folder: each file in it, in name
// order) as one input. With -malloc_limit_mb=N, as libFuzzer's flag of that
// name, a single allocation request of N MB or more ends the run with a
// message naming it (AllocationProbe.h); with -timeout=S, as libFuzzer's, an
// input still running after S seconds ends it, naming the input. Returns 0
// when every input ran; a fault ends the process as it ends the fuzzer's.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Runtime/Allocator/TestSupport/AllocationProbe.h"

// Weak, as libFuzzer declares it: most targets have none.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{
bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void AddInputs(const std::string& path, std::vector<std::string>& inputs)
{
    if (!IsFolder(path))
    {
        inputs.push_back(path);
        return;
    }
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr)
        return;
    std::vector<std::string> names;
    while (dirent* entry = readdir(folder))
    {
        std::string name = entry->d_name;
        if (name != "." && name != ".." && !IsFolder(path + "/" + name))
            names.push_back(path + "/" + name);
    }
    closedir(folder);
    std::sort(names.begin(), names.end());
    inputs.insert(inputs.end(), names.begin(), names.end());
}

// What the alarm writes, made before the input starts: a signal handler may
// only write and exit.
char gTimeoutMessage[1024];
size_t gTimeoutMessageLength = 0;

void EndSlowInput(int)
{
    ssize_t written = write(STDERR_FILENO, gTimeoutMessage, gTimeoutMessageLength);
    (void)written;
    // libFuzzer's exit code for a timeout.
    _exit(70);
}

bool Read(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    uint8_t buffer[65536];
    size_t read;
    while ((read = fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + read);
    bool good = ferror(file) == 0;
    fclose(file);
    return good;
}
} // namespace

int main(int argc, char** argv)
{
    const char* slash = strrchr(argv[0], '/');
    const char* program = slash != nullptr ? slash + 1 : argv[0];
    // The scene-loading target makes the command line's paths absolute (it
    // works inside a scratch data folder) and adds flags of libFuzzer's,
    // which are skipped.
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::string> inputs;
    size_t limitMB = 0;
    unsigned timeoutSeconds = 0;
    static const char kLimitFlag[] = "-malloc_limit_mb=";
    static const char kTimeoutFlag[] = "-timeout=";
    for (int i = 1; i < argc; i++)
    {
        if (strncmp(argv[i], kLimitFlag, sizeof(kLimitFlag) - 1) == 0)
            limitMB = strtoull(argv[i] + sizeof(kLimitFlag) - 1, nullptr, 10);
        else if (strncmp(argv[i], kTimeoutFlag, sizeof(kTimeoutFlag) - 1) == 0)
            timeoutSeconds = unsigned(strtoul(argv[i] + sizeof(kTimeoutFlag) - 1, nullptr, 10));
        else if (argv[i][0] != '-')
            AddInputs(argv[i], inputs);
    }
    if (inputs.empty())
    {
        fprintf(stderr, "usage: %s [-malloc_limit_mb=N] [-timeout=S] INPUT_OR_FOLDER...\n", program);
        return 2;
    }
    if (limitMB > 0)
        AllocationProbe::EndProcessAtRequestsOf(limitMB << 20, program);
    if (timeoutSeconds > 0)
        signal(SIGALRM, EndSlowInput);
    for (const std::string& input : inputs)
    {
        std::vector<uint8_t> bytes;
        if (!Read(input, bytes))
        {
            fprintf(stderr, "%s: cannot read %s\n", program, input.c_str());
            return 1;
        }
        fprintf(stderr, "%s: %s (%zu bytes)\n", program, input.c_str(), bytes.size());
        if (timeoutSeconds > 0)
        {
            int length = snprintf(gTimeoutMessage, sizeof(gTimeoutMessage),
                                  "%s: %s ran for more than the limit of %u s; the run ends\n", program,
                                  input.c_str(), timeoutSeconds);
            gTimeoutMessageLength = length < 0 ? 0 : std::min(size_t(length), sizeof(gTimeoutMessage) - 1);
            alarm(timeoutSeconds);
        }
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        alarm(0);
    }
    fprintf(stderr, "%s: %zu inputs ran\n", program, inputs.size());
    return 0;
}
