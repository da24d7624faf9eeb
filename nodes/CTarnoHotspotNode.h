#pragma once

#include "engine/ITarnoScreenRectangleNode.h"
#include "engine/ITarnoNodeHooks.h"
#include "record/ITarnoSerializationSupport.h"

#include <irrlicht.h>

//! A clickable image pinned to a 3D point of a panorama scene, drawn at a fixed size in
//! pixels wherever the point appears on the screen.
class CTarnoHotspotNode : public irr::scene::ISceneNode,
                          public ITarnoSerializationSupport,
                          public ITarnoNodeHooks,
                          public irr::scene::ITarnoScreenRectangleNode
{
public:
    CTarnoHotspotNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr, irr::s32 id,
                      const irr::core::vector3df& position);
    ~CTarnoHotspotNode() override;

    //! Registers for the transparent pass while visible.
    void OnRegisterSceneNode() override;
    //! Draws the image centred on the projected point; nothing when the point is behind
    //! the camera or there is no image.
    void render() override;
    const irr::core::aabbox3df& getBoundingBox() const override { return Box; }
    irr::scene::ESCENE_NODE_TYPE getType() const override;

    //! The drawn image's rectangle on the screen; false when the point is behind the camera.
    bool getScreenRectangle(irr::scene::ICameraSceneNode* camera,
                            irr::core::recti& rectangle) override;

    irr::video::ITexture* getImage() const { return Image; }
    //! Grabs the new image and drops the old one.
    void setImage(irr::video::ITexture* image);
    const irr::core::dimension2di& getPixelSize() const { return PixelSize; }

    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = nullptr) override;

    void writeBody(CTarnoSerializer& writer) override;
    void readBody(CTarnoDeserializer& reader) override;

private:
    //! The projected point in screen pixels; false when it is behind the camera.
    bool projectToScreen(irr::scene::ICameraSceneNode* camera, irr::core::position2di& point) const;
    void readData(CTarnoDeserializer& reader);
    void writeData(CTarnoSerializer& writer);

    irr::core::aabbox3df Box;
    irr::core::dimension2di PixelSize;
    irr::core::stringc Caption;
    bool OpenWebsite = false;
    bool RunScript = false;
    bool GoToScene = false;
    irr::core::stringc Website;
    irr::core::stringc Target;
    irr::core::stringc Script;
    irr::core::stringc Scene;
    irr::video::ITexture* Image = nullptr;
    // Kept from the record; the player does not use them.
    irr::core::vector2df KeptVector;
    irr::s32 KeptNumber = -1;
    irr::core::stringc KeptText;
    bool KeptFlag = false;
};
