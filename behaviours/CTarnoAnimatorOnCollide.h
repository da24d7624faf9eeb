#pragma once

#include "actions/CQSOptionalActionList.h"
#include "behaviours/CTarnoBehaviourBase.h"

namespace irr
{
namespace scene
{

//! Proximity trigger: runs its list when the active camera or a named node comes within
//! the distance of its node, or goes away again after having come near.
class CTarnoAnimatorOnCollide : public CTarnoBehaviourBase<CTarnoAnimatorOnCollide, ETBT_ON_COLLIDE>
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

    using CTarnoBehaviourBase::CTarnoBehaviourBase;

    void animateNode(ISceneNode* node, u32 timeMs) override;
    //! Adds the described attributes and the distance.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = 0) const override;
    //! Takes the described attributes and the distance, as its magnitude.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = 0) override;

    s32 TriggeredWhen = ETW_ENTERS_RADIUS;
    s32 NearToWhat = ENTW_ACTIVE_CAMERA;
    f32 Distance = 10.0f;
    s32 NodeId = -1;
    CQSOptionalActionList Action;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    //! The node whose distance is watched, or null.
    ISceneNode* findOtherNode() const;

    bool WasInside = false;
};

} // namespace scene
} // namespace irr
