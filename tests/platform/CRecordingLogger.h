/*
 * Collects log calls in Lines in the order they arrive, joining a narrow hint to its text with ":
 * " and storing "?" for wide text, with no filtering by level.
 */
#pragma once

#include <irrlicht.h>

#include <string>
#include <vector>

//! Keeps every narrow log line so tests can check what was reported.
class CRecordingLogger : public irr::ILogger
{
public:
    std::vector<std::string> Lines;

    irr::ELOG_LEVEL getLogLevel() const override { return irr::ELL_INFORMATION; }
    void setLogLevel(irr::ELOG_LEVEL) override {}
    void log(const irr::c8* text, irr::ELOG_LEVEL) override { Lines.push_back(text); }
    void log(const irr::c8* text, const irr::c8* hint, irr::ELOG_LEVEL) override
    {
        Lines.push_back(std::string(text) + ": " + hint);
    }
    void log(const irr::c8* text, const wchar_t*, irr::ELOG_LEVEL) override
    {
        // The wide hint is left out; the narrow text alone is kept.
        Lines.push_back(text);
    }
    void log(const wchar_t*, const wchar_t*, irr::ELOG_LEVEL) override { Lines.push_back("?"); }
    void log(const wchar_t*, irr::ELOG_LEVEL) override { Lines.push_back("?"); }
};
