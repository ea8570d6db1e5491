#include "cli/BatchRun.h"

#include "cli/BatchList.h"
#include "cli/BatchOptions.h"
#include "cli/EscapeControlBytes.h"
#include "cli/MemoryBudget.h"
#include "cli/OutputJob.h"
#include "cli/ProgressLine.h"
#include "imagefile/OutputError.h"
#include "imagefile/OutputFile.h"
#include "imagefile/OutputFormats.h"
#include "platform/ConsoleStreams.h"
#include "platform/FileAccess.h"
#include "platform/MemoryHints.h"
#include "platform/SaveInterruption.h"
#include "settings/DecimalText.h"
#include "settings/SymbolSettings.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
constexpr const char* StandardInputName = "-";
constexpr const char* StandardInputShown = "<stdin>";

// Lines read ahead of the workers: enough that none waits for the reader,
// few enough that a list of any length costs no more memory.
constexpr std::size_t QueuedJobsPerWorker = 16;
// Files a worker finishes before it syncs and names them together; a larger
// group saves few syncs more and keeps files unnamed longer.
constexpr std::size_t GroupFiles = 32;
// Descriptors left for everything but the workers' held files.
constexpr std::uint64_t SpareDescriptors = 64;
constexpr auto ProgressPeriod = std::chrono::milliseconds(200);
// Each image asks for the compressor's tables and buffers afresh (a few
// hundred KiB). Left to malloc's defaults they are mapped and unmapped every
// time, and every image pays again for touching fresh pages; kept in the
// heap they are reused from line to line. Rasters up to
// this size are kept as well: a batch makes the same size over and over.
constexpr int KeptAllocationBytes = 32 << 20;
constexpr int KeptFreeBytes = 128 << 20;
// Rasters smaller than this stay in the heap even where workers take turns:
// what the arenas keep of them is small.
constexpr std::uint64_t MinMappedRasterBytes = 256 << 10;

static_assert(MaxBatchJobs <= PartialFileSlotCount,
              "every worker's temporary file must be known to the interrupt handlers");

struct BatchJob {
    std::uint64_t Line = 0;
    std::string Value;
    Symbology Symbol = Symbology::Ean13;
    double WidthMm = 0;
    double HeightMm = 0;
    std::string Path;
};

// Lines from the reader to the workers; bounded, so that the reader waits
// when the workers are behind instead of holding the list.
struct JobQueue {
    std::mutex Lock;
    std::condition_variable Filled;
    std::condition_variable Drained;
    std::deque<BatchJob> Jobs;
    std::size_t Capacity = 0;
    bool Closed = false;
};

void PushJob(JobQueue* queue, BatchJob job)
{
    std::unique_lock<std::mutex> lock(queue->Lock);
    queue->Drained.wait(lock, [&] { return queue->Jobs.size() < queue->Capacity; });
    queue->Jobs.push_back(std::move(job));
    lock.unlock();
    queue->Filled.notify_one();
}

void CloseQueue(JobQueue* queue)
{
    {
        const std::lock_guard<std::mutex> lock(queue->Lock);
        queue->Closed = true;
    }
    queue->Filled.notify_all();
}

// The next job; when wait is false, false at once when none is ready. False
// also when the queue is closed and empty.
bool PopJob(JobQueue* queue, bool wait, BatchJob* job)
{
    std::unique_lock<std::mutex> lock(queue->Lock);
    if (wait)
        queue->Filled.wait(lock, [&] { return !queue->Jobs.empty() || queue->Closed; });
    if (queue->Jobs.empty())
        return false;
    *job = std::move(queue->Jobs.front());
    queue->Jobs.pop_front();
    lock.unlock();
    queue->Drained.notify_one();
    return true;
}

// Standard error, shared by the reader, the workers and the progress line:
// each message is written whole under the lock, so lines never mix.
struct BatchReport {
    std::mutex Lock;
    std::string ListShown;
    ProgressLine Progress;
    std::atomic<std::int64_t> Written{0};
    std::atomic<std::int64_t> Failed{0};
};

