/*
 * Turns a tagged chunk file into reference-counted scenes, settings and a global script, reloads
 * one scene in place, and writes everything back. load passes over the file twice: first for the
 * embedded files table behind the document chunk, then from the start for the document chunk
 * itself, whose nested chunks go to readDocumentChunk and, for scenes, on to readScene.
 * reloadSceneFromFile shares the opening checks but walks the chunks itself to find the scene by
 * position. write produces the layout load expects, so a change to one needs the matching change
 * to the other.
 */
#include "document/CTarnoDocument.h"

#include "document/CTarno3DScene.h"
#include "document/CTarnoDocumentLoader.h"
#include "document/CTarnoDocumentSaver.h"
#include "document/CTarnoPanoramaScene.h"
#include "engine/ISoundEngine.h"
#include "engine/TarnoSceneManagers.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"
#include "record/CTarnoWarningAndErrorReceiver.h"
#include "record/ETarnoChunkTag.h"

using namespace irr;

namespace
{

//! Reads the file header and the document chunk's header; a load result other than 0
//! when the file is not a readable document. End is the document chunk's end.
s32 openDocument(CTarnoDeserializer& reader, long& end)
{
    if (reader.getSize() > CTarnoDocument::MaxFileSize)
    {
        reader.logError("DocumentReader: the file is too large to be a document");
        return CTarnoDocument::LOAD_MALFORMED;
    }
    c8 version[4];
    if (!reader.readHeader(version))
        return CTarnoDocument::LOAD_MALFORMED;
    if (CTarnoDeserializer::isNewerVersion(version))
        return CTarnoDocument::LOAD_NEWER_VERSION;
    // A chunk header takes 6 bytes, a 16-bit tag and a 32-bit length, so that much must remain
    // before it is read. A negative length would put the chunk's end before its data.
    if (reader.getRemaining() < 6 || reader.readChunkHeader() != TAG_DOCUMENT ||
        reader.getChunkLength() < 0)
        return CTarnoDocument::LOAD_MALFORMED;
    end = reader.getChunkEnd();
    return CTarnoDocument::LOAD_OK;
}

} // namespace

CTarnoDocument::CTarnoDocument(IrrlichtDevice* device, sound::ISoundEngine* soundEngine)
    : Device(device), SoundEngine(soundEngine)
{
    if (Device)
        Device->grab();
    if (SoundEngine)
        SoundEngine->grab();
}

CTarnoDocument::~CTarnoDocument()
{
    for (u32 i = 0; i < Scenes.size(); ++i)
        Scenes[i]->drop();
    if (Device)
        Device->drop();
    if (SoundEngine)
        SoundEngine->drop();
    if (WarningReceiver)
        WarningReceiver->drop();
}

void CTarnoDocument::setWarningReceiver(CTarnoWarningAndErrorReceiver* receiver)
{
    // The new receiver is grabbed before the old one is dropped, so passing the receiver already
    // held cannot destroy it in between.
    if (receiver)
        receiver->grab();
    if (WarningReceiver)
        WarningReceiver->drop();
    WarningReceiver = receiver;
}

void CTarnoDocument::addScene(CTarnoScene* scene)
{
    if (!scene)
        return;
    // The list takes its own reference, so the caller still has to drop the one it holds, as
    // readScene does.
    scene->grab();
    Scenes.push_back(scene);
}

CTarnoScene* CTarnoDocument::getScene(s32 index) const
{
    if (index < 0 || static_cast<u32>(index) >= Scenes.size())
        return nullptr;
    return Scenes[index];
}

s32 CTarnoDocument::indexOf(const CTarnoScene* scene) const
{
    for (u32 i = 0; i < Scenes.size(); ++i)
        if (Scenes[i] == scene)
            return static_cast<s32>(i);
    return -1;
}

s32 CTarnoDocument::load(io::IReadFile* file, const c8* scriptFolder)
{
    if (!file)
        return LOAD_NO_FILE;
    CTarnoDeserializer reader(file, Device, SoundEngine);
    long end = 0;
    const s32 opened = openDocument(reader, end);
    if (opened != LOAD_OK)
        return opened;

    // Embedded resources are registered before any scene refers to them by name.
    reader.skipChunk();
    u16 tag = 0;
    // The reader now stands behind the document chunk, where the table is expected. A file without
    // one still loads, just without embedded resources.
    if (reader.readNestedChunkHeader(reader.getSize(), tag) && tag == TAG_EMBEDDED_FILES)
        CTarnoDocumentLoader(reader).readEmbeddedFiles(scriptFolder, WarningReceiver);
    reader.rewind();
    // Brings the reader back to the first nested chunk; the same bytes already passed these checks
    // above.
    openDocument(reader, end);

    reader.readNestedChunks(end, [&](u16 tag) { readDocumentChunk(reader, tag); });

    // With 3 scenes a stored 5 becomes 0 and a stored 2 stays. The scene count is final only after
    // all chunks are read. A negative index is kept and makes getCurrentScene return null.
    if (CurrentSceneIndex >= static_cast<s32>(Scenes.size()))
        CurrentSceneIndex = 0;
    FileName = file->getFileName();
    return LOAD_OK;
}

