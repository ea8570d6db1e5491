#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Running whole programs side by side with a peer, for the benchmarks that
// compare lumistrand-cli with zint.

// Runs the program (found on PATH unless the first argument holds a slash)
// to its end with its output and messages discarded: the wall time in
// seconds, or a negative number when it could not start or did not exit 0.
double RunProgramOnce(const std::vector<std::string>& arguments);

// Whether a program of this name can be started from PATH.
bool IsProgramOnPath(const std::string& name);

// A new empty folder under TMPDIR (or /tmp), its name unique to the process
// and the tag; removed again by RemoveScratchFolder.
std::string MakeScratchFolder(const std::string& tag);
void RemoveScratchFolder(const std::string& folder);

// Empties the folder without removing it, so that the next run makes new
// files rather than replacing old ones.
void EmptyFolder(const std::string& folder);

// The regular files directly in the folder.
std::size_t CountFiles(const std::string& folder);
