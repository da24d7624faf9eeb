/*
 * Runs the script preludes in a real script engine and checks what scripts see of them. Test code
 * defines functions and variables in the engine, then calls the preludes' entry points through
 * callFunction as a host would. Results come back as text through evaluate(), which needs the base
 * fixture's "capture" native. Script globals live as long as the test's engine, so later steps of
 * a test build on earlier ones.
 */
#include "ScriptTestSupport.h"

#include "scripting/ScriptPreludes.h"

using namespace irr;

namespace
{

class ScriptPreludesTest : public ScriptEngineTest
{
protected:
    void SetUp() override
    {
        // The base creates Engine, so it has to run before a prelude can be executed. It also
        // clears Log, so a line logged by a prelude would still be there when the test body
        // starts.
        ScriptEngineTest::SetUp();
        for (const c8* prelude :
             {frameEventPrelude(), httpCallbackPrelude(), shaderCallbackPrelude()})
            ASSERT_TRUE(Engine->executeCode(prelude));
    }
};

TEST_F(ScriptPreludesTest, Vector3dArithmetic)
{
    // Missing arguments leave a component undefined, while a null first argument gives the zero
    // vector whatever follows it. The normalize cases return v itself because they check the
    // change made in place. For (0, 3, 4) the length is 5, and 3 * (1 / 5) gives
    // 0.6000000000000001 in doubles where 3 / 5 would print 0.6, so the expected text depends on
    // how the scaling is computed.
    const std::pair<const char*, const char*> cases[] = {
        {"new vector3d(null, 5, 5)", "(0, 0, 0)"},
        {"new vector3d().x === undefined", "true"},
        {"new vector3d(1, 2).z === undefined", "true"},
        {"new vector3d(1, 2, 3).add(new vector3d(1, 1, 1))", "(2, 3, 4)"},
        {"new vector3d(1, 2, 3).substract(new vector3d(1, 1, 1))", "(0, 1, 2)"},
        {"new vector3d(3, 4, 0).getLength()", "5"},
        {"(function() { var v = new vector3d(0, 3, 4); v.normalize(); return v; })()",
         "(0, 0.6000000000000001, 0.8)"},
        {"(function() { var v = new vector3d(0, 0, 0); v.normalize(); return v; })()", "(0, 0, 0)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(c.first), c.second) << c.first;
}

TEST_F(ScriptPreludesTest, FrameFunctionsRunInOrderEachFrame)
{
    // Registering a twice makes it run twice a frame, and unregistering a function that was not
    // registered changes nothing.
    ASSERT_TRUE(Engine->executeCode(R"(
        var calls = [];
        function a() { calls.push('a'); }
        function b() { calls.push('b'); }
        function once() { calls.push('once'); qstUnregisterOnFrameEvent(once); }
        qstRegisterOnFrameEvent(a);
        qstRegisterOnFrameEvent(a);
        qstRegisterOnFrameEvent(once);
        qstRegisterOnFrameEvent(b);
        qstUnregisterOnFrameEvent(function never() {});
    )"));
    // The list is a, a, once, b. When once removes itself at index 2, b moves into that place and
    // the loop goes on to index 3, past the end.
    EXPECT_TRUE(Engine->callFunction("qstInternalCallFrameEventFunctions"));
    // Removing itself, once makes the function after it be skipped in that frame.
    EXPECT_EQ(evaluate("calls.join()"), "a,a,once");
    // The list is now a, a, b and nothing changes it during the pass, so b gets its turn.
    EXPECT_TRUE(Engine->executeCode("calls = [];"));
    EXPECT_TRUE(Engine->callFunction("qstInternalCallFrameEventFunctions"));
    EXPECT_EQ(evaluate("calls.join()"), "a,a,b");
}

TEST_F(ScriptPreludesTest, AFrameFunctionThatThrowsStopsThatFrameAndIsLoggedOnce)
{
    ASSERT_TRUE(Engine->executeCode("var after = 0;\n"
                                    "qstRegisterOnFrameEvent(function() { null.x; });\n"
                                    "qstRegisterOnFrameEvent(function() { ++after; });",
                                    "frames.js"));
    // The throwing function stays registered, so three frames fail and give three log lines, one a
    // frame.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(Engine->callFunction("qstInternalCallFrameEventFunctions"));
    EXPECT_EQ(evaluate("after"), "0");
    ASSERT_EQ(Log.size(), 3u);
    EXPECT_EQ(Log[0], "frames.js:2:TypeError: null has no properties");
}

// Gives the same id to both requests of the test and reads no arguments, so there is no attribute
// list to drop.
s32 requestId(IScriptEngine* engine)
{
    engine->setReturnInt(7);
    return 0;
}

TEST_F(ScriptPreludesTest, HttpCallbacksRunOnceForTheirRequest)
{
    Engine->registerNative(requestId, "qstDoHTTPRequestImpl");
    ASSERT_TRUE(Engine->executeCode(R"(
        var got = [];
        var id = qstDoHTTPRequest('http://example.org/', function(data) { got.push(data); });
        var noCallback = qstDoHTTPRequest('http://example.org/');
    )"));
    EXPECT_EQ(evaluate("id + ',' + noCallback"), "7,7");
    // The first finish hands its text to the callback and forgets it; the second, for the same id,
    // still succeeds but reaches nobody.
    EXPECT_TRUE(Engine->callFunction("qstDoHTTPRequestFinishImpl", 7, "done", 4));
    EXPECT_TRUE(Engine->callFunction("qstDoHTTPRequestFinishImpl", 7, "again", 5));
    EXPECT_EQ(evaluate("got.join()"), "done");
}

// Returns 100 plus the fourth argument, so a script can read back the callback index the prelude
// passed.
s32 createMaterial(IScriptEngine* engine)
{
    io::IAttributes* arguments = engine->getArguments();
    engine->setReturnInt(100 + arguments->getAttributeAsInt(3));
    arguments->drop();
    return 0;
}

TEST_F(ScriptPreludesTest, ShaderCallbacksAreNumberedInOrder)
{
    Engine->registerNative(createMaterial, "qstCreateMaterialImpl");
    ASSERT_TRUE(Engine->executeCode(R"(
        var called = '';
        var plain = qstCreateMaterial('vs', 'fs', 0);
        var first = qstCreateMaterial('vs', 'fs', 0, function() { called += 'first'; });
        var second = qstCreateMaterial('vs', 'fs', 0, function() { called += 'second'; });
    )"));
    // Without a callback the index is -1, giving 99; the two callbacks get 0 and 1, so the
    // material without one uses up no number.
    EXPECT_EQ(evaluate("[plain, first, second].join()"), "99,100,101");
    EXPECT_TRUE(Engine->callFunction("qstCallShaderCallbackImpl", 1));
    EXPECT_EQ(evaluate("called"), "second");
}

} // namespace
