// A node written in JSON without a body: compile gives it a new node's body, so that the
// player creates it with its children; a stored record without one stays so.

#include "document/CTarnoDocument.h"
#include "document/CTarnoScene.h"
#include "engine/ETarnoNodeTypes.h"
#include "tools/qsdoc/CDocumentCompiler.h"
#include "tools/qsdoc/CDocumentDumper.h"
#include "tools/qsdoc/CQsdocError.h"

#include <gtest/gtest.h>

#include <vector>

using namespace irr;
using qsdoc::json;

namespace
{

//! A scene whose root holds the dummy "Hand" (id 5) with the dummy "Finger" (id 6) in it.
json handDocument(bool handStoredWithoutBody, const char* handType = "fdyt")
{
    json hand = {{"chunk", "node"},
                 {"type", handType},
                 {"id", 5},
                 {"name", "Hand"},
                 {"items", {{{"chunk", "node"}, {"type", "fdyt"}, {"id", 6}, {"name", "Finger"}}}}};
    if (handStoredWithoutBody)
        hand[qsdoc::NoBodyMember] = true;
    const json root = {{"chunk", "node"}, {"type", "smng"}, {"items", {hand}}};
    return {{"document",
             {{{"chunk", "scene"},
               {"sceneType", 0},
               {"items",
                {{{"chunk", "sceneHeader"}, {"name", "S"}},
                 {{"chunk", "nodeTree"}, {"items", {root}}}}}}}}};
}

//! The parent's id of each node id the loaded scene has, -1 for the root.
struct SLoaded
{
    s32 HandParent = -2;
    s32 FingerParent = -2;
};

SLoaded load(const std::vector<u8>& bytes)
{
    SIrrlichtCreationParameters parameters;
    parameters.DriverType = video::EDT_NULL;
    parameters.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(parameters);
    io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(
        const_cast<u8*>(bytes.data()), s32(bytes.size()), "hand.qsd", false);
    SLoaded loaded;
    {
        CTarnoDocument document(device, nullptr);
        EXPECT_EQ(document.load(file), 0);
        scene::ISceneManager* smgr = document.getScene(0)->getSceneManager();
        auto parentOf = [&](s32 id)
        {
            scene::ISceneNode* node = smgr->getSceneNodeFromId(id);
            if (!node)
                return -2;
            EXPECT_EQ(s32(node->getType()), s32(scene::ETNT_DUMMY_TRANSFORMATION));
            return node->getParent()->getID();
        };
        loaded.HandParent = parentOf(5);
        loaded.FingerParent = parentOf(6);
    }
    file->drop();
    device->drop();
    return loaded;
}

} // namespace

TEST(NodeWithoutBody, CompileGivesANewNodesBodyAheadOfTheChildren)
{
    const std::vector<u8> bytes = CDocumentCompiler("").compile(handDocument(false));
    const SLoaded loaded = load(bytes);
    EXPECT_EQ(loaded.HandParent, -1);
    EXPECT_EQ(loaded.FingerParent, 5);
    const json hand =
        CDocumentDumper(bytes).dump()["document"][0]["items"][1]["items"][0]["items"][0];
    EXPECT_EQ(hand["items"][0]["chunk"], "body");
    EXPECT_FALSE(hand.contains(qsdoc::NoBodyMember));
}

TEST(NodeWithoutBody, ARecordStoredWithoutOneKeepsItsBytesAndCreatesNothing)
{
    const std::vector<u8> bytes = CDocumentCompiler("").compile(handDocument(true));
    const json dumped = CDocumentDumper(bytes).dump();
    const json& hand = dumped["document"][0]["items"][1]["items"][0]["items"][0];
    EXPECT_EQ(hand[qsdoc::NoBodyMember], true);
    EXPECT_EQ(hand["items"][0]["chunk"], "node") << "no body was added";
    EXPECT_EQ(CDocumentCompiler("").compile(dumped), bytes);
    // As the format has it: no node from the record, its child attached to the enclosing one.
    const SLoaded loaded = load(bytes);
    EXPECT_EQ(loaded.HandParent, -2);
    EXPECT_EQ(loaded.FingerParent, -1);
}

TEST(NodeWithoutBody, ATypeWhoseBodyNeedsFieldsIsRefusedSayingSo)
{
    try
    {
        CDocumentCompiler("").compile(handDocument(false, "fmsh"));
        FAIL() << "a mesh node needs its box";
    }
    catch (const CQsdocError& error)
    {
        EXPECT_STREQ(error.what(), "/document/0/items/1/items/0/items/0: has no body, which the "
                                   "player needs to make the node, and a new one cannot be "
                                   "written: body: missing field \"box\"");
    }
}
