/*
 * Checks the actions that set, compare, save and load variables, first by running them and then by
 * passing them through their binary, JSON and attribute forms. The base fixture connects a
 * null-driver device, a temporary settings folder, a real variable store and a recording control
 * interface through the services object. Actions get only a node and a scene manager when run, and
 * work on the store through that interface, which logs their requests. The derived fixture adds
 * helpers that turn bytes into an action and back, so that records can be compared byte for byte.
 */
#include "actions/CQSActionFactory.h"
#include "actions/CQSActionHandler.h"
#include "actions/CQSActionIf.h"
#include "actions/CQSActionJson.h"
#include "actions/CQSActionSetOrChangeAVariable.h"
#include "actions/CQSActionStoreLoadVariable.h"
#include "actions/CTarnoVariable.h"
#include "actions/CTarnoVariableStore.h"
#include "engine/IQSControlInterface.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"
#include "platform/CUserSettingsStore.h"
#include "player/CVantorServices.h"

#include "FakeBehaviours.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace irr;

namespace
{

//! The player's variable operations over a real store, recording what the actions ask for.
class CRecordingControl : public IQSControlInterface
{
public:
    // The store is held by reference and the scene by plain pointer, so both have to outlive this
    // object.
    CRecordingControl(CTarnoVariableStore& store, scene::ISceneManager* scene)
        : Store(store), Scene(scene)
    {
    }
    void switchToScene(const c8*) override {}
    void reloadScene(const c8*) override {}
    void setActiveCamera(scene::ICameraSceneNode*) override {}
    // Hands on the reference that the store returns, so whoever calls this has to drop the
    // variable.
    IQSVariable* getVariable(const c8* name, bool create) override
    {
        return Store.getVariable(name, create, Scene);
    }
    // Logs the variable's own spelling, not the one used in the action: an action naming "score"
    // is logged as "Score". The call still goes on to the store, so its handling of changes is
    // tested as well.
    void onVariableChanged(IQSVariable* variable) override
    {
        Changed.push_back(variable->getName());
        Store.onVariableChanged(variable, Scene);
    }
    IScriptEngine* getScriptEngine() override { return nullptr; }
    physics::IPhysicsSimulation* getPhysicsSimulation() override { return nullptr; }
    // Logs the request before the store acts on it, so a load that finds no saved value appears in
    // the list too.
    void storeOrLoadVariable(IQSVariable* variable, bool load) override
    {
        Persisted.push_back(std::string(load ? "load " : "store ") + variable->getName());
        Store.storeOrLoadVariable(variable, load);
    }
    void setBehaviorEventReceiver(scene::ISceneNodeAnimator*) override {}
    s32 registerActionHandler(IQSActionHandler*) override { return -1; }
    video::IVideoStreamControl* getVideoStream(const c8*, bool, IQSActionHandler*) override
    {
        return nullptr;
    }
    net::INetworkSupport* getNetworkSupport() override { return nullptr; }

