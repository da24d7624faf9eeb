#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! Hooks into one drawing of the 3D passes, installed by the node that asks for that drawing.
class ISceneDrawCallbacks
{
public:
    virtual ~ISceneDrawCallbacks() = default;

    //! Called after the shadow pass, before the transparent pass.
    virtual void OnAfterShadowPass(video::IVideoDriver* driver) = 0;

    //! Called after the sky-box pass, before the solid pass.
    virtual void OnAfterSkyBoxPass(video::IVideoDriver* driver) = 0;
};

} // namespace scene
} // namespace irr
