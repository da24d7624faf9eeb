#pragma once

#include <string>
#include <vector>

//! The values of one settings key, with their text form on disk. Value names are compared
//! without regard to ASCII letter case and keep the case they were first written with.
class CSettingsKeyValues
{
public:
    //! How a value's bytes are meant.
    enum EValueType
    {
        EVT_STRING, //!< text bytes, no terminator
        EVT_INT32   //!< four bytes, little-endian
    };

    //! One named value.
    struct SValue
    {
        std::string Name;
        EValueType Type;
        std::string Data;
    };

    //! The value of that name, or null.
    const SValue* find(const char* name) const;

    //! Sets or replaces a value; an existing value keeps the case of its name.
    void set(const char* name, EValueType type, const std::string& data);

    //! All values in the order they were first set.
    const std::vector<SValue>& getValues() const { return Values; }

    //! Replaces the content with the values of every well-formed line of text. False when
    //! some line is malformed; badLine then gives the first such line (counted from 1).
    bool parse(const std::string& text, size_t& badLine);

    //! The text form that parse reads back.
    std::string format() const;

private:
    std::vector<SValue> Values;
};
