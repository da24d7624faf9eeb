// Game characters and shots: enemy search by tags within the activation radius, chasing,
// attacking in weapon range and in sight, patrols, path walks, damage and dying; the
// shoot action's direct hits and bullets.

#include "../actions/TestActions.h"
#include "../nodes/NodeTestScene.h"

#include "actions/CQSActionHandler.h"
#include "actions/CQSActionShoot.h"
#include "behaviours/CTarnoAnimatorGameAI.h"
#include "behaviours/CTarnoBehaviourFactory.h"
#include "engine/CTarnoMetaTriangleSelector.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoCameraSceneNode.h"
#include "nodes/CTarnoNodeFactory.h"
#include "nodes/CTarnoPathSceneNode.h"
#include "player/CVantorServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace irr;
using namespace irr::scene;

namespace
{

// At 20 ms a frame, 50 frames make one second, and an actor moving 50 units per second advances 1
// unit per frame.
const u32 FrameMs = 20;

//! A scene with a world selector (empty unless a wall is added), stopped engine time at 0,
//! and the services the actors draw random values and behaviours from.
class GameAI : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL);
        ASSERT_NE(Device, nullptr);
        // With the timer stopped, engine time changes only where a test sets it, so movement and
        // attack durations do not depend on how fast the machine runs.
        Device->getTimer()->setTime(0);
        Device->getTimer()->stop();
        Services = new vantor::CVantorServices(Device, nullptr);
        Smgr = createTarnoSceneManager(Device);
        // Shared by the actors of a test. Walls added later are seen by actors created earlier,
        // because they all point to this one selector.
        World = new CTarnoMetaTriangleSelector();
    }
    void TearDown() override
    {
        World->drop();
        Smgr->drop();
        Services->drop();
        Device->drop();
    }

    //! An actor (an empty node, 2 units wide) at position with a game-AI behaviour.
    CTarnoAnimatorGameAI* actor(s32 id, const core::vector3df& position, s32 mode, const char* tags,
                                const char* attacks = "")
    {
        ISceneNode* node = Smgr->addEmptySceneNode(nullptr, id);
        node->setPosition(position);
        // setPosition changes only the relative position. Without this update the node would count
        // as standing at the origin for anyone who asks for its absolute position before the first
        // frame.
        node->updateAbsolutePosition();
        auto* ai = new CTarnoAnimatorGameAI(Smgr, nullptr);
        ai->Mode = mode;
        ai->Tags = tags;
        ai->AttacksActorsWithTags = attacks;
        ai->setWorldTriangleSelector(World);
        node->addAnimator(ai);
        // The node now holds the behaviour; the returned pointer is valid until the node is
        // removed or lets go of it.
        ai->drop();
        return ai;
    }

    //! A unit cube scaled to a wall, part of the world.
    void addWall(const core::vector3df& centre, const core::vector3df& scale)
    {
        // The scale equals the size in units: centre x 15 with scale (1, 100, 100) fills x from
        // 14.5 to 15.5 and y and z from -50 to 50.
        IMeshSceneNode* wall =
            Smgr->addCubeSceneNode(1.f, nullptr, -1, centre, core::vector3df(), scale);
        // The selector places its triangles by the wall's absolute transformation, so that has to
        // be current before anyone queries it.
        wall->updateAbsolutePosition();
        ITriangleSelector* selector = Smgr->createTriangleSelector(wall->getMesh(), wall);
        // There is no counterpart that takes a wall out again: it stays in the world until the
        // test ends.
        World->addTriangleSelector(selector);
        selector->drop();
    }

    //! An attack list of one shoot action (direct hit) of that range and damage.
    static CQSActionShoot* arm(CTarnoAnimatorGameAI* ai, f32 range, s32 damage = 10)
    {
        auto* list = new CQSActionHandler();
        auto* shoot = new CQSActionShoot();
        shoot->WeaponRange = range;
        shoot->Damage = damage;
        list->addAction(shoot);
        // Ownership runs from the behaviour to the list to the action. Both local references are
        // dropped, and the returned action lives as long as the behaviour keeps this list.
        shoot->drop();
        ai->ActionOnAttack.set(list);
        list->drop();
        return shoot;
    }

    // A list whose one action writes a line starting with name to the log. The caller owns the
    // returned reference and drops it after handing the list over; the log must outlive the list.
    static IQSActionHandler* logging(std::vector<std::string>* log, const char* name)
    {
        auto* list = new CQSActionHandler();
        auto* action = new CTestActionA(log, name);
        list->addAction(action);
        action->drop();
        return list;
    }

    void run(u32 frames)
    {
        for (u32 i = 0; i < frames; ++i)
        {
            Time += FrameMs;
            // The timer is set before the scene is animated, so code that asks the device and code
            // that uses the passed time agree. Time carries on from one call to the next, which
            // makes run(1) followed by run(50) cover 51 frames.
            Device->getTimer()->setTime(Time);
            Smgr->getRootSceneNode()->OnAnimate(Time);
            Smgr->getRootSceneNode()->updateAbsolutePosition();
        }
    }

    // Finds by id, so a test that looks up its actors must give them distinct ids.
    ISceneNode* node(s32 id) const { return Smgr->getSceneNodeFromId(id); }

    IrrlichtDevice* Device = nullptr;
    vantor::CVantorServices* Services = nullptr;
    ISceneManager* Smgr = nullptr;
    CTarnoMetaTriangleSelector* World = nullptr;
    u32 Time = 0;
};

