/*
 * Tests the variable store against a null-driver scene and fake behaviours, then its saving and
 * loading against a real settings store in a temporary directory. An ordinary name yields a
 * variable the store keeps. A name such as "#Box.health" yields a temporary filled from live
 * state, which changes that state only once it is passed to onVariableChanged. Each successful
 * lookup hands the caller a reference, so the tests wrap results in a scope holder that drops it.
 */
#include "actions/CTarnoVariableStore.h"

#include "FakeBehaviours.h"
#include "actions/CTarnoVariable.h"
#include "platform/CUserSettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace irr;

namespace
{

// Holds a reference from the store and drops it at the end of the scope.
struct SHeld
{
    IQSVariable* Variable;
    explicit SHeld(IQSVariable* variable) : Variable(variable) {}
    ~SHeld()
    {
        if (Variable)
            Variable->drop();
    }
    // A copy would drop the same reference a second time, so copying is ruled out.
    SHeld(const SHeld&) = delete;
    SHeld& operator=(const SHeld&) = delete;
    // Makes no null check, so a lookup that may fail needs an assertion on Variable first.
    IQSVariable* operator->() const { return Variable; }
};

class VariableStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL);
        ASSERT_NE(Device, nullptr);
        Scene = Device->getSceneManager();
        Box = Scene->addEmptySceneNode();
        Box->setName("Box");
        // The fixture owns this reference and gives it up in TearDown, after the store is gone.
        Sound = new CFakeSoundEngine();
        Store = new CTarnoVariableStore(nullptr, Sound);
    }
    // The store goes first, while the sound engine and scene it works with still exist. Dropping
    // the device then frees the scene along with Box.
    void TearDown() override
    {
        delete Store;
        Sound->drop();
        Device->drop();
    }

    // The node takes its own reference in addAnimator, so dropping the creator's leaves Box as
    // owner. The returned pointer stays usable for as long as Box keeps the behaviour.
    template <class T> T* attach(T* behaviour)
    {
        Box->addAnimator(behaviour);
        behaviour->drop();
        return behaviour;
    }

    // Sets the special variable's value and writes it back, as an action would.
    void write(const char* name, f32 value)
    {
        SHeld variable(Store->getVariable(name, true, Scene));
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_NE(variable.Variable, nullptr);
        variable->setValueAsFloat(value);
        Store->onVariableChanged(variable.Variable, Scene);
    }

    IrrlichtDevice* Device = nullptr;
    scene::ISceneManager* Scene = nullptr;
    scene::ISceneNode* Box = nullptr;
    CFakeSoundEngine* Sound = nullptr;
    CTarnoVariableStore* Store = nullptr;
};

TEST_F(VariableStore, LooksUpNamesWithoutCaseAndCreatesOnlyWhenAsked)
{
    EXPECT_EQ(Store->getVariable("Score", false, Scene), nullptr);
    EXPECT_EQ(Store->getVariable(nullptr, true, Scene), nullptr);

    SHeld created(Store->getVariable("Score", true, Scene));
    ASSERT_NE(created.Variable, nullptr);
    EXPECT_TRUE(created->isInt());
    EXPECT_EQ(created->getValueAsInt(), 0);
    EXPECT_EQ(created->getReferenceCount(), 2) << "the store and the caller";

    // Creation is off here, so getting the same pointer proves the lookup ignores case. The name
    // keeps the spelling it was created with.
    SHeld again(Store->getVariable("sCORE", false, Scene));
    EXPECT_EQ(again.Variable, created.Variable);
    EXPECT_STREQ(again->getName(), "Score");
    EXPECT_EQ(Store->getVariable("Scores", false, Scene), nullptr);

    // An ordinary name needs no scene. Stored variables are indexed in order of creation, and an
    // index past the end gives null.
    SHeld second(Store->getVariable("Level", true, nullptr));
    ASSERT_EQ(Store->getStoredCount(), 2u);
    EXPECT_EQ(Store->getStored(0), created.Variable);
    EXPECT_EQ(Store->getStored(1), second.Variable);
    EXPECT_EQ(Store->getStored(2), nullptr);
}

