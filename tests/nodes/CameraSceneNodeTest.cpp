/*
 * Checks the camera node: its projection, aspect modes, properties, record body, clones, events
 * and the screen rays made from it. The central rule is that an aspect ratio is either automatic,
 * following the driver's screen size, or fixed, and that each way of storing it keeps this mode.
 * SCameraRecord supplies a record body with known values, which readBody feeds to a camera and
 * which is also written directly for comparison. CEventProbe stands in for a behaviour to show
 * which events the camera passes on. Expected projections are worked out by hand from the field of
 * view, aspect and planes.
 */
#include "nodes/CTarnoCameraSceneNode.h"

#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarnoNodeFactory.h"
#include "tests/nodes/NodeTestScene.h"

#include <cmath>

using namespace irr;

namespace
{

// Known content of a camera's record body. Apart from the aspect, the values differ from those of
// a newly made camera, so a field that was not read keeps its default and is found.
struct SCameraRecord
{
    core::aabbox3df Box{-2, -3, -4, 5, 6, 7};
    core::vector3df Target{1, 2, 300};
    core::vector3df Up{0, 0, 1};
    f32 Fovy = 0.9f;
    // Zero stands for an automatic aspect, so tests that need a fixed one set this first.
    f32 Aspect = 0.f;
    f32 Near = 0.5f;
    f32 Far = 800.f;
    bool Start = true;

    // The body is a plain sequence without names. Swapping two of the floats would still be read
    // without an error, only into the wrong fields.
    void write(CTarnoSerializer& writer) const
    {
        writer.writeBox3(Box);
        writer.writeVector3(Target);
        writer.writeVector3(Up);
        writer.writeFloat32(Fovy);
        writer.writeFloat32(Aspect);
        writer.writeFloat32(Near);
        writer.writeFloat32(Far);
        writer.writeBool8(Start);
    }
};

// Counts the events it gets; can claim them or remove itself from its node.
class CEventProbe : public scene::ISceneNodeAnimator
{
public:
    // The two flags work at different moments: the first decides whether events are passed on at
    // all, the second is what OnEvent answers.
    CEventProbe(bool receives, bool claims) : Receives(receives), Claims(claims) {}
    void animateNode(scene::ISceneNode*, u32) override {}
    scene::ISceneNodeAnimator* createClone(scene::ISceneNode*, scene::ISceneManager*) override
    {
        // The probe cannot be cloned; no test here clones a camera that has one.
        return nullptr;
    }
    bool isEventReceiverEnabled() const override { return Receives; }
    bool OnEvent(const SEvent&) override
    {
        // Counted before the removal, so the event that makes the probe leave is included.
        ++Events;
        // The node gives up its reference in this call, and Claims is read afterwards. Whoever
        // sets RemoveFrom must therefore hold a reference of their own.
        if (RemoveFrom)
            RemoveFrom->removeAnimator(this);
        return Claims;
    }

    bool Receives;
    bool Claims;
    int Events = 0;
    // Borrowed; null means that the probe stays on its node.
    scene::ISceneNode* RemoveFrom = nullptr;
};

SEvent mouseMove()
{
    SEvent event;
    event.EventType = EET_MOUSE_INPUT_EVENT;
    event.MouseInput.Event = EMIE_MOUSE_MOVED;
    event.MouseInput.X = 1;
    event.MouseInput.Y = 1;
    return event;
}

} // namespace

class CameraSceneNodeTest : public NodeTestScene
{
protected:
    // The root node holds the camera, so the pointer is not to be dropped by tests. The id 7 is
    // what the clone test expects to find again.
    CTarnoCameraSceneNode* addCamera()
    {
        auto* camera = new CTarnoCameraSceneNode(Smgr->getRootSceneNode(), Smgr, 7);
        camera->drop();
        return camera;
    }
};

