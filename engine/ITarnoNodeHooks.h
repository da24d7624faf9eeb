#pragma once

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
};
