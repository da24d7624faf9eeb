#pragma once

#include <irrlicht.h>

class CTarnoDeserializer;
class CTarnoSerializer;

//! The node an action changes: a stored node id (-1 = none) or the current node.
struct SQSActionTarget
{
    irr::s32 NodeId = -1;
    bool UseCurrentNode = false;

    //! The current node when the flag is set, else the node with the id searched from the
    //! root; null when there is none.
    irr::scene::ISceneNode* resolve(irr::scene::ISceneNode* currentNode,
                                    irr::scene::ISceneManager* sceneManager) const;

    //! Reads the node id (int32) and the use-current flag (bool8).
    void read(CTarnoDeserializer& reader);
    //! Writes the node id (int32) and the use-current flag (bool8).
    void write(CTarnoSerializer& writer) const;

    //! Replaces the node id when it equals oldId.
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId);

    //! Adds the target as an enumeration attribute: "", "<select>", "[the current scene
    //! node]" and the name of the node the id designates.
    void serializeAttribute(irr::io::IAttributes* out, const irr::c8* name,
                            irr::scene::ISceneManager* sceneManager) const;
    //! Reads the target back from the attribute's text; a missing attribute changes nothing.
    void deserializeAttribute(irr::io::IAttributes* in, const irr::c8* name,
                              irr::scene::ISceneManager* sceneManager);
};
