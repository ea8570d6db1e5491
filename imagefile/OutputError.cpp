/*
 * Turns the kind of failure held in an OutputError into a phrase for the user, with the system's
 * own wording when a failed open or write recorded an error number.
 */
#include "imagefile/OutputError.h"

#include "imagefile/OutputFormats.h"
#include "platform/FileAccess.h"


std::string DescribeOutputError(const OutputError& error)
{
    switch (error.What) {
    case OutputFailure::None:
        break;
    case OutputFailure::UnknownFormat:
        return "the file name must end in " + ListOutputExtensions(true);
    case OutputFailure::ContentRefused:
        return "the format cannot write this image";
    case OutputFailure::TooLargeForFormat:
        return "the image is too large for this format";
    case OutputFailure::EncoderFailed:
        return "the encoder failed to make the image";
    case OutputFailure::OutOfMemory:
        return "there is not enough memory to encode the image";
    case OutputFailure::CannotOpen:
    case OutputFailure::CannotWrite:
        // With 0 there is no system error to describe, so a general phrase stands in.
        if (error.SystemError != 0)
            return SystemErrorText(error.SystemError);
        return "the file could not be made";
    }
    // Only None gets here among the named kinds: success has an empty text.
    return {};
}
