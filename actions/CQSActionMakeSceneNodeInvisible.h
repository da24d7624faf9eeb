#pragma once

#include "actions/EQSActionTypes.h"
#include "actions/TQSActionVisibilityChange.h"

//! Hides, shows or toggles the visibility of its target node.
class CQSActionMakeSceneNodeInvisible
    : public TQSActionVisibilityChange<CQSActionMakeSceneNodeInvisible,
                                       EQSAT_MAKE_SCENE_NODE_INVISIBLE>
{
public:
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) override
    {
        Target.replaceSceneNodeId(oldId, newId);
    }
};
