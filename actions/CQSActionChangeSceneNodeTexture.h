#pragma once

#include "actions/CQSActionBase.h"
#include "actions/EQSActionTypes.h"
#include "actions/SQSActionTarget.h"

//! Puts a texture on the target node: on layer 0 of all its materials or of one, or as the
//! image of a 2D overlay or mobile input.
class CQSActionChangeSceneNodeTexture
    : public CQSActionBase<CQSActionChangeSceneNodeTexture, EQSAT_CHANGE_SCENE_NODE_TEXTURE>
{
public:
    enum EMode : irr::s32
    {
        EM_ALL_MATERIALS = 0,
        EM_MATERIAL_WITH_INDEX = 1
    };

    CQSActionChangeSceneNodeTexture() = default;
    //! Shares the texture.
    CQSActionChangeSceneNodeTexture(const CQSActionChangeSceneNodeTexture& other);
    CQSActionChangeSceneNodeTexture& operator=(const CQSActionChangeSceneNodeTexture&) = delete;
    ~CQSActionChangeSceneNodeTexture() override;

    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) override
    {
        Target.replaceSceneNodeId(oldId, newId);
    }

    //! Replaces the held texture (grabbing the new one, dropping the old one).
    void setTexture(irr::video::ITexture* texture);
    irr::video::ITexture* getTexture() const { return Texture; }

    irr::s32 Mode = EM_ALL_MATERIALS;
    SQSActionTarget Target;
    irr::s32 MaterialIndex = 0;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    irr::video::ITexture* Texture = nullptr;
};