TEST_F(VariableStore, SpecialNamesReadStateIntoTemporaries)
{
    attach(new CFakeActor())->Health = 80;
    attach(new CFakeCollisionResponse())->Speed = 0.25f;
    // The engine's volume runs from 0 to 1 and the variable is a percentage, so 0.5 reads as 50,
    // through a node's name as well as through "system".
    Sound->Volume = 0.5f;

    struct SCase
    {
        const char* name;
        const char* value;
    } cases[] = {
        {"#Box.health", "80"},       {"#Box.damage", "0"},
        {"#Box.movementspeed", "0"}, {"#Box.colsmalldistance", "0.250000"},
        {"#Box.soundvolume", "50"},  {"#system.soundvolume", "50"},
        {"#system.health", "0"},     {"#Box.Health", "0"},
        {"#Box.unknown", "0"},       {"#Box.health.more", "0"},
        {"#.health", "0"}, // unnamed nodes have the empty name
    };
    // Property names are matched with case: "health" reads 80 but "Health" reads 0, like any
    // unknown property. Such names still give a temporary as long as the target exists.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SHeld variable(Store->getVariable(c.name, true, Scene));
        ASSERT_NE(variable.Variable, nullptr);
        EXPECT_STREQ(variable->getValueAsString(), c.value);
        EXPECT_EQ(variable->getReferenceCount(), 1) << "only the caller holds a temporary";
    }
    // Creation was requested for every name, yet none of them entered the store.
    EXPECT_EQ(Store->getStoredCount(), 0u);
}

TEST_F(VariableStore, NamesWithoutAnExistingTargetAreOrdinaryVariables)
{
    SHeld withoutScene(Store->getVariable("#system.soundvolume", false, nullptr));
    EXPECT_EQ(withoutScene.Variable, nullptr) << "without a scene nothing is special";
    // In turn: no such node, an empty property, no dot, no leading "#", and "system" in the wrong
    // case.
    const char* const names[] = {"#Nobody.health", "#Box.", "#Box", "Box.health",
                                 "#SYSTEM.soundvolume"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        // Has to come before the creating lookup, which stores the name and would make this one
        // succeed.
        EXPECT_EQ(Store->getVariable(name, false, Scene), nullptr);
        SHeld variable(Store->getVariable(name, true, Scene));
        ASSERT_NE(variable.Variable, nullptr);
        EXPECT_EQ(variable->getReferenceCount(), 2) << "stored";
    }
    EXPECT_EQ(Store->getStoredCount(), 5u);
}

TEST_F(VariableStore, SoundVolumeIsClampedBothWays)
{
    struct SCase
    {
        f32 written;
        f32 volume;
        const char* readBack;
    } cases[] = {{25.f, 0.25f, "25"}, {150.f, 1.f, "100"}, {-5.f, 0.f, "0"}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.written);
        write("#system.soundvolume", c.written);
        EXPECT_FLOAT_EQ(Sound->Volume, c.volume);
        SHeld read(Store->getVariable("#system.soundvolume", false, Scene));
        EXPECT_STREQ(read->getValueAsString(), c.readBack);
    }
    // Set on the engine directly, past the range a write can reach, to test the clamp on reading
    // by itself: 3 would be 300 percent but reads as 100.
    Sound->Volume = 3.f;
    SHeld read(Store->getVariable("#system.soundvolume", false, Scene));
    EXPECT_STREQ(read->getValueAsString(), "100");

    // With no sound engine the name still resolves to an integer temporary, and writing it back
    // must simply return.
    CTarnoVariableStore silent(nullptr, nullptr);
    SHeld none(silent.getVariable("#system.soundvolume", false, Scene));
    ASSERT_NE(none.Variable, nullptr);
    EXPECT_TRUE(none->isInt());
    silent.onVariableChanged(none.Variable, Scene);
}