    std::vector<std::string> Changed;
    std::vector<std::string> Persisted;

private:
    CTarnoVariableStore& Store;
    scene::ISceneManager* Scene;
};

//! Counts how often its list ran.
class CCountingAction : public CQSActionBase<CCountingAction, 14>
{
public:
    // The counter belongs to the test and has to outlive every list that holds this action.
    explicit CCountingAction(int* runs) : Runs(runs) {}
    void execute(scene::ISceneNode*, scene::ISceneManager*) override { ++*Runs; }
    void visitFields(IQSRecordVisitor&) override {}

private:
    int* Runs;
};

// Builds a list with one counting action. The list takes its own reference in addAction(), so
// dropping the local one leaves the list as sole owner. The caller owns the returned list and
// drops it after handing it to an action.
IQSActionHandler* countingList(int* runs)
{
    IQSActionHandler* list = new CQSActionHandler();
    IQSAction* action = new CCountingAction(runs);
    list->addAction(action);
    action->drop();
    return list;
}

class VariableActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp() replaces the X characters in place, so it needs a writable buffer, and Root is
        // copied only afterwards. A fresh folder for each test keeps saved values from leaking
        // into the next one.
        std::string pattern = ::testing::TempDir() + "qs-actions-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        Root = pattern;
        Device = createDevice(video::EDT_NULL);
        ASSERT_NE(Device, nullptr);
        Sound = new CFakeSoundEngine();
        Settings = new CUserSettingsStore(Root, nullptr);
        Store = new CTarnoVariableStore(Settings, Sound);
        Control = new CRecordingControl(*Store, Device->getSceneManager());
        Services = new vantor::CVantorServices(Device, Sound);
        Services->setControlInterface(Control);
    }
    // Takes things down in reverse order of use: the services point to the control interface, that
    // one refers to the store, and the store was built on the settings and the sound engine. The
    // folder goes last, when the settings object has been released.
    void TearDown() override
    {
        Services->drop();
        delete Control;
        delete Store;
        Settings->drop();
        Sound->drop();
        Device->drop();
        std::filesystem::remove_all(Root);
    }

    // Finds the variable or creates it as integer 0. The result is borrowed, so tests must not
    // drop it. Use it for ordinary names that the store keeps; "#system.soundvolume", for example,
    // is not counted among the stored ones.
    IQSVariable* variable(const char* name)
    {
        IQSVariable* found = Store->getVariable(name, true, nullptr);
        found->drop(); // the store keeps it
        return found;
    }

    // Runs the action on the root node. It takes no reference, so actions on the stack work as
    // well.
    void run(IQSAction& action)
    {
        action.execute(Device->getSceneManager()->getRootSceneNode(), Device->getSceneManager());
    }

    std::string Root;
    IrrlichtDevice* Device = nullptr;
    CFakeSoundEngine* Sound = nullptr;
    CUserSettingsStore* Settings = nullptr;
    CTarnoVariableStore* Store = nullptr;
    CRecordingControl* Control = nullptr;
    vantor::CVantorServices* Services = nullptr;
};

enum EExpectedType
{
    String,
    Int,
    Float
};

// Everything other than String and Int is checked as a float.
bool hasType(IQSVariable* v, EExpectedType type)
{
    return type == String ? v->isString() : type == Int ? v->isInt() : v->isFloat();
}

