#include "imagefile/ByteSink.h"

#include <cerrno>
#include <new>
#include <utility>

FileSink::FileSink(std::string target, OutputPlace where) : path(std::move(target)), place(where)
{
}

FileSink::~FileSink()
{
    Abandon();
}

OutputError FileSink::Failure(OutputFailure what, int systemError) const
{
    return OutputError{what, systemError, path};
}

OutputError FileSink::Begin()
{
    if (!OpenOutputFile(&file, path.c_str(), place))
        return Failure(OutputFailure::CannotOpen, errno);
    open = true;
    writeFailure = {};
    return {};
}

bool FileSink::Write(const void* data, std::size_t size)
{
    if (size == 0)
        return true;
    if (std::fwrite(data, 1, size, file.Stream) == size)
        return true;
    writeFailure = Failure(OutputFailure::CannotWrite, errno);
    return false;
}

OutputError FileSink::Finish()
{
    open = false;
    if (!FinishOutputFile(&file, place))
        return Failure(OutputFailure::CannotWrite, errno);
    return {};
}

void FileSink::Abandon()
{
    if (open)
        AbandonOutputFile(&file);
    open = false;
}

OutputError MemorySink::Begin()
{
    Bytes.clear();
    writeFailure = {};
    return {};
}

bool MemorySink::Write(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    try {
        Bytes.insert(Bytes.end(), bytes, bytes + size);
        return true;
    } catch (const std::bad_alloc&) {
        writeFailure = OutputError{OutputFailure::OutOfMemory, ENOMEM, {}};
        return false;
    }
}

OutputError MemorySink::Finish()
{
    return {};
}

void MemorySink::Abandon()
{
    Bytes = {};
}
