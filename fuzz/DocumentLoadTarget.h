#pragma once

// The one harness behind the document-load fuzzer and the corpus replay test.

#include "document/CTarnoDocument.h"

#include <irrlicht.h>

#include <cstddef>
#include <cstdint>

namespace qsfuzz
{

//! The null-driver device shared by every run.
inline irr::IrrlichtDevice* device()
{
    static irr::IrrlichtDevice* shared = []
    {
        irr::SIrrlichtCreationParameters parameters;
        parameters.DriverType = irr::video::EDT_NULL;
        parameters.LoggingLevel = irr::ELL_NONE;
        return irr::createDeviceEx(parameters);
    }();
    return shared;
}

//! Loads one document from file and releases everything it registered.
inline irr::s32 loadDocumentFile(irr::io::IReadFile* file)
{
    irr::IrrlichtDevice* dev = device();
    CTarnoDocument* document = new CTarnoDocument(dev, nullptr);
    const irr::s32 result = document->load(file);
    document->drop();
    dev->getVideoDriver()->removeAllTextures();
    dev->getSceneManager()->getMeshCache()->clear();
    return result;
}

//! Loads one document from bytes and releases everything it registered.
inline irr::s32 loadDocument(const uint8_t* data, size_t size)
{
    // The engine makes no file over a null pointer, which empty inputs may come with.
    static uint8_t empty = 0;
    irr::io::IReadFile* file = device()->getFileSystem()->createMemoryReadFile(
        data ? const_cast<uint8_t*>(data) : &empty, static_cast<irr::s32>(size),
        "fuzz/document.qsd", false);
    const irr::s32 result = loadDocumentFile(file);
    if (file)
        file->drop();
    return result;
}

} // namespace qsfuzz
