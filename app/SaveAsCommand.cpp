#include "app/SaveAsCommand.h"

#include "settings/OutputImage.h"

void RunSaveAsCommand(DialogHost& host, const BarcodeSettings& settings)
{
    BarcodeImage image{};
    if (!RenderOutputImage(settings, &image)) {
        host.ShowErrorBox("Barcode cannot be generated");
    } else {
        std::string name;
        // No length limit on the name: the toolkit's dialog hands back any path.
        if (host.ChooseFileName(name, SaveFileTypes, "Save")) {
            if (!SaveOutputImage(name.c_str(), image, settings))
                host.ShowErrorBox("Cannot write image file");
        }
    }
    ReleaseBarcodeImage(&image);
}
