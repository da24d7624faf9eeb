#pragma once

#include "record/ETarnoSceneType.h"
#include "record/STarnoRecordChunk.h"

#include <irrlicht.h>

#include <vector>

class CTarnoDeserializer;
class CTarnoSerializer;
class ITarnoFieldVisitor;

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
    //! Writes the scene record: the described chunks in their order, then the node tree.
    void write(CTarnoSerializer& writer);
    //! Reads the scene record: the scene header first, then the other chunks in any
    //! order. When reloading, only the node tree and what describeChunks gives for a
    //! reload are taken.
    void read(CTarnoDeserializer& reader, bool reloading);
    //! Visits the scene record's chunks other than the node tree, as describeChunks
    //! gives them for reading the whole record.
    void visitFields(ITarnoFieldVisitor& visitor);

    //! Drops the old scene manager and grabs the new one.
    void setSceneManager(irr::scene::ISceneManager* sceneManager);
    irr::scene::ISceneManager* getSceneManager() const { return SceneManager; }

    const irr::core::stringc& getName() const { return Name; }
    void setName(const irr::core::stringc& name) { Name = name; }
    //! The background colour; 0 when the scene has no scene manager.
    irr::video::SColor getBackgroundColor() const;
    //! Also the colour the scene manager clears with when it draws for a node (the water's
    //! reflection).
    void setBackgroundColor(irr::video::SColor color);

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
    //! The one description of the scene record's chunks other than the node tree, in
    //! the order they are written, each visiting its fields on visitor: the scene header
    //! first, then a scene type's own chunks appended by its override. When reloading,
    //! only the chunks a reload takes.
    virtual void describeChunks(ITarnoFieldVisitor& visitor, bool reloading,
                                std::vector<STarnoRecordChunk>& chunks);
    //! Called after the node tree chunk was read.
    virtual void onNodeTreeRead() {}

    irr::core::stringc Name;
    irr::scene::ISceneManager* SceneManager = nullptr;
    irr::video::SColor BackgroundColor = 0;
};