TEST_F(CameraSceneNodeTest, ProjectionIsTheLeftHandedPerspectiveOfFovAspectAndPlanes)
{
    struct SCase
    {
        f32 Fovy, Aspect, Near, Far;
    };
    // In the last row, with planes at 10 and 20, element 10 is 20 / 10 = 2 and element 14 is -20.
    // A point at depth 10 then gives 0, and one at depth 20 gives 20 / 20 = 1.
    const SCase cases[] = {
        {1.2566371f, 1.3333334f, 1.f, 3000.f}, {0.5f, 2.35f, 0.1f, 100.f}, {2.f, 1.f, 10.f, 20.f}};
    CTarnoCameraSceneNode* camera = addCamera();
    for (const SCase& c : cases)
    {
        // The same camera goes through all rows and nothing is drawn in between, so the setters
        // themselves must keep the projection current.
        camera->setFOV(c.Fovy);
        camera->setAspectRatio(c.Aspect);
        camera->setNearValue(c.Near);
        camera->setFarValue(c.Far);
        const f32 yScale = 1.f / std::tan(c.Fovy / 2.f);
        core::matrix4 expected;
        expected.makeIdentity();
        // The identity leaves a 1 here; a perspective needs 0, so that w is the depth alone,
        // through element 11.
        expected[15] = 0.f;
        expected[0] = yScale / c.Aspect;
        expected[5] = yScale;
        expected[10] = c.Far / (c.Far - c.Near);
        expected[11] = 1.f;
        expected[14] = -c.Near * c.Far / (c.Far - c.Near);
        const core::matrix4& actual = camera->getProjectionMatrix();
        // The tolerance grows with the element: 0.0001 where a zero is expected, about 0.0021 for
        // an expected -20.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-4f * (1.f + std::fabs(expected[i])))
                << "element " << i << " for fov " << c.Fovy;
    }
}

