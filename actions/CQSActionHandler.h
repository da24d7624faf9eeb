#pragma once

#include "actions/IQSActionHandler.h"

namespace irr
{
namespace sound
{
class ISoundEngine;
}
} // namespace irr

//! The action list: holds one reference to each of its actions.
class CQSActionHandler : public IQSActionHandler
{
public:
    //! Grabs the sound engine; the device is only pointed to. Both may be null.
    explicit CQSActionHandler(irr::sound::ISoundEngine* soundEngine = nullptr,
                              irr::IrrlichtDevice* device = nullptr);
    ~CQSActionHandler() override;

    CQSActionHandler(const CQSActionHandler&) = delete;
    CQSActionHandler& operator=(const CQSActionHandler&) = delete;

    IQSActionHandler* clone() const override;
    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    irr::s32 getActionCount() const override;
    IQSAction* getAction(irr::s32 index) const override;
    void addAction(IQSAction* action) override;
    void removeAction(IQSAction* action) override;
    void removeActionAt(irr::s32 index) override;
    IQSAction* findActionOfType(irr::s32 type) const override;
    IQSAction* createAction(irr::s32 type) override;
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) override;

    //! Writes the list record: chunk 29 holding one chunk 30 per action.
    void writeBody(CTarnoSerializer& writer) override;
    //! Reads a list record; anything but chunk 29 is skipped and leaves the list empty.
    void readBody(CTarnoDeserializer& reader) override;

    irr::sound::ISoundEngine* getSoundEngine() const { return SoundEngine; }
    irr::IrrlichtDevice* getDevice() const { return Device; }

private:
    void setSoundEngine(irr::sound::ISoundEngine* soundEngine);

    irr::core::array<IQSAction*> Actions;
    irr::sound::ISoundEngine* SoundEngine = nullptr;
    irr::IrrlichtDevice* Device;
};
