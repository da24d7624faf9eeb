#pragma once

#include "engine/ITarnoScreenRectangleNode.h"
#include "nodes/CTarnoNodeBase.h"

#include <irrlicht.h>

//! A clickable image pinned to a 3D point of a panorama scene, drawn at a fixed size in
//! pixels wherever the point appears on the screen.
class CTarnoHotspotNode : public CTarnoNodeBase<irr::scene::ISceneNode>,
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

protected:
    //! The click settings are optional chunks: as properties, each flag is followed by its
    //! strings while it is set.
    void visitFields(ITarnoFieldVisitor& visitor) override;

private:
    //! The projected point in screen pixels; false when it is behind the camera.
    bool projectToScreen(irr::scene::ICameraSceneNode* camera, irr::core::position2di& point) const;
    void visitData(ITarnoFieldVisitor& visitor);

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
