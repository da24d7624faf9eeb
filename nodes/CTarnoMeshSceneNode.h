#pragma once

#include "record/CTarnoMetaDataContainer.h"
#include "engine/ITarnoNodeHooks.h"
#include "record/ITarnoSerializationSupport.h"

#include <irrlicht.h>

//! Shows a static mesh, either shared (from the mesh cache) or owned by the node.
class CTarnoMeshSceneNode : public irr::scene::IMeshSceneNode,
                            public ITarnoSerializationSupport,
                            public CTarnoMetaDataContainer,
                            public ITarnoNodeHooks
{
public:
    CTarnoMeshSceneNode(irr::scene::IMesh* mesh, irr::scene::ISceneNode* parent,
                        irr::scene::ISceneManager* mgr, irr::s32 id,
                        const irr::core::vector3df& position = irr::core::vector3df(0, 0, 0),
                        const irr::core::vector3df& rotation = irr::core::vector3df(0, 0, 0),
                        const irr::core::vector3df& scale = irr::core::vector3df(1, 1, 1));
    ~CTarnoMeshSceneNode() override;

    void OnRegisterSceneNode() override;
    void render() override;
    const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override;
    irr::video::SMaterial& getMaterial(irr::u32 i) override;
    irr::u32 getMaterialCount() const override;
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = nullptr,
                                  irr::scene::ISceneManager* newManager = nullptr) override;

    //! Shows a shared mesh and copies its buffers' materials into the node.
    void setMesh(irr::scene::IMesh* mesh) override;
    irr::scene::IMesh* getMesh() override { return Mesh; }
    //! An own mesh, or read-only materials of a mesh, keep the materials in the mesh.
    bool writesMaterialChunks() const override { return !OwnMesh && !(ReadOnlyMaterials && Mesh); }
    void setReadOnlyMaterials(bool readonly) override { ReadOnlyMaterials = readonly; }
    bool isReadOnlyMaterials() const override { return ReadOnlyMaterials; }
    //! Stock shadow volumes are not offered for static meshes.
    irr::scene::IShadowVolumeSceneNode* addShadowVolumeSceneNode(const irr::scene::IMesh* = nullptr,
                                                                 irr::s32 = -1, bool = true,
                                                                 irr::f32 = 1000.0f) override
    {
        return nullptr;
    }

    //! Makes the mesh the node's own: the node draws and edits the mesh buffers directly.
    virtual void setOwnMesh(irr::scene::IMesh* mesh);
    //! The node's own mesh, or null when the mesh is shared.
    irr::scene::IMesh* getOwnMesh() const { return OwnMesh; }
    //! On: gives the node an empty own mesh unless it has one; off: releases the own mesh.
    void setOwnMeshEnabled(bool enabled);

    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = nullptr) override;

    void writeBody(CTarnoSerializer& writer) override;
    void readBody(CTarnoDeserializer& reader) override;

    //! Whether the mesh belongs to the scene's static collision geometry.
    bool isCollision() const { return Collision; }
    void setCollision(bool collision) { Collision = collision; }
    bool isOccludingLight() const { return OccludesLight; }
    void setOccludingLight(bool occludes) { OccludesLight = occludes; }
    //! Kept and cloned only; terrain chunks and water clear it.
    bool getFourthFlag() const { return FourthFlag; }
    void setFourthFlag(bool flag) { FourthFlag = flag; }
    //! Text kept from the record.
    const irr::core::stringc& getText() const { return Text; }
    void setText(const irr::core::stringc& text) { Text = text; }
    //! Draws since the last registration.
    irr::s32 getPassCount() const { return PassCount; }

protected:
    //! True when drawing takes the mesh buffers' own materials instead of the node's.
    bool usesBufferMaterials() const;
    //! Gives copy this node's materials, read-only flag and a duplicate of its own mesh.
    void copyMaterialsAndOwnMesh(CTarnoMeshSceneNode* copy,
                                 irr::scene::ISceneManager* manager) const;

private:
    void releaseMeshes();

    irr::core::array<irr::video::SMaterial> Materials;
    irr::core::aabbox3d<irr::f32> Box;
    irr::video::SMaterial ScratchMaterial;
    irr::scene::IMesh* Mesh = nullptr;
    irr::scene::IMesh* OwnMesh = nullptr;
    irr::s32 PassCount = 0;
    irr::core::stringc Text;
    bool ReadOnlyMaterials = false;
    bool OccludesLight = true;
    bool Collision = true;
    bool FourthFlag = true;
};
