#pragma once

#include "nodes/CTarnoNodeBase.h"

#include <irrlicht.h>

//! A textured quad that always faces the camera, or only turns about the vertical axis.
class CTarnoBillboardSceneNode : public CTarnoNodeBase<irr::scene::IBillboardSceneNode>
{
public:
    //! The size the document loader gives every billboard it creates.
    static constexpr irr::f32 LoaderSize = 10.f;

    CTarnoBillboardSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr,
                             irr::s32 id, const irr::core::vector3df& position,
                             const irr::core::dimension2df& size, irr::video::SColor topColor,
                             irr::video::SColor bottomColor);

    //! Registers in the solid or transparent pass by its material.
    void OnRegisterSceneNode() override;
    //! Turns the quad towards the active camera and draws it.
    void render() override;
    const irr::core::aabbox3df& getBoundingBox() const override { return Box; }
    irr::video::SMaterial& getMaterial(irr::u32) override { return Material; }
    irr::u32 getMaterialCount() const override { return 1; }
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = nullptr,
                                  irr::scene::ISceneManager* newManager = nullptr) override;

    //! Width and height (0 becomes 1), and the box that goes with them.
    void setSize(const irr::core::dimension2df& size) override;
    //! The quad has one width: the bottom edge's.
    void setSize(irr::f32 height, irr::f32 bottomEdgeWidth, irr::f32) override
    {
        setSize(irr::core::dimension2df(bottomEdgeWidth, height));
    }
    const irr::core::dimension2df& getSize() const override { return Size; }
    void getSize(irr::f32& height, irr::f32& bottomEdgeWidth,
                 irr::f32& topEdgeWidth) const override;
    void setColor(const irr::video::SColor& overallColor) override;
    void setColor(const irr::video::SColor& topColor,
                  const irr::video::SColor& bottomColor) override;
    void getColor(irr::video::SColor& topColor, irr::video::SColor& bottomColor) const override;

    bool isOccludingLight() const { return OccludesLight; }
    //! Whether the quad stays upright instead of fully facing the camera.
    bool isVertical() const { return Vertical; }

    //! The described fields, and with the engine's file names also the two colours.
    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = nullptr) override;

protected:
    //! The stored box is kept as it is; attributes apply their size through setSize.
    void visitFields(ITarnoFieldVisitor& visitor) override;
    void onFieldsChanged(CTarnoDeserializer* reader) override;

private:
    irr::core::dimension2df Size;
    irr::core::aabbox3df Box;
    irr::video::SMaterial Material;
    irr::video::S3DVertex Vertices[4];
    bool OccludesLight = false;
    bool Vertical = false;
};