// Lowering health goes through the damage call, while an equal or higher value is set directly.
// From 80, writing 30 deals 50, and writing 79.5 deals one whole point and leaves 79. Writing
// -1e10 would need more damage than an s32 holds, so the amount stops at INT_MAX.
TEST_F(VariableStore, HealthBelowTheCurrentValueIsDealtAsDamage)
{
    CFakeActor* actor = attach(new CFakeActor());
    struct SCase
    {
        s32 health;
        f32 written;
        s32 damage; // 0: set directly
        s32 result;
    } cases[] = {{80, 30.f, 50, 30},
                 {80, 100.f, 0, 100},
                 {80, 79.5f, 1, 79},
                 {80, 80.f, 0, 80},
                 {80, -1e10f, INT_MAX, 80 - INT_MAX}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.written);
        actor->Health = c.health;
        // The fake collects damage across cases, and the check below expects exactly one entry.
        actor->Damages.clear();
        write("#Box.health", c.written);
        EXPECT_EQ(actor->Health, c.result);
        if (c.damage)
        {
            EXPECT_EQ(actor->Damages, std::vector<s32>{c.damage});
            EXPECT_EQ(actor->DamagedNode, Box);
        }
        else
            EXPECT_TRUE(actor->Damages.empty());
    }
}

TEST_F(VariableStore, MovementSpeedPrefersCameraThenKeyboardThenCharacter)
{
    CFakeActor* character = attach(new CFakeActor(113));
    // Read while the character is the only behaviour, since the ones attached later change the
    // answer.
    character->Speed = 50.f;
    {
        SHeld read(Store->getVariable("#Box.movementspeed", false, Scene));
        EXPECT_FLOAT_EQ(read->getValueAsFloat(), 50.f);
    }
    CFakeActor* keyboard = attach(new CFakeActor(115));
    // Attached last and still chosen, so the order of attachment does not decide. The write below
    // reaches this behaviour alone.
    CFakeActor* camera = attach(new CFakeActor(104));
    camera->Speed = 0.1f;
    {
        SHeld read(Store->getVariable("#Box.movementspeed", false, Scene));
        EXPECT_FLOAT_EQ(read->getValueAsFloat(), 0.1f);
    }
    write("#Box.movementspeed", 7.f);
    EXPECT_FLOAT_EQ(camera->Speed, 7.f);
    EXPECT_FLOAT_EQ(keyboard->Speed, 0.f);
    EXPECT_FLOAT_EQ(character->Speed, 50.f);
}

TEST_F(VariableStore, DamageReadsTheLastShootActionAndWritesEveryBehavioursFirst)
{
    CFakeShoot* first = new CFakeShoot(10);
    CFakeShoot* second = new CFakeShoot(25);
    // The extra references keep both actions readable by the test until the drops at its end.
    first->grab();
    second->grab();
    attach(new CFakeShooter(first));
    // This behaviour and the shooter without an action sit between the two real ones, so both
    // reading and writing have to get past them.
    attach(new CFakeBehaviour(100));
    attach(new CFakeShooter(nullptr));
    attach(new CFakeShooter(second));
    {
        SHeld read(Store->getVariable("#Box.damage", false, Scene));
        EXPECT_EQ(read->getValueAsInt(), 25);
    }
    // The fraction is cut off, giving 40, and both actions receive it although a read reports just
    // the last.
    write("#Box.damage", 40.7f);
    EXPECT_EQ(first->Damage, 40);
    EXPECT_EQ(second->Damage, 40);
    first->drop();
    second->drop();
}

TEST_F(VariableStore, SmallDistanceSwitchesOnKeepingTheSlidingSpeed)
{
    CFakeCollisionResponse* response = attach(new CFakeCollisionResponse());
    write("#Box.colsmalldistance", 0.5f);
    EXPECT_TRUE(response->Keep);
    EXPECT_FLOAT_EQ(response->Speed, 0.5f);
}

