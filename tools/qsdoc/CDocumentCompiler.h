#pragma once

#include "tools/qsdoc/QsdocJson.h"
#include "tools/qsdoc/SImportLimits.h"

#include <irrlicht.h>

#include <functional>
#include <string>
#include <vector>

class CTarnoSerializer;

//! Writes a binary document from its JSON form (docs/document-json.md). Embedded files
//! named by "file" are read relative to the JSON file's folder. Throws CQsdocError naming
//! the JSON path of a bad value.
class CDocumentCompiler
{
public:
    //! Files and models are read relative to baseFolder; loading a model may take what
    //! importLimits allow.
    explicit CDocumentCompiler(const std::string& baseFolder,
                               const qsdoc::SImportLimits& importLimits = {})
        : BaseFolder(baseFolder), ImportLimits(importLimits)
    {
    }

    //! The document's bytes.
    std::vector<irr::u8> compile(const qsdoc::json& document) const;
    //! Writes a material record (the body of tag 11) from its JSON form; fields and texture
    //! layers left out take the values of a new material.
    static void material(const qsdoc::json& item, const std::string& path, CTarnoSerializer& out);

private:
    using ItemWriter =
        std::function<void(const qsdoc::json&, const std::string&, CTarnoSerializer&)>;

    void items(const qsdoc::json& list, const std::string& path, CTarnoSerializer& out,
               const ItemWriter& one) const;
    void items(const qsdoc::json& list, const std::string& path, CTarnoSerializer& out,
               void (CDocumentCompiler::*one)(const qsdoc::json&, const std::string&,
                                              CTarnoSerializer&) const) const;
    void documentItem(const qsdoc::json& item, const std::string& path,
                      CTarnoSerializer& out) const;
    void sceneItem(const qsdoc::json& item, const std::string& path, CTarnoSerializer& out) const;
    void nodeTreeItem(const qsdoc::json& item, const std::string& path,
                      CTarnoSerializer& out) const;
    void nodeItem(const qsdoc::json& item, const std::string& path, CTarnoSerializer& out,
                  const qsdoc::json& nodeType, irr::s32 depth) const;
    void node(const qsdoc::json& item, const std::string& path, CTarnoSerializer& out,
              irr::s32 depth) const;
    //! A new node's body for a node of a described type given without one.
    void writeMissingBody(const qsdoc::json& item, const qsdoc::json& list, const std::string& path,
                          CTarnoSerializer& out) const;
    void embeddedFile(const qsdoc::json& item, const std::string& path,
                      CTarnoSerializer& out) const;
    std::vector<irr::u8> fileData(const qsdoc::json& item, const std::string& path) const;

    std::string BaseFolder;
    qsdoc::SImportLimits ImportLimits;
};
