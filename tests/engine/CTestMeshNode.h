#pragma once

#include <irrlicht.h>

#include <string>
#include <vector>

//! Mesh-like test node built on the shared node helpers: registers and draws through
//! CTarnoMeshBufferPasses, clones through CTarnoNodeClone, and logs the passes it is drawn in.
class CTestMeshNode : public irr::scene::ISceneNode
{
public:
    CTestMeshNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* smgr, irr::s32 id,
                  irr::scene::IMesh* mesh, std::vector<std::string>* log);
    ~CTestMeshNode() override;

    void OnRegisterSceneNode() override;
    void render() override;
    const irr::core::aabbox3df& getBoundingBox() const override { return Box; }
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0,
                                  irr::scene::ISceneManager* newManager = 0) override;
    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = 0) const override;
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = 0) override;

    irr::scene::IMesh* Mesh;
    std::vector<std::string>* Log;
    irr::s32 Extra = 0; //!< a class-specific property, "Extra"

private:
    irr::core::aabbox3df Box;
};

//! A mesh with one buffer per entry: that many triangles, transparent when the type says so.
irr::scene::IMesh*
createTestMesh(const std::vector<std::pair<irr::u32, irr::video::E_MATERIAL_TYPE>>& buffers);
