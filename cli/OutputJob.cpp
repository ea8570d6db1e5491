#include "cli/OutputJob.h"

#include "cli/EscapeControlBytes.h"
#include "imagefile/ByteSink.h"
#include "imagefile/OutputFormats.h"

#include <memory>

namespace {

bool WritesStandardOutput(const OutputJob& job)
{
    return !job.StandardOutputFormat.empty();
}

// The file as messages name it.
std::string ShownPath(const OutputJob& job)
{
    return WritesStandardOutput(job) ? "standard output" : EscapeControlBytes(job.Path);
}

std::unique_ptr<ByteSink> OpenJobSink(const OutputJob& job)
{
    if (WritesStandardOutput(job))
        return std::make_unique<StandardOutputSink>();
    return std::make_unique<FileSink>(job.Path, OutputPlace{job.Folder, job.Group});
}

// The message a user sees after "lumistrand-cli: ".
std::string WordProblem(const OutputJob& job, const OutputProblem& problem)
{
    const std::string reason = DescribeOutputProblem(problem, job.Settings, true);
    switch (problem.Stage) {
    case OutputStage::Render:
    case OutputStage::PageWithoutSize:
        return "Barcode cannot be generated: " + reason;
    case OutputStage::Uncheckable:
        return "Cannot check that it scans: " + reason;
    case OutputStage::Write:
        return "Cannot write image file " + ShownPath(job) + ": " + reason;
    case OutputStage::Unscannable:
    case OutputStage::None:
        break;
    }
    return reason;
}

} // namespace

bool WriteOutputJob(const OutputJob& job, BarcodeImage* image, std::string* message, std::string* warning)
{
    warning->clear();
    OutputRequest request;
    request.Settings = job.Settings;
    request.Format = FindOutputFormat(WritesStandardOutput(job) ? job.StandardOutputFormat : job.Path);
    request.Background = !job.NoBackground;
    // Unasked to verify, the user still hears of it before the label is
    // printed; asked, an image that will not read back is not written, as a
    // label printed from it would fail at the till.
    request.Scan = job.Verify ? ScanCheckUse::Require : ScanCheckUse::Warn;
    const std::unique_ptr<ByteSink> sink = OpenJobSink(job);
    const OutputOutcome outcome = MakeOutput(request, *sink, image);
    if (outcome.Problem) {
        *message = WordProblem(job, outcome.Problem);
        return false;
    }
    if (!outcome.Scan.Scans) {
        OutputProblem unscannable;
        unscannable.Stage = OutputStage::Unscannable;
        unscannable.Scan = outcome.Scan;
        *warning = ShownPath(job) + " " + DescribeOutputProblem(unscannable, job.Settings, true);
    }
    return true;
}