// Once a signal has begun to end the process, no message follows: its
// handler removes the temporary files that the workers are about to rename,
// and their failures are not failures.
void WriteMessage(BatchReport* report, const std::string& text, std::atomic<std::int64_t>* count = nullptr)
{
    const std::lock_guard<std::mutex> lock(report->Lock);
    HoldIfInterrupted();
    if (count)
        count->fetch_add(1, std::memory_order_relaxed);
    ClearProgressLine(&report->Progress);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void ReportLine(BatchReport* report, std::uint64_t line, const std::string& message)
{
    WriteMessage(report, report->ListShown + ":" + std::to_string(line) + ": " + message + "\n", &report->Failed);
}

// A line written all the same: it counts as written, not failed.
void WarnLine(BatchReport* report, std::uint64_t line, const std::string& warning)
{
    WriteMessage(report, report->ListShown + ":" + std::to_string(line) + ": warning: " + warning + "\n");
}

// The batch that an interruption would cut short, for its summary.
std::atomic<BatchReport*> interruptedBatch{nullptr};

char* AppendText(char* at, const char* text)
{
    while (*text)
        *at++ = *text++;
    return at;
}

char* AppendCount(char* at, std::int64_t count)
{
    char digits[24];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + count % 10);
        count /= 10;
    } while (count > 0);
    while (length > 0)
        *at++ = digits[--length];
    return at;
}

// The summary of a batch that a signal ends, from its handler: so only
// async-signal-safe calls, and no allocation.
void SayBatchInterrupted(int signalNumber)
{
    const BatchReport* report = interruptedBatch.load();
    if (!report)
        return;
    char text[128];
    char* end = text;
    if (report->Progress.Descriptor >= 0)
        end = AppendText(end, "\r\033[K");
    end = AppendCount(end, report->Written.load());
    end = AppendText(end, " written, ");
    end = AppendCount(end, report->Failed.load());
    end = AppendText(end, " failed; interrupted by ");
    end = AppendText(end, InterruptSignalName(signalNumber));
    end = AppendText(end, "\n");
    WriteAll(fileno(stderr), text, static_cast<std::size_t>(end - text));
}

void WatchForInterruption(BatchReport* report)
{
    interruptedBatch.store(report);
    SetInterruptionNotice(SayBatchInterrupted);
}

// The report goes out of scope after this; a signal that comes later only
// ends the process. Where other threads run, called inside BlockInterrupts.
void StopWatchingForInterruption()
{
    SetInterruptionNotice(nullptr);
    interruptedBatch.store(nullptr);
}

// The last word of a batch that ran to its end, in the same section as the
// end of the watch, so that there is always one summary. Plain writes, as a
// handler on another thread may be waiting for the section to end.
void WriteSummary(BatchReport* report, const std::string& text)
{
    const std::lock_guard<std::mutex> lock(report->Lock);
    InterruptMask saved;
    BlockInterrupts(&saved);
    StopWatchingForInterruption();
    ClearProgressLine(&report->Progress);
    WriteAll(fileno(stderr), text.data(), text.size());
    RestoreInterrupts(&saved);
}

struct PendingFile {
    std::uint64_t Line;
    std::string Path;
};

struct Worker {
    OutputFileGroup Group;
    std::vector<PendingFile> Pending;   // the lines of Group.Files, in order
    std::vector<int> Errors;
};

