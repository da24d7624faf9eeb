/*
 * Builds documents in memory, writes them to bytes and loads those bytes into fresh documents to
 * compare the two sides. The first test checks settings, scripts, scenes, nodes, materials and
 * behaviours one by one, then writes the loaded document again and expects identical bytes. The
 * second changes a loaded scene, reloads it from the same bytes to see what is kept and what is
 * replaced, and then goes through the calls that must be refused. Engine objects are reference
 * counted throughout: whoever creates one drops it after handing it to its owner.
 */
#include "DocumentTestSupport.h"

#include "document/CTarno3DScene.h"
#include "document/CTarnoDocument.h"
#include "document/CTarnoPanoramaScene.h"
#include "record/CTarnoWarningAndErrorReceiver.h"
#include "engine/TarnoSceneManagers.h"

using namespace irr;

namespace
{

// The numbers and texts set here all differ from one another, so a value read into the wrong field
// shows up in the comparison.
SPublishSettings unusualSettings()
{
    SPublishSettings s;
    s.Value0 = 9;
    s.Title = "My Title";
    s.TargetA.Width = 1024;
    s.TargetA.Flags = 4 | 8;
    s.TargetA.Flag[2] = true;
    s.TargetA.Text = "target text";
    s.TargetB.Flags = 129;
    s.TargetB.ImageName = "#icon";
    s.TargetC.Text = "c";
    s.TargetC.Value4 = -3;
    s.TargetD.Flag[3] = true;
    s.TargetD.Value2 = 77;
    s.Caption.Flags = 3;
    s.Caption.Reserved = 5;
    s.Caption.LoadingColor = 0x7F00FF00;
    s.Caption.LoadingText = "Wait";
    s.TargetE.Values[4] = 8;
    s.TargetE.Texts[2] = "three";
    s.Hmd.Scale = 1.5f;
    s.Hmd.Values[1] = 6;
    return s;
}

// Uses EXPECT throughout, so one run reports every field that differs. Fields not compared here,
// such as Caption.Reserved, are left to the byte comparison at the end of the round trip.
void expectSameSettings(const SPublishSettings& a, const SPublishSettings& b)
{
    EXPECT_EQ(a.Value0, b.Value0);
    EXPECT_EQ(a.Title, b.Title);
    EXPECT_EQ(a.TargetA.Width, b.TargetA.Width);
    EXPECT_EQ(a.TargetA.Flag[2], b.TargetA.Flag[2]);
    EXPECT_EQ(a.TargetA.Text, b.TargetA.Text);
    EXPECT_EQ(a.TargetB.ImageName, b.TargetB.ImageName);
    EXPECT_EQ(a.TargetC.Value4, b.TargetC.Value4);
    EXPECT_EQ(a.TargetD.Value2, b.TargetD.Value2);
    EXPECT_EQ(a.Caption.LoadingColor, b.Caption.LoadingColor);
    EXPECT_EQ(a.Caption.LoadingText, b.Caption.LoadingText);
    EXPECT_EQ(a.TargetE.Texts[2], b.TargetE.Texts[2]);
    EXPECT_FLOAT_EQ(a.Hmd.Scale, b.Hmd.Scale);
    EXPECT_EQ(a.Hmd.Values[1], b.Hmd.Values[1]);
    EXPECT_EQ(a.isPhysicsEnabled(), b.isPhysicsEnabled());
    EXPECT_EQ(a.showsFrameRate(), b.showsFrameRate());
}

// Each call uses a new serializer, so the result holds this one document. Embedded files come from
// the caller, and two results can match only if both calls get the same list.
std::vector<u8> write(CTarnoDocument* document, IrrlichtDevice* device,
                      const std::vector<STarnoEmbeddedFile>& files)
{
    CTarnoSerializer writer(device);
    document->write(writer, files);
    return writer.data();
}

} // namespace