// Counts lines that begin with the name and a space. The space keeps a name from matching a longer
// one that starts the same way.
s32 count(const std::vector<std::string>& log, const std::string& name)
{
    return s32(std::count_if(log.begin(), log.end(),
                             [&](const std::string& line)
                             { return line.rfind(name + " ", 0) == 0; }));
}

TEST_F(GameAI, AnActorChasesAnEnemyInItsRadiusAndShootsItInRange)
{
    // The hunter is after "player", which is one word of the tag text "the player": a tag matches
    // as part of a list.
    CTarnoAnimatorGameAI* hunter =
        actor(1, {0, 0, 0}, CTarnoAnimatorGameAI::EM_STAND_STILL, "enemy", "player");
    arm(hunter, 50.f);
    std::vector<std::string> log;
    IQSActionHandler* activate = logging(&log, "activated");
    hunter->ActionOnActivate.set(activate);
    activate->drop();
    CTarnoAnimatorGameAI* player =
        actor(2, {150, 0, 0}, CTarnoAnimatorGameAI::EM_PLAYER, "the player");
    actor(3, {0, 0, -250}, CTarnoAnimatorGameAI::EM_PLAYER, "player far away");

    run(1);
    EXPECT_EQ(hunter->getState(), CTarnoAnimatorGameAI::ES_MOVING) << "beyond weapon range";
    // From 0 towards x 150 the hunter makes 1 unit per frame and stands near x 50, still 100 units
    // away and so outside its weapon range of 50.
    run(50); // one second at 50 units per second
    EXPECT_NEAR(node(1)->getPosition().X, 50.f, 1.5f);
    EXPECT_NEAR(node(1)->getPosition().Z, 0.f, 0.01f) << "the farther one is ignored";
    // Four more seconds are ample: about 50 further units bring the player into range, and the
    // rest is time for shots.
    run(200);
    EXPECT_LT(player->getHealth(), 100) << "shot once in range";
    // Damage is 10 per shot, so a health that is no multiple of 10 would mean a partial hit.
    EXPECT_EQ(player->getHealth() % 10, 0);
    EXPECT_EQ(count(log, "activated"), 1);
    EXPECT_EQ(node(3)->getPosition(), core::vector3df(0, 0, -250));

    // Actors attack only the tags they are after: another enemy is left alone.
    CTarnoAnimatorGameAI* other =
        actor(4, {node(1)->getPosition().X, 0, 20}, CTarnoAnimatorGameAI::EM_PLAYER, "enemy");
    run(200);
    EXPECT_EQ(other->getHealth(), 100);
}

