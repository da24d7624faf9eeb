/*
 * Checks which camera a scene picks as its start camera, and that cameras and lights keep their
 * settings when a document is written to memory and loaded again. Each test builds nodes in the
 * fixture's scene, sends them through writeAndLoad and examines the loaded copy, so the writer and
 * the loader are exercised together. The nodes found that way belong to the loaded document, which
 * is why it is dropped last.
 */
#include "nodes/CTarnoCameraSceneNode.h"
#include "nodes/CTarnoLightSceneNode.h"

#include "document/CTarno3DScene.h"
#include "document/CTarnoDocument.h"
#include "engine/ETarnoNodeTypes.h"
#include "tests/nodes/NodeTestScene.h"

using namespace irr;

namespace
{

//! Adds a camera named name under parent; start marks it as a start camera.
CTarnoCameraSceneNode* addCamera(scene::ISceneNode* parent, scene::ISceneManager* smgr,
                                 const char* name, bool start)
{
    auto* camera = new CTarnoCameraSceneNode(parent, smgr, -1);
    camera->setName(name);
    camera->setStartCamera(start);
    // The parent took its own reference when the camera was attached, so this gives up the one
    // from new and the returned pointer is borrowed. A null parent would leave no reference, and
    // the camera would be deleted here.
    camera->drop();
    return camera;
}

} // namespace

class StartCameraTest : public NodeTestScene
{
protected:
    //! Writes a document with the one scene of Smgr and loads it again; the caller drops it.
    CTarnoDocument* writeAndLoad()
    {
        CTarnoDocument source(Device, nullptr);
        CTarno3DScene* scene = new CTarno3DScene(Smgr);
        source.addScene(scene);
        scene->drop();
        CTarnoSerializer writer(Device);
        source.write(writer, {});

        // The file reads straight from writer's buffer and, with false as the last argument, does
        // not free it, so writer must outlive file.
        io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
            const_cast<u8*>(writer.data().data()), static_cast<s32>(writer.data().size()),
            "doc.qsd", false);
        auto* loaded = new CTarnoDocument(Device, nullptr);
        // A result of 0 means success. A fatal ASSERT would not compile here, since it needs a
        // function that returns void.
        EXPECT_EQ(loaded->load(file), 0);
        file->drop();
        return loaded;
    }
};

TEST_F(StartCameraTest, TheFirstStartCameraInSceneOrderWins)
{
    scene::ISceneNode* root = Smgr->getRootSceneNode();
    addCamera(root, Smgr, "plain", false);
    // Depth first, the order is plain, group, nested start, later start. A search level by level
    // would reach later start first, because it hangs directly under the root.
    scene::ISceneNode* group = addCamera(root, Smgr, "group", false);
    addCamera(group, Smgr, "nested start", true);
    addCamera(root, Smgr, "later start", true);

    CTarnoDocument* document = writeAndLoad();
    ASSERT_EQ(document->getSceneCount(), 1u);
    scene::ISceneNode* start = document->getScene(0)->findStartCamera();
    ASSERT_NE(start, nullptr);
    EXPECT_STREQ(start->getName(), "nested start");
    document->drop();
}

TEST_F(StartCameraTest, NoStartCameraAndClonesOfTheStartCameraDoNotCount)
{
    CTarnoCameraSceneNode* start = addCamera(Smgr->getRootSceneNode(), Smgr, "start", true);
    // The clone is made while start still carries the mark, which is then taken off the original.
    // If cloning copied the mark, the search below would return the clone instead of null.
    start->clone()->setName("clone");
    start->setStartCamera(false);

    CTarnoDocument* document = writeAndLoad();
    EXPECT_EQ(document->getScene(0)->findStartCamera(), nullptr);
    document->drop();
}

TEST_F(StartCameraTest, CamerasAndLightsSurviveTheDocumentRoundTrip)
{
    scene::ISceneNode* root = Smgr->getRootSceneNode();
    CTarnoCameraSceneNode* camera = addCamera(root, Smgr, "eye", true);
    camera->setPosition(core::vector3df(1, 2, 3));
    camera->setAutomaticAspect(false);
    camera->setAspectRatio(2.35f);
    camera->setFOV(0.7f);
    auto* light = new CTarnoLightSceneNode(root, Smgr, 5, core::vector3df(4, 5, 6),
                                           video::SColorf(0.5f, 0.25f, 1.f), 80.f);
    light->setLightType(video::ELT_DIRECTIONAL);
    light->drop();

    CTarnoDocument* document = writeAndLoad();
    scene::ISceneManager* loaded = document->getScene(0)->getSceneManager();
    auto* cameraCopy = static_cast<CTarnoCameraSceneNode*>(loaded->getSceneNodeFromName("eye"));
    ASSERT_NE(cameraCopy, nullptr);
    // The cast above is not checked at run time, so the type has to be confirmed before the
    // camera's own getters are used.
    ASSERT_EQ(static_cast<u32>(cameraCopy->getType()), static_cast<u32>(scene::ETNT_CAMERA));
    EXPECT_EQ(cameraCopy->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_FALSE(cameraCopy->isAutomaticAspect());
    EXPECT_FLOAT_EQ(cameraCopy->getAspectRatio(), 2.35f);
    EXPECT_FLOAT_EQ(cameraCopy->getFOV(), 0.7f);

    auto* lightCopy = static_cast<CTarnoLightSceneNode*>(loaded->getSceneNodeFromId(5));
    ASSERT_NE(lightCopy, nullptr);
    ASSERT_EQ(static_cast<u32>(lightCopy->getType()), static_cast<u32>(scene::ETNT_LIGHT));
    EXPECT_EQ(lightCopy->getPosition(), core::vector3df(4, 5, 6));
    EXPECT_EQ(lightCopy->getLightType(), video::ELT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(lightCopy->getLightData().DiffuseColor.g, 0.25f);
    EXPECT_FLOAT_EQ(lightCopy->getRadius(), 80.f);
    document->drop();
}
