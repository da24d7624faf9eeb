#pragma once

#include "actions/CQSActionFinder.h"
#include "actions/CQSAttributeReader.h"
#include "actions/CQSAttributeWriter.h"
#include "actions/CQSFieldSnapshot.h"
#include "actions/CQSNodeIdReplacer.h"
#include "actions/CQSRecordReader.h"
#include "actions/CQSRecordWriter.h"
#include "behaviours/CTarnoAnimator.h"
#include "engine/ETarnoBehaviourTypes.h"

namespace irr
{
namespace scene
{

//! Gives a behaviour class its type id and, from one description of its fields
//! (visitFields, in record order), its record body, its attributes, its document-tool
//! form, the settings its clone copies, the search of its action lists and the node id
//! replacement in its node ids, targets and lists:
//!   class CTarnoAnimatorX : public CTarnoBehaviourBase<CTarnoAnimatorX, ETBT_X>
//! TBase is what the behaviour builds on (CTarnoAnimator<> or another behaviour class);
//! TBehaviour must be constructible from (ISceneManager*, gui::ICursorControl*).
template <class TBehaviour, ETarnoBehaviourType TypeId, class TBase = CTarnoAnimator<>>
class CTarnoBehaviourBase : public TBase
{
public:
    static constexpr ETarnoBehaviourType Type = TypeId;

    CTarnoBehaviourBase(ISceneManager* sceneManager, gui::ICursorControl* cursorControl)
        : TBase(sceneManager, cursorControl)
    {
    }

    ESCENE_NODE_ANIMATOR_TYPE getType() const override { return toAnimatorType(TypeId); }

    //! A behaviour for the new manager with the described fields copied; run-time state
    //! starts afresh.
    ISceneNodeAnimator* createClone(ISceneNode* node, ISceneManager* newManager) override
    {
        TBehaviour* clone = new TBehaviour(newManager, this->getCursorControl());
        CQSFieldSnapshot snapshot;
        this->visitFields(snapshot);
        static_cast<CTarnoBehaviourBase*>(clone)->visitFields(snapshot.restorer());
        return clone;
    }

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = 0) const override
    {
        CQSAttributeWriter writer(out, this->getSceneManager());
        mutableThis().visitFields(writer);
    }

    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = 0) override
    {
        CQSAttributeReader reader(in, this->getSceneManager());
        this->visitFields(reader);
    }

    IQSAction* findActionOfType(s32 actionType) override
    {
        CQSActionFinder finder(actionType);
        this->visitFields(finder);
        return finder.getFound();
    }

    void replaceSceneNodeId(s32 oldId, s32 newId) override
    {
        CQSNodeIdReplacer replacer(oldId, newId);
        this->visitFields(replacer);
    }

    void writeBody(CTarnoSerializer& writer) override
    {
        CQSRecordWriter visitor(writer);
        this->visitFields(visitor);
    }

    void readBody(CTarnoDeserializer& reader) override
    {
        CQSRecordReader visitor(reader);
        this->visitFields(visitor);
    }

    //! Behaviours hold targets and lists: only visitors of those kinds can go over them.
    bool describeFields(ITarnoFieldVisitor& visitor) override
    {
        auto* recordVisitor = dynamic_cast<IQSRecordVisitor*>(&visitor);
        if (!recordVisitor)
            return false;
        this->visitFields(*recordVisitor);
        return true;
    }

private:
    //! Visitors that only look (attribute writers) still take fields by reference.
    CTarnoBehaviourBase& mutableThis() const { return const_cast<CTarnoBehaviourBase&>(*this); }
};

} // namespace scene
} // namespace irr
