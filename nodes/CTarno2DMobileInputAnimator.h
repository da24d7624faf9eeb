#pragma once

#include "engine/ITarnoAnimatorExtras.h"

#include <irrlicht.h>

class CTarno2DMobileInputNode;

//! Turns mouse input inside a mobile-input node into key events posted to the scene
//! manager: the four arrow keys from the joystick position, or the node's one key while the
//! button is held inside. It receives events through the scene manager's registry from its
//! creation until its node goes.
class CTarno2DMobileInputAnimator : public irr::scene::ISceneNodeAnimator,
                                    public irr::scene::ITarnoAnimatorExtras
{
public:
    //! Joins the scene manager's event registry. The node is not grabbed: it owns this.
    CTarno2DMobileInputAnimator(CTarno2DMobileInputNode* node,
                                irr::scene::ISceneManager* sceneManager);
    ~CTarno2DMobileInputAnimator() override;

    //! Posts the key events the input calls for.
    void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
    //! Follows the left button and the cursor; never consumes an event.
    bool OnEvent(const irr::SEvent& event) override;
    bool isEventReceiverEnabled() const override { return true; }
    //! The node makes its own animator, so clones get none from here.
    irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
                                                irr::scene::ISceneManager* newManager) override
    {
        return nullptr;
    }

    //! The node is going: leave the registry and forget it.
    void detach();
    void onNodeDeleted() override { detach(); }
    void onEventRegistryCleared() override { Registered = false; }

    //! Whether the key's state is down.
    bool isKeyDown(irr::s32 key) const { return key >= 0 && key < KeyCount && KeyDown[key]; }

private:
    static constexpr irr::s32 KeyCount = 255;

    void animateSingleKey();
    void animateCursorKeys();
    //! Stores the key's state and posts a key event when it changed.
    void setKey(irr::s32 key, bool down);

    CTarno2DMobileInputNode* Node;
    irr::scene::ISceneManager* SceneManager;
    bool Registered = false;
    bool Pressed = false;
    bool Inside = false;
    bool KeyDown[KeyCount] = {};
};