TEST_F(CameraSceneNodeTest, LoaderDefaultsAndFactoryRow)
{
    STarnoNodeCreation creation{Smgr->getRootSceneNode(), Smgr, 4, core::vector3df(1, 2, 3),
                                nullptr};
    scene::ISceneNode* node = CTarnoNodeFactory::create(scene::ETNT_CAMERA, creation);
    ASSERT_NE(node, nullptr);
    // Asserted because the cast below is unchecked.
    ASSERT_EQ(static_cast<u32>(node->getType()), static_cast<u32>(scene::ETNT_CAMERA));
    auto* camera = static_cast<CTarnoCameraSceneNode*>(node);
    EXPECT_EQ(camera->getID(), 4);
    EXPECT_EQ(camera->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_EQ(camera->getTarget(), core::vector3df(0, 0, 100));
    EXPECT_EQ(camera->getUpVector(), core::vector3df(0, 1, 0));
    EXPECT_FLOAT_EQ(camera->getFOV(), 1.2566371f);
    EXPECT_FLOAT_EQ(camera->getNearValue(), 1.f);
    EXPECT_FLOAT_EQ(camera->getFarValue(), 3000.f);
    // Half the edge of the default box, the same 20 / 6 that a default billboard has.
    EXPECT_FLOAT_EQ(camera->getBoundingBox().MaxEdge.X, 20.f / 6.f);
    EXPECT_TRUE(camera->isAutomaticAspect());
    EXPECT_FALSE(camera->isStartCamera());
    EXPECT_TRUE(camera->isInputReceiverEnabled());
    EXPECT_FALSE(camera->getTargetAndRotationBinding());
    // Releases the creating reference only now, which keeps the node valid through all the checks.
    node->drop();
}

TEST_F(CameraSceneNodeTest, RecordBodySetsEveryFieldAndTheAspectMode)
{
    struct SCase
    {
        const char* Name;
        f32 RecordAspect;
        bool WithScreen;
        f32 Aspect;
        bool Automatic;
    };
    // A stored aspect of zero, or one as close to it as 0.0000005, selects the automatic mode.
    // This gives 1280 / 720 with a screen and falls back to 4:3 without one; 1.5 is kept as it is.
    const SCase cases[] = {
        {"automatic, 1280 x 720 window", 0.f, true, 1.7777778f, true},
        {"automatic, no driver", 0.f, false, 1.3333334f, true},
        {"fixed", 1.5f, true, 1.5f, false},
        {"nearly zero is automatic", 0.0000005f, true, 1.7777778f, true},
    };
    for (const SCase& c : cases)
    {
        SCameraRecord record;
        record.Aspect = c.RecordAspect;
        // Lives on the stack, so it has no parent that would hold it. Without a scene manager
        // there is no driver to ask for a screen size.
        CTarnoCameraSceneNode camera(nullptr, c.WithScreen ? Smgr : nullptr, 1);
        readBody(camera, [&](CTarnoSerializer& writer) { record.write(writer); });

        // The aspect is checked again at the end through the projection: element 5 divided by
        // element 0 is yScale / (yScale / aspect), which leaves the aspect alone.
        EXPECT_FLOAT_EQ(camera.getAspectRatio(), c.Aspect) << c.Name;
        EXPECT_EQ(camera.isAutomaticAspect(), c.Automatic) << c.Name;
        EXPECT_EQ(camera.getBoundingBox(), record.Box) << c.Name;
        EXPECT_EQ(camera.getTarget(), record.Target) << c.Name;
        EXPECT_EQ(camera.getUpVector(), record.Up) << c.Name;
        EXPECT_FLOAT_EQ(camera.getFOV(), record.Fovy) << c.Name;
        EXPECT_FLOAT_EQ(camera.getNearValue(), record.Near) << c.Name;
        EXPECT_FLOAT_EQ(camera.getFarValue(), record.Far) << c.Name;
        EXPECT_TRUE(camera.isStartCamera()) << c.Name;
        // The projection follows what was read.
        EXPECT_NEAR(camera.getProjectionMatrix()[5] / camera.getProjectionMatrix()[0], c.Aspect,
                    1e-5f)
            << c.Name;
    }
}

TEST_F(CameraSceneNodeTest, WriterMirrorsTheReaderAndStoresZeroForAnAutomaticAspect)
{
    for (bool automatic : {true, false})
    {
        CTarnoCameraSceneNode source(nullptr, Smgr, 1);
        SCameraRecord record;
        // In the automatic case the camera works with 16:9 after reading, but the writer has to
        // put back the zero and not that computed ratio.
        record.Aspect = automatic ? 0.f : 2.f;
        readBody(source, [&](CTarnoSerializer& writer) { record.write(writer); });

        CTarnoSerializer writer(Device);
        source.writeBody(writer);
        CTarnoSerializer expected(Device);
        record.write(expected);
        // Comparing the raw data covers the order and the size of all fields at once.
        EXPECT_EQ(writer.data(), expected.data()) << "automatic " << automatic;
    }
}

TEST_F(CameraSceneNodeTest, FixedAspectIgnoresAScreenChangeThatAnAutomaticOneFollows)
{
    CTarnoCameraSceneNode automatic(nullptr, Smgr, 1);
    CTarnoCameraSceneNode fixed(nullptr, Smgr, 2);
    SCameraRecord record;
    record.Aspect = 1.5f;
    // Reading a body with 1.5 is what switches this camera to a fixed aspect.
    readBody(fixed, [&](CTarnoSerializer& writer) { record.write(writer); });

    Device->getVideoDriver()->OnResize(core::dimension2du(800, 600));
    // Called by hand because no frame is drawn here.
    automatic.updateAutomaticAspect();
    fixed.updateAutomaticAspect();
    EXPECT_FLOAT_EQ(automatic.getAspectRatio(), 800.f / 600.f);
    EXPECT_FLOAT_EQ(fixed.getAspectRatio(), 1.5f);

    // A height of zero has no ratio, so the default takes its place instead of a division by zero.
    Device->getVideoDriver()->OnResize(core::dimension2du(640, 0));
    automatic.updateAutomaticAspect();
    EXPECT_FLOAT_EQ(automatic.getAspectRatio(), CTarnoCameraSceneNode::DefaultAspect);
}

TEST_F(CameraSceneNodeTest, AspectRatioPropertyNamesTheMatchingLiteral)
{
    struct SCase
    {
        bool Automatic;
        f32 Aspect;
        const char* Literal;
    };
    // The property can name only the ratios it has a literal for. The second row shows the
    // consequence: a fixed 1.6 matches none and appears as automatic.
    const SCase cases[] = {
        {true, 0.f, "Auto (screen resolution)"},
        {false, 1.6f, "Auto (screen resolution)"},
        {false, 1.3333334f, "4:3"},
        {false, 1.7777778f, "16:9"},
        {false, 1.5f, "3:2"},
        {false, 2.f, "2:1"},
        {false, 2.35f, "2.35:1"},
        {false, 1.f, "1:1"},
    };
    CTarnoCameraSceneNode* camera = addCamera();
    for (const SCase& c : cases)
    {
        // Set for each row because the camera is reused. The zero of the first row is only a
        // filler and is never given to the camera.
        camera->setAutomaticAspect(c.Automatic);
        if (!c.Automatic)
            camera->setAspectRatio(c.Aspect);
        io::IAttributes* attributes = attributesOf(camera);
        EXPECT_STREQ(attributes->getAttributeAsEnumeration("AspectRatio"), c.Literal)
            << "aspect " << c.Aspect;
        attributes->drop();
    }
}

TEST_F(CameraSceneNodeTest, ReadingAspectRatioSwitchesTheModeAndTheProjection)
{
    CTarnoCameraSceneNode* camera = addCamera();
    io::IAttributes* attributes = attributesOf(camera);

    attributes->setAttribute("AspectRatio", "3:2");
    // At 90 degrees the tangent of the half angle is 1, so element 5 becomes 1 and element 0
    // becomes 1 / 1.5.
    attributes->setAttribute("FieldOfView_Degrees", 90.f);
    camera->deserializeAttributes(attributes);
    EXPECT_FALSE(camera->isAutomaticAspect());
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 1.5f);
    EXPECT_NEAR(camera->getFOV(), core::PI / 2.f, 1e-6f);
    EXPECT_NEAR(camera->getProjectionMatrix()[5], 1.f, 1e-5f);
    EXPECT_NEAR(camera->getProjectionMatrix()[0], 1.f / 1.5f, 1e-5f);

    // The same set is read a second time with only this property changed. The ratio then comes
    // from the 1280 x 720 screen again, not from the 3:2 before.
    attributes->setAttribute("AspectRatio", "Auto (screen resolution)");
    camera->deserializeAttributes(attributes);
    EXPECT_TRUE(camera->isAutomaticAspect());
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 1.7777778f);
    attributes->drop();
}

