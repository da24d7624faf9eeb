#pragma once

#include "actions/CQSActionBase.h"
#include "actions/CQSActionHandler.h"
#include "actions/CQSOptionalActionList.h"
#include "actions/SQSActionTarget.h"
#include "document/CTarnoDeserializer.h"
#include "document/CTarnoSerializer.h"
#include "engine/ISoundEngine.h"

#include <string>
#include <vector>

// An action of any type id with a target, a number and an optional nested list. On execute
// it logs its name and the reference counts of its two arguments.
template <irr::s32 Id> class TTestAction : public CQSActionBase<TTestAction<Id>, Id>
{
public:
    explicit TTestAction(std::vector<std::string>* log = nullptr, const char* name = "")
        : Log(log), Name(name)
    {
    }

    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override
    {
        if (Log)
            Log->push_back(Name + " " + std::to_string(currentNode->getReferenceCount()) + " " +
                           std::to_string(sceneManager->getReferenceCount()));
    }

    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) override
    {
        Target.replaceSceneNodeId(oldId, newId);
    }

    void writeBody(CTarnoSerializer& writer) override
    {
        Target.write(writer);
        writer.writeInt32(Value);
        Nested.write(writer);
    }

    void readBody(CTarnoDeserializer& reader) override
    {
        Target.read(reader);
        Value = reader.readInt32();
        Nested.read(reader);
    }

    SQSActionTarget Target;
    irr::s32 Value = 0;
    CQSOptionalActionList Nested;

private:
    std::vector<std::string>* Log;
    std::string Name;
};

using CTestActionA = TTestAction<3>;
using CTestActionB = TTestAction<13>;

// Knows the two test action types in place of the real table.
class CTestActionHandler : public CQSActionHandler
{
public:
    using CQSActionHandler::CQSActionHandler;

    IQSAction* createAction(irr::s32 type) override
    {
        if (type == CTestActionA::Type)
            return new CTestActionA();
        if (type == CTestActionB::Type)
            return new CTestActionB();
        return nullptr;
    }
};

// A sound engine that plays nothing; only its reference count matters here.
class CSilentSoundEngine : public irr::sound::ISoundEngine
{
public:
    void setListenerPosition(const irr::core::vector3df&, const irr::core::vector3df&,
                             const irr::core::vector3df&, const irr::core::vector3df&) override
    {
    }
    bool addSoundSourceFromMemory(const void*, irr::u32, const irr::c8*) override { return false; }
    bool hasSoundSource(const irr::c8*) const override { return false; }
    irr::u32 getSoundSourceCount() const override { return 0; }
    const irr::c8* getSoundSourceName(irr::u32) const override { return ""; }
    irr::sound::ISound* play2D(const irr::c8*, bool, bool, bool) override { return nullptr; }
    irr::sound::ISound* play3D(const irr::c8*, const irr::core::vector3df&, bool, bool,
                               bool) override
    {
        return nullptr;
    }
    void stopAllSounds() override {}
    void setMasterVolume(irr::f32) override {}
    irr::f32 getMasterVolume() const override { return 1; }
};
