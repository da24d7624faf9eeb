/*
 * Holds one reference-counted action list or none. Every change of the pointer goes through set(),
 * which keeps the counts balanced.
 */
#include "actions/CQSOptionalActionList.h"

#include "actions/CQSActionHandler.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"

using namespace irr;

CQSOptionalActionList::~CQSOptionalActionList()
{
    set(nullptr);
}

CQSOptionalActionList::CQSOptionalActionList(const CQSOptionalActionList& other)
{
    *this = other;
}

CQSOptionalActionList& CQSOptionalActionList::operator=(const CQSOptionalActionList& other)
{
    // Self-assignment keeps the same list object instead of replacing it with a clone.
    if (this == &other)
        return *this;
    IQSActionHandler* copy = other.List ? other.List->clone() : nullptr;
    set(copy);
    // set() has added its own reference, so the one that came with the clone is given up.
    if (copy)
        copy->drop();
    return *this;
}

void CQSOptionalActionList::set(IQSActionHandler* list)
{
    // Grabbing first keeps the list alive when the one already held is set again and has no other
    // owner.
    if (list)
        list->grab();
    if (List)
        List->drop();
    List = list;
}

void CQSOptionalActionList::read(CTarnoDeserializer& reader)
{
    if (reader.readInt32() == 0)
    {
        set(nullptr);
        return;
    }
    CQSActionHandler* list = new CQSActionHandler();
    // The body is read before set(), so the old list stays in place until the new one is filled.
    list->readBody(reader);
    set(list);
    list->drop();
}

void CQSOptionalActionList::write(CTarnoSerializer& writer) const
{
    writer.writeInt32(List ? 1 : 0);
    if (List)
        List->writeBody(writer);
}

void CQSOptionalActionList::run(scene::ISceneNode* currentNode,
                                scene::ISceneManager* sceneManager) const
{
    if (List && currentNode && sceneManager)
        List->execute(currentNode, sceneManager);
}

IQSAction* CQSOptionalActionList::findActionOfType(s32 type) const
{
    return List ? List->findActionOfType(type) : nullptr;
}

void CQSOptionalActionList::replaceSceneNodeId(s32 oldId, s32 newId)
{
    if (List)
        List->replaceSceneNodeId(oldId, newId);
}

void CQSOptionalActionList::serializeAttribute(io::IAttributes* out, const c8* name) const
{
    out->addUserPointer(name, List);
}

void CQSOptionalActionList::deserializeAttribute(io::IAttributes* in, const c8* name)
{
    // The list is shared, not cloned. The pointer must have been stored as an IQSActionHandler*,
    // as serializeAttribute does, because the cast from void* cannot adjust it.
    if (in->existsAttribute(name))
        set(static_cast<IQSActionHandler*>(in->getAttributeAsUserPointer(name)));
}
