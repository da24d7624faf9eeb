/*
 * Tests the script engine itself: how values pass between JavaScript and native functions, and how
 * code is run, stopped and reported on. Arguments are observed through the native capture, which
 * leaves the type and text of its latest arguments in Seen, while error messages collect in Log.
 * Results travel the other way, through small natives registered by the tests and read back with
 * evaluate. Global variables survive from one call to the next, which many tests use to show that
 * the engine keeps working after a failure.
 */
#include "ScriptTestSupport.h"

#include <cstring>

using namespace irr;

namespace
{

// One script expression, with the attribute type and the text it should have when it reaches a
// native.
struct SArgumentCase
{
    const char* Expression;
    io::E_ATTRIBUTE_TYPE Type;
    const char* Text;
};

TEST_F(ScriptEngineTest, ArgumentsArriveAsAttributesByTheirScriptType)
{
    // The numeric value decides the type, not how it is written: 2.0 is an integer, and so is
    // 2.00000000001, a difference too small for a 32-bit float. 1e20 does not fit a 32-bit integer
    // and arrives as the nearest float. Plain objects become vectors, with missing members as 0
    // and the string '4' converted to 4. Values with no matching type, such as null or a function,
    // become integer 0.
    const SArgumentCase cases[] = {
        {"2.0", io::EAT_INT, "2"},
        {"2.05", io::EAT_FLOAT, "2.050000"},
        {"2.00000000001", io::EAT_INT, "2"},
        {"-3", io::EAT_INT, "-3"},
        {"1e20", io::EAT_FLOAT, "100000002004087734272.000000"},
        {"{x: 1, y: 2}", io::EAT_VECTOR3D, "1.000000, 2.000000, 0.000000"},
        {"{}", io::EAT_VECTOR3D, "0.000000, 0.000000, 0.000000"},
        {"new vector3d(1, 2, 3)", io::EAT_VECTOR3D, "1.000000, 2.000000, 3.000000"},
        {"{x: '4'}", io::EAT_VECTOR3D, "4.000000, 0.000000, 0.000000"},
        {"null", io::EAT_INT, "0"},
        {"undefined", io::EAT_INT, "0"},
        {"function() {}", io::EAT_INT, "0"},
        {"'text'", io::EAT_STRING, "text"},
        {"'Grüße'", io::EAT_STRING, "Grüße"},
        {"true", io::EAT_BOOL, "true"},
    };
    for (const SArgumentCase& c : cases)
    {
        SCOPED_TRACE(c.Expression);
        ASSERT_TRUE(Engine->executeCode((std::string("capture(") + c.Expression + ");").c_str()));
        // Must stop the test on failure, because the next lines read the first element.
        ASSERT_EQ(Seen.size(), 1u);
        EXPECT_EQ(Seen[0].Type, c.Type);
        EXPECT_EQ(Seen[0].Text, c.Text);
    }
    Engine->executeCode("capture(1, 'a', false);");
    EXPECT_EQ(Seen.size(), 3u);
    // A call without arguments has to empty Seen, so nothing from the three-argument call before
    // it may linger.
    Engine->executeCode("capture();");
    EXPECT_TRUE(Seen.empty());
    EXPECT_TRUE(Log.empty());
}

// Has to live outside the test because natives are registered as plain functions and cannot carry
// state of their own.
io::IAttributes* Kept = nullptr;

s32 keepArguments(IScriptEngine* engine)
{
    // The reference obtained here is kept past the end of the call, and the test releases it with
    // drop().
    Kept = engine->getArguments();
    return 0;
}

TEST_F(ScriptEngineTest, EachCallGetsItsOwnArgumentsWhateverTheLastCallLeft)
{
    // The sequence moves from equal types to one changed type, then to a longer list and finally
    // to the same types with new values. Each step would expose arguments left over from the call
    // before.
    const std::pair<const char*, std::vector<io::E_ATTRIBUTE_TYPE>> calls[] = {
        {"capture(1, 'a')", {io::EAT_INT, io::EAT_STRING}},
        {"capture(2, 'b')", {io::EAT_INT, io::EAT_STRING}},
        {"capture(2, 2.5)", {io::EAT_INT, io::EAT_FLOAT}},
        {"capture(true, {x: 1}, null)", {io::EAT_BOOL, io::EAT_VECTOR3D, io::EAT_INT}},
        {"capture(false, {y: 2}, 7)", {io::EAT_BOOL, io::EAT_VECTOR3D, io::EAT_INT}},
    };
    for (const auto& call : calls)
    {
        ASSERT_TRUE(Engine->executeCode(call.first));
        ASSERT_EQ(Seen.size(), call.second.size()) << call.first;
        for (size_t i = 0; i < Seen.size(); ++i)
            EXPECT_EQ(Seen[i].Type, call.second[i]) << call.first << " " << i;
    }
    // The previous call passed {x: 1}, so an x of 0 shows that the vector was built afresh and not
    // merged with the old one.
    EXPECT_EQ(Seen[1].Text, "0.000000, 2.000000, 0.000000");
    EXPECT_EQ(Seen[2].Text, "7");

    // A native that keeps its list keeps what it was given.
    Engine->registerNative(keepArguments, "keep");
    // Both calls are made in one script, so the second gets its arguments while the first list is
    // still held. The kept list must still read 8.
    ASSERT_TRUE(Engine->executeCode("keep(8); capture(9);"));
    EXPECT_EQ(Kept->getAttributeAsInt(0), 8);
    Kept->drop();
}

TEST_F(ScriptEngineTest, APropertyThatThrowsGivesZeroAndIsReported)
{
    // The getter fails while the argument is being converted. The native is called nevertheless,
    // with an integer in place of the vector, and the error is logged under script, the source
    // name used when none is given.
    ASSERT_TRUE(Engine->executeCode("capture({get x() { throw new Error('no x'); }});"));
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].Type, io::EAT_INT);
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0], "script:1:Error: no x");
}

