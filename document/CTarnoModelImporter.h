#pragma once

#include "document/STarnoEmbeddedFile.h"
#include "engine/STarnoAnimationRange.h"

#include <irrlicht.h>

#include <vector>

//! Turns model files into what a document embeds, through the engine's own mesh loaders
//! (.obj, .3ds, .b3d, .x, .ms3d, .md2, .irrmesh and the others the engine reads).
class CTarnoModelImporter
{
public:
    explicit CTarnoModelImporter(irr::IrrlichtDevice* device);
    ~CTarnoModelImporter();

    CTarnoModelImporter(const CTarnoModelImporter&) = delete;
    CTarnoModelImporter& operator=(const CTarnoModelImporter&) = delete;

    //! Loads a model. An animated skinned model becomes a skinned mesh with the given named
    //! ranges, registered in the mesh cache under meshName and embedded as a mesh file; any
    //! other model becomes a static copy of its first frame, for a mesh node to own. The
    //! textures it uses are renamed to internal names ("#" and their file names) and
    //! embedded. Returns the mesh (the caller owns the reference; an ISkinnedMesh for
    //! skinned models), or null when the engine cannot load the file. With firstFrame,
    //! every model becomes the static copy of its first frame.
    irr::scene::IMesh* import(const irr::io::path& file, const irr::core::stringc& meshName,
                              const std::vector<irr::scene::STarnoAnimationRange>& ranges = {},
                              bool firstFrame = false);

    //! Textures and skinned meshes of every model imported so far, in the order the
    //! document must hold them (each texture before the meshes that use it).
    const std::vector<STarnoEmbeddedFile>& getEmbeddedFiles() const { return Files; }

private:
    void embedTextures(irr::scene::IMesh* mesh);
    void embedTexture(irr::video::ITexture* texture);
    bool hasFile(const irr::core::stringc& name) const;

    irr::IrrlichtDevice* Device;
    std::vector<STarnoEmbeddedFile> Files;
};
