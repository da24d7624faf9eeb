#pragma once

#include "nodes/CTarnoMeshSceneNode.h"

//! A textured cube drawn around the active camera, always at the same distance, so it
//! never comes nearer as the camera moves.
class CTarnoSkyBoxSceneNode : public CTarnoMeshSceneNode
{
public:
    //! Starts with a plain six-sided cube (front, left, back, right, top, bottom); a
    //! document record brings its own textured cube.
    CTarnoSkyBoxSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr,
                          irr::s32 id, const irr::core::vector3df& position);

    //! Draws every side around a perspective camera, or the side the view points at as a
    //! full-screen image for an orthogonal one.
    void render() override;
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = nullptr,
                                  irr::scene::ISceneManager* newManager = nullptr) override;

    //! Also clamps the first texture layer of every material, so the sides' edges meet
    //! without seams.
    void setOwnMesh(irr::scene::IMesh* mesh) override;

private:
    void renderAround(irr::video::IVideoDriver* driver, irr::scene::ICameraSceneNode* camera);
    void renderFacedSide(irr::video::IVideoDriver* driver, irr::scene::ICameraSceneNode* camera);
};
