#pragma once
#include "barcode/BarcodeImage.h"
#include "barcode/RenderFailure.h"
#include "settings/BarcodeSettings.h"

#include <string>

// One output file made from settings, as the dialog's Save makes it: the
// single command and every line of a batch go through here.
struct OutputJob {
    BarcodeSettings Settings;
    std::string Path;          // the format follows its extension
    bool NoBackground = false; // vector files only
    bool Verify = false;       // write only what reads back as its own number
    int Folder = -1;           // when open: Path's last part is written in this folder only,
                               // as a regular file (see ConfineOutputFiles)
};

// Renders and writes the job. False with the message a user sees after
// "lumistrand-cli: " (say "Barcode cannot be generated: ..." or "Cannot
// write image file PATH: ...") when nothing was written. *image is a raster
// the caller may keep from job to job; it is reused when it fits.
bool WriteOutputJob(const OutputJob& job, BarcodeImage* image, std::string* message);

// Why no image could be made, in the words that follow "Barcode cannot be
// generated: ".
std::string DescribeRenderFailure(RenderFailure failure);
