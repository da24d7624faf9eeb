#pragma once

#include "record/ITarnoSerializationSupport.h"

#include <irrlicht.h>

class IQSAction;

//! An ordered list of actions, run as a whole when its owner's event happens.
class IQSActionHandler : public irr::IReferenceCounted, public ITarnoSerializationSupport
{
public:
    //! A deep copy: every action cloned, same sound engine, no device.
    virtual IQSActionHandler* clone() const = 0;

    //! Runs every action in list order. Both arguments must be non-null.
    virtual void execute(irr::scene::ISceneNode* currentNode,
                         irr::scene::ISceneManager* sceneManager) = 0;

    virtual irr::s32 getActionCount() const = 0;

    //! The action at index, or null outside 0..count-1.
    virtual IQSAction* getAction(irr::s32 index) const = 0;

    //! Grabs and appends the action; null is ignored.
    virtual void addAction(IQSAction* action) = 0;

    //! Drops and removes the first occurrence of the action, keeping the order.
    virtual void removeAction(IQSAction* action) = 0;

    //! Drops and removes the action at index; out of range does nothing.
    virtual void removeActionAt(irr::s32 index) = 0;

    //! The first action of the given type id in list order, or null.
    virtual IQSAction* findActionOfType(irr::s32 type) const = 0;

    //! A new action of the type id with its defaults (caller drops it), or null when unknown.
    virtual IQSAction* createAction(irr::s32 type) = 0;

    //! Forwards the node-id replacement to every action.
    virtual void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) = 0;
};
