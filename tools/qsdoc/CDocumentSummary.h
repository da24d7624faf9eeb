#pragma once

#include "tools/qsdoc/QsdocJson.h"

#include <ostream>

namespace qsdoc
{

//! A one-screen summary of a document in its JSON form (as CDocumentDumper gives it):
//! format version, scenes with their nodes by type, behaviours and actions by type id,
//! embedded files with their sizes, and the publish settings.
class CDocumentSummary
{
public:
    explicit CDocumentSummary(const json& document) : Document(document) {}

    //! Writes the summary, a few lines a scene.
    void write(std::ostream& out) const;

private:
    void writeScene(std::ostream& out, const json& scene) const;
    void writePublishSettings(std::ostream& out, const json& settings) const;
    void writeEmbeddedFiles(std::ostream& out) const;

    const json& Document;
};

} // namespace qsdoc