// Each native sets one kind of result; the script sees its type and text.
template <int Kind> s32 returnOne(IScriptEngine* engine)
{
    // Kind is a template argument, so each value yields a separate function with the plain
    // signature that registerNative takes.
    switch (Kind)
    {
    case 0:
        engine->setReturnInt(-7);
        break;
    case 1:
        engine->setReturnFloat(2.5f);
        break;
    case 2:
        engine->setReturnBool(true);
        break;
    case 3:
        engine->setReturnString("äbc");
        break;
    case 4:
        // A null string reaches the script as an empty string, not as null or undefined.
        engine->setReturnString(nullptr);
        break;
    case 5:
        engine->setReturnWideString(L"Grüße");
        break;
    case 6:
        engine->setReturnVector3d(1.5f, 2.0f, 1.0f / 3.0f);
        break;
    default: // sets no result
        break;
    }
    return 0;
}

TEST_F(ScriptEngineTest, ResultsReachTheScriptAsTheirKind)
{
    Engine->registerNative(returnOne<0>, "giveInt");
    Engine->registerNative(returnOne<1>, "giveFloat");
    Engine->registerNative(returnOne<2>, "giveBool");
    Engine->registerNative(returnOne<3>, "giveString");
    Engine->registerNative(returnOne<4>, "giveNull");
    Engine->registerNative(returnOne<5>, "giveWide");
    Engine->registerNative(returnOne<6>, "giveVector");
    // 99 matches no case and so takes the default branch, giving a native that sets no result.
    Engine->registerNative(returnOne<99>, "giveNothing");
    // The first expression joins the type name and the value, so number-7 checks both at once.
    // Vectors must be real vector3d objects, and their text shows one third as 0.333333.
    const std::pair<const char*, const char*> cases[] = {
        {"typeof giveInt() + giveInt()", "number-7"},
        {"giveFloat()", "2.5"},
        {"giveBool() === true", "true"},
        {"giveString()", "äbc"},
        {"giveNull() === ''", "true"},
        {"giveWide()", "Grüße"},
        {"giveVector() instanceof vector3d", "true"},
        {"giveVector()", "(1.5, 2, 0.333333)"},
        {"giveNothing() === undefined", "true"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(c.first), c.second) << c.first;

    // Outside a native call the setters have nothing to set.
    Engine->setReturnInt(1);
    Engine->setReturnVector3d(1, 2, 3);
    Engine->setReturnSceneNode(nullptr);
    // The three setter calls above have no native call to act on, and they must not be reported as
    // errors.
    EXPECT_TRUE(Log.empty());
}

s32 returnRootNode(IScriptEngine* engine)
{
    // Asking the engine for the scene manager gives the device's own one here, because this test
    // sets no other.
    engine->setReturnSceneNode(engine->getSceneManager()->getRootSceneNode());
    return 0;
}

TEST_F(ScriptEngineTest, SceneNodeObjectsCarryTheirNode)
{
    Engine->registerNative(returnRootNode, "root");
    // The node object goes out to the script and back into a native, where it must arrive as a
    // pointer to the very same node.
    ASSERT_TRUE(Engine->executeCode("var r = root(); capture(r, typeof r);"));
    ASSERT_EQ(Seen.size(), 2u);
    EXPECT_EQ(Seen[0].Type, io::EAT_USER_POINTER);
    EXPECT_EQ(Seen[0].Pointer, Device->getSceneManager()->getRootSceneNode());
    EXPECT_EQ(Seen[1].Text, "object");
}

TEST_F(ScriptEngineTest, ErrorsAreLoggedWithSourceAndLineAndTheEngineGoesOn)
{
    EXPECT_FALSE(Engine->executeCode("var a = 1;\n\nnull.b;", "level.js"));
    EXPECT_FALSE(Engine->executeCode("var b = ;", "broken.js"));
    EXPECT_FALSE(Engine->executeCode("throw 'plain';"));
    EXPECT_TRUE(Engine->executeCode("function f(x) {\n  throw new Error('boom ' + x);\n}"));
    EXPECT_FALSE(Engine->callFunction("f", 4));
    // Calling a function that does not exist also logs, which makes five messages for the five
    // failures. The successful definition of f adds none.
    EXPECT_FALSE(Engine->callFunction("missing"));
    ASSERT_EQ(Log.size(), 5u);
    EXPECT_EQ(Log[0], "level.js:3:TypeError: null has no properties");
    // Only the start is compared, since the rest of the message is worded by the JavaScript
    // engine.
    EXPECT_EQ(Log[1].rfind("broken.js:1:SyntaxError: ", 0), 0u) << Log[1];
    EXPECT_EQ(Log[2], "script:1:uncaught exception: plain");
    EXPECT_EQ(Log[3], "script:2:Error: boom 4");
    EXPECT_NE(Log[4].find("missing"), std::string::npos) << Log[4];
    // The variable was assigned before the third line of that script threw, and it outlives all
    // the later errors.
    EXPECT_EQ(evaluate("a"), "1");
}

TEST_F(ScriptEngineTest, OldSyntaxIsNamedInTheOneErrorLine)
{
    // Each entry pairs syntax that the engine no longer accepts with the words its error line must
    // contain. The hint has to share the one line with the source name, so a second message would
    // fail the size check.
    const std::pair<const char*, const char*> cases[] = {
        {"var s = 0;\nfor each (var v in [1, 2]) s += v;", "'for each (... in ...)'"},
        {"var square = function(x) x * x;", "a function body without braces"},
        {"try { f(); } catch (e if e instanceof TypeError) {}", "conditional catch"},
    };
    for (const auto& c : cases)
    {
        Log.clear();
        EXPECT_FALSE(Engine->executeCode(c.first, "old.js"));
        ASSERT_EQ(Log.size(), 1u) << c.first;
        EXPECT_EQ(Log[0].rfind("old.js:", 0), 0u) << Log[0];
        EXPECT_NE(Log[0].find(c.second), std::string::npos) << Log[0];
    }
    Log.clear();
    // An ordinary syntax error serves as the counterexample: it must be reported without the hint
    // about old syntax.
    EXPECT_FALSE(Engine->executeCode("var = 3;"));
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0].find("old JavaScript"), std::string::npos) << Log[0];
}

