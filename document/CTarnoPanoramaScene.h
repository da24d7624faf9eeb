#pragma once

#include "document/CTarnoScene.h"

//! A panorama shown on the inside of a cube, with hotspots.
class CTarnoPanoramaScene : public CTarnoScene
{
public:
    explicit CTarnoPanoramaScene(irr::scene::ISceneManager* sceneManager);
    ~CTarnoPanoramaScene() override;

    irr::s32 getType() const override { return ETST_PANORAMA; }
    //! Removes all nodes and rebuilds the panorama cube.
    void clear() override;

    //! The first mesh node of the scene, or the rebuilt cube.
    irr::scene::ISceneNode* getPanoramaMeshNode() const { return PanoramaMeshNode; }
    //! The hotspot nodes in scene-graph order.
    const irr::core::array<irr::scene::ISceneNode*>& getHotspots() const { return Hotspots; }
    irr::video::ITexture* getPanoramaTexture() const { return PanoramaTexture; }
    //! Grabs the new texture and drops the old one.
    void setPanoramaTexture(irr::video::ITexture* texture);

    irr::s32 Value1 = 32;
    irr::s32 Value2 = 32;
    irr::s32 Value3 = 1;
    irr::s32 Value4 = 100;
    bool Flag = true;

protected:
    void describeChunks(ITarnoFieldVisitor& visitor, bool reloading,
                        std::vector<STarnoRecordChunk>& chunks) override;
    //! Takes the panorama mesh node and the hotspots from the node tree.
    void onNodeTreeRead() override;

private:
    void setPanoramaMeshNode(irr::scene::ISceneNode* node);
    void releaseHotspots();

    irr::scene::ISceneNode* PanoramaMeshNode = nullptr;
    irr::core::array<irr::scene::ISceneNode*> Hotspots;
    irr::video::ITexture* PanoramaTexture = nullptr;
};
