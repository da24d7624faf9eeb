/*
 * Gives the mesh tests a device without graphics, a log they can search and a way to read back
 * what a serializer wrote. The fixture is the device's event receiver, so log lines reach OnEvent
 * and collect in Log.
 */
#pragma once

#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <memory>
#include <string>
#include <vector>

//! A null-driver device whose log lines are kept, and readers over written bytes.
class MeshTest : public ::testing::Test, public irr::IEventReceiver
{
protected:
    void SetUp() override
    {
        irr::SIrrlichtCreationParameters parameters;
        parameters.DriverType = irr::video::EDT_NULL;
        parameters.EventReceiver = this;
        Device = irr::createDeviceEx(parameters);
        ASSERT_NE(Device, nullptr);
        Device->getLogger()->setLogLevel(irr::ELL_WARNING);
        // Forgets start-up messages, leaving what the test itself causes.
        Log.clear();
    }

    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when there may be no device.
        if (Device)
            Device->drop();
    }

    bool OnEvent(const irr::SEvent& event) override
    {
        if (event.EventType == irr::EET_LOG_TEXT_EVENT)
            Log.push_back(event.LogEvent.Text);
        // Marks the event as handled, which also keeps log lines off the console.
        return true;
    }

    //! A reader over the bytes the writer produced.
    std::unique_ptr<CTarnoDeserializer> readerFor(const CTarnoSerializer& writer,
                                                  const char* name = "archive")
    {
        // The memory file doesn't copy its data, so the bytes live in the fixture. Another call
        // replaces them and ends the use of earlier readers.
        Bytes = writer.data();
        irr::io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
            Bytes.data(), static_cast<irr::s32>(Bytes.size()), name, false);
        auto reader = std::make_unique<CTarnoDeserializer>(file, Device, nullptr);
        file->drop();
        return reader;
    }

    //! True when some log line contains the text.
    bool logged(const std::string& text) const
    {
        for (const std::string& line : Log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    irr::IrrlichtDevice* Device = nullptr;
    std::vector<std::string> Log;
    std::vector<irr::u8> Bytes;
};