TEST_F(CameraSceneNodeTest, PlayerPropertiesRoundTrip)
{
    CTarnoCameraSceneNode* source = addCamera();
    source->setName("eye");
    source->setPosition(core::vector3df(1, 2, 3));
    source->setTarget(core::vector3df(4, 5, 6));
    source->setUpVector(core::vector3df(1, 0, 0));
    source->setFOV(0.75f);
    source->setNearValue(2.f);
    source->setFarValue(500.f);
    source->setStartCamera(true);
    io::IAttributes* attributes = attributesOf(source);
    // The property is in degrees while the camera keeps radians: 0.75 is stored as about 42.97.
    EXPECT_FLOAT_EQ(attributes->getAttributeAsFloat("FieldOfView_Degrees"), 0.75f * 57.295776f);
    EXPECT_FALSE(attributes->existsAttribute("Id"));

    CTarnoCameraSceneNode* copy = addCamera();
    copy->deserializeAttributes(attributes);
    attributes->drop();
    EXPECT_STREQ(copy->getName(), "eye");
    // No frame was drawn since, so reading the properties has to bring the absolute position up to
    // date itself.
    EXPECT_EQ(copy->getAbsolutePosition(), core::vector3df(1, 2, 3));
    EXPECT_EQ(copy->getTarget(), core::vector3df(4, 5, 6));
    EXPECT_EQ(copy->getUpVector(), core::vector3df(1, 0, 0));
    EXPECT_NEAR(copy->getFOV(), 0.75f, 1e-6f);
    EXPECT_FLOAT_EQ(copy->getNearValue(), 2.f);
    EXPECT_FLOAT_EQ(copy->getFarValue(), 500.f);
    EXPECT_TRUE(copy->isStartCamera());
}

