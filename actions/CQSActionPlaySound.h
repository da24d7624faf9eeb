#pragma once

#include "actions/CQSActionBase.h"
#include "actions/EQSActionTypes.h"
#include "actions/SQSActionTarget.h"
#include "actions/SQSSoundEngineReference.h"

//! Plays a sound file once or in a loop, as a 2D sound or placed once at a position (a
//! node's, plus an offset); the sound plays on by itself.
class CQSActionPlaySound : public CQSActionBase<CQSActionPlaySound, EQSAT_PLAY_SOUND>
{
public:
    //! Flags bit: the sound loops.
    static constexpr irr::s32 LoopedFlag = 1;

    explicit CQSActionPlaySound(irr::sound::ISoundEngine* soundEngine = nullptr)
        : SoundEngine(soundEngine)
    {
    }

    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) override
    {
        Target.replaceSceneNodeId(oldId, newId);
    }
    //! The described fields, with the looped flag as a bool and the volume in percent.
    void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
                             irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
                               irr::io::SAttributeReadWriteOptions* options) override;

    irr::s32 Flags = 0;
    irr::core::stringc FileName;
    irr::f32 MinDistance = 100.f;
    irr::f32 MaxDistance = -1.f;
    irr::f32 Volume = 1.f;
    bool PlayAs2D = true;
    SQSActionTarget Target;
    irr::core::vector3df Position;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    SQSSoundEngineReference SoundEngine;
};
