#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! Root node of an extended scene manager. Children added below it take that manager as
//! their scene manager, which the stock manager (its own root) cannot give them.
class CTarnoSceneManagerRoot : public ISceneNode
{
public:
    explicit CTarnoSceneManagerRoot(ISceneManager* manager);

    //! Draws nothing.
    void render() override {}
    //! An empty box at the origin.
    const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
    //! ETNT_SCENE_MANAGER_ROOT.
    ESCENE_NODE_TYPE getType() const override;

private:
    core::aabbox3d<f32> Box;
};

} // namespace scene
} // namespace irr
