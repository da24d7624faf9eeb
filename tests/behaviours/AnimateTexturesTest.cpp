/*
 * Steps a texture-cycling behaviour at chosen times and checks which page it puts on a node's
 * materials. The fixture drives it by hand: it sets the device timer, anchors the behaviour with
 * restart(), and calls animateNode directly instead of attaching it to the node. A page index
 * follows from the time since the anchor divided by the time per frame, so the tests depend on the
 * anchor of 1000 and the step of 100 ms set up here. The last test compares serialized bodies to
 * show that settings and textures survive the record and cloning, and then checks the attributes.
 */
#include "behaviours/CTarnoAnimatorAnimateTextures.h"
#include "engine/TarnoSceneManagers.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"
#include "tests/nodes/NodeTestScene.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::scene;

namespace
{

// Four pages in the driver's texture cache, a node with two materials, and the behaviour
// on it, anchored at engine time 1000.
class AnimateTextures : public ::testing::Test
{
protected:
    // The timer is set before restart(), because restart() takes the current engine time as the
    // moment page 0 begins.
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL);
        Smgr = createTarnoSceneManager(Device);
        video::IVideoDriver* driver = Device->getVideoDriver();
        video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(2, 2));
        // The driver's texture cache owns the pages; Pages only borrows the pointers, so TearDown
        // does not drop them.
        for (const char* name : {"page0", "page1", "page2", "page3"})
            Pages.push_back(driver->addTexture(name, image));
        image->drop();
        Node = Smgr->addCubeSceneNode();
        Node->getMaterial(0).setTexture(0, nullptr);
        Behaviour = new CTarnoAnimatorAnimateTextures(Smgr, nullptr);
        for (video::ITexture* page : Pages)
            Behaviour->addTexture(page);
        Behaviour->TimePerFrameMs = 100;
        Device->getTimer()->setTime(1000);
        Behaviour->restart();
    }
    void TearDown() override
    {
        // Only the creation references are released here. The node belongs to the scene, which
        // must still have its device while it is torn down, so the device goes last.
        Behaviour->drop();
        Smgr->drop();
        Device->drop();
    }

    //! The page the node's first material shows after a step at timeMs, as its index.
    int pageAt(u32 timeMs)
    {
        // Clearing the slot first makes a step that sets nothing return -1 instead of the page
        // left by an earlier step.
        Node->getMaterial(0).setTexture(0, nullptr);
        Behaviour->animateNode(Node, timeMs);
        for (size_t i = 0; i < Pages.size(); ++i)
            if (Node->getMaterial(0).getTexture(0) == Pages[i])
                return int(i);
        return -1;
    }

    // The serialized settings as bytes, used to compare two behaviours as a whole.
    std::vector<u8> body()
    {
        CTarnoSerializer writer;
        Behaviour->writeBody(writer);
        return writer.data();
    }

    IrrlichtDevice* Device = nullptr;
    ISceneManager* Smgr = nullptr;
    ISceneNode* Node = nullptr;
    std::vector<video::ITexture*> Pages;
    CTarnoAnimatorAnimateTextures* Behaviour = nullptr;
};

TEST_F(AnimateTextures, EachPageShowsForItsTimeLoopingOrStoppingOnTheLast)
{
    struct SCase
    {
        s32 TimePerFrame;
        bool Loop;
        u32 Time;
        int Page;
    };
    // With the anchor at 1000, time 1250 gives 250 / 100 = page 2. Time 1400 gives 4, one past the
    // end: without looping it stays on page 3. With looping, 1450 gives 4 % 4 = 0 and 1730 gives 7
    // % 4 = 3. A frame time of zero or less shows page 0.
    const SCase cases[] = {
        {100, false, 1000, 0},
        {100, false, 1250, 2},
        {100, false, 1399, 3},
        {100, false, 1400, 3},
        {100, false, 9000, 3},
        {100, true, 1450, 0},
        {100, true, 1730, 3},
        {0, true, 1730, 0},
        {-5, false, 9000, 0},
        // A restart later than the frame's time shows the first page.
        {100, true, 900, 0},
    };
    for (const SCase& c : cases)
    {
        Behaviour->TimePerFrameMs = c.TimePerFrame;
        Behaviour->Loop = c.Loop;
        EXPECT_EQ(pageAt(c.Time), c.Page)
            << c.TimePerFrame << " ms, loop " << c.Loop << ", at " << c.Time;
    }
}

TEST_F(AnimateTextures, WithoutARestartTheScenesFirstFrameAnchorsTheAnimation)
{
    // This instance gets no restart() call, so its anchor has to come from the scene.
    auto* fresh = new CTarnoAnimatorAnimateTextures(Smgr, nullptr);
    for (video::ITexture* page : Pages)
        fresh->addTexture(page);
    fresh->TimePerFrameMs = 100;
    fresh->Loop = false;
    Device->getTimer()->setTime(500);
    // The frame drawn at engine time 500 becomes the anchor, so the step at 750 is 250 ms in and
    // shows page 2.
    Smgr->drawAll();
    fresh->animateNode(Node, 750);
    EXPECT_EQ(Node->getMaterial(0).getTexture(0), Pages[2]);
    fresh->drop();
}

