#pragma once
#include <cstdint>
#include <ctime>
#include <string>

// Every writer embeds the author, the software text and the copyright notice
// in its files.
#include "generated/ProductIdentity.h"

// The moment of writing in UTC as "%Y-%m-%d %H:%M:%S" (19 characters).
std::string FormatCreationTime(const std::tm& utc);
std::tm CurrentUtcTime();

// The eight arguments shared by SaveImageFile and every writer:
// file name, width, height, bytes per pixel (1 to 4), pixels (top row first),
// JPEG quality, row alignment (a power of two; below 1 counts as 1), and
// whether each pixel's bytes are blue, green, red rather than red, green, blue.
using ImageWriter = bool (*)(const char* fileName, std::int32_t width, std::int32_t height,
                             std::int32_t bytesPerPixel, const std::uint8_t* pixels,
                             std::int32_t quality, std::int32_t rowAlignment, bool bgr);

// Bytes from one source row to the next.
std::int64_t SourceStride(std::int32_t width, std::int32_t bytesPerPixel, std::int32_t rowAlignment);

bool WriteTgaFile(const char* fileName, std::int32_t width, std::int32_t height,
                  std::int32_t bytesPerPixel, const std::uint8_t* pixels,
                  std::int32_t quality, std::int32_t rowAlignment, bool bgr);

// PNG: colour type from the bytes per pixel (1 to 4); quality is ignored.
bool WritePngFile(const char* fileName, std::int32_t width, std::int32_t height,
                  std::int32_t bytesPerPixel, const std::uint8_t* pixels,
                  std::int32_t quality, std::int32_t rowAlignment, bool bgr);

// Baseline JPEG/JFIF of 3-byte pixels; quality is clamped to 1 to 100.
bool WriteJpegFile(const char* fileName, std::int32_t width, std::int32_t height,
                   std::int32_t bytesPerPixel, const std::uint8_t* pixels,
                   std::int32_t quality, std::int32_t rowAlignment, bool bgr);
