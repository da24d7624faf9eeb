#pragma once

#include <string>

namespace qsdoc
{

//! One thing qsdoc check found: an error stops the document playing as written, a
//! warning is worth a look.
struct SCheckFinding
{
    bool Error = false;
    //! Where in the document: scene, node, record.
    std::string Where;
    std::string Message;
};

} // namespace qsdoc
