#pragma once
#include "settings/BarcodeSettings.h"

#include <string>

// What --info prints: the figures of the image the settings give and whether
// it scans, one figure a line, or with json one JSON object (the keys value,
// image_width_px, image_height_px, module_px, whole_pixel_modules,
// magnification_percent, x_dimension_mm, magnification_in_retail_range,
// bar_height_truncated, width_mm, height_mm, scans and scan_problem, null
// when it scans); *scans tells whether it scans. False with the message a user
// sees after "lumistrand-cli: " when the settings give no image, the single
// command's.
bool FormatInfoReport(const BarcodeSettings& settings, bool json, std::string* text, bool* scans,
                      std::string* message);