TEST_F(GameAI, AWallBetweenTurnsAnAttackIntoAWalk)
{
    struct SCase
    {
        bool Wall;
        CTarnoAnimatorGameAI::EState Expected;
    };
    // The case without a wall has to come first, because the wall stays in the shared world for
    // the rest of the test.
    for (const SCase& c : {SCase{false, CTarnoAnimatorGameAI::ES_ATTACKING},
                           SCase{true, CTarnoAnimatorGameAI::ES_MOVING}})
    {
        SCOPED_TRACE(c.Wall);
        if (c.Wall)
            addWall(core::vector3df(15, 0, 0), core::vector3df(1, 100, 100));
        // The bool adds 0 or 1 to the ids, giving 10 and 20 in the first case and 11 and 21 in the
        // second.
        CTarnoAnimatorGameAI* hunter =
            actor(10 + c.Wall, {0, 0, 0}, CTarnoAnimatorGameAI::EM_STAND_STILL, "", "player");
        arm(hunter, 50.f);
        actor(20 + c.Wall, {30, 0, 0}, CTarnoAnimatorGameAI::EM_PLAYER, "player");
        // The target is 30 units away with a weapon range of 50, so distance alone would allow the
        // attack in both cases. The wall at x 15 stands between them and makes the difference.
        run(1);
        EXPECT_EQ(hunter->getState(), c.Expected);
        // Both actors leave the scene, or the next hunter could pick the previous target.
        node(10 + c.Wall)->remove();
        node(20 + c.Wall)->remove();
    }
}

TEST_F(GameAI, DamageRunsTheHitListThenTheDyingListOnce)
{
    CTarnoAnimatorGameAI* victim = actor(1, {0, 0, 0}, CTarnoAnimatorGameAI::EM_STAND_STILL, "x");
    victim->Health = 15;
    std::vector<std::string> log;
    // Both lists are filled alike. Each gets its own logging handler under a different name, so
    // the counts below tell them apart.
    for (auto [list, name] :
         {std::pair<CQSOptionalActionList*, const char*>{&victim->ActionOnHit, "hit"},
          {&victim->ActionOnDie, "died"}})
    {
        IQSActionHandler* handler = logging(&log, name);
        list->set(handler);
        handler->drop();
    }
    run(1);
    victim->takeDamage(10, node(1));
    EXPECT_EQ(victim->getHealth(), 5);
    EXPECT_EQ(count(log, "hit"), 1);
    // 5 minus 10 stops at 0 instead of going negative. This blow runs the dying list in place of
    // the hit list, and the next one, on a dead character, runs neither.
    victim->takeDamage(10, node(1));
    victim->takeDamage(10, node(1));
    EXPECT_EQ(victim->getHealth(), 0);
    EXPECT_EQ(count(log, "died"), 1);
    EXPECT_EQ(count(log, "hit"), 1);
    EXPECT_EQ(victim->getState(), CTarnoAnimatorGameAI::ES_DEAD);
    // The dead are not found as enemies.
    CTarnoAnimatorGameAI* hunter =
        actor(2, {10, 0, 0}, CTarnoAnimatorGameAI::EM_STAND_STILL, "", "x");
    run(1);
    EXPECT_EQ(hunter->getState(), CTarnoAnimatorGameAI::ES_IDLE);
}

TEST_F(GameAI, APatrolStaysWithinItsRadiusAroundHome)
{
    CTarnoAnimatorGameAI* guard =
        actor(1, {100, 5, 100}, CTarnoAnimatorGameAI::EM_RANDOMLY_PATROL, "guard");
    // Radius 60 puts patrol points at most 30 units from home along x and along z. At 200 units
    // per second a frame covers 4 units, and a wait of 200 ms lasts 10 frames, so the 1000 frames
    // hold many trips.
    guard->PatrolRadius = 60.f;
    guard->PatrolWaitTimeMs = 200;
    guard->MovementSpeed = 200.f;
    f32 farthest = 0.f;
    bool moved = false;
    for (u32 i = 0; i < 1000; ++i)
    {
        run(1);
        const core::vector3df at = node(1)->getPosition();
        farthest = core::max_(farthest, core::vector2df(at.X - 100, at.Z - 100).getLength());
        moved = moved || guard->getState() == CTarnoAnimatorGameAI::ES_MOVING;
        EXPECT_EQ(at.Y, 5.f) << "walkers keep their height";
    }
    EXPECT_TRUE(moved);
    // Each patrol point lies within half the radius along each axis of home.
    EXPECT_LE(farthest, 30.f * 1.4143f + 4.f);
    // Keeps the upper bound from passing just because the guard hardly moved.
    EXPECT_GT(farthest, 5.f);
}