// Box has no behaviours here, so each write gets a temporary with nothing behind it. Neither the
// store nor the sound volume may change.
TEST_F(VariableStore, WritesWithoutTheirBehaviourDoNothing)
{
    const char* const names[] = {"#Box.health", "#Box.movementspeed", "#Box.colsmalldistance",
                                 "#Box.damage", "#system.health",     "#Box.unknown"};
    for (const char* name : names)
        write(name, 5.f);
    EXPECT_EQ(Store->getStoredCount(), 0u);
    EXPECT_FLOAT_EQ(Sound->Volume, 1.f);
}

class VariablePersistence : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the pattern must be a writable buffer.
        std::string pattern = ::testing::TempDir() + "qs-variables-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        Root = pattern;
        Settings = new CUserSettingsStore(Root, nullptr);
        Store = new CTarnoVariableStore(Settings, nullptr);
    }
    // The store is deleted before the settings it uses, and the directory is removed once both are
    // finished with it.
    void TearDown() override
    {
        delete Store;
        Settings->drop();
        std::filesystem::remove_all(Root);
    }

    std::string Root;
    CUserSettingsStore* Settings = nullptr;
    CTarnoVariableStore* Store = nullptr;
};

TEST_F(VariablePersistence, StoredValuesLoadBackAsText)
{
    struct SCase
    {
        const char* what;
        void (*assign)(IQSVariable& variable);
        const char* loaded;
    } cases[] = {
        {"integer", [](IQSVariable& v) { v.setValueAsInt(7); }, "7"},
        {"float", [](IQSVariable& v) { v.setValueAsFloat(2.5f); }, "2.500000"},
        {"empty text", [](IQSVariable& v) { v.setValueAsString(""); }, ""},
        {"longest text loaded",
         [](IQSVariable& v) { v.setValueAsString(std::string(4083, 'a').c_str()); }, nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CTarnoVariable saved("Saved");
        c.assign(saved);
        // Taken before saving, as the expected text for the case whose loaded field is null.
        const std::string text = saved.getValueAsString();
        Store->storeOrLoadVariable(&saved, false);

        CTarnoVariable loaded("SAVED");
        // Starts as a float, so ending up a string shows that the load replaced both value and
        // type. The upper-case name shows that saved names ignore case too.
        loaded.setValueAsFloat(9.5f);
        Store->storeOrLoadVariable(&loaded, true);
        EXPECT_TRUE(loaded.isString());
        EXPECT_EQ(loaded.getValueAsString(), c.loaded ? std::string(c.loaded) : text);
    }
}

TEST_F(VariablePersistence, LoadingWhatCannotBeLoadedLeavesTheVariableAlone)
{
    CTarnoVariable tooLong("TooLong");
    // One character more than the 4083 that still load in the test above.
    tooLong.setValueAsString(std::string(4084, 'b').c_str());
    Store->storeOrLoadVariable(&tooLong, false);

    for (const char* name : {"NeverStored", "TooLong"})
    {
        SCOPED_TRACE(name);
        CTarnoVariable variable(name);
        variable.setValueAsFloat(2.5f);
        Store->storeOrLoadVariable(&variable, true);
        EXPECT_TRUE(variable.isFloat());
        EXPECT_FLOAT_EQ(variable.getValueAsFloat(), 2.5f);
    }
    Store->storeOrLoadVariable(nullptr, true);
    Store->storeOrLoadVariable(nullptr, false);

    CTarnoVariableStore withoutSettings(nullptr, nullptr);
    // Without settings a load changes nothing, so the variable keeps its initial integer type.
    CTarnoVariable variable("TooLong");
    withoutSettings.storeOrLoadVariable(&variable, true);
    EXPECT_TRUE(variable.isInt());
}

} // namespace
