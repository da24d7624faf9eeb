#pragma once

#include "actions/CQSOptionalActionList.h"
#include "behaviours/CTarnoAnimator.h"

namespace irr
{
namespace scene
{

//! Proximity trigger: runs its list when the active camera or a named node comes within
//! the distance of its node, or goes away again after having come near.
class CTarnoAnimatorOnCollide : public CTarnoAnimator<>
{
public:
    enum ETriggeredWhen : s32
    {
        ETW_ENTERS_RADIUS = 0,
        ETW_LEAVES_RADIUS = 1
    };
    enum ENearToWhat : s32
    {
        ENTW_ACTIVE_CAMERA = 0,
        ENTW_SCENE_NODE = 1
    };

    CTarnoAnimatorOnCollide(ISceneManager* sceneManager, gui::ICursorControl* cursorControl);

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

    s32 TriggeredWhen = ETW_ENTERS_RADIUS;
    s32 NearToWhat = ENTW_ACTIVE_CAMERA;
    f32 Distance = 10.0f;
    s32 NodeId = -1;
    CQSOptionalActionList Action;

private:
    //! The node whose distance is watched, or null.
    ISceneNode* findOtherNode() const;

    bool WasInside = false;
};

} // namespace scene
} // namespace irr
