#pragma once

#include "nodes/CTarnoNodeBase.h"

#include <irrlicht.h>

//! A node placed by a free matrix instead of position, rotation and scale. Animated mesh
//! nodes move such nodes along with joints so that other nodes can hang from them.
class CTarnoDummyTransformationSceneNode
    : public CTarnoNodeBase<irr::scene::IDummyTransformationSceneNode>
{
public:
    CTarnoDummyTransformationSceneNode(irr::scene::ISceneNode* parent,
                                       irr::scene::ISceneManager* mgr, irr::s32 id);

    //! Draws nothing, so registers for no pass; only the children are passed the call.
    void render() override {}
    const irr::core::aabbox3df& getBoundingBox() const override { return Box; }
    //! The stored matrix; position, rotation and scale play no part.
    irr::core::matrix4 getRelativeTransformation() const override { return Matrix; }
    irr::core::matrix4& getRelativeTransformationMatrix() override { return Matrix; }
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = nullptr,
                                  irr::scene::ISceneManager* newManager = nullptr) override;

    //! Only "Name" and "Visible": the matrix is no named property.
    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = nullptr) override;

protected:
    void visitFields(ITarnoFieldVisitor& visitor) override;

private:
    irr::core::matrix4 Matrix;
    irr::core::aabbox3df Box;
};