TEST_F(GameAI, APathWalkerVisitsThePointsInOrder)
{
    // Id 9 is what the walker's PathToFollow names below.
    STarnoNodeCreation creation{Smgr->getRootSceneNode(), Smgr, 9, core::vector3df(0, 0, 0),
                                nullptr};
    auto* path = static_cast<CTarnoPathSceneNode*>(CTarnoNodeFactory::create(ETNT_PATH, creation));
    path->drop();
    const std::vector<core::vector3df> points = {{100, 0, 0}, {100, 0, 100}, {0, 0, 100}};
    // The path gets its points by reading a record, as there is no direct setter in use here. The
    // fields must be written in the order the node reads them, with the number of points before
    // the points.
    EXPECT_EQ(readNodeBody(Device, *path,
                           [&](CTarnoSerializer& writer)
                           {
                               writer.writeBox3(core::aabbox3df(-5, -5, -5, 5, 5, 5));
                               writer.writeFloat32(0.5f);
                               writer.writeBool8(false);
                               writer.writeInt32(0);
                               writer.writeInt32(s32(points.size()));
                               for (const core::vector3df& point : points)
                                   writer.writeVector3(point);
                           }),
              0);
    CTarnoAnimatorGameAI* walker =
        actor(1, {0, 0, 0}, CTarnoAnimatorGameAI::EM_WALK_ALONG_PATH, "walker");
    walker->PathToFollow = 9;
    walker->MovementSpeed = 100.f;
    std::vector<s32> visited;
    for (u32 i = 0; i < 600; ++i)
    {
        run(1);
        // At 100 units per second the walker moves 2 units per frame, so it cannot step across the
        // 4 unit circle around a point unseen. Comparing with the last entry records a stay of
        // several frames as one visit.
        for (s32 p = 0; p < s32(points.size()); ++p)
            if (node(1)->getPosition().getDistanceFrom(points[p]) < 4.f &&
                (visited.empty() || visited.back() != p))
                visited.push_back(p);
    }
    // Checked first, because the next line takes the first four entries. The fourth is point 0
    // again: after the last point the walk starts over.
    ASSERT_GE(visited.size(), 4u);
    EXPECT_EQ(std::vector<s32>(visited.begin(), visited.begin() + 4),
              (std::vector<s32>{0, 1, 2, 0}));
}

TEST_F(GameAI, ScriptOrdersMoveAttackAndCancel)
{
    CTarnoAnimatorGameAI* actorAI = actor(1, {0, 0, 0}, CTarnoAnimatorGameAI::EM_STAND_STILL, "a");
    actor(2, {0, 0, 80}, CTarnoAnimatorGameAI::EM_PLAYER, "b");
    // The orders go through the interface, so the test uses what a caller without knowledge of the
    // game AI class has at hand.
    ITarnoActorCommands& orders = *actorAI;
    run(1);
    orders.moveTo(node(1), core::vector3df(100, 0, 0));
    // 50 frames at 1 unit per frame cover half of the 100 units, so the cancel below interrupts a
    // walk in progress.
    run(50);
    EXPECT_EQ(actorAI->getState(), CTarnoAnimatorGameAI::ES_MOVING);
    EXPECT_NEAR(node(1)->getPosition().X, 50.f, 1.5f);
    orders.cancel(node(1));
    run(10);
    EXPECT_EQ(actorAI->getState(), CTarnoAnimatorGameAI::ES_IDLE);
    EXPECT_NEAR(node(1)->getPosition().X, 50.f, 1.5f) << "standing since the cancel";
    // The actor has no tags to attack, so the attack state can only stem from this order. It also
    // shows that an order needs no weapon.
    orders.attack(node(1), node(2));
    run(1);
    EXPECT_EQ(actorAI->getState(), CTarnoAnimatorGameAI::ES_ATTACKING);
    // 30 frames are 600 ms, past the 500 ms of one attack.
    run(30);
    EXPECT_EQ(actorAI->getState(), CTarnoAnimatorGameAI::ES_IDLE) << "an attack lasts 500 ms";
}

