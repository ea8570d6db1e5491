#include "app/FieldRoutines.h"
#include "testing/ScriptedHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The width field with no dialog behind it (NotifyTo::Nobody): each write
// is recorded as one change notification and goes no further.
constexpr int Field = IdWidthField;

struct ClampCase {
    const char* Typed;
    double Value;          // what the field reads as after the clamp
    const char* Shown;     // the field's text afterwards
};

// Range 0 to 1000 with 2 decimals, as the width and height fields have it.
const ClampCase ClampCases[] = {
    {"31.3456", static_cast<double>(31.3456f), "31.3456"},  // in range: kept as typed
    {"abc", 0.0, "abc"},                                     // reads 0, in range
    {"", 0.0, ""},
    {"1000.004", 1000.0, "1000"},                            // above 1000 in single precision
    {"-3", 0.0, "0"},
    {"1e99", 1000.0, "1000"},                                // infinity clamps like any value
    {"31,35", 1000.0, "1000"},                               // a comma is skipped: 3135
    {"1000", 1000.0, "1000"},                                // the limits are inside the range
    {"0", 0.0, "0"},
    {"12abc", 12.0, "12abc"},
};

TEST(ClampFieldTest, ReadsTheFieldAndRewritesItOnlyWhenOutOfRange)
{
    for (const ClampCase& c : ClampCases) {
        SCOPED_TRACE(c.Typed);
        ScriptedHost host(NotifyTo::Nobody);
        host.Fields[Field] = c.Typed;
        double value = -1.0;
        ClampField(host, Field, &value, 0.0, 1000.0, 2, false);
        EXPECT_EQ(value, c.Value);
        EXPECT_EQ(host.Fields[Field], c.Shown);
        EXPECT_EQ(host.Notifications.size(), std::string(c.Typed) == c.Shown ? 0u : 1u);
    }
}

TEST(ClampFieldTest, TakeStoredWorksOnTheHeldValueWithoutReading)
{
    ScriptedHost host(NotifyTo::Nobody);
    host.Fields[Field] = "-50";
    double value = 31.35;
    ClampField(host, Field, &value, 0.0, 1000.0, 2, true);
    EXPECT_EQ(value, 31.35);
    EXPECT_EQ(host.Fields[Field], "-50");   // in range: neither read nor written
    EXPECT_EQ(host.FieldReads, 0);
    EXPECT_TRUE(host.Notifications.empty());

    value = 1005.0;
    ClampField(host, Field, &value, 0.0, 1000.0, 0, true);
    EXPECT_EQ(value, 1000.0);
    EXPECT_EQ(host.Fields[Field], "1000");
    EXPECT_EQ(host.FieldReads, 0);
}

TEST(ClampFieldTest, NotANumberBecomesTheMinimum)
{
    ScriptedHost host(NotifyTo::Nobody);
    double value = std::numeric_limits<double>::quiet_NaN();
    ClampField(host, Field, &value, 5.0, 1000.0, 2, true);
    EXPECT_EQ(value, 5.0);
    EXPECT_EQ(host.Fields[Field], "5");
}

TEST(FieldDoubleTest, WritesAtMostTheGivenDecimalsInSinglePrecision)
{
    ScriptedHost host(NotifyTo::Nobody);
    SetFieldDouble(host, Field, 31.35, 2);
    EXPECT_EQ(host.Fields[Field], "31.35");
    SetFieldDouble(host, Field, 32.173333, 2);
    EXPECT_EQ(host.Fields[Field], "32.17");
    SetFieldDouble(host, Field, 100.0, 0);
    EXPECT_EQ(host.Fields[Field], "100");
    SetFieldDouble(host, Field, std::numeric_limits<double>::infinity(), 2);
    EXPECT_EQ(host.Fields[Field], "inf");
    EXPECT_EQ(host.Notifications.size(), 4u);

    host.Fields[Field] = "31.35";
    EXPECT_EQ(GetFieldDouble(host, Field), static_cast<double>(31.349998474121094f));
    host.Fields[Field] = " 72 ";
    EXPECT_EQ(GetFieldDouble(host, Field), 72.0);
}

} // namespace