void CommitWorkerGroup(Worker* worker, BatchReport* report)
{
    if (worker->Group.Files.empty())
        return;
    CommitOutputFileGroup(&worker->Group, &worker->Errors);
    for (std::size_t i = 0; i < worker->Pending.size(); ++i) {
        if (worker->Errors[i] == 0) {
            report->Written.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        const OutputError failure{OutputFailure::CannotWrite, worker->Errors[i], worker->Pending[i].Path};
        ReportLine(report, worker->Pending[i].Line,
                   "Cannot write image file " + EscapeControlBytes(failure.Path) + ": " +
                       DescribeOutputError(failure));
    }
    worker->Pending.clear();
}

// The memory a worker holds for its images: its raster, kept from line to
// line, and the reservation that covers it and what its job takes besides.
struct WorkerMemory {
    BarcodeImage Image{};
    std::uint64_t Reserved = 0;
};

void ReleaseWorkerMemory(WorkerMemory* memory, MemoryBudget* budget)
{
    ReleaseBarcodeImage(&memory->Image);
    ReleaseMemory(budget, memory->Reserved);
    memory->Reserved = 0;
}

// Holds exactly what the job takes. Files waiting to be named are named
// before waiting for the budget, which may take as long as other workers have
// lines.
void ReserveJobMemory(Worker* worker, WorkerMemory* memory, const OutputJob& job, MemoryBudget* budget,
                      BatchReport* report)
{
    const OutputFormat* format = FindOutputFormat(job.Path);
    const bool vectorFile = format && format->Kind == OutputKind::Vector;
    const std::uint64_t need = ImageJobMemoryBytes(job.Settings, vectorFile);
    if (need == memory->Reserved)
        return;
    ReleaseWorkerMemory(memory, budget);
    if (need == 0)
        return;
    if (IsFirstOversizeReservation(budget, need)) {
        constexpr std::uint64_t Mib = std::uint64_t{1} << 20;
        WriteMessage(report, "lumistrand-cli: one image takes " + std::to_string((need + Mib - 1) / Mib) +
                                 " MiB, more than the memory budget of " +
                                 std::to_string(budget->Total / Mib) +
                                 " MiB (--max-memory); such images are made one at a time\n");
    }
    if (!TryReserveMemory(budget, need)) {
        CommitWorkerGroup(worker, report);
        ReserveMemory(budget, need);
    }
    memory->Reserved = need;
}

// One worker: its own raster, reused from line to line within its share of
// the memory budget, and its own group of files waiting to be synced,
// committed whenever it is full or the queue has nothing ready, so that no
// file waits unnamed for lines not yet read. While it waits for lines it
// holds no memory, so that workers waiting for the budget never wait on it.
void RunWorker(JobQueue* queue, const OutputJob& model, std::size_t groupFiles, MemoryBudget* budget,
               BatchReport* report)
{
    Worker worker;
    WorkerMemory memory;
    BarcodeImage& image = memory.Image;
    OutputJob job = model;
    job.Group = &worker.Group;
    BatchJob next;
    std::string message;
    std::string warning;
    for (;;) {
        if (!PopJob(queue, false, &next)) {
            CommitWorkerGroup(&worker, report);
            ReleaseWorkerMemory(&memory, budget);
            if (!PopJob(queue, true, &next))
                break;
        }
        job.Settings.ValueText = next.Value;
        job.Settings.Kind = next.Symbol;
        job.Settings.WidthMm = next.WidthMm;
        job.Settings.HeightMm = next.HeightMm;
        job.Path = next.Path;
        ReserveJobMemory(&worker, &memory, job, budget, report);
        const std::size_t held = worker.Group.Files.size();
        const bool written = WriteOutputJob(job, &image, &message, &warning);
        if (written && !warning.empty())
            WarnLine(report, next.Line, warning);
        if (!written)
            ReportLine(report, next.Line, message);
        else if (worker.Group.Files.size() > held)
            worker.Pending.push_back({next.Line, next.Path});
        else
            report->Written.fetch_add(1, std::memory_order_relaxed);
        if (worker.Group.Files.size() >= groupFiles)
            CommitWorkerGroup(&worker, report);
    }
    CommitWorkerGroup(&worker, report);
    ReleaseWorkerMemory(&memory, budget);
}

// Every worker holds up to a group of open files; the group shrinks where the
// descriptor limit is low rather than running into it.
std::size_t GroupFilesFor(int jobs)
{
    const std::uint64_t limit = OpenFileLimit();
    if (limit == 0)
        return GroupFiles;
    const std::uint64_t available = limit > SpareDescriptors ? limit - SpareDescriptors : 0;
    const auto share = static_cast<std::size_t>(available / static_cast<std::uint64_t>(jobs));
    return std::clamp<std::size_t>(share, 1, GroupFiles);
}

// The lines to be written in a list that can be read twice, for the
// progress line's total; -1 for a pipe.
std::int64_t CountListEntries(std::FILE* list)
{
    if (StreamFileKind(list) != FileKind::Regular)
        return -1;
    const long start = std::ftell(list);
    std::int64_t count = 0;
    std::string line;
    bool tooLong = false;
    for (bool first = true; ReadBatchListLine(list, &line, &tooLong); first = false)
        if (tooLong || ParseBatchLine(line, first, ".png").Kind != BatchLineKind::Skipped)
            ++count;
    std::clearerr(list);
    if (start < 0 || std::fseek(list, start, SEEK_SET) != 0)
        return -1;
    return count;
}

void RunProgress(BatchReport* report, std::mutex* stopLock, std::condition_variable* stopped, const bool* stop)
{
    // Drawn at once, so that the total shows from the start, then a few
    // times a second.
    std::unique_lock<std::mutex> lock(*stopLock);
    do {
        const std::lock_guard<std::mutex> reportLock(report->Lock);
        HoldIfInterrupted();   // nothing after the interrupted batch's summary
        DrawProgressLine(&report->Progress, report->Written.load() + report->Failed.load());
    } while (!stopped->wait_for(lock, ProgressPeriod, [&] { return *stop; }));
}

// A list that cannot be read at all (a folder opens as a file but reads as
// none) is a usage error, found before any work; 0 when its first byte, if
// any, reads.
int FirstReadError(std::FILE* list)
{
    errno = 0;
    const int first = std::getc(list);
    if (first == EOF)
        return std::ferror(list) ? (errno != 0 ? errno : EIO) : 0;
    std::ungetc(first, list);
    return 0;
}

// Rasters and the compressors' buffers are kept in the heap for speed. Where
// the workers take turns at the budget, a raster freed by one thread would
// stay in its arena while the next thread allocates another in its own, so
// rasters are then mapped and given back instead.
void KeepRastersWithin(const MemoryBudget& budget, const BarcodeSettings& settings, int jobs)
{
    const bool takingTurns =
        ImageJobMemoryBytes(settings, false) * static_cast<std::uint64_t>(jobs) > budget.Total;
    const std::uint64_t rasterBytes = OutputRasterBytes(settings);
    const int kept = takingTurns
        ? static_cast<int>(std::clamp<std::uint64_t>(rasterBytes, MinMappedRasterBytes, KeptAllocationBytes))
        : KeptAllocationBytes;
    SetAllocatorThresholds(kept, KeptFreeBytes);
}

int RefuseBatch(const std::string& message)
{
    std::fprintf(stderr, "lumistrand-cli: %s\n", message.c_str());
    return ExitUsage;
}

// The folder must be there and writable before the first line: a typing
// mistake in its name should not scatter images elsewhere, nor report every
// line of a long list as failed for one cause.
bool CheckOutputFolder(const std::string& folder, std::string* message)
{
    const std::string shown = "output folder \"" + EscapeControlBytes(folder) + "\"";
    FileKind kind{};
    if (!LookUpPath(folder.c_str(), &kind)) {
        *message = errno == ENOENT ? shown + " does not exist; make it first"
                                   : "cannot use " + shown + ": " + std::strerror(errno);
        return false;
    }
    if (kind != FileKind::Folder) {
        *message = shown + " is not a folder";
        return false;
    }
    if (!CanWriteInto(folder.c_str())) {
        *message = "cannot write into " + shown + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

const char* DescribeFileType(FileKind kind)
{
    switch (kind) {
    case FileKind::Link:
        return "a symbolic link";
    case FileKind::Folder:
        return "a folder";
    case FileKind::Fifo:
        return "a FIFO";
    case FileKind::Device:
        return "a device";
    case FileKind::Socket:
        return "a socket";
    case FileKind::Regular:
    case FileKind::Other:
        break;
    }
    return "not a regular file";
}

// The names of a list are outside input, and the folder may be one that
// others can write: what is there already under a name is replaced only when
// it is a regular file. The writing itself holds to that whatever happens
// meanwhile (see OutputPlace); this says why, in words.
bool RefuseSpecialFile(int folder, const std::string& name, std::string* message)
{
    FileKind kind{};
    if (!LookUpFolderEntry(folder, name.c_str(), &kind) || kind == FileKind::Regular)
        return false;
    *message = "the file name \"" + EscapeControlBytes(name) + "\" is " + DescribeFileType(kind) +
        " in the output folder; a batch replaces regular files only and follows no links";
    return true;
}

// The size of a line that names another symbology than the run's: the same
// module width, as the dialog keeps it when its symbology changes, so that
// a suggested whole-pixel width and the bar width reduction still hold; the
// bar height given, else the symbology's nominal one. A line of the run's
// own symbology keeps the run's numbers to the last bit.
void SizeLine(const CliOptions& options, const BarcodeSettings& run, BatchJob* job)
{
    job->WidthMm = run.WidthMm;
    job->HeightMm = run.HeightMm;
    if (job->Symbol == run.Kind)
        return;
    // Symbols of as many modules (an ISBN's and an EAN-13's) share the width
    // itself, not one worked out again through the module width.
    if (NominalSymbolSize(job->Symbol).WidthMm != NominalSymbolSize(run.Kind).WidthMm)
        job->WidthMm = KeepModuleWidthMm(run.WidthMm, run.Kind, job->Symbol);
    // Read from its text, as --height would read it typed.
    const std::string nominal = FormatSettingNumber(NominalSymbolSize(job->Symbol).HeightMm, SizeDecimals);
    if (!options.HeightGiven)
        job->HeightMm = ParseDecimal(nominal.c_str(), 0.0f, 0);
}

// Reads the list and hands its good lines to the workers; bad lines and
// second uses of a name are reported here. False on a read error.
bool ReadList(std::FILE* list, const CliOptions& options, const BarcodeSettings& settings, int folder,
              JobQueue* queue, BatchReport* report)
{
    const std::string extension = BatchDefaultExtension(options);
    const BatchRunSymbol run{settings.Kind, settings.AddOnText, settings.AddOnGapModules};
    BatchNameSet names;
    std::string line;
    bool tooLong = false;
    std::uint64_t number = 0;
    while (ReadBatchListLine(list, &line, &tooLong)) {
        ++number;
        if (tooLong) {
            ReportLine(report, number, "the line is longer than " + std::to_string(MaxBatchLineBytes) + " bytes");
            continue;
        }
        BatchEntry entry = ParseBatchLine(line, number == 1, extension, run);
        if (entry.Kind == BatchLineKind::Skipped)
            continue;
        if (entry.Kind == BatchLineKind::Refused) {
            ReportLine(report, number, entry.Message);
            continue;
        }
        if (const std::uint64_t first = ClaimBatchName(&names, entry.FileName, number); first != 0) {
            ReportLine(report, number, "the file name \"" + EscapeControlBytes(entry.FileName) +
                                           "\" is already written by line " + std::to_string(first));
            continue;
        }
        if (std::string refusal; RefuseSpecialFile(folder, entry.FileName, &refusal)) {
            ReportLine(report, number, refusal);
            continue;
        }
        BatchJob job{number, std::move(entry.Value), entry.Symbol, 0, 0, JoinPath(options.OutputDir, entry.FileName)};
        SizeLine(options, settings, &job);
        PushJob(queue, std::move(job));
    }
    return !std::ferror(list);
}

} // namespace

int RunBatch(const CliOptions& options, const BarcodeSettings& settings)
{
    std::string message;
    if (!CheckOutputFolder(options.OutputDir, &message))
        return RefuseBatch(message);
    // Every file is made relative to this, so that no link on the way and no
    // rename of the folder can send an image elsewhere.
    const int folder = OpenOutputFolder(options.OutputDir.c_str());
    if (folder < 0)
        return RefuseBatch("cannot use output folder \"" + EscapeControlBytes(options.OutputDir) +
                           "\": " + std::strerror(errno));
    const bool standardInput = options.BatchPath == StandardInputName;
    std::FILE* list = standardInput ? stdin : OpenForReading(options.BatchPath.c_str());
    const std::string listQuoted =
        "\"" + (standardInput ? std::string(StandardInputShown) : EscapeControlBytes(options.BatchPath)) + "\"";
    if (!list) {
        const int error = errno;
        CloseOutputFolder(folder);
        return RefuseBatch("cannot read the list " + listQuoted + ": " + std::strerror(error));
    }
    if (const int error = FirstReadError(list); error != 0) {
        if (!standardInput)
            std::fclose(list);
        CloseOutputFolder(folder);
        return RefuseBatch("cannot read the list " + listQuoted + ": " + std::strerror(error));
    }
    BatchReport report;
    report.ListShown = standardInput ? StandardInputShown : EscapeControlBytes(options.BatchPath);
    const bool terminal = IsTerminal(fileno(stderr));
    report.Progress = StartProgressLine(fileno(stderr), terminal ? CountListEntries(list) : -1);

    const int jobs = BatchJobCount(options);
    JobQueue queue;
    queue.Capacity = QueuedJobsPerWorker * static_cast<std::size_t>(jobs);
    const OutputJob model{settings, {}, options.NoBackground, options.Verify, folder, nullptr, {}};
    const std::size_t groupFiles = GroupFilesFor(jobs);
    MemoryBudget budget;
    budget.Total = BatchMemoryBudgetBytes(options);
    KeepRastersWithin(budget, settings, jobs);
    // Where the system grants fewer threads than asked (a process limit),
    // the batch runs on those it got rather than ending in an exception.
    std::vector<std::thread> workers;
    WatchForInterruption(&report);
    try {
        for (int i = 0; i < jobs; ++i)
            workers.emplace_back(RunWorker, &queue, std::cref(model), groupFiles, &budget, &report);
    } catch (const std::system_error& failure) {
        if (workers.empty()) {
            StopWatchingForInterruption();   // no other thread was started
            CloseOutputFolder(folder);
            std::fprintf(stderr, "lumistrand-cli: cannot start the batch: %s\n", failure.what());
            return ExitFailure;
        }
    }
    std::mutex stopLock;
    std::condition_variable stopped;
    bool stop = false;
    std::thread progress;
    try {
        if (terminal)
            progress = std::thread(RunProgress, &report, &stopLock, &stopped, &stop);
    } catch (const std::system_error&) {
        // The batch does not need its progress line.
    }

    const bool readWhole = ReadList(list, options, settings, folder, &queue, &report);
    const int readError = errno;
    CloseQueue(&queue);
    for (auto& worker : workers)
        worker.join();
    if (progress.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(stopLock);
            stop = true;
        }
        stopped.notify_all();
        progress.join();
    }
    if (!standardInput)
        std::fclose(list);
    CloseOutputFolder(folder);
    if (!readWhole)
        WriteMessage(&report, report.ListShown + ": cannot read the rest of the list: " +
                                  std::strerror(readError != 0 ? readError : EIO) + "\n");
    const std::int64_t written = report.Written.load();
    const std::int64_t failed = report.Failed.load();
    const std::string summary = std::to_string(written) + " written, " + std::to_string(failed) + " failed\n";
    WriteSummary(&report, summary);
    return failed == 0 && readWhole ? 0 : ExitFailure;
}