void CTarnoDocument::readDocumentChunk(CTarnoDeserializer& reader, u16 tag)
{
    switch (tag)
    {
    case TAG_SCENE:
        readScene(reader);
        break;
    case TAG_PUBLISH_SETTINGS:
    {
        SPublishSettings settings;
        CTarnoDocumentLoader(reader).readPublishSettings(settings);
        PublishSettings = settings;
        break;
    }
    case TAG_GLOBAL_SCRIPT:
        // Read just to reach the string behind it; write puts 0 there.
        reader.readInt32();
        reader.readString(GlobalScript);
        break;
    case TAG_CURRENT_SCENE:
        CurrentSceneIndex = reader.readInt32();
        break;
    }
}

void CTarnoDocument::readScene(CTarnoDeserializer& reader)
{
    const s32 type = reader.readInt32();
    if ((type != ETST_3D && type != ETST_PANORAMA) || !Device)
        return;
    scene::ISceneManager* smgr = scene::createTarnoSceneManager(Device);
    CTarnoScene* scene = type == ETST_3D ? static_cast<CTarnoScene*>(new CTarno3DScene(smgr))
                                         : new CTarnoPanoramaScene(smgr);
    smgr->drop();
    scene->read(reader, false);
    addScene(scene);
    scene->drop();
}

s32 CTarnoDocument::reloadSceneFromFile(io::IReadFile* file, CTarnoScene* scene)
{
    if (!file)
        return LOAD_NO_FILE;
    if (!scene || scene->getType() != ETST_3D || !Device)
        return LOAD_NOT_RELOADABLE;
    const s32 index = indexOf(scene);
    if (index < 0)
        return LOAD_NOT_RELOADABLE;

    // The file is checked before the scene loses its nodes.
    CTarnoDeserializer reader(file, Device, SoundEngine);
    long end = 0;
    const s32 opened = openDocument(reader, end);
    if (opened != LOAD_OK)
        return opened;

    scene::ISceneManager* smgr = scene::createTarnoSceneManager(Device);
    scene->setSceneManager(smgr);
    smgr->drop();

    // Scene chunks are counted as load numbers scenes: chunks of unknown type take no index.
    s32 sceneIndex = 0;
    u16 tag = 0;
    while (reader.readNestedChunkHeader(end, tag))
    {
        const long start = reader.getPosition() - 6;
        if (tag == TAG_SCENE)
        {
            const s32 type = reader.readInt32();
            if (type == ETST_3D || type == ETST_PANORAMA)
            {
                if (sceneIndex == index && type == scene->getType())
                {
                    scene->read(reader, true);
                    break;
                }
                // For a file with a 3D scene, a scene of unknown type and a panorama, the panorama
                // gets index 1 here, as it does in Scenes.
                ++sceneIndex;
            }
        }
        reader.skipChunk();
        // A chunk length that leads back to the chunk's own header or before it would keep this
        // loop from ending.
        if (reader.getPosition() <= start)
            break;
    }
    return LOAD_OK;
}

void CTarnoDocument::write(CTarnoSerializer& writer,
                           const std::vector<STarnoEmbeddedFile>& embeddedFiles)
{
    writer.writeHeader();
    writer.beginChunk(TAG_DOCUMENT);
    writer.beginChunk(TAG_PUBLISH_SETTINGS);
    CTarnoDocumentSaver(writer).writePublishSettings(PublishSettings);
    writer.endChunk();
    for (u32 i = 0; i < Scenes.size(); ++i)
    {
        // The type precedes the scene's own data because readScene must choose the class before it
        // can call read.
        writer.beginChunk(TAG_SCENE);
        writer.writeInt32(Scenes[i]->getType());
        Scenes[i]->write(writer);
        writer.endChunk();
    }
    writer.beginChunk(TAG_GLOBAL_SCRIPT);
    writer.writeInt32(0);
    writer.writeString(GlobalScript);
    writer.endChunk();
    writer.beginChunk(TAG_CURRENT_SCENE);
    writer.writeInt32(CurrentSceneIndex);
    writer.endChunk();
    // Closes the document chunk. The embedded files table has to lie outside it, since load skips
    // this chunk to find the table.
    writer.endChunk();
    CTarnoDocumentSaver(writer).writeEmbeddedFiles(embeddedFiles);
}
