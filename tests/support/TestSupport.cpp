#include "tests/support/TestSupport.h"

#include "barcode/BarcodeGeometry.h"
#include "barcode/GlyphCache.h"
#include "tests/support/HeapPeak.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <cerrno>
#include <cstdio>
#include <malloc.h>
#include <new>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

TemporaryFolder::TemporaryFolder()
{
    std::random_device seed;
    for (;;) {
        path_ = std::filesystem::temp_directory_path() / ("lumistrand-test-" + std::to_string(seed()));
        if (std::filesystem::create_directory(path_))
            break;
    }
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TemporaryFolder::Names() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    return names;
}

// In blocks rather than a character at a time: the tests read images of many
// megabytes, in a build whose test code is unoptimised and instrumented.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    std::ifstream in(path, std::ios::binary);
    constexpr std::size_t Block = std::size_t{1} << 20;
    while (in) {
        const std::size_t held = bytes.size();
        bytes.resize(held + Block);
        in.read(reinterpret_cast<char*>(bytes.data() + held), static_cast<std::streamsize>(Block));
        bytes.resize(held + static_cast<std::size_t>(in.gcount()));
    }
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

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

TestRaster MakeTestRaster(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel, std::int32_t alignment)
{
    const std::int64_t a = alignment < 1 ? 1 : alignment;
    return MakeStridedTestRaster(width, height, bytesPerPixel, (std::int64_t{width} * bytesPerPixel + a - 1) & ~(a - 1));
}

TestRaster MakeStridedTestRaster(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel,
                                 std::int64_t stride)
{
    TestRaster raster{width, height, bytesPerPixel, stride, {}};
    raster.Bytes.assign(static_cast<std::size_t>(raster.Stride * height), 0xEE);   // padding marked 0xEE
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            for (std::int32_t c = 0; c < bytesPerPixel; ++c)
                raster.Bytes[static_cast<std::size_t>(y * raster.Stride + x * bytesPerPixel + c)] =
                    static_cast<std::uint8_t>((x * 7 + y * 13 + c * 50) & 0xFF);
    return raster;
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

std::int64_t LargestDigitGlyphBytes(std::int32_t emHeight)
{
    std::int64_t largest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        if (const auto glyph = FindGlyph(emHeight, BarcodeGeometry::DigitEscapementTenths, digit))
            largest = std::max(largest, static_cast<std::int64_t>(glyph->Coverage.size()));
    return largest;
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

RasterView ViewOfRaster(const TestRaster& raster, ChannelOrder order)
{
    return {raster.Bytes.data(), raster.Width, raster.Height, raster.BytesPerPixel, raster.Stride, order};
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
