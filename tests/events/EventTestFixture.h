#pragma once

#include "actions/CQSActionBase.h"
#include "actions/CQSActionHandler.h"
#include "actions/CQSOptionalActionList.h"
#include "behaviours/CTarnoAnimator.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"
#include "engine/CTarnoRealTime.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoMeshSceneNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Logs "<name> <current node's name>" each time it runs.
class CLogAction : public CQSActionBase<CLogAction, 3>
{
public:
    CLogAction(std::vector<std::string>* log, const char* name) : Log(log), Name(name) {}
    void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager*) override
    {
        Log->push_back(Name + " " + currentNode->getName());
    }

protected:
    void visitFields(IQSRecordVisitor&) override {}

private:
    std::vector<std::string>* Log;
    std::string Name;
};

// A scene of the extended manager with a camera at the origin looking along +z into a
// 640 x 480 window, and helpers to build nodes and lists and to drive frames.
class EventTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = irr::createDevice(irr::video::EDT_NULL, irr::core::dimension2du(640, 480));
        ASSERT_NE(Device, nullptr);
        Smgr = irr::scene::createTarnoSceneManager(Device);
        Camera = Smgr->addCameraSceneNode(nullptr, irr::core::vector3df(0, 0, 0),
                                          irr::core::vector3df(0, 0, 100));
        Smgr->setActiveCamera(Camera);
    }
    void TearDown() override
    {
        irr::CTarnoRealTime::setFixedStep(0);
        Smgr->drop();
        Device->drop();
    }

    //! A 10-unit cube mesh node named name at position.
    CTarnoMeshSceneNode* addCube(const char* name, const irr::core::vector3df& position)
    {
        irr::scene::IMesh* mesh = Smgr->getGeometryCreator()->createCubeMesh();
        auto* node = new CTarnoMeshSceneNode(mesh, Smgr->getRootSceneNode(), Smgr, -1, position);
        mesh->drop();
        node->setName(name);
        node->updateAbsolutePosition();
        node->drop();
        return node;
    }

    //! Attaches the behaviour to node, dropping the creation reference.
    template <class T> T* attach(irr::scene::ISceneNode* node, T* behaviour)
    {
        node->addAnimator(behaviour);
        behaviour->drop();
        return behaviour;
    }

    //! Gives slot a list with one logging action.
    void logInto(CQSOptionalActionList& slot, const char* name)
    {
        auto* list = new CQSActionHandler();
        auto* action = new CLogAction(&Log, name);
        list->addAction(action);
        action->drop();
        slot.set(list);
        list->drop();
    }

    //! Draws one frame: animates every node (so triggers register) and sets up the camera.
    void frame()
    {
        Device->getVideoDriver()->beginScene();
        Smgr->drawAll();
        Device->getVideoDriver()->endScene();
    }

    void post(const irr::SEvent& event) { Smgr->postEventFromUser(event); }

    static irr::SEvent mouse(irr::EMOUSE_INPUT_EVENT kind, irr::s32 x = 320, irr::s32 y = 240)
    {
        irr::SEvent event{};
        event.EventType = irr::EET_MOUSE_INPUT_EVENT;
        event.MouseInput.Event = kind;
        event.MouseInput.X = x;
        event.MouseInput.Y = y;
        return event;
    }

    static irr::SEvent key(irr::EKEY_CODE code, bool down)
    {
        irr::SEvent event{};
        event.EventType = irr::EET_KEY_INPUT_EVENT;
        event.KeyInput.Key = code;
        event.KeyInput.PressedDown = down;
        return event;
    }

    //! The record body written by object, read back into copy; returns the re-written body.
    std::vector<irr::u8> roundTrip(ITarnoSerializationSupport& object,
                                   ITarnoSerializationSupport& copy)
    {
        CTarnoSerializer writer;
        object.writeBody(writer);
        std::vector<irr::u8> bytes = writer.data();
        irr::io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
            bytes.data(), static_cast<irr::s32>(bytes.size()), "record", false);
        {
            CTarnoDeserializer reader(file, Device, nullptr);
            copy.readBody(reader);
            EXPECT_EQ(reader.getPosition(), static_cast<long>(bytes.size()));
        }
        file->drop();
        CTarnoSerializer again;
        copy.writeBody(again);
        EXPECT_EQ(again.data(), bytes);
        return bytes;
    }

    irr::IrrlichtDevice* Device = nullptr;
    irr::scene::ISceneManager* Smgr = nullptr;
    irr::scene::ICameraSceneNode* Camera = nullptr;
    std::vector<std::string> Log;
};
