/*
 * Gives document tests an Irrlicht device that draws nothing, plus a node class and a behaviour
 * class whose bodies are one int32, so a test can write a number into a document and look for it
 * in the loaded object. The fixture registers both classes with the static factories before a test
 * and unregisters them afterwards. Test bytes become engine files through file(), and the fixture
 * keeps those bytes alive for as long as it lives.
 */
#pragma once

#include "behaviours/CTarnoBehaviourFactory.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"
#include "engine/ITarnoNodeHooks.h"
#include "record/ITarnoSerializationSupport.h"
#include "nodes/CTarnoNodeFactory.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <list>
#include <string>
#include <vector>

//! Type code of the test node class: one the table never uses.
const irr::u32 TestNodeType = MAKE_IRR_ID('t', 'e', 's', 't');
//! Behaviour id of the test behaviour class.
const irr::s32 TestBehaviourId = 100;

//! A node with two materials and an int32 body.
class CTestNode : public irr::scene::ISceneNode,
                  public ITarnoSerializationSupport,
                  public ITarnoNodeHooks
{
public:
    CTestNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* smgr, irr::s32 id,
              const irr::core::vector3df& position)
        : ISceneNode(parent, smgr, id, position)
    {
    }
    void render() override {}
    const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return Box; }
    irr::scene::ESCENE_NODE_TYPE getType() const override
    {
        return static_cast<irr::scene::ESCENE_NODE_TYPE>(TestNodeType);
    }
    irr::u32 getMaterialCount() const override { return 2; }
    // There is no range check: i must be below the count of 2 reported above.
    irr::video::SMaterial& getMaterial(irr::u32 i) override { return Materials[i]; }
    void writeBody(CTarnoSerializer& writer) override { writer.writeInt32(Value); }
    void readBody(CTarnoDeserializer& reader) override { Value = reader.readInt32(); }
    void onDocumentLoaded() override
    {
        LoadedChildren = static_cast<irr::s32>(getChildren().size());
    }

    irr::s32 Value = 0;
    // Starts at -1 so that a hook that never ran can be told from one that ran on a node without
    // children, which gives 0.
    irr::s32 LoadedChildren = -1;
    irr::video::SMaterial Materials[2];
    irr::core::aabbox3d<irr::f32> Box;
};

//! A behaviour with an int32 body.
class CTestBehaviour : public irr::scene::ISceneNodeAnimator, public ITarnoSerializationSupport
{
public:
    void animateNode(irr::scene::ISceneNode*, irr::u32) override {}
    irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode*,
                                                irr::scene::ISceneManager*) override
    {
        return nullptr;
    }
    irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
    {
        return static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(TestBehaviourId);
    }
    void writeBody(CTarnoSerializer& writer) override { writer.writeInt32(Value); }
    void readBody(CTarnoDeserializer& reader) override { Value = reader.readInt32(); }

    irr::s32 Value = 0;
};

//! A null-driver device and the test node and behaviour types, for every document test.
class DocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        irr::SIrrlichtCreationParameters parameters;
        parameters.DriverType = irr::video::EDT_NULL;
        parameters.LoggingLevel = irr::ELL_NONE;
        Device = irr::createDeviceEx(parameters);
        // A failure here leaves SetUp before the types are registered and skips the test body, but
        // TearDown still runs, hence its check of Device.
        ASSERT_NE(Device, nullptr);
        CTarnoNodeFactory::setExtraType(
            TestNodeType,
            [](const STarnoNodeCreation& c)
            {
                return static_cast<irr::scene::ISceneNode*>(
                    new CTestNode(c.Parent, c.SceneManager, c.Id, c.Position));
            });
        irr::scene::CTarnoBehaviourFactory::setExtraType(
            TestBehaviourId, [](irr::scene::ISceneManager*, irr::gui::ICursorControl*)
            { return static_cast<irr::scene::ISceneNodeAnimator*>(new CTestBehaviour()); });
    }
    void TearDown() override
    {
        // The factories' tables are static and outlive the fixture, so the entries are cleared
        // here to keep them from reaching the next test.
        CTarnoNodeFactory::setExtraType(TestNodeType, nullptr);
        irr::scene::CTarnoBehaviourFactory::setExtraType(TestBehaviourId, nullptr);
        if (Device)
            Device->drop();
    }

    //! A read file over a copy of bytes; the caller drops it.
    irr::io::IReadFile* file(const std::vector<irr::u8>& bytes, const char* name = "doc.qsd")
    {
        // The engine makes no file over a null pointer, so even empty data gets a buffer.
        Buffers.push_back(bytes);
        std::vector<irr::u8>& kept = Buffers.back();
        kept.reserve(1);
        // The final false leaves the memory with the fixture: the file reads straight from kept
        // and does not free it, so the buffer has to outlive the file.
        return Device->getFileSystem()->createMemoryReadFile(
            kept.data(), static_cast<irr::s32>(kept.size()), name, false);
    }

    irr::IrrlichtDevice* Device = nullptr;
    // A list, because its elements stay where they are when another is added; a growing vector
    // could move the buffers that open files still point into.
    std::list<std::vector<irr::u8>> Buffers;
};
