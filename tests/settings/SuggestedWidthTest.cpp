#include "settings/SuggestedWidth.h"

#include "settings/DecimalText.h"
#include "testing/ScriptedHost.h"

#include <gtest/gtest.h>

namespace {

// The command line's --suggest-width must leave the width the app's button
// leaves, including where the app corrects the field or keeps it.
TEST(SuggestFieldWidth, LeavesTheWidthTheAppsButtonLeaves)
{
    const struct {
        const char* Width;
        const char* Zoom;
        const char* Dpi;
    } cases[] = {
        {"31.35", "100", "300"},
        {"31.35", "200", "1200"},
        {"33.33", "87", "203"},
        {"0", "100", "300"},      // the narrowest suggestion: one pixel a module
        {"1000", "1", "1"},       // a suggestion beyond the range, corrected to 1000
        {"31.35", "0", "300"},    // no suggestion: the width stays
        {"31.35", "100", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Width) + " mm, " + c.Zoom + " %, " + c.Dpi + " dpi");
        ScriptedHost host;
        host.Open();
        host.Type(IdWidthField, c.Width);
        host.Type(IdZoomField, c.Zoom);
        host.Type(IdImageDpiField, c.Dpi);
        const BarcodeSettings before = host.Dialog.Settings;
        host.Press(IdSuggestImageWidth);
        EXPECT_EQ(SuggestFieldWidthMm(before, before.ImageDpi), host.Dialog.Settings.WidthMm);
        EXPECT_EQ(FormatSettingNumber(SuggestFieldWidthMm(before, before.ImageDpi), SizeDecimals),
                  host.Fields[IdWidthField]);
    }
}

} // namespace
