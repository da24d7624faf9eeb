#pragma once

#include "record/ETarnoSceneType.h"

#include <irrlicht.h>

class CTarnoDeserializer;
class CTarnoSerializer;

//! A scene of a document: a scene manager of its own with the scene's node tree.
class CTarnoScene : public virtual irr::IReferenceCounted
{
public:
    //! Grabs the scene manager (null allowed).
    explicit CTarnoScene(irr::scene::ISceneManager* sceneManager);
    ~CTarnoScene() override;

    //! The stored scene type (ETarnoSceneType).
    virtual irr::s32 getType() const { return ETST_3D; }
    //! Removes all nodes below the scene manager's root node.
    virtual void clear();
    //! Writes the scene record: the scene header and the scene's nested chunks.
    virtual void write(CTarnoSerializer& writer);
    //! Reads the scene record. When reloading, only the node tree and gravity are taken.
    virtual void read(CTarnoDeserializer& reader, bool reloading);

    //! Drops the old scene manager and grabs the new one.
    void setSceneManager(irr::scene::ISceneManager* sceneManager);
    irr::scene::ISceneManager* getSceneManager() const { return SceneManager; }

    const irr::core::stringc& getName() const { return Name; }
    void setName(const irr::core::stringc& name) { Name = name; }
    //! The background colour; 0 when the scene has no scene manager.
    irr::video::SColor getBackgroundColor() const;
    void setBackgroundColor(irr::video::SColor color) { BackgroundColor = color; }

    //! A meta selector over the scene's collision geometry, or null without a scene
    //! manager. The caller owns the reference.
    irr::scene::IMetaTriangleSelector* createWorldTriangleSelector(bool assignToNodes);
    //! The view a camera made for showing the scene starts with; false when the scene
    //! stores none.
    virtual bool getDefaultCameraView(irr::core::vector3df& position,
                                      irr::core::vector3df& target) const
    {
        return false;
    }
    //! Gravity for the scene's physics simulation; 0 when the scene stores none.
    virtual irr::f32 getGravity() const { return 0.f; }
    //! The first camera in scene-graph order whose start flag is set, or null.
    irr::scene::ISceneNode* findStartCamera() const;

protected:
    //! Reads one nested chunk of the scene record whose header was just read; false
    //! when the tag is not one of the scene's, so that the caller skips it.
    virtual bool readNestedChunk(CTarnoDeserializer& reader, irr::u16 tag, bool reloading);
    //! Writes the scene's nested chunks after the scene header.
    virtual void writeNestedChunks(CTarnoSerializer& writer);
    //! Reads a node tree chunk into the scene manager.
    void readNodeTree(CTarnoDeserializer& reader);
    //! Writes the node tree chunk of the scene manager's root.
    void writeNodeTree(CTarnoSerializer& writer);

    irr::core::stringc Name;
    irr::scene::ISceneManager* SceneManager = nullptr;
    irr::video::SColor BackgroundColor = 0;
};
