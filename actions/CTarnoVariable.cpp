/*
 * Holds a named value as text, integer or float and converts it when another form is asked for.
 * Type selects the field that counts, and a setter changes only Type and its own field.
 * StringValue has a second use as the buffer for numbers turned into text.
 */
#include "actions/CTarnoVariable.h"

#include "engine/TarnoNumbers.h"

#include <climits>
#include <cmath>
#include <cstdio>

using namespace irr;

CTarnoVariable::CTarnoVariable(const c8* name) : Name(name ? name : "") {}

void CTarnoVariable::setValueFrom(IQSVariable* other)
{
    if (!other || other == this)
        return;
    // Copies all three fields with the type; other implementations go through their accessors. The
    // name is kept in both cases.
    if (CTarnoVariable* same = dynamic_cast<CTarnoVariable*>(other))
    {
        Type = same->Type;
        StringValue = same->StringValue;
        IntValue = same->IntValue;
        FloatValue = same->FloatValue;
    }
    else if (other->isString())
        setValueAsString(other->getValueAsString());
    else if (other->isFloat())
        setValueAsFloat(other->getValueAsFloat());
    else
        setValueAsInt(other->getValueAsInt());
}

// The returned pointer refers to StringValue and holds only until that string is next changed.
// Fractions of at most 0.000001 are cut: 3.0 gives "3" and 0.0000005 gives "0", while 2.5 gives
// "2.500000". For an infinite value fmod yields NaN, so it takes the last branch.
const c8* CTarnoVariable::getValueAsString()
{
    if (Type == ET_STRING)
        return StringValue.c_str();
    c8 text[64];
    if (Type == ET_INT)
        std::snprintf(text, sizeof(text), "%d", IntValue);
    else if (std::fabs(std::fmod(static_cast<double>(FloatValue), 1.0)) <= 0.000001)
    {
        // Whole numbers beyond the s32 range are still written as the whole number.
        const double whole = std::trunc(static_cast<double>(FloatValue));
        if (whole >= INT_MIN && whole <= INT_MAX)
            std::snprintf(text, sizeof(text), "%d", static_cast<s32>(whole));
        else
            std::snprintf(text, sizeof(text), "%.0f", whole);
    }
    else
        std::snprintf(text, sizeof(text), "%f", static_cast<double>(FloatValue));
    // Type is left alone, so the variable remains a number after being read as text.
    StringValue = text;
    return StringValue.c_str();
}

s32 CTarnoVariable::getValueAsInt() const
{
    switch (Type)
    {
    case ET_STRING:
        return textToInt(StringValue.c_str());
    case ET_FLOAT:
        return floatToInt(FloatValue);
    default:
        return IntValue;
    }
}

f32 CTarnoVariable::getValueAsFloat() const
{
    switch (Type)
    {
    case ET_STRING:
        return textToFloat(StringValue.c_str());
    case ET_FLOAT:
        return FloatValue;
    default:
        return static_cast<f32>(IntValue);
    }
}

void CTarnoVariable::setValueAsString(const c8* value)
{
    Type = ET_STRING;
    StringValue = value ? value : "";
}

void CTarnoVariable::setValueAsInt(s32 value)
{
    Type = ET_INT;
    IntValue = value;
}

void CTarnoVariable::setValueAsFloat(f32 value)
{
    Type = ET_FLOAT;
    FloatValue = value;
}

// Parsing stops at the first character that is not a digit: " -12abc" gives -12, and text without
// digits gives 0.
s32 CTarnoVariable::textToInt(const c8* text)
{
    if (!text)
        return 0;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    long long value = 0;
    // Accumulation stops once the value exceeds 2147483648, so it cannot overflow long long
    // however many digits follow. That bound is one above INT_MAX so that INT_MIN can still be
    // reached.
    for (; *text >= '0' && *text <= '9'; ++text)
        if (value <= static_cast<long long>(INT_MAX) + 1)
            value = value * 10 + (*text - '0');
    if (negative)
        value = -value;
    if (value < INT_MIN)
        return INT_MIN;
    return value > INT_MAX ? INT_MAX : static_cast<s32>(value);
}

f32 CTarnoVariable::textToFloat(const c8* text)
{
    // "+5" therefore reads as 0 here, while textToInt gives 5.
    if (!text || *text == '+')
        return 0.f;
    return core::fast_atof(text);
}

s32 CTarnoVariable::floatToInt(f32 value)
{
    return saturatingToS32(value);
}
