#pragma once

#include "scripting/CSpidermonkeyScriptEngine.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>
#include <vector>

//! A native call, the text of its result and the one log line it gives (empty: none).
struct SNativeCase
{
    const char* Call;
    const char* Result;
    const char* Message;
};

//! One argument as a native saw it: its attribute type and its text.
struct SSeenArgument
{
    irr::io::E_ATTRIBUTE_TYPE Type;
    std::string Text;
    void* Pointer;
};

//! A null device whose log lines are kept, and a script engine with its natives, plus a
//! native "capture" that records the arguments of its last call.
class ScriptEngineTest : public ::testing::Test, public irr::IEventReceiver
{
protected:
    void SetUp() override
    {
        Device = irr::createDevice(irr::video::EDT_NULL);
        Device->setEventReceiver(this);
        Engine = new irr::CSpidermonkeyScriptEngine(Device, nullptr, true, true, false);
        ASSERT_TRUE(Engine->isRunning());
        Current = this;
        Engine->registerNative(&ScriptEngineTest::capture, "capture");
        Log.clear();
    }

    void TearDown() override
    {
        Current = nullptr;
        Engine->drop();
        Device->setEventReceiver(nullptr);
        Device->drop();
    }

    bool OnEvent(const irr::SEvent& event) override
    {
        if (event.EventType != irr::EET_LOG_TEXT_EVENT)
            return false;
        Log.push_back(event.LogEvent.Text);
        return true;
    }

    static irr::s32 capture(irr::IScriptEngine* engine)
    {
        irr::io::IAttributes* arguments = engine->getArguments();
        Current->Seen.clear();
        for (irr::u32 i = 0; i < arguments->getAttributeCount(); ++i)
            Current->Seen.push_back(
                {arguments->getAttributeType(irr::s32(i)),
                 arguments->getAttributeAsString(irr::s32(i)).c_str(),
                 arguments->getAttributeType(irr::s32(i)) == irr::io::EAT_USER_POINTER
                     ? arguments->getAttributeAsUserPointer(irr::s32(i))
                     : nullptr});
        arguments->drop();
        return 0;
    }

    //! The text of a script expression, through capture(String(expression)).
    std::string evaluate(const std::string& expression)
    {
        Seen.clear();
        const std::string code = "capture(String(" + expression + "));";
        if (!Engine->executeCode(code.c_str()) || Seen.size() != 1)
            return "<failed>";
        return Seen[0].Text;
    }

    //! Runs each call and checks its result and its log line exactly.
    void expectCases(const std::vector<SNativeCase>& cases)
    {
        for (const SNativeCase& c : cases)
        {
            SCOPED_TRACE(c.Call);
            Log.clear();
            EXPECT_EQ(evaluate(c.Call), c.Result);
            const std::vector<std::string> expected =
                *c.Message ? std::vector<std::string>{c.Message} : std::vector<std::string>{};
            EXPECT_EQ(Log, expected);
        }
    }

    inline static ScriptEngineTest* Current = nullptr;
    irr::IrrlichtDevice* Device = nullptr;
    irr::CSpidermonkeyScriptEngine* Engine = nullptr;
    std::vector<std::string> Log;
    std::vector<SSeenArgument> Seen;
};
