#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! A behaviour written in JavaScript, told by its script object which input events it
//! wants (qstRegisterBehaviorEventReceiver). The script native finds it as the control
//! interface's behaviour event receiver and casts it to this.
class ITarnoScriptEventReceiver
{
public:
    virtual ~ITarnoScriptEventReceiver() = default;

    //! Sets whether the script object receives mouse and key events; the behaviour joins
    //! the scene manager's event receivers as its node requires.
    virtual void setWantedEvents(bool mouseEvents, bool keyEvents) = 0;
};

} // namespace scene
} // namespace irr
