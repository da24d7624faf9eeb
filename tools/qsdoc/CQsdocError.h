#pragma once

#include <stdexcept>
#include <string>

//! A malformed input met by a qsdoc command: where (byte offset or JSON path) and what.
//! Thrown inside a command only; each command catches it and reports it.
class CQsdocError : public std::runtime_error
{
public:
    CQsdocError(const std::string& where, const std::string& message)
        : std::runtime_error(where + ": " + message)
    {
    }

    //! An error at a byte offset of the binary input.
    static CQsdocError atOffset(long offset, const std::string& message)
    {
        return CQsdocError("byte offset " + std::to_string(offset), message);
    }
};
