#pragma once
#include "imagefile/OutputError.h"
#include "imagefile/OutputFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where an encoder's bytes go: a file (through OutputFile's safe
// replacement), memory (the clipboard) or standard output. An encoder calls
// Begin only once it has accepted the content, so a refused image touches no
// file; then Write, then Finish, or Abandon when anything failed.
class ByteSink {
public:
    ByteSink() = default;
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;
    virtual ~ByteSink() = default;

    virtual OutputError Begin() = 0;
    // False when the bytes were not taken; WriteFailure then says why.
    virtual bool Write(const void* data, std::size_t size) = 0;
    virtual OutputError Finish() = 0;
    virtual void Abandon() = 0;

    const OutputError& WriteFailure() const { return writeFailure; }
    // What errors name: the file's path, empty for memory.
    virtual std::string Path() const { return {}; }

protected:
    OutputError writeFailure;
};

// A file at path, replaced safely (see OutputFile.h); within place's folder
// and commit group when they are set.
class FileSink : public ByteSink {
public:
    explicit FileSink(std::string path, OutputPlace place = {});
    ~FileSink() override;

    OutputError Begin() override;
    bool Write(const void* data, std::size_t size) override;
    OutputError Finish() override;
    void Abandon() override;
    std::string Path() const override { return path; }

private:
    OutputError Failure(OutputFailure what, int systemError) const;

    std::string path;
    OutputPlace place;
    OutputFile file;
    bool open = false;
};

// Where standard output goes: through its descriptor, so a pipe or a
// redirected file gets the bytes (see OpenOutputFile).
inline constexpr const char* StandardOutputPath = "/dev/stdout";

class StandardOutputSink : public FileSink {
public:
    StandardOutputSink() : FileSink(StandardOutputPath) {}
};

// The bytes in memory; Bytes holds them once Finish succeeded, and nothing
// after a failure.
class MemorySink : public ByteSink {
public:
    OutputError Begin() override;
    bool Write(const void* data, std::size_t size) override;
    OutputError Finish() override;
    void Abandon() override;

    std::vector<std::uint8_t> Bytes;
};
