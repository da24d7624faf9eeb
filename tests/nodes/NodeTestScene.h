#pragma once

#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"
#include "record/ITarnoSerializationSupport.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoCameraSceneNode.h"

#include <irrlicht.h>

#include <gtest/gtest.h>

//! Reads a body written by write, inside its type-body chunk as a document holds it, into
//! node; returns how many bytes were left unread.
template <typename WriteBody>
long readNodeBody(irr::IrrlichtDevice* device, ITarnoSerializationSupport& node, WriteBody write)
{
    const irr::u16 TypeBodyChunk = 10;
    CTarnoSerializer writer(device);
    writer.beginChunk(TypeBodyChunk);
    write(writer);
    writer.endChunk();
    irr::io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(
        const_cast<irr::u8*>(writer.data().data()), static_cast<irr::s32>(writer.data().size()),
        "body", false);
    CTarnoDeserializer reader(file, device, nullptr);
    file->drop();
    reader.readChunkHeader();
    node.readBody(reader);
    return static_cast<long>(writer.data().size()) - reader.getPosition();
}

//! A camera with id 1 at position looking at target, made its scene's start camera as a
//! document stores it.
inline void addStartCamera(irr::scene::ISceneManager* smgr, const irr::core::vector3df& position,
                           const irr::core::vector3df& target)
{
    auto* camera = new CTarnoCameraSceneNode(smgr->getRootSceneNode(), smgr, 1, position, target);
    irr::io::IAttributes* attributes = smgr->getFileSystem()->createEmptyAttributes();
    attributes->addBool("Active", true);
    camera->deserializeAttributes(attributes);
    attributes->drop();
    camera->drop();
}

//! A null-driver device with one document scene manager, for node tests.
class NodeTestScene : public ::testing::Test
{
protected:
    explicit NodeTestScene(irr::core::dimension2du screen = irr::core::dimension2du(1280, 720))
    {
        irr::SIrrlichtCreationParameters params;
        params.DriverType = irr::video::EDT_NULL;
        params.WindowSize = screen;
        params.LoggingLevel = irr::ELL_NONE;
        Device = irr::createDeviceEx(params);
        Smgr = irr::scene::createTarnoSceneManager(Device);
    }

    ~NodeTestScene() override
    {
        Smgr->drop();
        Device->drop();
    }

    //! Reads a body written by write into node, and checks the body was consumed exactly.
    template <typename WriteBody> void readBody(ITarnoSerializationSupport& node, WriteBody write)
    {
        const long size = readNodeBody(Device, node, write);
        EXPECT_EQ(size, 0) << "bytes left unread";
    }

    //! Writes node's body and reads it into copy.
    void copyBody(ITarnoSerializationSupport& node, ITarnoSerializationSupport& copy)
    {
        readBody(copy, [&](CTarnoSerializer& writer) { node.writeBody(writer); });
    }

    //! The node's named properties, with the engine's file names when engineNames is set.
    irr::io::IAttributes* attributesOf(irr::scene::ISceneNode* node, bool engineNames = false)
    {
        irr::io::IAttributes* attributes =
            Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
        irr::io::SAttributeReadWriteOptions options;
        options.Flags = engineNames ? 8 : 0;
        node->serializeAttributes(attributes, &options);
        return attributes;
    }

    irr::IrrlichtDevice* Device;
    irr::scene::ISceneManager* Smgr;
};
