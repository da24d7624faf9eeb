#pragma once

#include <irrlicht.h>

namespace irr
{

//! Sets the constants of the shader materials scripts create: the three matrices every such
//! shader gets, then the script's own callback (its index is the material's user data),
//! during which qstSetShaderConstant works. It keeps no state: the running player holds the
//! services of the callback in progress, and the script engine is asked of it each time.
class CScriptShaderCallback : public video::IShaderConstantSetCallBack
{
public:
    //! User data of a material whose script gave no callback.
    static const s32 NoScriptCallback = -1;

    void OnSetConstants(video::IMaterialRendererServices* services, s32 userData) override;
};

} // namespace irr
