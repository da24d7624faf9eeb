#pragma once

#include "document/CTarno3DScene.h"
#include "document/CTarnoDocument.h"
#include "record/CTarnoSerializer.h"
#include "player/SPlayerSettings.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using Bytes = std::vector<irr::u8>;

//! A file path unique to the running test, in the build folder.
inline std::string testFilePath(const std::string& name)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : test)
        if (c == '/')
            c = '_';
    return std::string(QS_BINARY_DIR) + "/tests/" + test + "_" + name;
}

inline void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::string readText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

//! A document of one 3D scene, written by the document writer with the embedded files
//! given; configure adjusts it before it is written.
inline Bytes makeDocument(const std::function<void(CTarnoDocument&, CTarno3DScene&)>& configure,
                          const std::vector<STarnoEmbeddedFile>& embeddedFiles = {})
{
    irr::SIrrlichtCreationParameters parameters;
    parameters.DriverType = irr::video::EDT_NULL;
    irr::IrrlichtDevice* device = irr::createDeviceEx(parameters);
    CTarnoDocument* document = new CTarnoDocument(device, nullptr);
    irr::scene::ISceneManager* sceneManager =
        device->getSceneManager()->createNewSceneManager(false);
    CTarno3DScene* scene = new CTarno3DScene(sceneManager);
    sceneManager->drop();
    document->addScene(scene);
    document->setCurrentSceneIndex(0);
    configure(*document, *scene);
    scene->drop();
    CTarnoSerializer writer(device);
    document->write(writer, embeddedFiles);
    const Bytes bytes = writer.data();
    document->drop();
    device->drop();
    return bytes;
}

//! An executable as publishing makes it: program bytes (a stand-in unless given), the
//! document and the trailer.
inline Bytes makeExecutable(const Bytes& document, irr::SPlayerSettings settings,
                            Bytes bytes = Bytes(1000, 0x90))
{
    settings.ArchiveOffset = irr::u32(bytes.size());
    settings.ArchiveSize = irr::u32(document.size());
    bytes.insert(bytes.end(), document.begin(), document.end());
    irr::u8 trailer[irr::SPlayerSettings::Size];
    settings.encode(trailer);
    bytes.insert(bytes.end(), trailer, trailer + sizeof(trailer));
    return bytes;
}

//! Trailer settings for a headless run.
inline irr::SPlayerSettings nullDriverSettings()
{
    irr::SPlayerSettings settings;
    settings.DriverType = irr::video::EDT_NULL;
    return settings;
}

//! The engine's own device factory.
inline irr::IrrlichtDevice* createEngineDevice(const irr::SIrrlichtCreationParameters& p)
{
    return irr::createDeviceEx(p);
}
