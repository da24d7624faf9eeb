#pragma once

#include "behaviours/CTarnoBehaviourBase.h"

namespace irr
{
namespace scene
{

//! Flips through a list of textures on texture layer 0 of its node's materials, one per
//! time step from the scene's first frame (or the last restart), looping or stopping on
//! the last one.
class CTarnoAnimatorAnimateTextures
    : public CTarnoBehaviourBase<CTarnoAnimatorAnimateTextures, ETBT_ANIMATE_TEXTURES>
{
public:
    enum EWhichMaterial
    {
        EWM_ALL = 0,
        EWM_INDEX = 1
    };

    using CTarnoBehaviourBase::CTarnoBehaviourBase;
    ~CTarnoAnimatorAnimateTextures() override;

    void animateNode(ISceneNode* node, u32 timeMs) override;
    //! Anchors the animation to the engine time now.
    void restart() override;

    //! Each texture as an attribute "Texture" of its own, after the plain settings.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = 0) const override;
    //! Replaces the textures when the attributes name any.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = 0) override;

    //! The texture shown at timeMs (null for an empty slot or list).
    video::ITexture* textureAt(u32 timeMs) const;
    //! Appends a texture (grabbed; null keeps an empty slot).
    void addTexture(video::ITexture* texture);

    s32 WhichMaterial = EWM_INDEX;
    s32 TimePerFrameMs = 200;
    s32 MaterialIndex = 0;
    bool Loop = true;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    core::array<video::ITexture*> Textures;
    //! 0: the scene's first frame anchors the animation.
    u32 StartTimeMs = 0;
};

} // namespace scene
} // namespace irr
