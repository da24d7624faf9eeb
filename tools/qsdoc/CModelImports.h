#pragma once

#include "engine/STarnoAnimationRange.h"
#include "tools/qsdoc/CMissingTextureWarnings.h"
#include "tools/qsdoc/SImportLimits.h"

#include <irrlicht.h>

#include <memory>
#include <string>
#include <vector>

class CTarnoModelImporter;
class CTarnoSerializer;

namespace qsdoc
{

//! The models imported while one document compiles: it loads them through the
//! engine's mesh loaders on a device of its own and keeps the textures they
//! bring, which the embedded files table lists before everything else. The one
//! alive is current.
class CModelImports
{
public:
    //! Model paths are relative to baseFolder unless absolute.
    explicit CModelImports(const std::string& baseFolder,
                           const SImportLimits& limits = SImportLimits());
    ~CModelImports();

    CModelImports(const CModelImports&) = delete;
    CModelImports& operator=(const CModelImports&) = delete;

    //! The imports of the document being compiled; throws CQsdocError at path
    //! when none is.
    static CModelImports& current(const std::string& path);

    //! Loads a model (see CTarnoModelImporter::import; with firstFrame always as a static
    //! copy of its first frame). The engine's loader runs first in a child process under
    //! the limits, so that a file that makes it hang or grow gives up cleanly. Textures are
    //! looked up beside the model, also when their case differs; a texture not found is
    //! warned about on standard error. Throws CQsdocError at path when the model cannot be
    //! loaded or has no geometry. The caller owns the reference.
    irr::scene::IMesh* import(const std::string& file, const std::string& meshName,
                              const std::vector<irr::scene::STarnoAnimationRange>& ranges,
                              const std::string& path, bool firstFrame = false);

    //! Whether any model brought a texture.
    bool hasTextures() const;
    //! Writes one embedded file entry (tag 13) per texture.
    void writeTextures(CTarnoSerializer& out) const;

private:
    void startDevice(const std::string& path);
    void checkInChild(const std::string& fullName, const std::string& path);

    std::string BaseFolder;
    SImportLimits Limits;
    CMissingTextureWarnings MissingTextures;
    irr::IrrlichtDevice* Device = nullptr;
    std::unique_ptr<CTarnoModelImporter> Importer;
    CModelImports* Previous;
};

} // namespace qsdoc
