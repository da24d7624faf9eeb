#pragma once

#include "nodes/CTarno2DOverlayNode.h"

class CTarno2DMobileInputAnimator;

//! An on-screen joystick or button: an overlay whose companion animator turns mouse (touch)
//! input inside the rectangle into key events for the arrow keys or for one chosen key.
class CTarno2DMobileInputNode : public CTarno2DOverlayNode
{
public:
    //! What the control emulates.
    enum EInputMode : irr::s32
    {
        EIM_CURSOR_KEYS = 0,
        EIM_SINGLE_KEY = 1
    };

    //! Makes the control's animator too, unless the scene is being edited.
    CTarno2DMobileInputNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr,
                            irr::s32 id, irr::gui::IGUIEnvironment* environment,
                            irr::gui::ICursorControl* cursorControl);
    ~CTarno2DMobileInputNode() override;

    //! Background and image as an overlay, then the joystick knob in cursor-key mode.
    void render() override;
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = nullptr,
                                  irr::scene::ISceneManager* newManager = nullptr) override;

    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = nullptr) override;

    irr::s32 getInputMode() const { return InputMode; }
    void setInputMode(irr::s32 mode) { InputMode = mode; }
    irr::s32 getKey() const { return Key; }
    void setKey(irr::s32 key) { Key = key; }
    //! The knob position, each coordinate in [-1, 1], y growing downwards.
    const irr::core::vector2df& getStick() const { return Stick; }
    void setStick(const irr::core::vector2df& stick) { Stick = stick; }
    //! The control's animator, or null in the editor.
    CTarno2DMobileInputAnimator* getInputAnimator() const { return Animator; }

protected:
    void visitFields(ITarnoFieldVisitor& visitor) override;

private:
    void drawKnob(irr::video::IVideoDriver* driver, const irr::core::recti& rectangle) const;

    irr::video::ITexture* CursorImage = nullptr;
    irr::s32 InputMode = EIM_CURSOR_KEYS;
    irr::s32 Key = irr::KEY_KEY_A;
    irr::core::vector2df Stick{0.f, 0.f};
    //! Also in the node's animator list; held here so it can be told the node is going.
    CTarno2DMobileInputAnimator* Animator = nullptr;
};
