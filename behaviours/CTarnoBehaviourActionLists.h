#pragma once

#include <irrlicht.h>

#include <initializer_list>

class CTarnoDeserializer;
class CTarnoSerializer;
class CQSOptionalActionList;
class IQSAction;

namespace irr
{
namespace scene
{

//! The action-list part of behaviour records and the operations that go over all of a
//! behaviour's lists. A behaviour names its lists once, in record order.
class CTarnoBehaviourActionLists
{
public:
    using Lists = std::initializer_list<CQSOptionalActionList*>;
    using ConstLists = std::initializer_list<const CQSOptionalActionList*>;

    //! Reads the reserved word, then one presence flag and list per list.
    static void read(CTarnoDeserializer& reader, Lists lists);
    //! Writes the reserved word (0), then one presence flag and list per list.
    static void write(CTarnoSerializer& writer, ConstLists lists);

    //! The first action of the type, searched list by list in order, or null.
    static IQSAction* findActionOfType(ConstLists lists, s32 type);
    //! Passes the node-id replacement to every list.
    static void replaceSceneNodeId(Lists lists, s32 oldId, s32 newId);
};

} // namespace scene
} // namespace irr