TEST_F(DocumentTest, WrittenDocumentReadsBackWithEveryFieldAndWritesTheSameBytes)
{
    CTarnoDocument* source = new CTarnoDocument(Device, nullptr);
    source->getPublishSettings() = unusualSettings();
    source->setGlobalScript("start();");
    // The index is set before any scene exists. It will point at the panorama, which is added
    // second.
    source->setCurrentSceneIndex(1);

    scene::ISceneManager* smgr = scene::createTarnoSceneManager(Device);
    CTarno3DScene* free3d = new CTarno3DScene(smgr);
    // The scene holds the manager from here on, so the local reference can go. The pointer is
    // fetched from the scene again below.
    smgr->drop();
    free3d->setName("level");
    free3d->setBackgroundColor(video::SColor(0xFF112233));
    free3d->DefaultCameraPosition = core::vector3df(1, 2, 3);
    free3d->Setting4 = 0.25f;
    free3d->Flag1 = true;
    free3d->setGravity(-3.5f);
    smgr = free3d->getSceneManager();
    smgr->setAmbientLight(video::SColorf(0.5f, 0.25f, 0.125f, 1));
    CTestNode* parent = new CTestNode(smgr->getRootSceneNode(), smgr, 7, core::vector3df(4, 5, 6));
    parent->setName("parent");
    parent->Value = 11;
    // Slot 1 and texture layer 2 are used instead of the first ones, so a reader that loses count
    // of materials or layers is noticed.
    parent->Materials[1].MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    parent->Materials[1].DiffuseColor = video::SColor(0x80FF0000);
    parent->Materials[1].TextureLayer[2].TextureWrapU = video::ETC_CLAMP;
    CTestBehaviour* behaviour = new CTestBehaviour();
    behaviour->Value = 33;
    parent->addAnimator(behaviour);
    // The node holds its own reference to the behaviour after addAnimator.
    behaviour->drop();
    CTestNode* child = new CTestNode(parent, smgr, 8, core::vector3df());
    child->setName("child");
    child->setVisible(false);
    child->drop();
    // The scene tree keeps both nodes alive: the root holds the parent and the parent holds the
    // child.
    parent->drop();
    source->addScene(free3d);
    free3d->drop();

    smgr = scene::createTarnoSceneManager(Device);
    CTarnoPanoramaScene* panorama = new CTarnoPanoramaScene(smgr);
    smgr->drop();
    panorama->setName("pano");
    panorama->Value3 = 17;
    panorama->Flag = false;
    source->addScene(panorama);
    panorama->drop();

    STarnoEmbeddedFile script;
    script.Kind = STarnoEmbeddedFile::SCRIPT;
    script.Name = "helper";
    script.Data = {'f', '(', ')', ';'};
    const std::vector<u8> bytes = write(source, Device, {script});

    CTarnoDocument* loaded = new CTarnoDocument(Device, nullptr);
    CTarnoWarningAndErrorReceiver* receiver = new CTarnoWarningAndErrorReceiver();
    // The receiver must be set before load, because it is during loading that embedded scripts are
    // handed to it.
    loaded->setWarningReceiver(receiver);
    io::IReadFile* f = file(bytes);
    ASSERT_EQ(loaded->load(f), 0);
    f->drop();

    expectSameSettings(loaded->getPublishSettings(), source->getPublishSettings());
    EXPECT_EQ(loaded->getGlobalScript(), "start();");
    EXPECT_EQ(loaded->getCurrentSceneIndex(), 1);
    ASSERT_EQ(receiver->getEntryCount(), 1u);
    EXPECT_EQ(receiver->getEntry(0)->Kind, 2);
    EXPECT_EQ(receiver->getEntry(0)->Name, "helper");
    EXPECT_EQ(receiver->getEntry(0)->Text, "f();");
    // Entry 0 is the only one, so index 1 lies just past the end and gives null.
    EXPECT_EQ(receiver->getEntry(1), nullptr);
    receiver->drop();

    ASSERT_EQ(loaded->getSceneCount(), 2u);
    auto* scene3d = dynamic_cast<CTarno3DScene*>(loaded->getScene(0));
    auto* pano = dynamic_cast<CTarnoPanoramaScene*>(loaded->getScene(1));
    // The casts give null for a scene of another class, so this checks that each scene came back
    // as its own kind and in its place.
    ASSERT_TRUE(scene3d && pano);
    EXPECT_EQ(scene3d->getName(), "level");
    EXPECT_EQ(scene3d->getBackgroundColor().color, 0xFF112233u);
    EXPECT_EQ(scene3d->DefaultCameraPosition, core::vector3df(1, 2, 3));
    EXPECT_FLOAT_EQ(scene3d->Setting4, 0.25f);
    EXPECT_TRUE(scene3d->Flag1);
    EXPECT_FLOAT_EQ(scene3d->getGravity(), -3.5f);
    // Green was stored as 0.25, between 0.5 for red and 0.125 for blue, so swapped channels would
    // fail here.
    EXPECT_FLOAT_EQ(scene3d->getSceneManager()->getAmbientLight().g, 0.25f);
    EXPECT_EQ(pano->getName(), "pano");
    EXPECT_EQ(pano->Value3, 17);
    EXPECT_FALSE(pano->Flag);

    scene::ISceneManager* loadedManager = scene3d->getSceneManager();
    auto* readParent = dynamic_cast<CTestNode*>(loadedManager->getSceneNodeFromName("parent"));
    auto* readChild = dynamic_cast<CTestNode*>(loadedManager->getSceneNodeFromName("child"));
    ASSERT_TRUE(readParent && readChild);
    EXPECT_EQ(readParent->getID(), 7);
    EXPECT_EQ(readParent->getPosition(), core::vector3df(4, 5, 6));
    EXPECT_EQ(readParent->Value, 11);
    EXPECT_EQ(readParent->Materials[1].MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    EXPECT_EQ(readParent->Materials[1].DiffuseColor.color, 0x80FF0000u);
    EXPECT_EQ(readParent->Materials[1].TextureLayer[2].TextureWrapU, video::ETC_CLAMP);
    // Only TextureWrapU was set on the source, yet V comes back clamped as well: after loading,
    // both directions share one mode.
    EXPECT_EQ(readParent->Materials[1].TextureLayer[2].TextureWrapV, video::ETC_CLAMP);
    ASSERT_EQ(readParent->getAnimators().size(), 1u);
    EXPECT_EQ(static_cast<CTestBehaviour*>(*readParent->getAnimators().begin())->Value, 33);
    EXPECT_EQ(readChild->getParent(), readParent);
    EXPECT_FALSE(readChild->isVisible());

    // Catches what the checks above do not name: a stored field that the reader loses or alters
    // changes the second set of bytes.
    EXPECT_EQ(write(loaded, Device, {script}), bytes) << "the writer mirrors the reader";
    loaded->drop();
    source->drop();
}

TEST_F(DocumentTest, ReloadReplacesTheNodesOfOneSceneAndReportsEachFailure)
{
    CTarnoDocument* source = new CTarnoDocument(Device, nullptr);
    // Each scene holds a node with the scene's own name, so a reload that picked the wrong scene
    // would not bring back node "b".
    for (const char* name : {"a", "b"})
    {
        scene::ISceneManager* smgr = scene::createTarnoSceneManager(Device);
        CTarno3DScene* s = new CTarno3DScene(smgr);
        smgr->drop();
        s->setName(name);
        // smgr is still valid after the drop above because the scene holds a reference to it.
        CTestNode* node = new CTestNode(smgr->getRootSceneNode(), smgr, 1, core::vector3df());
        node->setName(name);
        node->drop();
        source->addScene(s);
        s->drop();
    }
    scene::ISceneManager* smgr = scene::createTarnoSceneManager(Device);
    CTarnoPanoramaScene* panorama = new CTarnoPanoramaScene(smgr);
    smgr->drop();
    source->addScene(panorama);
    panorama->drop();
    const std::vector<u8> bytes = write(source, Device, {});

    CTarnoDocument* document = new CTarnoDocument(Device, nullptr);
    io::IReadFile* f = file(bytes);
    ASSERT_EQ(document->load(f), 0);
    CTarnoScene* second = document->getScene(1);
    scene::ISceneManager* oldManager = second->getSceneManager();
    scene::ISceneNode* oldNode = oldManager->getSceneNodeFromName("b");
    ASSERT_NE(oldNode, nullptr);
    // Without this reference the old node could be freed by the reload and its address reused, and
    // the later comparison with the new node would prove nothing.
    oldNode->grab();
    // The name, Setting1 and gravity are moved away from what the file holds, so that afterwards
    // it is clear which of them the reload kept and which it took from the file.
    second->setName("renamed");
    auto* second3d = static_cast<CTarno3DScene*>(second);
    second3d->Setting1 = 99;
    second3d->setGravity(1.5f);

    // load has moved the read position, so the file is rewound before it is read again.
    f->seek(0);
    EXPECT_EQ(document->reloadSceneFromFile(f, second), 0);
    // oldManager serves only as an address here. The scene has let go of it, so it must not be
    // dereferenced any more.
    EXPECT_NE(second->getSceneManager(), oldManager);
    scene::ISceneNode* newNode = second->getSceneManager()->getSceneNodeFromName("b");
    ASSERT_NE(newNode, nullptr);
    EXPECT_NE(newNode, oldNode) << "nodes held from before are no longer in the scene";
    EXPECT_EQ(second->getName(), "renamed") << "reloading keeps the scene's name";
    EXPECT_EQ(second3d->Setting1, 99) << "and its settings";
    EXPECT_FLOAT_EQ(second3d->getGravity(), 9.81f) << "but takes the stored gravity";
    oldNode->drop();

    CTarnoScene* pano = document->getScene(2);
    scene::ISceneManager* panoManager = pano->getSceneManager();
    // Code 4 stands for a scene that cannot be reloaded: here a panorama, then null, then a scene
    // that belongs to no document. A refused scene keeps the manager it had, even a null one.
    EXPECT_EQ(document->reloadSceneFromFile(f, pano), 4);
    EXPECT_EQ(pano->getSceneManager(), panoManager);
    EXPECT_EQ(document->reloadSceneFromFile(f, nullptr), 4);
    // A missing file has its own code, 3, although the scene is a valid one.
    EXPECT_EQ(document->reloadSceneFromFile(nullptr, second), 3);
    CTarno3DScene* foreign = new CTarno3DScene(nullptr);
    EXPECT_EQ(document->reloadSceneFromFile(f, foreign), 4);
    EXPECT_EQ(foreign->getSceneManager(), nullptr);
    foreign->drop();
    f->drop();

    std::vector<u8> wrongTag = bytes;
    // Changing the first byte spoils the file's tag, which gives code 2. The change is made on a
    // copy because the intact bytes are needed again below.
    wrongTag[0] = 'x';
    f = file(wrongTag);
    EXPECT_EQ(document->reloadSceneFromFile(f, second), 2);
    f->drop();
    std::vector<u8> newer = bytes;
    // The tag stays intact and only a version character is raised, which gives code 1 instead of
    // 2.
    newer[5] = '6';
    f = file(newer);
    EXPECT_EQ(document->reloadSceneFromFile(f, second), 1);
    f->drop();
    EXPECT_NE(second->getSceneManager()->getSceneNodeFromName("b"), nullptr)
        << "a rejected file leaves the scene as it was";

    CTarnoDocument* empty = new CTarnoDocument(Device, nullptr);
    f = file(bytes);
    // File and scene are both usable, but the scene belongs to another document, so the answer is
    // 4 again. That other document must outlive this call, since it owns the scene.
    EXPECT_EQ(empty->reloadSceneFromFile(f, second), 4);
    f->drop();
    empty->drop();
    document->drop();
    source->drop();
}