TEST_F(ScriptEngineTest, FunctionsAreCalledWithNumbersAndStrings)
{
    // Passing on arguments.length and the length of b lets the test see how many arguments arrived
    // and whether a string was cut short.
    ASSERT_TRUE(Engine->executeCode("function take(a, b) { capture(a, b, arguments.length, "
                                    "b === undefined ? 0 : b.length); }"));
    EXPECT_TRUE(Engine->callFunction("take"));
    EXPECT_EQ(Seen[2].Text, "0");
    EXPECT_TRUE(Engine->callFunction("take", 42));
    EXPECT_EQ(Seen[0].Text, "42");
    EXPECT_TRUE(Engine->callFunction("take", "héllo"));
    EXPECT_EQ(Seen[0].Text, "héllo");
    // The string holds a zero byte and comes with an explicit length of 3. The script must see all
    // three characters, where a count up to the terminator would give 1.
    EXPECT_TRUE(Engine->callFunction("take", 5, "a\0b", 3));
    EXPECT_EQ(Seen[0].Text, "5");
    EXPECT_EQ(Seen[3].Text, "3");
    // The cast selects the string overload. A null string makes the call fail instead of passing
    // an empty one, and the same holds for the form with a length.
    EXPECT_FALSE(Engine->callFunction("take", static_cast<const c8*>(nullptr)));
    EXPECT_FALSE(Engine->callFunction("take", 1, nullptr, 0));
}

