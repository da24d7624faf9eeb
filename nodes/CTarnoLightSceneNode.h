#pragma once

#include "nodes/CTarnoNodeBase.h"

#include <irrlicht.h>

#include <optional>

//! A dynamic point, spot or directional light, handed to the driver in the light pass.
//! Its direction is stored, never taken from the node's rotation.
class CTarnoLightSceneNode : public CTarnoNodeBase<irr::scene::ILightSceneNode>
{
public:
    //! The colour and radius the document loader gives every light it creates.
    static const irr::video::SColor LoaderColor;
    static constexpr irr::f32 LoaderRadius = 50.f;

    CTarnoLightSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr,
                         irr::s32 id, const irr::core::vector3df& position,
                         const irr::video::SColorf& color, irr::f32 radius);

    //! Updates the light from the node, then registers for the light pass (and, with debug
    //! data shown, for the transparent pass).
    void OnRegisterSceneNode() override;
    //! Adds the light to the driver; in the transparent pass draws the debug aids instead.
    void render() override;
    const irr::core::aabbox3df& getBoundingBox() const override { return Box; }
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = nullptr,
                                  irr::scene::ISceneManager* newManager = nullptr) override;

    //! The engine file set's names, or the editor's: one colour, the radius of point
    //! lights only.
    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = nullptr) override;

    //! Copies the whole light record and moves the node to the light's position.
    void setLightData(const irr::video::SLight& light) override;
    const irr::video::SLight& getLightData() const override { return LightData; }
    irr::video::SLight& getLightData() override { return LightData; }
    void setVisible(bool isVisible) override { ISceneNode::setVisible(isVisible); }
    //! Sets the radius and the attenuation (0, 1 / radius, 0) that goes with it.
    void setRadius(irr::f32 radius) override;
    irr::f32 getRadius() const override { return LightData.Radius; }
    void setLightType(irr::video::E_LIGHT_TYPE type) override { LightData.Type = type; }
    irr::video::E_LIGHT_TYPE getLightType() const override { return LightData.Type; }
    void enableCastShadow(bool shadow = true) override { LightData.CastShadows = shadow; }
    bool getCastShadow() const override { return LightData.CastShadows; }

    //! Sets the light's direction.
    void setDirection(const irr::core::vector3df& direction) { LightData.Direction = direction; }

protected:
    //! The attributes are not the plain fields (see serializeAttributes).
    void visitFields(ITarnoFieldVisitor& visitor) override;
    //! Sets the attenuation that goes with the radius; names an unknown stored type.
    void onFieldsChanged(CTarnoDeserializer* reader) override;

private:
    void recalculateLight();
    void drawDebugAids(irr::video::IVideoDriver* driver) const;

    irr::video::SLight LightData;
    irr::core::aabbox3df Box;
    //! A stored light type the driver does not know, until it is logged.
    std::optional<irr::s32> UnknownType;
};
