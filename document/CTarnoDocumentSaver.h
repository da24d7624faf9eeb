#pragma once

#include <irrlicht.h>

#include <vector>

class CTarnoSerializer;
struct SPublishSettings;
struct STarnoEmbeddedFile;

//! Writes what CTarnoDocumentLoader reads: node trees with their bodies, materials,
//! behaviours and metadata, publish settings and embedded files, through a
//! CTarnoSerializer it does not own.
class CTarnoDocumentSaver
{
public:
    explicit CTarnoDocumentSaver(CTarnoSerializer& writer);

    //! Writes a node record (tag 9) with its body, materials, behaviours and children.
    void writeNode(irr::scene::ISceneNode* node, irr::s32 depth);
    //! Writes a behaviour chunk (tag 25) when the animator supports it.
    void writeBehaviour(irr::scene::ISceneNodeAnimator* animator);
    //! Writes the body of a publish settings chunk (tag 20).
    void writePublishSettings(SPublishSettings& settings);
    //! Writes the embedded files chunk (tag 12).
    void writeEmbeddedFiles(const std::vector<STarnoEmbeddedFile>& files);

private:
    CTarnoSerializer& Writer;
};