TEST_F(CameraSceneNodeTest, EngineFileNamesRoundTrip)
{
    CTarnoCameraSceneNode* source = addCamera();
    source->setFOV(0.6f);
    // The ratio set next is to be a fixed one, so the automatic mode is left first.
    source->setAutomaticAspect(false);
    source->setAspectRatio(2.f);
    source->setNearValue(3.f);
    source->setFarValue(90.f);
    source->bindTargetAndRotation(true);
    io::IAttributes* attributes = attributesOf(source, true);
    for (const char* name : {"Id", "AutomaticCulling", "Target", "UpVector", "Fovy", "Aspect",
                             "ZNear", "ZFar", "Binding"})
        EXPECT_TRUE(attributes->existsAttribute(name)) << name;
    // The engine's set stores the ratio as a number under Aspect. The player's property with its
    // literals must not appear beside it.
    EXPECT_FALSE(attributes->existsAttribute("AspectRatio"));

    CTarnoCameraSceneNode* copy = addCamera();
    io::SAttributeReadWriteOptions options;
    options.Flags = 8;
    // The aspect read from this set must also leave the copy in the fixed mode, as checked below.
    copy->deserializeAttributes(attributes, &options);
    attributes->drop();
    EXPECT_FLOAT_EQ(copy->getFOV(), 0.6f);
    EXPECT_FLOAT_EQ(copy->getAspectRatio(), 2.f);
    EXPECT_FALSE(copy->isAutomaticAspect());
    EXPECT_TRUE(copy->getTargetAndRotationBinding());
    // Half of 0.6 is 0.3, so the element is 1 / (tan(0.3) * 2), about 1.616.
    EXPECT_NEAR(copy->getProjectionMatrix()[0], 1.f / (std::tan(0.3f) * 2.f), 1e-4f);
}

TEST_F(CameraSceneNodeTest, CloneCopiesTheCameraButNeverTheStartFlag)
{
    CTarnoCameraSceneNode* source = addCamera();
    SCameraRecord record;
    // This ratio has a literal in the AspectRatio property, which the round trip at the end needs;
    // 1.6 would come back as automatic.
    record.Aspect = 2.35f;
    // The record also sets the start flag, the one value the clone must leave behind, so that
    // cloning does not yield a second start camera.
    readBody(*source, [&](CTarnoSerializer& writer) { record.write(writer); });
    // The binding and the input switch are not part of the record body, so they are set
    // separately.
    source->bindTargetAndRotation(true);
    source->setInputReceiverEnabled(false);
    (new CTarnoCameraSceneNode(source, Smgr, 8))->drop(); // a child, held by its parent

    scene::ISceneNode* node = source->clone();
    ASSERT_NE(node, nullptr);
    auto* copy = static_cast<CTarnoCameraSceneNode*>(node);
    // Called without a parent, clone() puts the copy beside its source.
    EXPECT_EQ(copy->getParent(), source->getParent());
    EXPECT_EQ(copy->getID(), 7);
    EXPECT_FALSE(copy->isStartCamera());
    EXPECT_TRUE(source->isStartCamera());
    EXPECT_EQ(copy->getBoundingBox(), record.Box);
    EXPECT_EQ(copy->getTarget(), record.Target);
    EXPECT_EQ(copy->getUpVector(), record.Up);
    EXPECT_FLOAT_EQ(copy->getFOV(), record.Fovy);
    EXPECT_FLOAT_EQ(copy->getNearValue(), record.Near);
    EXPECT_FLOAT_EQ(copy->getFarValue(), record.Far);
    EXPECT_TRUE(copy->getTargetAndRotationBinding());
    EXPECT_FALSE(copy->isInputReceiverEnabled());
    EXPECT_EQ(copy->getProjectionMatrix(), source->getProjectionMatrix());
    // Asserted because the next line dereferences the first child.
    ASSERT_EQ(copy->getChildren().size(), 1u);
    EXPECT_EQ((*copy->getChildren().begin())->getID(), 8);

    // A fixed aspect stays fixed through a property round trip of the copy.
    EXPECT_FALSE(copy->isAutomaticAspect());
    io::IAttributes* attributes = attributesOf(copy);
    copy->deserializeAttributes(attributes);
    attributes->drop();
    EXPECT_FLOAT_EQ(copy->getAspectRatio(), 2.35f);
}

