#include "tests/support/LinuxTestSupport.h"

#include "tests/support/HeapPeak.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <malloc.h>
#include <new>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

int RunCommand(const std::string& command, std::string* output)
{
    output->clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    std::array<char, 4096> buffer{};
    std::size_t count = 0;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output->append(buffer.data(), count);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadEan13WithZbar(const std::string& imagePath)
{
    std::string output;
    RunCommand("zbarimg --quiet --raw -Sdisable -Sean13.enable " + ShellQuote(imagePath) + " 2>/dev/null", &output);
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    return output;
}

std::string ReadFamilyWithZbar(const std::string& imagePath)
{
    std::string output;
    RunCommand("zbarimg --quiet -Sdisable -Sean13.enable -Sean8.enable -Supca.enable -Supce.enable -Sean2.enable "
               "-Sean5.enable " + ShellQuote(imagePath) + " 2>/dev/null | sort",
               &output);
    std::string joined;
    for (char c : output)
        if (c != '\r')
            joined += c == '\n' ? ' ' : c;
    while (!joined.empty() && joined.back() == ' ')
        joined.pop_back();
    return joined;
}

namespace {

// More than any render within the raster limit needs, far less than the
// machine has.
constexpr std::uint64_t ChildAddressSpaceAllowance = std::uint64_t{3} << 30;

// A "Name:  123 kB" line of /proc/self/status in bytes; -1 when missing.
std::int64_t ReadStatusBytes(const std::string& name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name + ":", 0) == 0)
            return std::stoll(line.substr(name.size() + 1)) * 1024;
    return -1;
}

// Blocks from this size on are mapped on their own and unmapped when freed;
// setting it also stops glibc from raising it after a large block is freed.
constexpr int PinnedMmapThreshold = 128 << 10;
// The free top of the heap goes back to the system once it is this large.
constexpr int PinnedTrimThreshold = 128 << 10;

// The allocator's thresholds pinned, so that resident memory follows what
// is allocated: by default glibc raises its mmap threshold to the size of
// the largest block freed (up to 32 MiB) and keeps as much heap rather than
// trim it, and every thread may get an arena of its own.
bool PinAllocatorThresholds()
{
    return mallopt(M_MMAP_THRESHOLD, PinnedMmapThreshold) == 1 && mallopt(M_TRIM_THRESHOLD, PinnedTrimThreshold) == 1 &&
        mallopt(M_TOP_PAD, 0) == 1 && mallopt(M_ARENA_MAX, 1) == 1;
}

// The peak resident size restarts from the current one (Linux 4.0 on).
bool ResetPeakResidentSize()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

} // namespace

bool MemoryFiguresAreMeaningful()
{
    return true;
}

namespace {

// Under AddressSanitizer: the most the child's heap held above its start.
// The address space is not capped there: the sanitizer reserves terabytes
// of it at start.
std::int64_t MeasureHeapGrowth(const std::function<void()>& work)
{
    RestartHeapCount();
    work();
    return HeapPeakBytes();
}

// Elsewhere: the most the child's resident memory rose above its start.
std::int64_t MeasureResidentGrowth(const std::function<void()>& work)
{
    const std::int64_t virtualSize = ReadStatusBytes("VmSize");
    const rlim_t ceiling = static_cast<rlim_t>(virtualSize) + ChildAddressSpaceAllowance;
    const rlimit cap{ceiling, ceiling};
    if (virtualSize <= 0 || setrlimit(RLIMIT_AS, &cap) != 0 || !PinAllocatorThresholds() || !ResetPeakResidentSize())
        return -1;
    const std::int64_t start = ReadStatusBytes("VmRSS");
    work();
    const std::int64_t peak = ReadStatusBytes("VmHWM");
    return start >= 0 && peak >= start ? peak - start : -1;
}

} // namespace

std::int64_t MeasurePeakMemoryGrowth(const std::function<void()>& work)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return -1;
    }
    if (child == 0) {
        close(channel[0]);
        std::int64_t growth = -1;
        // Nothing may leave the child but the figure: an exception would
        // carry on running the parent's tests in it.
        try {
            growth = CanCountHeap() ? MeasureHeapGrowth(work) : MeasureResidentGrowth(work);
        } catch (...) {
            growth = -1;
        }
        const bool sent = write(channel[1], &growth, sizeof growth) == static_cast<ssize_t>(sizeof growth);
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    std::int64_t growth = -1;
    if (read(channel[0], &growth, sizeof growth) != static_cast<ssize_t>(sizeof growth))
        growth = -1;
    close(channel[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return growth;
}

CappedRun RunWithinAddressSpace(std::uint64_t allowance, const std::function<bool()>& work)
{
    enum : char { Refused = 1, Returned = 2 };
    int channel[2];
    if (pipe(channel) != 0)
        return {false, false, false};
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return {false, false, false};
    }
    if (child == 0) {
        close(channel[0]);
        char verdict = 0;
        bool ran = false;
        // Under AddressSanitizer, which reserves terabytes of address space
        // at start, the heap is counted instead, and an allocation beyond
        // the allowance counts as refused.
        const bool counted = CanCountHeap();
        const std::int64_t virtualSize = ReadStatusBytes("VmSize");
        const rlim_t ceiling = static_cast<rlim_t>(virtualSize) + allowance;
        const rlimit cap{ceiling, ceiling};
        if (counted)
            RestartHeapCount();
        if (counted || (virtualSize > 0 && setrlimit(RLIMIT_AS, &cap) == 0)) {
            // Nothing may leave the child but the verdict: an exception
            // would carry on running the parent's tests in it.
            try {
                errno = 0;
                const bool result = work();
                const bool refused =
                    counted ? HeapPeakBytes() > static_cast<std::int64_t>(allowance) : errno == ENOMEM;
                verdict = static_cast<char>((result ? Returned : 0) | (refused ? Refused : 0));
                ran = true;
            } catch (const std::bad_alloc&) {
                verdict = Refused;
                ran = true;
            } catch (...) {
            }
        }
        const bool sent = ran && write(channel[1], &verdict, 1) == 1;
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    char verdict = 0;
    const bool read = ::read(channel[0], &verdict, 1) == 1;
    close(channel[0]);
    int status = 0;
    const bool ended = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!read || !ended)
        return {false, false, false};
    return {true, (verdict & Returned) != 0, (verdict & Refused) != 0};
}

bool RefuseUnnamedFiles()
{
#if defined(__x86_64__)
    constexpr std::uint32_t Architecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr std::uint32_t Architecture = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Architecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_TMPFILE & ~O_DIRECTORY, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
        syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}
