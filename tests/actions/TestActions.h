#pragma once

#include "actions/CQSActionBase.h"
#include "actions/CQSActionFactory.h"
#include "actions/CQSActionHandler.h"
#include "actions/CQSOptionalActionList.h"
#include "actions/SQSActionTarget.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"

#include <string>
#include <vector>

// An action of any type id with a target, a number and an optional nested list, described
// field by field. On execute it logs its name and the reference counts of its arguments.
struct STestActionFields
{
    virtual ~STestActionFields() = default;

    SQSActionTarget Target;
    irr::s32 Value = 0;
    CQSOptionalActionList Nested;
};

template <irr::s32 Id>
class TTestAction : public CQSActionBase<TTestAction<Id>, Id>, public STestActionFields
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

protected:
    void visitFields(IQSRecordVisitor& visitor) override
    {
        visitor.visitTarget("Target", Target);
        visitor.visitReserved();
        visitor.visitInt32("Value", Value);
        visitor.visitActionList("Nested", Nested);
    }

private:
    std::vector<std::string>* Log;
    std::string Name;
};

using CTestActionA = TTestAction<3>;
using CTestActionB = TTestAction<13>;

// The fields of a test action of either type.
inline STestActionFields& fieldsOf(IQSAction* action)
{
    return *dynamic_cast<STestActionFields*>(action);
}

// An action that reads and writes its record by hand and does not describe its fields.
class CTestRawAction : public IQSAction
{
public:
    static constexpr irr::s32 Type = 7;

    irr::s32 getType() const override { return Type; }
    IQSAction* clone() const override { return new CTestRawAction(*this); }
    void execute(irr::scene::ISceneNode*, irr::scene::ISceneManager*) override {}
    void writeBody(CTarnoSerializer& writer) override
    {
        writer.writeInt32(Value);
        writer.writeString(Text);
    }
    void readBody(CTarnoDeserializer& reader) override
    {
        Value = reader.readInt32();
        reader.readString(Text);
    }

    irr::s32 Value = 0;
    irr::core::stringc Text;
};

// Puts the test action types into the action factory for the lifetime of a test.
struct STestActionTypes
{
    STestActionTypes()
    {
        CQSActionFactory::setExtraType(CTestActionA::Type, [](const SQSActionCreation&)
                                       { return static_cast<IQSAction*>(new CTestActionA()); });
        CQSActionFactory::setExtraType(CTestActionB::Type, [](const SQSActionCreation&)
                                       { return static_cast<IQSAction*>(new CTestActionB()); });
        CQSActionFactory::setExtraType(CTestRawAction::Type, [](const SQSActionCreation&)
                                       { return static_cast<IQSAction*>(new CTestRawAction()); });
    }
    ~STestActionTypes()
    {
        for (irr::s32 type : {CTestActionA::Type, CTestActionB::Type, CTestRawAction::Type})
            CQSActionFactory::setExtraType(type, nullptr);
    }
};
