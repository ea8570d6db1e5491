#pragma once
#include <array>
#include <string>

// Faces drawn to Arial's metrics; any other substitute would move the digits.
inline constexpr std::array MetricCompatibleFamilies = {"Arial", "Liberation Sans", "Arimo"};

struct FaceFile {
    // The face's file and its index within it; Path is empty when none of
    // MetricCompatibleFamilies is installed.
    std::string Path;
    int Index = 0;
    // What to tell the user when there is no such face, or its file turns
    // out to be unusable: the face looked for and how to get one here.
    std::string Missing;
};

// The file of the face that the system gives for faceName, when that face is
// one of MetricCompatibleFamilies.
FaceFile FindFaceFile(const char* faceName);
