#pragma once

#include "record/ITarnoSerializationSupport.h"

#include <irrlicht.h>

//! A small command run by an action list: hide a node, play a sound, switch scenes.
class IQSAction : public irr::IReferenceCounted, public ITarnoSerializationSupport
{
public:
    IQSAction() = default;
    //! A copy starts with its own reference count of 1, so clone() can copy-construct.
    IQSAction(const IQSAction&) : irr::IReferenceCounted(), ITarnoSerializationSupport() {}
    //! Assignment copies fields only, never the reference count.
    IQSAction& operator=(const IQSAction&) { return *this; }

    //! The action's stored type id (0 to 25).
    virtual irr::s32 getType() const = 0;

    //! A new action (reference count 1) with equal fields; nested action lists are cloned
    //! deeply, node ids are kept as they are.
    virtual IQSAction* clone() const = 0;

    //! Runs the action for the current node in the running scene.
    virtual void execute(irr::scene::ISceneNode* currentNode,
                         irr::scene::ISceneManager* sceneManager) = 0;

    //! Writes the editable fields as named attributes.
    virtual void serializeAttributes(irr::io::IAttributes* out,
                                     irr::scene::ISceneManager* sceneManager,
                                     irr::io::SAttributeReadWriteOptions* options) const
    {
    }

    //! Reads the editable fields from named attributes.
    virtual void deserializeAttributes(irr::io::IAttributes* in,
                                       irr::scene::ISceneManager* sceneManager,
                                       irr::io::SAttributeReadWriteOptions* options)
    {
    }

    //! Every stored node id equal to oldId becomes newId.
    virtual void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) {}
};
