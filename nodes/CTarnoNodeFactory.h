#pragma once

#include <irrlicht.h>

class CTarnoDeserializer;

//! What the document loader knows when it creates a node for a type code.
struct STarnoNodeCreation
{
    irr::scene::ISceneNode* Parent;
    irr::scene::ISceneManager* SceneManager;
    irr::s32 Id;
    irr::core::vector3df Position;
    //! The reader of the record, or null when the node is not made from a document.
    CTarnoDeserializer* Reader;
};

//! Maps stored node type codes to node classes.
class CTarnoNodeFactory
{
public:
    //! Creates a node of the type; null for an unknown code. The caller owns the reference.
    static irr::scene::ISceneNode* create(irr::u32 typeCode, const STarnoNodeCreation& creation);

    //! Whether the type code has a class.
    static bool isKnown(irr::u32 typeCode);

    //! A constructor of a node type.
    using FCreate = irr::scene::ISceneNode* (*)(const STarnoNodeCreation& creation);
    //! Installs a type ahead of the table, or removes it when create is null. For tests.
    static void setExtraType(irr::u32 typeCode, FCreate create);
};
