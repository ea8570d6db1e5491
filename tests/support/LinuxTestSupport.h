#pragma once
#include "tests/support/TestSupport.h"

#include <cstdint>
#include <functional>
#include <string>

// Runs a command through the shell; returns its exit status and fills
// *output with what it printed on standard output.
int RunCommand(const std::string& command, std::string* output);

// What zbarimg reads from an image file: the digits of the first EAN-13
// symbol, or an empty text.
std::string ReadEan13WithZbar(const std::string& imagePath);

// What zbarimg reads in an image with every EAN/UPC symbology and both
// add-ons enabled: one "TYPE:DATA" line a symbol, sorted, joined by
// spaces ("EAN-2:05 EAN-13:9770317847001").
std::string ReadFamilyWithZbar(const std::string& imagePath);

// Whether MeasurePeakMemoryGrowth's figures mean what they say in this build.
bool MemoryFiguresAreMeaningful();

// Runs work in a child process and returns how far the child's memory rose
// above what it held when the work began, in bytes; -1 when the figure cannot
// be had or the child failed. Under AddressSanitizer, whose shadow memory
// and quarantine swamp resident figures, that is the most its heap held
// (tests/support/HeapPeak.h). Elsewhere it is its peak resident memory, with
// the address space capped a few GiB above its start, so that a fault that
// keeps growing makes the child fail instead of taking the machine's memory,
// and the C library's allocator held to one arena that returns every freed
// block of more than a few pages at once, so that the figure is what the
// work holds, not what the allocator chose to keep.
std::int64_t MeasurePeakMemoryGrowth(const std::function<void()>& work);

// What work did in a child process whose address space may grow by no more
// than allowance bytes.
struct CappedRun {
    bool Ran;              // the child ran the work and reported
    bool Result;           // what the work returned
    bool MemoryRefused;    // an allocation failed for lack of memory
};
// An allocation that the cap refuses shows as MemoryRefused (the C
// library's allocators report it as ENOMEM), whatever the work makes of the
// failure: work that must not allocate anything large is shown not to.
// Under AddressSanitizer, which reserves terabytes of address space at
// start, the heap is counted instead (tests/support/HeapPeak.h), and work
// whose heap grew beyond the allowance shows as MemoryRefused.
CappedRun RunWithinAddressSpace(std::uint64_t allowance, const std::function<bool()>& work);

// Makes this process's file systems look like ones without unnamed files:
// every open with O_TMPFILE fails as it does there, also in the programs it
// starts. False when the filter cannot be installed.
bool RefuseUnnamedFiles();
