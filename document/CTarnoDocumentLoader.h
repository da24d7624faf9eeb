#pragma once

#include <irrlicht.h>

#include <string>
#include <unordered_set>

class CTarnoDeserializer;
class CTarnoWarningAndErrorReceiver;
struct SPublishSettings;

//! Builds what a document's records describe: node trees through the node factory,
//! behaviours through the behaviour factory, embedded files into the engine's caches and
//! publish settings. Reads through a CTarnoDeserializer it does not own; nodes,
//! behaviours and actions only ever see that reader.
class CTarnoDocumentLoader
{
public:
    //! Node records nested deeper than this are skipped.
    static const irr::s32 MaxNodeDepth = 256;
    //! The embedded images of one document decode to at most DecodedImageAllowance bytes
    //! plus DecodedImageBytesPerByte bytes per byte of the document: room for textures at
    //! any ordinary compression, while a few bytes of header cannot claim gigabytes.
    static const irr::u64 DecodedImageAllowance = 64ull << 20;
    static const irr::u64 DecodedImageBytesPerByte = 64;

    explicit CTarnoDocumentLoader(CTarnoDeserializer& reader);

    //! Reads a node tree chunk (after its header) into the scene manager's root.
    void readNodeTree(irr::scene::ISceneNode* root, irr::scene::ISceneManager* smgr);
    //! Reads a node record (after its header).
    void readNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* smgr, irr::s32 depth);
    //! Reads a behaviour chunk (after its header) and attaches the behaviour to node.
    void readBehaviour(irr::scene::ISceneNode* node, irr::scene::ISceneManager* smgr);
    //! Reads the embedded files chunk (after its header) and registers its resources.
    void readEmbeddedFiles(const irr::c8* scriptFolder,
                           CTarnoWarningAndErrorReceiver* warningReceiver);
    //! Reads the publish settings chunk (after its header) into a fresh default record.
    void readPublishSettings(SPublishSettings& settings);

private:
    void readEmbeddedFile(const irr::c8* scriptFolder,
                          CTarnoWarningAndErrorReceiver* warningReceiver);
    void readEmbeddedTexture(const irr::core::stringc& name, irr::s32 length);
    void readEmbeddedMesh(const irr::core::stringc& name, irr::s32 length);
    void readEmbeddedScript(const irr::core::stringc& name, irr::s32 length,
                            const irr::c8* scriptFolder,
                            CTarnoWarningAndErrorReceiver* warningReceiver);
    irr::scene::ISceneNode* createNode(irr::u32 typeCode, irr::scene::ISceneNode* parent,
                                       irr::scene::ISceneManager* smgr, irr::s32 id,
                                       const irr::core::vector3df& position);

    //! Whether an image of that size fits the decoding budget; logs why when it does not.
    bool fitsImageBudget(const irr::core::stringc& name, const irr::core::dimension2du& size);

    CTarnoDeserializer& Reader;
    //! Bytes the document's embedded images may still decode to.
    irr::u64 ImageBytesLeft = 0;
    //! The mesh cache's names as it compares them, known from the first embedded mesh on:
    //! asking the cache after each addition would sort all its entries each time.
    std::unordered_set<std::string> CachedMeshNames;
    bool CachedMeshNamesKnown = false;
};
