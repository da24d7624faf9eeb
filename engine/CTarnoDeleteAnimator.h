#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! Puts its node into its scene manager's deletion queue once a time has passed. Replaces
//! the stock one, which would queue the node with the stock manager, whose queue is never
//! processed while it is wrapped.
class CTarnoDeleteAnimator : public ISceneNodeAnimator
{
public:
    //! finishTimeMs is the engine time after which the node is queued.
    explicit CTarnoDeleteAnimator(u32 finishTimeMs) : FinishTime(finishTimeMs) {}

    //! Queues node once the finish time has passed.
    void animateNode(ISceneNode* node, u32 timeMs) override;
    ISceneNodeAnimator* createClone(ISceneNode* node, ISceneManager* newManager = 0) override
    {
        return new CTarnoDeleteAnimator(FinishTime);
    }
    ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_DELETION; }
    bool hasFinished() const override { return Finished; }

private:
    u32 FinishTime;
    bool Finished = false;
};

} // namespace scene
} // namespace irr
