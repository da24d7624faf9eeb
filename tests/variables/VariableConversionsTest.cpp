/*
 * Checks how a variable's string, integer and float readings follow from the type last assigned,
 * and how one variable takes over another's value. A table pairs each assignment with the three
 * expected readings, and one test runs every row on a fresh variable; separate tests handle
 * not-a-number and copying.
 */
#include "actions/CTarnoVariable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace irr;

namespace
{

struct SConversion
{
    const char* what;
    void (*assign)(CTarnoVariable& variable);
    const char* asString;
    s32 asInt;
    f32 asFloat;
};

// The integer reading of a text stops at the first character that does not fit, so "-2.5e2" is -2
// as an integer but -250 as a float. Values outside the s32 range stop at its limits: -99999999999
// reads as INT_MIN and 1e10 as INT_MAX. A float is written without decimals when it is within a
// millionth of a whole number, so 3.0000004 gives "3" and 2.5 gives "2.500000".
const SConversion Conversions[] = {
    {"text with digits first", [](CTarnoVariable& v) { v.setValueAsString("12abc"); }, "12abc", 12,
     12.f},
    {"text without digits", [](CTarnoVariable& v) { v.setValueAsString("abc"); }, "abc", 0, 0.f},
    {"empty text", [](CTarnoVariable& v) { v.setValueAsString(nullptr); }, "", 0, 0.f},
    {"blanks before a sign: atoi takes them, fast_atof does not",
     [](CTarnoVariable& v) { v.setValueAsString(" \t-7x"); }, " \t-7x", -7, 0.f},
    {"plus sign", [](CTarnoVariable& v) { v.setValueAsString("+5"); }, "+5", 5, 0.f},
    {"fraction and exponent", [](CTarnoVariable& v) { v.setValueAsString("-2.5e2"); }, "-2.5e2", -2,
     -250.f},
    {"signed exponent", [](CTarnoVariable& v) { v.setValueAsString("1E+2z"); }, "1E+2z", 1, 100.f},
    {"integer text beyond s32", [](CTarnoVariable& v) { v.setValueAsString("-99999999999"); },
     "-99999999999", INT_MIN, -99999999999.f},
    {"new variable", [](CTarnoVariable&) {}, "0", 0, 0.f},
    {"integer", [](CTarnoVariable& v) { v.setValueAsInt(42); }, "42", 42, 42.f},
    {"negative integer", [](CTarnoVariable& v) { v.setValueAsInt(-5); }, "-5", -5, -5.f},
    {"float within a millionth of a whole number",
     [](CTarnoVariable& v) { v.setValueAsFloat(3.0000004f); }, "3", 3, 3.0000004f},
    {"float with a fraction", [](CTarnoVariable& v) { v.setValueAsFloat(2.5f); }, "2.500000", 2,
     2.5f},
    {"negative float truncates toward zero", [](CTarnoVariable& v) { v.setValueAsFloat(-1.25f); },
     "-1.250000", -1, -1.25f},
    {"negative zero", [](CTarnoVariable& v) { v.setValueAsFloat(-0.f); }, "0", 0, -0.f},
    {"whole float beyond s32", [](CTarnoVariable& v) { v.setValueAsFloat(1e10f); }, "10000000000",
     INT_MAX, 1e10f},
};

TEST(VariableConversions, FollowTheStoredType)
{
    for (const SConversion& c : Conversions)
    {
        SCOPED_TRACE(c.what);
        CTarnoVariable variable("v");
        c.assign(variable);
        // The type is noted before the first reading, so a getter that converted the variable in
        // place would be caught.
        const bool wasString = variable.isString();
        const bool wasInt = variable.isInt();
        EXPECT_STREQ(variable.getValueAsString(), c.asString);
        EXPECT_EQ(variable.getValueAsInt(), c.asInt);
        EXPECT_FLOAT_EQ(variable.getValueAsFloat(), c.asFloat);
        EXPECT_EQ(variable.isString(), wasString) << "reading never changes the type";
        EXPECT_EQ(variable.isInt(), wasInt);
    }
}

TEST(VariableConversions, NotANumberReadsAsIntegerZero)
{
    CTarnoVariable variable;
    // C++ does not define the cast of not-a-number to an integer, so the zero has to come from an
    // explicit check.
    variable.setValueAsFloat(std::nanf(""));
    EXPECT_EQ(variable.getValueAsInt(), 0);
}

TEST(Variable, SetValueFromCopiesTypeAndAllValues)
{
    CTarnoVariable source("a");
    source.setValueAsString("text");
    source.setValueAsFloat(1.5f); // the string field keeps "text"
    CTarnoVariable target("b");
    target.setValueFrom(&source);
    EXPECT_TRUE(target.isFloat());
    EXPECT_FLOAT_EQ(target.getValueAsFloat(), 1.5f);
    // The value is copied but the target keeps its own name.
    EXPECT_STREQ(target.getName(), "b");

    // A null source leaves the target as it was.
    target.setValueFrom(nullptr);
    EXPECT_TRUE(target.isFloat());

    source.setValueAsString("now text");
    target.setValueFrom(&source);
    EXPECT_TRUE(target.isString());
    EXPECT_STREQ(target.getValueAsString(), "now text");
}

} // namespace