// The rows share one variable, "Score", which lives on from row to row. Each later row therefore
// sets its own start value, while the first one relies on the variable being new, which shows that
// a plain set turns an integer into a string.
TEST_F(VariableActions, SetOrChangeAppliesItsOperation)
{
    struct SCase
    {
        const char* what;
        void (*before)(IQSVariable& v);
        // The numbers mean 0 set, 1 add, 2 subtract, 3 divide, 4 divide as integers, 5 multiply
        // and 6 multiply as integers. Text without digits counts as 0, so "abc" minus 3 gives -3.
        // Dividing by zero gives 0, 7 / 2 as integers gives 3, and -2.5 times 1 as integers gives
        // -2. Number 7 is no operation: the 9 stays, yet the change is still reported.
        s32 operation;
        const char* value;
        EExpectedType type;
        const char* result;
    } cases[] = {
        {"set makes a string", [](IQSVariable&) {}, 0, "5", String, "5"},
        {"add after set", [](IQSVariable& v) { v.setValueAsString("5"); }, 1, "5", Float, "10"},
        {"subtract from text", [](IQSVariable& v) { v.setValueAsString("abc"); }, 2, "3", Float,
         "-3"},
        {"divide", [](IQSVariable& v) { v.setValueAsInt(7); }, 3, "2", Float, "3.500000"},
        {"divide by zero", [](IQSVariable& v) { v.setValueAsInt(7); }, 3, "0", Float, "0"},
        {"divide integer", [](IQSVariable& v) { v.setValueAsInt(7); }, 4, "2", Int, "3"},
        {"divide integer by zero", [](IQSVariable& v) { v.setValueAsInt(7); }, 4, "abc", Int, "0"},
        {"multiply", [](IQSVariable& v) { v.setValueAsFloat(2.5f); }, 5, "4", Float, "10"},
        {"multiply integer", [](IQSVariable& v) { v.setValueAsFloat(-2.5f); }, 6, "1", Int, "-2"},
        {"unknown operation", [](IQSVariable& v) { v.setValueAsInt(9); }, 7, "1", Int, "9"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        IQSVariable* target = variable("Score");
        c.before(*target);
        // Clears the log so that the check below counts this row's notification alone.
        Control->Changed.clear();
        CQSActionSetOrChangeAVariable action;
        // The lower-case name has to find "Score", as lookup ignores case.
        action.VariableName = "score";
        action.Operation = c.operation;
        action.Operand.Value = c.value;
        run(action);
        EXPECT_TRUE(hasType(target, c.type));
        EXPECT_STREQ(target->getValueAsString(), c.result);
        EXPECT_EQ(Control->Changed, std::vector<std::string>{"Score"}) << "notified once";
    }
    EXPECT_EQ(Store->getStoredCount(), 1u) << "the literal operands were temporaries";
}

TEST_F(VariableActions, SetTakesAVariableOperandsTypeAndCreatesItsTarget)
{
    variable("Other")->setValueAsInt(4);
    CQSActionSetOrChangeAVariable action;
    action.VariableName = "New";
    // With this type the operand's value is the name of a variable, again found without regard to
    // case. The set copies the integer type along with the 4, where a literal "4" would have made
    // a string.
    action.Operand.ValueType = SQSVariableOperand::EVT_VARIABLE;
    action.Operand.Value = "OTHER";
    run(action);
    // This lookup would itself create a missing variable, but as 0. Only the action can have put
    // the 4 there.
    IQSVariable* created = variable("New");
    EXPECT_TRUE(created->isInt());
    EXPECT_EQ(created->getValueAsInt(), 4);

    action.Operand.Value = "Missing";
    action.VariableName = "Fresh";
    Control->Changed.clear();
    run(action);
    EXPECT_TRUE(Control->Changed.empty()) << "a missing operand stops the action";
    // "Other", "New" and "Fresh" are stored in order of creation, so "Fresh" is at index 2. The
    // assertion stops the test before that index is used if the count is wrong.
    ASSERT_EQ(Store->getStoredCount(), 3u);
    EXPECT_STREQ(Store->getStored(2)->getName(), "Fresh") << "the target is created first";
}

TEST_F(VariableActions, SetWritesSpecialVariablesBack)
{
    CQSActionSetOrChangeAVariable action;
    action.VariableName = "#system.soundvolume";
    // The variable counts in percent while the engine takes a fraction: 25 becomes 0.25. The
    // second run adds 25 to the volume read back as 25, and 50 becomes 0.5.
    action.Operand.Value = "25";
    run(action);
    EXPECT_FLOAT_EQ(Sound->Volume, 0.25f);
    action.Operation = CQSActionSetOrChangeAVariable::EO_ADD;
    run(action);
    EXPECT_FLOAT_EQ(Sound->Volume, 0.5f);
    // The special variable is resolved on each use and is not kept in the store.
    EXPECT_EQ(Store->getStoredCount(), 0u);
}

TEST_F(VariableActions, WithoutNameOrControlInterfaceNothingHappens)
{
    CQSActionSetOrChangeAVariable set;
    CQSActionIf condition;
    CQSActionStoreLoadVariable storeLoad;
    int runs = 0;
    IQSActionHandler* list = countingList(&runs);
    // Both branches share one counting list, so running either of them would raise the counter.
    condition.Else.set(list);
    condition.Then.set(list);
    list->drop();
    IQSAction* const actions[] = {&set, &condition, &storeLoad};
    // In this first pass the control interface is present but the names are empty. The second pass
    // turns this around: the names are set and the interface is gone.
    for (IQSAction* action : actions)
        run(*action);
    Services->setControlInterface(nullptr);
    set.VariableName = condition.VariableName = storeLoad.VariableName = "Score";
    for (IQSAction* action : actions)
        run(*action);
    EXPECT_EQ(Store->getStoredCount(), 0u);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(Control->Changed.empty());
    EXPECT_TRUE(Control->Persisted.empty());
}

// The variable's type decides how values are compared. As a string, "1.0" differs from "1", but
// integer 1 equals "1.0". Floats have a tolerance: 0.1 and 0.1000005 differ by about 0.0000005,
// which is below a millionth.
TEST_F(VariableActions, IfRunsOneOfItsLists)
{
    struct SCase
    {
        const char* what;
        void (*before)(IQSVariable& v);
        // The numbers mean 0 equal, 1 not equal, 2 bigger and 3 smaller. Number 4 is no comparison
        // and counts as not fulfilled, so the "Else" list runs even though 3 is compared with 3.
        s32 comparison;
        const char* value;
        int thenRuns;
        int elseRuns;
    } cases[] = {
        {"texts compared as texts", [](IQSVariable& v) { v.setValueAsString("1.0"); }, 0, "1", 0,
         1},
        {"numbers compared as numbers", [](IQSVariable& v) { v.setValueAsInt(1); }, 0, "1.0", 1, 0},
        {"texts are case-sensitive", [](IQSVariable& v) { v.setValueAsString("abc"); }, 0, "ABC", 0,
         1},
        {"within a millionth is equal", [](IQSVariable& v) { v.setValueAsFloat(0.1f); }, 0,
         "0.1000005", 1, 0},
        {"not equal", [](IQSVariable& v) { v.setValueAsInt(1); }, 1, "2", 1, 0},
        {"bigger", [](IQSVariable& v) { v.setValueAsInt(3); }, 2, "2.5", 1, 0},
        {"smaller", [](IQSVariable& v) { v.setValueAsInt(3); }, 3, "2.5", 0, 1},
        {"unknown comparison", [](IQSVariable& v) { v.setValueAsInt(3); }, 4, "3", 0, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.before(*variable("Value"));
        // Separate counters show which list ran. They are declared before the action, so they
        // outlive the lists it holds.
        int thenRuns = 0;
        int elseRuns = 0;
        CQSActionIf action;
        action.VariableName = "Value";
        action.Comparison = c.comparison;
        action.Operand.Value = c.value;
        IQSActionHandler* thenList = countingList(&thenRuns);
        IQSActionHandler* elseList = countingList(&elseRuns);
        action.Then.set(thenList);
        action.Else.set(elseList);
        // The action has taken its own references, so these drops leave it as the owner of both
        // lists.
        thenList->drop();
        elseList->drop();
        run(action);
        EXPECT_EQ(thenRuns, c.thenRuns);
        EXPECT_EQ(elseRuns, c.elseRuns);
    }
    // Comparing only reads, so no change may have been reported.
    EXPECT_TRUE(Control->Changed.empty());
}

TEST_F(VariableActions, IfWithAMissingOperandRunsNeitherListButCreatesItsVariable)
{
    int runs = 0;
    CQSActionIf action;
    action.VariableName = "Unknown";
    action.Operand.ValueType = SQSVariableOperand::EVT_VARIABLE;
    action.Operand.Value = "AlsoUnknown";
    IQSActionHandler* list = countingList(&runs);
    // The same list in both places makes the counter rise whichever branch is taken.
    action.Then.set(list);
    action.Else.set(list);
    list->drop();
    run(action);
    EXPECT_EQ(runs, 0);
    // Only the variable on the left is created. The operand "AlsoUnknown" is looked up without
    // creating it, so the count is 1 and not 2.
    ASSERT_EQ(Store->getStoredCount(), 1u);
    EXPECT_STREQ(Store->getStored(0)->getName(), "Unknown");

    // "Unknown" now exists as integer 0, so comparing it with "0" is fulfilled and selects the
    // "Then" list, which has just been removed. "Else" is still set and would raise the counter if
    // it ran instead.
    action.Operand.ValueType = SQSVariableOperand::EVT_VALUE;
    action.Operand.Value = "0";
    action.Then.set(nullptr);
    run(action);
    EXPECT_EQ(runs, 0) << "a missing list runs nothing";
}

TEST_F(VariableActions, StoreAndLoadGoThroughTheSettingsStore)
{
    CQSActionStoreLoadVariable save;
    save.VariableName = "HighScore";
    // Loading is the default, so saving has to be asked for.
    save.Load = false;
    run(save);
    EXPECT_TRUE(Control->Persisted.empty()) << "saving an unknown variable does nothing";
    EXPECT_EQ(Store->getStoredCount(), 0u);

    variable("HighScore")->setValueAsInt(42);
    run(save);
    // Overwrites the value after saving, so that a 42 seen later can only come from the settings.
    variable("HighScore")->setValueAsInt(0);

    CQSActionStoreLoadVariable load;
    load.VariableName = "highscore";
    run(load);
    // The saved integer comes back as a string: loading does not restore the type.
    EXPECT_TRUE(variable("HighScore")->isString());
    EXPECT_STREQ(variable("HighScore")->getValueAsString(), "42");

    load.VariableName = "NeverSaved";
    run(load);
    EXPECT_TRUE(variable("NeverSaved")->isInt()) << "created, then left as it was";
    // The first save is missing here because the action stopped before asking for anything. The
    // names have the variable's spelling, although the load action used lower case.
    EXPECT_EQ(Control->Persisted,
              (std::vector<std::string>{"store HighScore", "load HighScore", "load NeverSaved"}));
    // Loading changes a value without reporting it as a change.
    EXPECT_TRUE(Control->Changed.empty());
}

// Adds helpers for binary records. A marker number follows each record: if readBody() takes too
// few or too many bytes, the next integer read is not the marker.
class VariableActionRecords : public VariableActions
{
protected:
    // Reads an action of the type from bytes that the writer's primitives put together.
    IQSAction* readAction(s32 type, std::vector<u8> bytes)
    {
        // The final false leaves the buffer with the vector. The file reads straight from it, so
        // the vector has to stay alive until the file is dropped; as a by-value parameter it lasts
        // until the return.
        io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
            bytes.data(), static_cast<s32>(bytes.size()), "record", false);
        CTarnoDeserializer reader(file, Device, nullptr);
        // The caller owns the action and has to drop it.
        IQSAction* action = CQSActionFactory::create(type, {nullptr, Device});
        action->readBody(reader);
        ReadEnd = reader.getPosition();
        ReadSentinel = reader.readInt32();
        file->drop();
        return action;
    }
    // Appends the same marker that the tests put after their input, so both byte arrays can be
    // compared as a whole.
    std::vector<u8> written(IQSAction& action)
    {
        CTarnoSerializer writer(Device);
        action.writeBody(writer);
        writer.writeInt32(Sentinel);
        return writer.data();
    }

    static constexpr s32 Sentinel = 0x5e17;
    long ReadEnd = 0;
    s32 ReadSentinel = 0;
};

TEST_F(VariableActionRecords, SetOrChangeRecordRoundTrips)
{
    CTarnoSerializer bytes(Device);
    // The record holds a leading zero, the variable name, the operation, the operand's type and
    // the operand's text. Operation 5 and type 1 differ from zero, so fields left unread would
    // show up in the checks.
    bytes.writeInt32(0);
    bytes.writeString("Score");
    bytes.writeInt32(5);
    bytes.writeInt32(1);
    bytes.writeString("Bonus");
    bytes.writeInt32(Sentinel);

    IQSAction* action = readAction(16, bytes.data());
    auto* set = static_cast<CQSActionSetOrChangeAVariable*>(action);
    EXPECT_EQ(ReadSentinel, Sentinel);
    EXPECT_EQ(set->VariableName, "Score");
    EXPECT_EQ(set->Operation, 5);
    EXPECT_EQ(set->Operand.ValueType, 1);
    EXPECT_EQ(set->Operand.Value, "Bonus");
    EXPECT_EQ(written(*action), bytes.data());
    action->drop();
}

TEST_F(VariableActionRecords, IfReadsItsElseListOnlyWhenFlagged)
{
    // With flag 0 the record ends after the "Then" list; with flag 1 a field for the "Else" list
    // follows.
    for (s32 flags : {0, 1})
    {
        SCOPED_TRACE(flags);
        CTarnoSerializer bytes(Device);
        bytes.writeInt32(flags);
        bytes.writeString("Lives");
        bytes.writeInt32(3);
        bytes.writeInt32(0);
        bytes.writeString("1");
        bytes.writeInt32(1); // "Action" present
        // Chunk 29 encloses the list and chunk 30 a single action in it. Inside are the type id 19
        // and the body of a store or load action: a zero, the name and the mode.
        bytes.beginChunk(29);
        bytes.beginChunk(30);
        bytes.writeInt32(19);
        bytes.writeInt32(0);
        bytes.writeString("Lives");
        bytes.writeBool8(false);
        bytes.endChunk();
        bytes.endChunk();
        if (flags)
            bytes.writeInt32(0); // no "Else"
        bytes.writeInt32(Sentinel);

        IQSAction* action = readAction(17, bytes.data());
        auto* condition = static_cast<CQSActionIf*>(action);
        EXPECT_EQ(ReadSentinel, Sentinel);
        EXPECT_EQ(condition->VariableName, "Lives");
        EXPECT_EQ(condition->Comparison, 3);
        EXPECT_EQ(condition->Operand.Value, "1");
        // The assertions stop the test before a missing list or action is used.
        ASSERT_NE(condition->Then.get(), nullptr);
        ASSERT_EQ(condition->Then.get()->getActionCount(), 1);
        EXPECT_EQ(condition->Then.get()->getAction(0)->getType(), 19);
        EXPECT_EQ(condition->Else.get(), nullptr);

        // Written with the flag set and an explicit absent "Else".
        std::vector<u8> expected = bytes.data();
        if (!flags)
        {
            // The writer uses the flagged form even for a record read without the flag. Setting
            // the lowest byte, which comes first, turns flag 0 into 1. The four zero bytes for the
            // absent "Else" go in front of the marker, which takes up the last four bytes.
            expected[0] = 1;
            expected.insert(expected.end() - 4, {0, 0, 0, 0});
        }
        EXPECT_EQ(written(*action), expected);
        action->drop();
    }
}

TEST_F(VariableActionRecords, StoreLoadRecordRoundTripsAndDefaultsToLoad)
{
    CQSActionStoreLoadVariable defaults;
    EXPECT_TRUE(defaults.Load);

    CTarnoSerializer bytes(Device);
    bytes.writeInt32(0);
    bytes.writeString("Level");
    // False is the opposite of the default checked above, so the value found later must have come
    // from the record.
    bytes.writeBool8(false);
    bytes.writeInt32(Sentinel);
    IQSAction* action = readAction(19, bytes.data());
    auto* storeLoad = static_cast<CQSActionStoreLoadVariable*>(action);
    EXPECT_EQ(ReadSentinel, Sentinel);
    EXPECT_EQ(storeLoad->VariableName, "Level");
    EXPECT_FALSE(storeLoad->Load);
    EXPECT_EQ(written(*action), bytes.data());
    action->drop();
}

TEST_F(VariableActionRecords, FactoryDefaultsAndDeepClones)
{
    // These two types can be created with both context pointers null.
    IQSAction* set = CQSActionFactory::create(16, {nullptr, nullptr});
    IQSAction* condition = CQSActionFactory::create(17, {nullptr, nullptr});
    ASSERT_NE(set, nullptr);
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(set->getType(), 16);
    // The default operands differ: "0" when setting a variable, "1" when comparing.
    EXPECT_EQ(static_cast<CQSActionSetOrChangeAVariable*>(set)->Operand.Value, "0");
    EXPECT_EQ(static_cast<CQSActionIf*>(condition)->Operand.Value, "1");

    int runs = 0;
    IQSActionHandler* list = countingList(&runs);
    static_cast<CQSActionIf*>(condition)->Then.set(list);
    list->drop();
    IQSAction* copy = condition->clone();
    IQSActionHandler* copiedList = static_cast<CQSActionIf*>(copy)->Then.get();
    ASSERT_NE(copiedList, nullptr);
    // A clone has to own a separate list with the same number of actions. Sharing the original's
    // list would let a change in one action show up in the other. The original list is still alive
    // here because the condition holds it.
    EXPECT_NE(copiedList, list);
    EXPECT_EQ(copiedList->getActionCount(), 1);
    copy->drop();
    condition->drop();
    set->drop();
}

TEST_F(VariableActionRecords, DocumentToolFormNamesEveryField)
{
    // This list is on the stack and is never dropped. The objects made with new are dropped once
    // their owner has taken a reference.
    CQSActionHandler list;
    CQSActionIf* condition = new CQSActionIf();
    condition->VariableName = "Lives";
    condition->Comparison = CQSActionIf::EC_SMALLER;
    IQSActionHandler* then = new CQSActionHandler();
    CQSActionStoreLoadVariable* save = new CQSActionStoreLoadVariable();
    save->VariableName = "Lives";
    save->Load = false;
    then->addAction(save);
    save->drop();
    condition->Then.set(then);
    then->drop();
    list.addAction(condition);
    condition->drop();
    CQSActionSetOrChangeAVariable* set = new CQSActionSetOrChangeAVariable();
    set->VariableName = "Score";
    set->Operation = CQSActionSetOrChangeAVariable::EO_ADD;
    list.addAction(set);
    set->drop();

    const nlohmann::json form = CQSActionJson::toJson(list);
    // Fields not set above appear with their defaults, such as "Value" "1" for the condition and
    // "0" for the set. The "Then" list is named "Action", and a missing "Else" is written as null
    // rather than left out.
    EXPECT_EQ(form, nlohmann::json::parse(R"([
        {"type": 17, "Flags": 1, "VariableName": "Lives", "If": 3, "ValueType": 0, "Value": "1",
         "Action": [{"type": 19, "VariableName": "Lives", "Load": false}], "Else": null},
        {"type": 16, "VariableName": "Score", "Operation": 1, "ValueType": 0, "Value": "0"}
    ])"))
        << form.dump();

    // Compares the binary bodies of both lists, so the JSON form is checked against the record
    // writer and not only against itself.
    CQSActionHandler readBack;
    CQSActionJson::fromJson(form, readBack, Device);
    CTarnoSerializer original(Device);
    list.writeBody(original);
    CTarnoSerializer copy(Device);
    readBack.writeBody(copy);
    EXPECT_EQ(copy.data(), original.data());
}

TEST_F(VariableActionRecords, AttributesCarryTheEditableFields)
{
    io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes();
    CQSActionIf condition;
    condition.VariableName = "Lives";
    condition.Comparison = CQSActionIf::EC_BIGGER;
    condition.Operand.ValueType = SQSVariableOperand::EVT_VARIABLE;
    condition.Operand.Value = "Limit";
    condition.serializeAttributes(attributes, nullptr, nullptr);
    // Choices are stored as the text shown to the user, and reading has to turn that text back
    // into the number.
    EXPECT_STREQ(attributes->getAttributeAsEnumeration("If"), "Is bigger than (>)");
    EXPECT_STREQ(attributes->getAttributeAsEnumeration("ValueType"), "Variable");
    CQSActionIf readBack;
    readBack.deserializeAttributes(attributes, nullptr, nullptr);
    EXPECT_EQ(readBack.VariableName, "Lives");
    EXPECT_EQ(readBack.Comparison, CQSActionIf::EC_BIGGER);
    EXPECT_EQ(readBack.Operand.ValueType, 1);
    EXPECT_EQ(readBack.Operand.Value, "Limit");

    // Empties the attributes so that values left by the previous action, such as "ValueType",
    // cannot reach the next one.
    attributes->clear();
    CQSActionSetOrChangeAVariable set;
    set.Operation = CQSActionSetOrChangeAVariable::EO_DIVIDE_INTEGER;
    set.serializeAttributes(attributes, nullptr, nullptr);
    EXPECT_STREQ(attributes->getAttributeAsEnumeration("Operation"), "Divide integer ((int)/)");
    CQSActionSetOrChangeAVariable setBack;
    setBack.deserializeAttributes(attributes, nullptr, nullptr);
    EXPECT_EQ(setBack.Operation, CQSActionSetOrChangeAVariable::EO_DIVIDE_INTEGER);

    attributes->clear();
    CQSActionStoreLoadVariable save;
    // Uses the value that is not the default; otherwise a mode that was never read back would go
    // unnoticed.
    save.Load = false;
    save.serializeAttributes(attributes, nullptr, nullptr);
    EXPECT_STREQ(attributes->getAttributeAsEnumeration("Mode"), "Save Variable");
    CQSActionStoreLoadVariable saveBack;
    saveBack.deserializeAttributes(attributes, nullptr, nullptr);
    EXPECT_FALSE(saveBack.Load);
    attributes->drop();
}

} // namespace
