#pragma once

#include "engine/ITarnoAnimatorExtras.h"

#include <irrlicht.h>

#include <string>
#include <vector>

//! Test behaviour: logs events and deletion notices, can consume events, and can queue its
//! node for deletion from inside animateNode.
class CTestBehaviour : public irr::scene::ISceneNodeAnimator,
                       public irr::scene::ITarnoAnimatorExtras
{
public:
    CTestBehaviour(const char* name, std::vector<std::string>* log) : Name(name), Log(log) {}

    void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
    bool OnEvent(const irr::SEvent& event) override
    {
        Log->push_back(Name + ":event");
        return Consume;
    }
    irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
                                                irr::scene::ISceneManager* newManager) override
    {
        CTestBehaviour* clone = new CTestBehaviour(Name.c_str(), Log);
        clone->NodeId = NodeId;
        return clone;
    }
    irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
    {
        return static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(TypeId);
    }
    void onNodeDeleted() override { Log->push_back(Name + ":deleted"); }
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) override
    {
        if (NodeId == oldId)
            NodeId = newId;
    }

    std::string Name;
    std::vector<std::string>* Log;
    bool Consume = false;
    irr::s32 TypeId = 100;
    irr::s32 NodeId = -1;
    //! When set, the next animateNode queues the node with this delay.
    bool QueueOnAnimate = false;
    irr::u32 QueueDelay = 0;
};
