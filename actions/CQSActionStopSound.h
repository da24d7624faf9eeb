#pragma once

#include "actions/CQSActionBase.h"
#include "actions/EQSActionTypes.h"
#include "actions/SQSSoundEngineReference.h"

//! Stops every playing sound (mode 0; other modes do nothing).
class CQSActionStopSound : public CQSActionBase<CQSActionStopSound, EQSAT_STOP_SOUND>
{
public:
    //! The one mode that does something.
    static constexpr irr::s32 StopAllMode = 0;

    explicit CQSActionStopSound(irr::sound::ISoundEngine* soundEngine = nullptr)
        : SoundEngine(soundEngine)
    {
    }

    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    void replaceSceneNodeId(irr::s32, irr::s32) override {}

    irr::s32 Mode = StopAllMode;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    SQSSoundEngineReference SoundEngine;
};
