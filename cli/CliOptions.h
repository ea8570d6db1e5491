#pragma once
#include <string>
#include <vector>

// What the command line asks for, in the dialog's units; the texts are kept
// so that they are converted exactly as the dialog converts its fields.
struct CliOptions {
    std::string ValueText = "012345678901";
    std::string WidthText = "31.35";
    std::string HeightText = "22.85";
    std::string ZoomText = "100";
    std::string DpiText = "300";
    std::string OutputPath;
    bool ShowHelp = false;
    bool ShowVersion = false;
};

struct CliSettings {
    std::string ValueText;   // the 12 data digits
    double WidthMm;
    double HeightMm;
    double ZoomPercent;
    double ImageDpi;
};

// Reads the arguments (without the program name). On a usage error returns
// false and says what is wrong in *error, with the arguments it quotes made
// safe for a terminal. An option followed by another option (or by nothing)
// lacks its value; a value that begins with "--" is given as --name=VALUE.
bool ParseCliArguments(const std::vector<std::string>& arguments, CliOptions* options, std::string* error);

// Checks the texts strictly and converts them; false with a message when a
// value is refused.
bool ValidateCliOptions(const CliOptions& options, CliSettings* settings, std::string* error);

extern const char* const CliUsageText;
