#pragma once

#include <irrlicht.h>

class CTarnoDeserializer;
class CTarnoSerializer;
class IQSAction;
class IQSActionHandler;

//! An action list that a behaviour or an action may hold, or not. Behaves as a value:
//! copying it clones the list deeply, so a defaulted copy of an owner copies its lists.
class CQSOptionalActionList
{
public:
    CQSOptionalActionList() = default;
    ~CQSOptionalActionList();
    CQSOptionalActionList(const CQSOptionalActionList& other);
    CQSOptionalActionList& operator=(const CQSOptionalActionList& other);

    //! The list, or null when absent.
    IQSActionHandler* get() const { return List; }
    //! Replaces the list (grabbing the new one, dropping the old one); null makes it absent.
    void set(IQSActionHandler* list);

    //! Reads the int32 presence flag and, when it is non-zero, a new list's record.
    void read(CTarnoDeserializer& reader);
    //! Writes the presence flag (1 or 0) and, when present, the list's record.
    void write(CTarnoSerializer& writer) const;

    //! Runs the list; does nothing when it is absent or either argument is null.
    void run(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) const;

    //! The list's first action of the type, or null.
    IQSAction* findActionOfType(irr::s32 type) const;
    //! Forwards the node-id replacement to the list.
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId);

    //! Adds the list (possibly null) as a user-pointer attribute.
    void serializeAttribute(irr::io::IAttributes* out, const irr::c8* name) const;
    //! Takes the list from a user-pointer attribute; a missing attribute changes nothing.
    void deserializeAttribute(irr::io::IAttributes* in, const irr::c8* name);

private:
    IQSActionHandler* List = nullptr;
};
