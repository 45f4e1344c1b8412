// The floor of the player's start-up: the CLI runtime started the same way,
// the same assemblies loaded from "Managed", and the same data files mapped
// and touched, with no engine at all. With --runtime-only, the floor of the
// script host's start-up instead: the runtime started and stopped, nothing
// loaded (scripting_bench times it). This is the one program outside the
// engine's script host that calls the runtime itself.
// usage: BareStartup <data folder> | BareStartup --runtime-only

#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mono/jit/jit.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/mono-config.h>

#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// Sums one byte per page so that the mapping is really read.
unsigned long TouchFile(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    struct stat info;
    unsigned long sum = 0;
    if (fstat(fd, &info) == 0 && info.st_size > 0)
    {
        void* mapped = mmap(nullptr, (size_t)info.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED)
        {
            for (off_t i = 0; i < info.st_size; i += 4096)
                sum += static_cast<const unsigned char*>(mapped)[i];
            munmap(mapped, (size_t)info.st_size);
        }
    }
    close(fd);
    return sum;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: BareStartup <data folder> | BareStartup --runtime-only\n");
        return 2;
    }
    if (strcmp(argv[1], "--runtime-only") == 0)
    {
        mono_config_parse(nullptr);
        MonoDomain* domain = mono_jit_init_version("bare", "v4.0.30319");
        if (domain == nullptr)
            return 1;
        mono_jit_cleanup(domain);
        return 0;
    }
    std::string data = argv[1];
    std::string managed = JoinPath(data, "Managed");
    mono_config_parse(nullptr);
    mono_set_assemblies_path(managed.c_str());
    MonoDomain* domain = mono_jit_init_version("Bare Startup", "v4.0.30319");
    if (domain == nullptr)
        return 1;
    std::set<std::string> entries;
    ListDirectory(managed, entries);
    for (const std::string& entry : entries)
    {
        if (GetPathNameExtension(entry) == "dll")
            mono_domain_assembly_open(domain, JoinPath(managed, LastPathComponent(entry)).c_str());
    }
    unsigned long sum = TouchFile(JoinPath(data, "mainData")) + TouchFile(JoinPath(data, "sharedassets0.assets"));
    // The moment the work is done, on the clock the benchmark started from;
    // the runtime's shut-down after it is not start-up.
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    printf("bare start-up done (%lu) at %lld\n", sum & 1, (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    mono_jit_cleanup(domain);
    return 0;
}