TEST_F(AnimateTextures, EitherEveryMaterialOrTheOneWithTheIndexChanges)
{
    // A mesh scene node has one material per mesh buffer, so two buffers give materials 0 and 1.
    auto* mesh = new SMesh();
    for (int i = 0; i < 2; ++i)
    {
        auto* buffer = new SMeshBuffer();
        mesh->addMeshBuffer(buffer);
        // The mesh holds its own reference to the buffer, so the creation reference can go.
        buffer->drop();
    }
    IMeshSceneNode* node = Smgr->addMeshSceneNode(mesh);
    mesh->drop();
    const auto shown = [&](u32 material) { return node->getMaterial(material).getTexture(0); };
    Behaviour->WhichMaterial = CTarnoAnimatorAnimateTextures::EWM_INDEX;
    // Index 2 is the first one past the two materials.
    Behaviour->MaterialIndex = 2;
    Behaviour->animateNode(node, 1250);
    EXPECT_EQ(shown(0), nullptr) << "an index beyond the materials changes nothing";
    EXPECT_EQ(shown(1), nullptr);
    Behaviour->MaterialIndex = 1;
    Behaviour->animateNode(node, 1250);
    EXPECT_EQ(shown(0), nullptr);
    EXPECT_EQ(shown(1), Pages[2]);
    // Time 1150 selects page 1, which differs from the page 2 already on material 1, so a change
    // shows on both materials.
    Behaviour->WhichMaterial = CTarnoAnimatorAnimateTextures::EWM_ALL;
    Behaviour->animateNode(node, 1150);
    EXPECT_EQ(shown(0), Pages[1]);
    EXPECT_EQ(shown(1), Pages[1]);
}

TEST_F(AnimateTextures, RecordAttributesAndCloneKeepTheSettingsAndTheTextures)
{
    Behaviour->WhichMaterial = CTarnoAnimatorAnimateTextures::EWM_ALL;
    Behaviour->MaterialIndex = 2;
    Behaviour->Loop = false;
    // A null texture takes a fifth slot, which is reached at 1400 because (1400 - 1000) / 100 = 4.
    Behaviour->addTexture(nullptr);
    const std::vector<u8> bytes = body();

    auto* read = new CTarnoAnimatorAnimateTextures(Smgr, nullptr);
    EXPECT_EQ(readNodeBody(Device, *read,
                           [&](CTarnoSerializer& writer)
                           {
                               for (u8 byte : bytes)
                                   writer.writeUInt8(byte);
                           }),
              0);
    EXPECT_EQ(read->WhichMaterial, CTarnoAnimatorAnimateTextures::EWM_ALL);
    EXPECT_EQ(read->TimePerFrameMs, 100);
    EXPECT_EQ(read->MaterialIndex, 2);
    EXPECT_FALSE(read->Loop);
    // The device timer still stands at 1000, so this copy gets the same anchor as the fixture's
    // behaviour.
    read->restart();
    EXPECT_EQ(read->textureAt(1250), Pages[2]);
    EXPECT_EQ(read->textureAt(1400), nullptr) << "the empty slot is kept and sets nothing";

    ISceneNodeAnimator* clone = Behaviour->createClone(Node, Smgr);
    CTarnoSerializer cloneWriter;
    static_cast<CTarnoAnimatorAnimateTextures*>(clone)->writeBody(cloneWriter);
    EXPECT_EQ(cloneWriter.data(), bytes);
    clone->drop();

    io::IAttributes* attributes =
        Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
    Behaviour->serializeAttributes(attributes);
    EXPECT_EQ(attributes->getAttributeAsInt("TimePerFrame"), 100);
    EXPECT_EQ(attributes->getAttributeAsString("Change which material"),
              "Change all materials of node");
    EXPECT_EQ(attributes->getAttributeAsInt("Material Index to change"), 2);
    // The loop flag travels in the record but has no attribute, so reading attributes leaves it as
    // it was.
    EXPECT_FALSE(attributes->existsAttribute("Loop"));
    attributes->clear();
    // Two attributes of the same name give two slots in order and replace the five read before.
    // The frame time, the anchor and the cleared loop flag stay, so 1200 gives index 2, held at
    // the last slot, 1.
    attributes->addTexture("Texture", Pages[3]);
    attributes->addTexture("Texture", Pages[0]);
    read->deserializeAttributes(attributes);
    EXPECT_EQ(read->textureAt(1000), Pages[3]);
    EXPECT_EQ(read->textureAt(1100), Pages[0]);
    EXPECT_EQ(read->textureAt(1200), Pages[0]) << "two pages now, stopping on the last";
    attributes->drop();
    read->drop();
}

} // namespace
