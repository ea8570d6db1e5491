#pragma once
#include "barcode/BarcodeImage.h"
#include "barcode/RenderFailure.h"
#include "imagefile/OutputFile.h"
#include "settings/BarcodeSettings.h"
#include "settings/MakeOutput.h"

#include <string>

// One output file made from settings, as the dialog's Save makes it: the
// single command and every line of a batch go through here.
struct OutputJob {
    BarcodeSettings Settings;
    std::string Path;          // the format follows its extension
    bool NoBackground = false; // vector files only
    bool Verify = false;       // write only what reads back as its own number
    int Folder = -1;           // when open: Path's last part is written in this folder only,
                               // as a regular file (see OutputPlace)
    OutputFileGroup* Group = nullptr; // when set: files wait in it to be committed (see OutputPlace)
    // When set, the extension (".png") of the format to write to standard
    // output; Path is then not used.
    std::string StandardOutputFormat;
};

// Renders and writes the job. False with the message a user sees after
// "lumistrand-cli: " (say "Barcode cannot be generated: ..." or "Cannot
// write image file PATH: ...") when nothing was written. *image is a raster
// the caller may keep from job to job; it is reused when it fits. An image
// written that would not scan by the scan check (which a vector file's
// raster at the resolution stands in for) gets *warning, naming the file
// and the reason; else *warning is emptied. With Verify such an image is
// refused instead.
bool WriteOutputJob(const OutputJob& job, BarcodeImage* image, std::string* message, std::string* warning);