TEST_F(GameAI, ADirectHitDamagesOnlyTheNearestLivingCharacterBeforeTheWall)
{
    // The camera at the origin looks along +x at characters on the line.
    ICameraSceneNode* camera = new CTarnoCameraSceneNode(
        Smgr->getRootSceneNode(), Smgr, -1, core::vector3df(0, 0, 0), core::vector3df(100, 0, 0));
    camera->drop();
    Smgr->setActiveCamera(camera);
    // The shot follows the camera's line, so its absolute position has to be current although no
    // frame has run.
    camera->updateAbsolutePosition();
    CTarnoAnimatorGameAI* near = actor(1, {40, 0, 0}, CTarnoAnimatorGameAI::EM_PLAYER, "a");
    CTarnoAnimatorGameAI* far = actor(2, {80, 0, 0}, CTarnoAnimatorGameAI::EM_PLAYER, "b");
    // Lives on the stack and is neither added to a list nor dropped.
    CQSActionShoot shoot;
    shoot.Damage = 7;
    shoot.execute(Smgr->getRootSceneNode(), Smgr);
    EXPECT_EQ(near->getHealth(), 93);
    EXPECT_EQ(far->getHealth(), 100);
    // The impact is published in the scene's parameters. The expected point is the position of the
    // character that was hit, not the face of its box at x 39.
    EXPECT_TRUE(Smgr->getParameters()
                    ->getAttributeAsVector3d("BulletPositionImpact")
                    .equals(core::vector3df(40, 0, 0), 0.01f));

    // The node stays in the scene and on the line; only its health takes it out of the shot's way.
    near->setHealth(0);
    shoot.execute(Smgr->getRootSceneNode(), Smgr);
    EXPECT_EQ(far->getHealth(), 93) << "the dead are passed through";

    // At x 60 the wall stands behind the dead character and before the living one at 80, whose
    // health stays at 93 from the previous shot.
    addWall(core::vector3df(60, 0, 0), core::vector3df(1, 100, 100));
    shoot.execute(Smgr->getRootSceneNode(), Smgr);
    EXPECT_EQ(far->getHealth(), 93) << "the wall stops the shot";
}

TEST_F(GameAI, ABulletFliesTheLineAndDamagesTheFirstCharacterItTouchesOnce)
{
    CTarnoAnimatorGameAI* shooter = actor(1, {0, 0, 0}, CTarnoAnimatorGameAI::EM_PLAYER, "me");
    CTarnoAnimatorGameAI* target = actor(2, {50, 0, 0}, CTarnoAnimatorGameAI::EM_PLAYER, "you");
    // The bullet is made after this hidden node. The checks below expect it to be visible and to
    // have id -1, so that a search for id 5 still finds the template.
    ISceneNode* bulletTemplate = Smgr->addEmptySceneNode(nullptr, 5);
    bulletTemplate->setVisible(false);
    std::vector<std::string> log;
    CQSActionShoot shoot;
    shoot.ShootType = CQSActionShoot::EST_BULLET;
    shoot.BulletTemplateId = 5;
    shoot.BulletSpeed = 0.f; // counts as 1 unit per ms
    shoot.ShootFromId = 1;   // along the shooter's +x
    IQSActionHandler* impact = logging(&log, "impact");
    shoot.ActionOnImpact.set(impact);
    impact->drop();
    shoot.execute(node(1), Smgr);
    // Four children: shooter, target, template and bullet. The newest child is the last in the
    // list.
    ASSERT_EQ(Smgr->getRootSceneNode()->getChildren().size(), 4u) << "a bullet was made";
    ISceneNode* bullet = *Smgr->getRootSceneNode()->getChildren().getLast();
    EXPECT_TRUE(bullet->isVisible());
    EXPECT_EQ(bullet->getID(), -1);
    EXPECT_EQ(shooter->getHealth(), 100) << "the shooter's own box holds the start";

    // Frames of 5 ms instead of run()'s 20: at 1 unit per ms a 20 unit step would be too coarse
    // for the impact bounds below. 20 frames make 100 units, far beyond the target at 50.
    for (u32 i = 0; i < 20; ++i)
    {
        Time += 5;
        Device->getTimer()->setTime(Time);
        Smgr->getRootSceneNode()->OnAnimate(Time);
    }
    // Damage was left at its default, which takes 10 once although the flight had time to pass
    // through the whole box.
    EXPECT_EQ(target->getHealth(), 90);
    EXPECT_EQ(count(log, "impact"), 1);
    EXPECT_TRUE(bullet->getAnimators().empty()) << "the flight removed itself";
    const core::vector3df impactAt =
        Smgr->getParameters()->getAttributeAsVector3d("BulletPositionImpact");
    // Steps of 5 units; the boxes (2 wide) touch from 47 on.
    EXPECT_GE(impactAt.X, 47.f);
    EXPECT_LE(impactAt.X, 50.f);
}