TEST_F(CameraSceneNodeTest, EventsGoOnlyToBehavioursThatReceiveThem)
{
    CTarnoCameraSceneNode* camera = addCamera();
    // This probe would claim events but does not receive them. If the camera asked it anyway, both
    // its count and the result of the second event would give it away.
    auto* ignoring = new CEventProbe(false, true);
    auto* receiving = new CEventProbe(true, false);
    auto* leaving = new CEventProbe(true, true);
    leaving->RemoveFrom = camera;
    // The camera takes its own references. The test keeps the ones from new, since one probe
    // leaves during an event and all three are read afterwards.
    for (CEventProbe* probe : {ignoring, receiving, leaving})
        camera->addAnimator(probe);

    // The last probe claims the event and removes itself while the camera is going through its
    // behaviours, so that loop has to cope with a list that shrinks.
    EXPECT_TRUE(camera->OnEvent(mouseMove()));
    EXPECT_EQ(ignoring->Events, 0);
    EXPECT_EQ(receiving->Events, 1);
    EXPECT_EQ(leaving->Events, 1);
    EXPECT_EQ(camera->getAnimators().size(), 2u);

    // The only receiver left does not claim, so the result is false although the event was
    // delivered.
    EXPECT_FALSE(camera->OnEvent(mouseMove()));
    // With its input switched off the camera passes nothing on: the receiver's count stays at 2
    // after the third event.
    camera->setInputReceiverEnabled(false);
    EXPECT_FALSE(camera->OnEvent(mouseMove()));
    EXPECT_EQ(receiving->Events, 2);

    for (CEventProbe* probe : {ignoring, receiving, leaving})
        probe->drop();
}

TEST_F(CameraSceneNodeTest, BindingTiesTargetAndRotation)
{
    CTarnoCameraSceneNode* camera = addCamera();
    // Without the binding, turning the camera leaves its target alone.
    camera->setRotation(core::vector3df(0, 90, 0));
    EXPECT_EQ(camera->getTarget(), core::vector3df(0, 0, 100));

    camera->bindTargetAndRotation(true);
    // A quarter turn about Y takes the view from +Z to +X. The target is placed one unit from the
    // camera, which stands at the origin.
    camera->setRotation(core::vector3df(0, 90, 0));
    EXPECT_TRUE(camera->getTarget().equals(core::vector3df(1, 0, 0), 1e-5f));
    // The other direction of the binding: a target straight behind the camera turns it by 180
    // degrees.
    camera->setTarget(core::vector3df(0, 0, -5));
    EXPECT_NEAR(camera->getRotation().Y, 180.f, 1e-3f);
}

TEST_F(CameraSceneNodeTest, ScreenRaysComeFromTheActiveCameraFrustum)
{
    CTarnoCameraSceneNode* camera = addCamera();
    camera->setPosition(core::vector3df(0, 10, 0));
    camera->setTarget(core::vector3df(0, 10, 100));
    Smgr->setActiveCamera(camera);
    // Rays are built from the camera's view frustum, which is brought up to date when the scene is
    // drawn with this camera active.
    Smgr->drawAll();
    EXPECT_EQ(Smgr->getActiveCamera(), camera);

    scene::ISceneCollisionManager* collision = Smgr->getSceneCollisionManager();
    // The middle of the 1280 x 720 screen, so the ray must run along the view direction.
    const core::line3df centre =
        collision->getRayFromScreenCoordinates(core::position2di(640, 360), camera);
    EXPECT_TRUE(centre.start.equals(core::vector3df(0, 10, 0), 1e-3f));
    EXPECT_TRUE(centre.getVector().normalize().equals(core::vector3df(0, 0, 1), 1e-3f));

    // The left edge lies half the horizontal field of view away from the view direction.
    const core::line3df left =
        collision->getRayFromScreenCoordinates(core::position2di(0, 360), camera);
    const core::vector3df d = left.getVector();
    // The quotient does not depend on the length of the ray. X is negative on the left, hence the
    // sign; with the default field of view the value is about 0.7265 * 1.7778 = 1.29.
    EXPECT_NEAR(-d.X / d.Z, std::tan(camera->getFOV() / 2.f) * 1.7777778f, 1e-3f);
}
