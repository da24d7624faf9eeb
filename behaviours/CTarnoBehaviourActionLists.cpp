/*
 * Applies loading, saving, searching and node id replacement to a behaviour's action lists, in the
 * order the caller passes them.
 */
#include "behaviours/CTarnoBehaviourActionLists.h"

#include "actions/CQSOptionalActionList.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"

namespace irr
{
namespace scene
{

void CTarnoBehaviourActionLists::read(CTarnoDeserializer& reader, Lists lists)
{
    // The value is dropped, but the read must stay: it moves the reader past the word that write
    // puts before the first list.
    reader.readInt32(); // reserved
    for (CQSOptionalActionList* list : lists)
        list->read(reader);
}

void CTarnoBehaviourActionLists::write(CTarnoSerializer& writer, ConstLists lists)
{
    writer.writeInt32(0); // reserved
    for (const CQSOptionalActionList* list : lists)
        list->write(writer);
}

IQSAction* CTarnoBehaviourActionLists::findActionOfType(ConstLists lists, s32 type)
{
    // An earlier list wins when several hold the type.
    for (const CQSOptionalActionList* list : lists)
        if (IQSAction* action = list->findActionOfType(type))
            return action;
    return nullptr;
}

void CTarnoBehaviourActionLists::replaceSceneNodeId(Lists lists, s32 oldId, s32 newId)
{
    for (CQSOptionalActionList* list : lists)
        list->replaceSceneNodeId(oldId, newId);
}

} // namespace scene
} // namespace irr
