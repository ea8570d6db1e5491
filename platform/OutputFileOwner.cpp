#include "platform/OutputFile.h"

#include <utility>

// One owner at a time on every system: what each system's save does with an
// abandoned file is its own, in AbandonOutputFile.

OutputFile::OutputFile(OutputFile&& other) noexcept
{
    *this = std::move(other);
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept
{
    if (this == &other)
        return *this;
    if (Stream)
        AbandonOutputFile(this);
    Stream = std::exchange(other.Stream, nullptr);
    Folder = std::exchange(other.Folder, -1);
    OwnsFolder = std::exchange(other.OwnsFolder, false);
    TargetName = std::move(other.TargetName);
    TemporaryName = std::move(other.TemporaryName);
    other.TargetName.clear();
    other.TemporaryName.clear();
    Mode = std::exchange(other.Mode, OutputMode::Direct);
    TargetDescriptor = std::exchange(other.TargetDescriptor, -1);
    PartialFileTicket = std::exchange(other.PartialFileTicket, -1);
    return *this;
}

OutputFile::~OutputFile()
{
    if (Stream)
        AbandonOutputFile(this);
}
