/*
 * Turns the calls of the control interface into gmock methods, so a test can state which ones it
 * expects, with which arguments, and what they return.
 */
#pragma once

#include "engine/IQSControlInterface.h"

#include <gmock/gmock.h>

//! The player's control interface as a mock, for tests of what actions and behaviours ask of it.
class CMockControlInterface : public IQSControlInterface
{
public:
    MOCK_METHOD(void, switchToScene, (const irr::c8*), (override));
    MOCK_METHOD(void, reloadScene, (const irr::c8*), (override));
    MOCK_METHOD(void, setActiveCamera, (irr::scene::ICameraSceneNode*), (override));
    // Without an action set by the test, gmock returns null from the pointer getters here and 0
    // from registerActionHandler, so a test whose code needs a variable has to supply one with
    // ON_CALL or EXPECT_CALL.
    MOCK_METHOD(IQSVariable*, getVariable, (const irr::c8*, bool), (override));
    MOCK_METHOD(void, onVariableChanged, (IQSVariable*), (override));
    MOCK_METHOD(irr::IScriptEngine*, getScriptEngine, (), (override));
    MOCK_METHOD(irr::physics::IPhysicsSimulation*, getPhysicsSimulation, (), (override));
    MOCK_METHOD(void, storeOrLoadVariable, (IQSVariable*, bool), (override));
    MOCK_METHOD(void, setBehaviorEventReceiver, (irr::scene::ISceneNodeAnimator*), (override));
    MOCK_METHOD(irr::s32, registerActionHandler, (IQSActionHandler*), (override));
    MOCK_METHOD(irr::video::IVideoStreamControl*, getVideoStream,
                (const irr::c8*, bool, IQSActionHandler*), (override));
    MOCK_METHOD(irr::net::INetworkSupport*, getNetworkSupport, (), (override));
};
