#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The standard streams and the arguments of a command-line program, in the
// program's own terms: UTF-8 text and raw bytes.

// The arguments after the program's name, as UTF-8 (on Windows they are
// taken from the wide command line, whatever the code page).
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Makes standard input and output carry bytes unchanged (an image sent to a
// pipe must not gain carriage returns) and a console show UTF-8 text. Call
// once at start.
void PrepareStandardStreams();

// Whether the descriptor is a terminal a person reads (a console on
// Windows; not the null device, which the C runtime calls a terminal too).
bool IsTerminal(int descriptor);

// Writes all of text unless the descriptor fails; uses only calls that are
// safe in an interrupt handler.
void WriteAll(int descriptor, const char* text, std::size_t size);
