#pragma once

#include "actions/CQSActionBase.h"
#include "actions/CQSOptionalActionList.h"
#include "actions/EQSActionTypes.h"
#include "actions/SQSActionTarget.h"
#include "actions/SQSSoundEngineReference.h"

//! Plays, pauses or stops a movie that the player keeps by its file name, and shows a
//! played movie on a node: as a 2D overlay's image, or on a texture layer of one of the
//! node's materials. The ended list runs once the movie has played through; the error
//! list when it cannot be played.
class CQSActionPlayMovie : public CQSActionBase<CQSActionPlayMovie, EQSAT_PLAY_MOVIE>
{
public:
    //! Flags bit: the movie loops.
    static constexpr irr::s32 LoopedFlag = 1;
    enum ECommand
    {
        EC_PLAY = 0,
        EC_PAUSE = 1,
        EC_STOP = 2
    };

    explicit CQSActionPlayMovie(irr::sound::ISoundEngine* soundEngine = nullptr)
        : SoundEngine(soundEngine)
    {
    }

    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    //! The display node's id only; the lists keep theirs.
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) override
    {
        Display.replaceSceneNodeId(oldId, newId);
    }
    //! The described fields, with the looped flag as a bool.
    void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
                             irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
                               irr::io::SAttributeReadWriteOptions* options) override;

    irr::s32 Flags = 0;
    irr::s32 Command = EC_PLAY;
    irr::core::stringc FileName;
    SQSActionTarget Display;
    irr::s32 MaterialIndex = 0;
    CQSOptionalActionList OnEnded;
    CQSOptionalActionList OnError;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    //! Puts the movie's texture on the display node.
    void show(irr::video::ITexture* texture, irr::scene::ISceneNode* node) const;

    SQSSoundEngineReference SoundEngine;
};