TEST_F(GameAI, RecordsAttributesAndClonesAgree)
{
    auto* plain = new CTarnoAnimatorGameAI(Smgr, nullptr);
    auto* walker = new CTarnoAnimatorGameAI(Smgr, nullptr);
    walker->Mode = CTarnoAnimatorGameAI::EM_WALK_ALONG_PATH;
    walker->PathToFollow = 4;
    walker->Tags = "orc";
    walker->AttackAnimation = "swing";
    arm(walker, 70.f);
    // One behaviour with default settings and one with a path, strings and an attack list, so that
    // both a plain and a filled record go through the round trips.
    std::vector<ISceneNodeAnimator*> behaviours = {plain, walker};
    for (ISceneNodeAnimator* behaviour : behaviours)
    {
        CTarnoSerializer writer;
        dynamic_cast<ITarnoSerializationSupport*>(behaviour)->writeBody(writer);
        std::vector<u8> bytes = writer.data();
        // Reduces a behaviour to its record, so that two can be compared byte by byte without
        // listing their fields.
        auto bodyOf = [](ISceneNodeAnimator* made)
        {
            CTarnoSerializer out;
            dynamic_cast<ITarnoSerializationSupport*>(made)->writeBody(out);
            return out.data();
        };
        ISceneNodeAnimator* read = CTarnoBehaviourFactory::create(ETBT_GAME_AI, Smgr, nullptr);
        // The file reads from the vector's memory and does not free it, so bytes must stay alive
        // and unchanged until the file is dropped.
        io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
            bytes.data(), s32(bytes.size()), "body", false);
        {
            // The inner scope ends the reader before the file it reads from is dropped.
            CTarnoDeserializer reader(file, Device, nullptr);
            dynamic_cast<ITarnoSerializationSupport*>(read)->readBody(reader);
            // A body that read too little could still look right field by field; reaching the end
            // shows that reading and writing cover the same bytes.
            EXPECT_TRUE(reader.isAtEnd());
        }
        file->drop();
        EXPECT_EQ(bodyOf(read), bytes);
        ISceneNodeAnimator* viaAttributes =
            CTarnoBehaviourFactory::create(ETBT_GAME_AI, Smgr, nullptr);
        io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes();
        behaviour->serializeAttributes(attributes);
        viaAttributes->deserializeAttributes(attributes);
        attributes->drop();
        ISceneNodeAnimator* clone = behaviour->createClone(nullptr, Smgr);
        for (ISceneNodeAnimator* made : {viaAttributes, clone})
        {
            // Attributes carry the actions' settings but not the lists' identity: compare
            // the records.
            EXPECT_EQ(bodyOf(made), bytes);
        }
        // The factory, createClone and new each hand over a reference, and no node holds these
        // behaviours, so the test releases them itself.
        for (ISceneNodeAnimator* made : {read, viaAttributes, clone, behaviour})
            made->drop();
    }

    // Without a stored wait time it follows from radius and speed: 150 / 0.05 = 3000 ms.
    CTarnoSerializer old;
    CTarnoAnimatorGameAI defaults(Smgr, nullptr);
    defaults.writeBody(old);
    std::vector<u8> bytes = old.data();
    // Mode, speed, radius, can fly, health, two empty strings, patrol radius, turn, rotation,
    // four empty strings: the flags follow.
    const size_t flagsAt = 4 + 4 + 4 + 1 + 4 + 4 + 4 + 4 + 4 + 12 + 4 * 4;
    ASSERT_GT(bytes.size(), flagsAt + 8);
    // Takes out the flags and the wait time, 4 bytes each, and puts back flags of 0. The record
    // gets 4 bytes shorter, and without the flag the reader must not look for a wait time.
    bytes.erase(bytes.begin() + flagsAt, bytes.begin() + flagsAt + 8);
    const s32 noFlags = 0;
    bytes.insert(bytes.begin() + flagsAt, reinterpret_cast<const u8*>(&noFlags),
                 reinterpret_cast<const u8*>(&noFlags) + 4);
    CTarnoAnimatorGameAI read(Smgr, nullptr);
    io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
        bytes.data(), s32(bytes.size()), "body", false);
    {
        CTarnoDeserializer reader(file, Device, nullptr);
        read.readBody(reader);
        // Reading the missing wait time after all would shift what follows; the end check would
        // show it.
        EXPECT_TRUE(reader.isAtEnd());
    }
    file->drop();
    EXPECT_EQ(read.PatrolWaitTimeMs, 3000);
}

} // namespace
