/*
 * Checks the natives that find, walk, change, animate, hit-test and remove scene nodes. The
 * scripts use the variables crate, floor, plate and camera that the fixture has set, while the
 * tests compare the outcome with the same nodes held as C++ pointers. Script state and scene state
 * persist within a test, so a later case may depend on an earlier call. Misuse is checked by its
 * return value and usually by its log message as well. The last test covers node objects that a
 * script still holds after the engine has deleted the node behind them.
 */
#include "NativeSceneFixture.h"

#include "engine/CTarnoAnimationRanges.h"
#include "engine/ETarnoBehaviourTypes.h"
#include "engine/ITarnoAnimatorExtras.h"

using namespace irr;

namespace
{

using SceneNodeNativesTest = NativeSceneTest;

TEST_F(SceneNodeNativesTest, NodesAreFoundByIdAndNameAndChangedThroughProperties)
{
    // Id 13 is a child of the crate, so the lookup goes deeper than the root's direct children. A
    // miss, or a call without a name, gives undefined and logs nothing, as the empty log at the
    // end confirms.
    EXPECT_EQ(evaluate("qstGetSceneNodeFromId(13) !== undefined"), "true");
    EXPECT_EQ(evaluate("qstGetSceneNodeFromId(99) === undefined"), "true");
    EXPECT_EQ(evaluate("qstGetSceneNodeFromName('nothing') === undefined"), "true");
    EXPECT_EQ(evaluate("qstGetSceneNodeFromName() === undefined"), "true");
    // Vectors are accepted both as three numbers and as one comma-separated string. The extra
    // argument to the name lookup is tolerated. After the node is renamed to box, the variable
    // still reaches it, because the object refers to the node and not to its name.
    ASSERT_TRUE(Engine->executeCode(R"(
        var crate = qstGetSceneNodeFromName('crate', 'ignored');
        qstSetSceneNodeProperty(crate, 'Position', 1, 2, 3);
        qstSetSceneNodeProperty(crate, 'Rotation', '0, 90, 0');
        qstSetSceneNodeProperty(crate, 'Visible', false);
        qstSetSceneNodeProperty(crate, 'Name', 'box');
    )"));
    EXPECT_EQ(Crate->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_EQ(Crate->getRotation(), core::vector3df(0, 90, 0));
    EXPECT_FALSE(Crate->isVisible());
    EXPECT_STREQ(Crate->getName(), "box");
    EXPECT_EQ(evaluate("qstGetSceneNodeProperty(crate, 'Position')"), "(1, 2, 3)");
    EXPECT_EQ(evaluate("qstGetSceneNodeProperty(crate, 'Id')"), "12");
    EXPECT_EQ(evaluate("qstGetSceneNodeProperty(crate, 'Visible')"), "false");
    EXPECT_EQ(evaluate("qstGetSceneNodeProperty(crate, 'Name')"), "box");
    EXPECT_TRUE(Log.empty());
}

TEST_F(SceneNodeNativesTest, TheTreeIsWalkedFromTheRoot)
{
    // The root has four direct children: crate, floor, plate and camera. The nodes a and b count
    // only under the crate, where 0 and 1 are the valid child positions. The player's own mesh
    // node reports fmsh, so scripts can tell it from the stock mesh type.
    expectCases({
        {"qstGetSceneNodeChildCount(qstGetRootSceneNode())", "4", ""},
        {"qstGetSceneNodeChildCount(crate)", "2", ""},
        {"qstGetSceneNodeProperty(qstGetChildSceneNode(crate, 0), 'Name')", "a", ""},
        {"qstGetSceneNodeProperty(qstGetChildSceneNode(crate, 1), 'Name')", "b", ""},
        {"qstGetSceneNodeType(crate)", "empty", ""},
        {"qstGetSceneNodeType(plate)", "mesh", ""},
        {"qstGetSceneNodeType(floor)", "fmsh", ""},
        {"qstGetSceneNodeChildCount()", "0",
         "Could not get child count, wrong amount of parameters."},
        {"qstGetSceneNodeChildCount({})", "0",
         "Could not get child count, provided scene node is invalid."},
        {"qstGetChildSceneNode(crate)", "undefined",
         "Could not get child, wrong amount of parameters."},
        {"qstGetChildSceneNode(7, 0)", "undefined",
         "Could not get child, provided scene node is invalid."},
        {"qstGetChildSceneNode(crate, 2)", "undefined",
         "Could not get child, provided index is invalid."},
        {"qstGetChildSceneNode(crate, -1)", "undefined",
         "Could not get child, provided index is invalid."},
        {"qstGetSceneNodeType(crate, 1)", "undefined",
         "Could not get scene node type, wrong amount of parameters."},
        {"qstGetSceneNodeType(null)", "undefined",
         "Could not get scene node type, provided scene node is invalid."},
        {"qstRemoveSceneNode()", "undefined", "Could not remove node, wrong amount of parameters."},
        {"qstRemoveSceneNode('crate')", "undefined",
         "Could not remove node, provided scene node is invalid."},
    });
}

TEST_F(SceneNodeNativesTest, PropertyMisuseIsLoggedAndChangesNothing)
{
    // A value must be given as one argument or as three, so 1, 2 fails on the argument count
    // before the property is looked at. Failed reads give false, whereas failed writes give
    // undefined.
    expectCases({
        {"qstSetSceneNodeProperty(crate, 'Position')", "undefined",
         "Could not set property, wrong amount of parameters."},
        {"qstSetSceneNodeProperty(crate, 'Position', 1, 2)", "undefined",
         "Could not set property, wrong amount of parameters."},
        {"qstSetSceneNodeProperty({}, 'Position', 1)", "undefined",
         "Could not set property, provided scene node is invalid."},
        {"qstSetSceneNodeProperty(crate, 'Weight', 1)", "undefined",
         "Property does not exist: Weight"},
        {"qstGetSceneNodeProperty(crate)", "false",
         "Could get property, wrong amount of parameters."},
        {"qstGetSceneNodeProperty(12, 'Id')", "false",
         "Could not get property, provided scene node is invalid."},
        {"qstGetSceneNodeProperty(crate, 'Weight')", "false", "Property does not exist: Weight"},
    });
    // The rejected writes included coordinates for the position, so it must still be at the origin
    // where the fixture created the crate.
    EXPECT_EQ(Crate->getPosition(), core::vector3df(0, 0, 0));
}

//! A collision response stand-in that counts its restarts and the position it saw then.
class CRestartCounter : public scene::ISceneNodeAnimator, public scene::ITarnoAnimatorExtras
{
public:
    // Keeps a plain pointer to the node. The node must be alive whenever restart() runs, since its
    // position is read there.
    explicit CRestartCounter(scene::ISceneNode* node) : Node(node) {}
    // Doing nothing here means that a position change seen by the test can only come from its own
    // calls.
    void animateNode(scene::ISceneNode*, u32) override {}
    scene::ISceneNodeAnimator* createClone(scene::ISceneNode*, scene::ISceneManager*) override
    {
        return nullptr;
    }
    scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
    {
        return scene::toAnimatorType(scene::ETBT_COLLISION_RESPONSE);
    }
    // Records where the node is at the moment of the restart, which lets the test tell a restart
    // before the move from one after it.
    void restart() override
    {
        ++Restarts;
        PositionAtRestart = Node->getPosition();
    }
    scene::ISceneNode* Node;
    int Restarts = 0;
    core::vector3df PositionAtRestart;
};

TEST_F(SceneNodeNativesTest, APositionSetWithoutCollisionRestartsTheCollisionResponseFirst)
{
    // The test keeps its creating reference until the final drop, so the counters can still be
    // read whatever happens to the node's animator list.
    auto* response = new CRestartCounter(Crate);
    Crate->addAnimator(response);
    // A starting point that differs from both the origin and the target makes the recorded
    // position unambiguous.
    Crate->setPosition(core::vector3df(1, 1, 1));
    expectCases({
        {"qstSetSceneNodePositionWithoutCollision(crate, 4, 5, 6)", "undefined", ""},
        {"qstSetSceneNodePositionWithoutCollision(crate, 4, 5)", "undefined",
         "Could not set property, wrong amount of parameters."},
        {"qstSetSceneNodePositionWithoutCollision(camera.x, 4, 5, 6)", "undefined",
         "Could not set property, provided scene node is invalid."},
    });
    // Only the first of the three calls is valid, so the rejected ones must not restart anything.
    EXPECT_EQ(response->Restarts, 1);
    // Seeing the old position, (1, 1, 1), proves that the restart came before the new one was
    // written.
    EXPECT_EQ(response->PositionAtRestart, core::vector3df(1, 1, 1));
    // Nothing in the test draws or updates the node after the call, so the native must refresh the
    // absolute position itself. The crate sits directly under the root, so it equals the relative
    // position.
    EXPECT_EQ(Crate->getAbsolutePosition(), core::vector3df(4, 5, 6));
    response->drop();
}

//! A skinned mesh of 40 frames whose one joint moves, with the named range "Walk".
scene::ISkinnedMesh* createWalkingMesh(scene::ISceneManager* smgr)
{
    scene::ISkinnedMesh* mesh = smgr->createSkinnedMesh();
    scene::ISkinnedMesh::SJoint* joint = mesh->addJoint();
    for (f32 frame : {0.f, 40.f})
    {
        scene::ISkinnedMesh::SPositionKey* key = mesh->addPositionKey(joint);
        key->frame = frame;
        key->position = core::vector3df(frame, 0, 0);
    }
    mesh->setAnimationSpeed(25.f);
    // Must come after the joint and its keys are in place, because it prepares the mesh for
    // animation from them.
    mesh->finalize();
    scene::STarnoAnimationRange walk;
    walk.Name = "Walk";
    // The fractions are deliberate test values: the walk range is later expected to start at frame
    // 10, so 10.7 is cut off and not rounded to 11.
    walk.Begin = 10.7f;
    walk.End = 20.2f;
    walk.Speed = 15.f;
    scene::CTarnoAnimationRanges::set(mesh, {walk});
    // The caller owns the returned mesh and has to drop it.
    return mesh;
}

TEST_F(SceneNodeNativesTest, AnimationsAreChosenByRangeNameAndOnlyOnAnimatedMeshes)
{
    scene::ISkinnedMesh* mesh = createWalkingMesh(Smgr);
    scene::IAnimatedMeshSceneNode* walker = Smgr->addAnimatedMeshSceneNode(mesh, nullptr, 40);
    // Looping is switched off first so that the check after the table can show that choosing a
    // range leaves the loop mode alone.
    walker->setLoopMode(false);
    ASSERT_TRUE(Engine->executeCode("var walker = qstGetSceneNodeFromId(40);"));
    struct SFrames
    {
        const char* Call;
        s32 Start;
        s32 End;
        f32 Speed;
    };
    // Rows build on each other. Range names ignore case, and the unknown name Jump leaves the walk
    // range and its speed untouched. Choosing all restores the mesh's own speed of 25, while None
    // sets the range to 0 and keeps the 7.5 set just before.
    const SFrames frames[] = {
        {"qstSetSceneNodeAnimation(walker, 'wALK')", 10, 20, 15.f},
        {"qstSetSceneNodeAnimation(walker, 'Jump')", 10, 20, 15.f},
        // The engine ends the loop on the last frame, 39.
        {"qstSetSceneNodeAnimation(walker, 'all')", 0, 39, 25.f},
        {"qstSetSceneNodeAnimationSpeed(walker, 7.5)", 0, 39, 7.5f},
        {"qstSetSceneNodeAnimation(walker, 'None')", 0, 0, 7.5f},
    };
    for (const SFrames& f : frames)
    {
        SCOPED_TRACE(f.Call);
        ASSERT_TRUE(Engine->executeCode(f.Call));
        EXPECT_EQ(walker->getStartFrame(), f.Start);
        EXPECT_EQ(walker->getEndFrame(), f.End);
        EXPECT_FLOAT_EQ(walker->getAnimationSpeed(), f.Speed);
    }
    EXPECT_FALSE(walker->getLoopMode());
    // The crate is a valid node without an animated mesh, so those calls are silently ignored. A
    // wrong argument count or a value that is no node is logged.
    expectCases({
        {"qstSetSceneNodeAnimationLoop(walker, true)", "undefined", ""},
        {"qstSetSceneNodeAnimation(crate, 'Walk')", "undefined", ""},
        {"qstSetSceneNodeAnimationLoop(crate, true)", "undefined", ""},
        {"qstSetSceneNodeAnimation(walker)", "undefined",
         "Could not set animation, wrong amount of parameters."},
        {"qstSetSceneNodeAnimationLoop(walker, true, 1)", "undefined",
         "Could not set animation, wrong amount of parameters."},
        {"qstSetSceneNodeAnimationSpeed({}, 3)", "undefined",
         "Could not set animation, provided scene node is invalid."},
    });
    EXPECT_TRUE(walker->getLoopMode());
    mesh->drop();
}

TEST_F(SceneNodeNativesTest, LinesAreTestedAgainstBoxesAndTheWorld)
{
    scene::IMetaTriangleSelector* world = Smgr->createMetaTriangleSelector();
    scene::ITriangleSelector* floor = Smgr->createTriangleSelector(Mesh, Floor);
    // The meta selector holds its own reference to the floor selector, which is why the local one
    // can be dropped right away.
    world->addTriangleSelector(floor);
    floor->drop();
    Floor->setPosition(core::vector3df(0, 2, 0));
    // Setting the position changes only the relative transform. Without this update the absolute
    // one would still place the floor at y = 0.
    Floor->updateAbsolutePosition();
    const char* const downThroughTheFloor =
        "qstGetCollisionPointOfWorldWithLine(5, 9, 5, 5, -9, 5)";
    // The floor's box is flat and now lies at y = 2. A line from 3 to 1 crosses it, while one from
    // 1 to -1 would hit only the box at its old height, so this tells world space from local
    // space. A missing coordinate gives undefined without a message.
    expectCases({
        {"qstDoesLineCollideWithBoundingBoxOfSceneNode(floor, 5, 3, 5, 5, 1, 5)", "true", ""},
        {"qstDoesLineCollideWithBoundingBoxOfSceneNode(floor, 5, 1, 5, 5, -1, 5)", "false", ""},
        {"qstDoesLineCollideWithBoundingBoxOfSceneNode(floor, 5, 3, 5, 5, 1)", "undefined", ""},
        {"qstDoesLineCollideWithBoundingBoxOfSceneNode({}, 5, 3, 5, 5, 1, 5)", "undefined", ""},
        // Without a world selector outside the editor there is nothing to hit.
        {downThroughTheFloor, "undefined", ""},
    });
    // With the editor flag set, the same line finds the floor although no world selector has been
    // set yet.
    Smgr->getParameters()->setAttribute("IRR_Editor", true);
    expectCases({{downThroughTheFloor, "(5, 2, 5)", ""}});
    // The flag is cleared again so that the hits below must come from the world selector.
    Smgr->getParameters()->setAttribute("IRR_Editor", false);
    scene::CTarnoSceneManager::from(Smgr)->setWorldCollisionSelector(world);
    world->drop();
    // The first line passes through the floor at y = 2. The second ends at y = 3, above it, so a
    // hit counts only within the segment and not along its extension.
    expectCases({
        {downThroughTheFloor, "(5, 2, 5)", ""},
        {"qstGetCollisionPointOfWorldWithLine(5, 9, 5, 5, 3, 5)", "undefined", ""},
        {"qstGetCollisionPointOfWorldWithLine(5, 9, 5, 5, -9)", "undefined", ""},
    });
}

// Under the sanitizer build any read through the stale pointer is reported.
TEST_F(SceneNodeNativesTest, ANodeDeletedBetweenTwoScriptCallsIsInvalidForEveryNative)
{
    // The child is fetched before the removal because it is deleted along with its parent, leaving
    // the script with two objects whose nodes are gone.
    ASSERT_TRUE(Engine->executeCode("var child = qstGetChildSceneNode(crate, 0);"
                                    "qstRemoveSceneNode(crate);"));
    // Removal only schedules the deletion, so in the meantime the crate still answers with its two
    // children.
    EXPECT_EQ(evaluate("qstGetSceneNodeChildCount(crate)"), "2") << "deleted only when due";
    // The clock has to move on before the scene is drawn, since drawing is when nodes that are due
    // get deleted.
    Device->getTimer()->setTime(Device->getTimer()->getTime() + 1);
    Smgr->drawAll();
    // Stops the test if the crate is still there, as the table below would then say nothing about
    // deleted nodes.
    ASSERT_EQ(Smgr->getSceneNodeFromId(12), nullptr);
    // The results match those for a value that was never a node: 0 from the counts, false from the
    // property getters and undefined from the rest.
    const char* const invalid[][2] = {
        {"qstSetSceneNodeProperty(crate, 'Visible', true)", "undefined"},
        {"qstGetSceneNodeProperty(child, 'Name')", "false"},
        {"qstGetSceneNodeChildCount(crate)", "0"},
        {"qstGetChildSceneNode(crate, 0)", "undefined"},
        {"qstRemoveSceneNode(crate)", "undefined"},
        {"qstGetSceneNodeMaterialCount(crate)", "0"},
        {"qstGetSceneNodeMaterialProperty(crate, 0, 'Wireframe')", "false"},
        {"qstSetSceneNodeMaterialProperty(crate, 0, 'Wireframe', true)", "undefined"},
        {"qstGetSceneNodeType(crate)", "undefined"},
        {"qstSetSceneNodePositionWithoutCollision(child, 1, 2, 3)", "undefined"},
        {"qstSetSceneNodeAnimation(crate, 'All')", "undefined"},
        {"qstSetSceneNodeAnimationLoop(crate, true)", "undefined"},
        {"qstSetSceneNodeAnimationSpeed(crate, 2)", "undefined"},
        {"qstDoesLineCollideWithBoundingBoxOfSceneNode(crate, 0, 9, 0, 0, -9, 0)", "undefined"},
        {"qstGetSceneNodeMeshBufferCount(crate)", "0"},
        {"qstAddMeshBuffer(crate)", "undefined"},
        {"qstGetMeshBufferVertexPosition(crate, 0, 0)", "undefined"},
        {"qstSetMeshBufferVertexColor(crate, 0, 0, 0)", "undefined"},
        {"qstUpdateSceneNodeBoundingBox(crate)", "undefined"},
    };
    for (const auto& c : invalid)
        EXPECT_EQ(evaluate(c[0]), c[1]) << c[0];
}

} // namespace
