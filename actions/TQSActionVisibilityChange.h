/*
 * Changes a node's visibility according to a stored mode, and lets the same two fields, mode and
 * target, be edited as attributes or visited as a record. The target is resolved when the action
 * runs, so a stored id is looked up anew on each run. Deriving classes supply their own class and
 * type id as template arguments.
 */
#pragma once

#include "actions/CQSActionBase.h"
#include "actions/IQSRecordVisitor.h"
#include "actions/SQSActionTarget.h"
#include "engine/TarnoAttributeEnums.h"

//! Hides, shows or toggles the visibility of its target node. The base of the two action
//! types that share this record and differ only in their type id and id replacement.
template <class TAction, irr::s32 TypeId>
class TQSActionVisibilityChange : public CQSActionBase<TAction, TypeId>
{
public:
    // These values go into the record and index modeNames(), so both must keep the same order.
    enum EMode : irr::s32
    {
        EM_MAKE_INVISIBLE = 0,
        EM_MAKE_VISIBLE = 1,
        EM_TOGGLE = 2
    };

    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override
    {
        // Without a current node nothing happens, even when the target is a stored id.
        if (!currentNode || !sceneManager)
            return;
        irr::scene::ISceneNode* node = Target.resolve(currentNode, sceneManager);
        if (!node)
            return;
        // A mode outside 0 to 2 leaves the node as it is. Toggling flips the node's own flag, so a
        // hidden parent still hides it.
        if (Mode == EM_MAKE_INVISIBLE || Mode == EM_MAKE_VISIBLE)
            node->setVisible(Mode == EM_MAKE_VISIBLE);
        else if (Mode == EM_TOGGLE)
            node->setVisible(!node->isVisible());
    }

    void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
                             irr::io::SAttributeReadWriteOptions*) const override
    {
        // A mode such as 7 has no name in the table, so the attribute shows the toggle entry while
        // Mode keeps its 7.
        out->addEnum(ModeAttribute,
                     Mode >= EM_MAKE_INVISIBLE && Mode <= EM_TOGGLE ? Mode : EM_TOGGLE,
                     modeNames());
        Target.serializeAttribute(out, TargetAttribute, sceneManager);
    }

    void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
                               irr::io::SAttributeReadWriteOptions*) override
    {
        Mode = irr::getAttributeEnumIndex(in, ModeAttribute, modeNames(), Mode);
        Target.deserializeAttribute(in, TargetAttribute, sceneManager);
    }

    irr::s32 Mode = EM_TOGGLE;
    SQSActionTarget Target;

protected:
    // Both names serve the attributes and the record visitor alike.
    static constexpr const irr::c8* ModeAttribute = "Visibility change type";
    static constexpr const irr::c8* TargetAttribute = "Change which SceneNode";

    static const irr::c8* const* modeNames()
    {
        static const irr::c8* const names[] = {"Make Invisible", "Make Visible",
                                               "Toggle Visibility", nullptr};
        return names;
    }

    void visitFields(IQSRecordVisitor& visitor) override
    {
        // The order of these visits is the record's layout, so moving one changes how stored
        // actions are read.
        visitor.visitInt32(ModeAttribute, Mode);
        visitor.visitTarget(TargetAttribute, Target);
        visitor.visitReserved();
    }
};
