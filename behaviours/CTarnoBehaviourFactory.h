#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! Maps stored behaviour type ids (100 to 118) to behaviour classes.
class CTarnoBehaviourFactory
{
public:
    //! Creates a behaviour with its defaults; null for an unknown id. Caller owns it.
    static ISceneNodeAnimator* create(s32 typeId, ISceneManager* smgr,
                                      gui::ICursorControl* cursorControl);

    //! A constructor of a behaviour type.
    using FCreate = ISceneNodeAnimator* (*)(ISceneManager* smgr,
                                            gui::ICursorControl* cursorControl);
    //! Installs a type ahead of the table, or removes it when create is null. For tests.
    static void setExtraType(s32 typeId, FCreate create);
};

} // namespace scene
} // namespace irr