TEST_F(ScriptEngineTest, FilesRunUnderTheirName)
{
    // The first line succeeds and the second throws, which shows both that the file ran and that
    // its name and line reach the log.
    const char code[] = "var fromFile = 7;\nnull.x;";
    // The last argument keeps the file object from freeing the buffer, which is an array on the
    // stack.
    io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
        const_cast<char*>(code), s32(std::strlen(code)), "scripts/level.js", false);
    EXPECT_FALSE(Engine->executeFile(file));
    file->drop();
    EXPECT_EQ(evaluate("fromFile"), "7");
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0].rfind("scripts/level.js:2:", 0), 0u) << Log[0];
    // The cast picks the overload that takes an open file. A null file and a path that does not
    // exist both return false.
    EXPECT_FALSE(Engine->executeFile(static_cast<io::IReadFile*>(nullptr)));
    EXPECT_FALSE(Engine->executeFile("no/such/file.js"));
}

TEST_F(ScriptEngineTest, ScriptsInASingleByteCodePageRun)
{
    // "café" in Latin-1: not valid UTF-8.
    EXPECT_TRUE(Engine->executeCode("var word = 'caf\xe9';"));
    // Each byte becomes one character when the text is not valid UTF-8, so 0xE9 arrives as code
    // 233 and the word has four characters.
    EXPECT_EQ(evaluate("word.length"), "4");
    EXPECT_EQ(evaluate("word.charCodeAt(3)"), "233");
}

TEST_F(ScriptEngineTest, AScriptThatNeverReturnsIsStoppedAndTheNextOneRuns)
{
    // A short limit in milliseconds keeps the test quick, as both endless loops below run until it
    // expires.
    Engine->setScriptTimeLimit(100);
    ASSERT_TRUE(Engine->executeCode("function spin() { for (;;) {} }", "spin.js"));
    EXPECT_FALSE(Engine->executeCode("var before = 1; spin();", "level.js"));
    EXPECT_FALSE(Engine->callFunction("spin"));
    ASSERT_EQ(Log.size(), 2u);
    // The message names the script that was started, level.js, and not spin.js where the loop was
    // defined. When started through callFunction, it names the function instead.
    EXPECT_EQ(Log[0], "level.js: script stopped, it ran for more than 100 ms without returning");
    EXPECT_EQ(Log[1], "spin: script stopped, it ran for more than 100 ms without returning");
    // Assignments made before the stop are kept, and the engine still evaluates new code
    // afterwards.
    EXPECT_EQ(evaluate("before"), "1");
}

TEST_F(ScriptEngineTest, UniqueIdsCountFromZero)
{
    // The counter belongs to the engine that the fixture sets up, so this test depends on no other
    // call having taken an id first.
    EXPECT_EQ(Engine->getNextUniqueId(), 0);
    EXPECT_EQ(Engine->getNextUniqueId(), 1);
    EXPECT_EQ(Engine->getNextUniqueId(), 2);
}

TEST_F(ScriptEngineTest, ANativeRegisteredAgainRunsItsNewHandler)
{
    Engine->registerNative(returnOne<0>, "give");
    // Saving the function object before the second registration shows that registering again binds
    // the name to a new function. The old one keeps its handler and still returns -7.
    EXPECT_TRUE(Engine->executeCode("var oldGive = give;"));
    Engine->registerNative(returnOne<2>, "give");
    EXPECT_EQ(evaluate("give()"), "true");
    EXPECT_EQ(evaluate("oldGive()"), "-7");
    // A null handler is refused, and the return value is how the caller learns of it.
    EXPECT_FALSE(Engine->registerNative(nullptr, "none"));
}

TEST_F(ScriptEngineTest, ASecondEngineOnTheThreadRunsNothing)
{
    // The fixture's engine is already running on this thread. The second one can be constructed
    // and dropped, but it never runs, so its calls just return false.
    auto* second = new CSpidermonkeyScriptEngine(Device, nullptr, true, true, false);
    EXPECT_FALSE(second->isRunning());
    EXPECT_FALSE(second->executeCode("1;"));
    EXPECT_FALSE(second->callFunction("f"));
    second->drop();
    // One message in total: the second engine is reported once, and its two refused calls add
    // nothing.
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_NE(Log[0].find("another script engine"), std::string::npos);
    // Dropping the second engine must not disturb the first, which still evaluates code.
    EXPECT_EQ(evaluate("1 + 1"), "2");
}

TEST_F(ScriptEngineTest, TheSceneManagerIsTheOneSetElseTheDevices)
{
    EXPECT_EQ(Engine->getSceneManager(), Device->getSceneManager());
    scene::ISceneManager* other = Device->getSceneManager()->createNewSceneManager(false);
    Engine->setSceneManager(other);
    // The test gives up its own reference here and afterwards only compares the address.
    other->drop();
    EXPECT_EQ(Engine->getSceneManager(), other);
    // Passing null removes the override, so the engine falls back to the device's scene manager.
    Engine->setSceneManager(nullptr);
    EXPECT_EQ(Engine->getSceneManager(), Device->getSceneManager());
}

} // namespace
