#pragma once

#include <irrlicht.h>

//! Hooks the engine layer adds to scene nodes. Every node class of ours implements it.
class ITarnoNodeHooks
{
public:
    virtual ~ITarnoNodeHooks() = default;

    //! Called once after the node's whole document record, children and behaviours
    //! included, has been read. Not called for clones.
    virtual void onDocumentLoaded() {}

    //! Whether the node's record carries its materials as material chunks.
    virtual bool writesMaterialChunks() const { return true; }

    //! Called on a clone, during the clone fix-up, for each of its children with the source
    //! child it was cloned from, so that a node can re-point what it keeps of its children.
    virtual void onChildCloned(irr::scene::ISceneNode* sourceChild,
                               irr::scene::ISceneNode* cloneChild)
    {
    }
};
