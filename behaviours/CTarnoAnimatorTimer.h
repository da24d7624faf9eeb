#pragma once

#include "actions/CQSOptionalActionList.h"
#include "behaviours/CTarnoAnimator.h"

namespace irr
{
namespace scene
{

//! Runs its list each time more than the interval of real time has passed, counted from
//! its creation, so it keeps running while engine time is stopped.
class CTarnoAnimatorTimer : public CTarnoAnimator<>
{
public:
    CTarnoAnimatorTimer(ISceneManager* sceneManager, gui::ICursorControl* cursorControl);

    void animateNode(ISceneNode* node, u32 timeMs) override;
    ISceneNodeAnimator* createClone(ISceneNode* node, ISceneManager* newManager) override;
    ESCENE_NODE_ANIMATOR_TYPE getType() const override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = 0) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = 0) override;
    IQSAction* findActionOfType(s32 actionType) override;
    void replaceSceneNodeId(s32 oldId, s32 newId) override;
    void writeBody(CTarnoSerializer& writer) override;
    void readBody(CTarnoDeserializer& reader) override;

    s32 IntervalMS = 5000;
    CQSOptionalActionList Action;

private:
    u32 LastRunMs;
};

} // namespace scene
} // namespace irr
