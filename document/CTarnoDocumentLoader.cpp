/*
 * Builds live objects from the reader's chunks: scene nodes with their materials and behaviours,
 * publish settings, and the textures, sounds, meshes and scripts embedded in a document.
 * Everything works on the one shared reader, so each method expects it to stand just behind the
 * header of the chunk it handles. readNodeTree starts the recursion in readNode, which creates a
 * node and hands the node's own data to its readBody. readEmbeddedFiles sets the image budget and
 * then sends each entry to the method for its kind; it has to run before the node trees, whose
 * nodes refer to those resources by name.
 */
#include "document/CTarnoDocumentLoader.h"

#include "behaviours/CTarnoBehaviourFactory.h"
#include "document/SPublishSettings.h"
#include "engine/CTarnoImageLoader.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/ISoundEngine.h"
#include "engine/ITarnoNodeHooks.h"
#include "engine/TarnoImageSize.h"
#include "engine/TarnoTextures.h"
#include "nodes/CTarnoNodeFactory.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoMeshReader.h"
#include "record/CTarnoMetaDataContainer.h"
#include "record/CTarnoWarningAndErrorReceiver.h"
#include "record/ETarnoChunkTag.h"
#include "record/ITarnoSerializationSupport.h"
#include "record/TTarnoFieldReader.h"

#include <cstdio>
#include <cstring>
#include <vector>

using namespace irr;

namespace
{

//! True when a script name would leave the folder it is written into.
bool escapesFolder(const core::stringc& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'))
        return true;
    u32 start = 0;
    // The loop goes one step past the last character so that the last part of the path is tested
    // too. In "a/../b" the part from 2 to 4 is two dots, so the name is refused; "a..b" is one
    // part of length 4 and passes.
    for (u32 i = 0; i <= name.size(); ++i)
    {
        if (i == name.size() || name[i] == '/' || name[i] == '\\')
        {
            if (i - start == 2 && name[start] == '.' && name[start + 1] == '.')
                return true;
            start = i + 1;
        }
    }
    return false;
}

} // namespace

CTarnoDocumentLoader::CTarnoDocumentLoader(CTarnoDeserializer& reader) : Reader(reader) {}

void CTarnoDocumentLoader::readNodeTree(scene::ISceneNode* root, scene::ISceneManager* smgr)
{
    Reader.readNestedChunks(Reader.getChunkEnd(),
                            [&](u16 tag)
                            {
                                if (tag == TAG_NODE)
                                    readNode(root, smgr, 0);
                            });
}

// Returns null for a type the factory does not know. The caller owns the returned reference and
// drops it, as readNode does once the parent holds the node.
scene::ISceneNode* CTarnoDocumentLoader::createNode(u32 typeCode, scene::ISceneNode* parent,
                                                    scene::ISceneManager* smgr, s32 id,
                                                    const core::vector3df& position)
{
    if (!CTarnoNodeFactory::isKnown(typeCode))
        return nullptr;
    STarnoNodeCreation creation{parent, smgr, id, position, &Reader};
    scene::ISceneNode* node = CTarnoNodeFactory::create(typeCode, creation);
    if (node && (typeCode == scene::ETNT_ANIMATED_MESH || typeCode == scene::ETNT_3D_SOUND))
        node->setPosition(position);
    return node;
}

// Reads the fixed fields, then the nested chunks in file order. The body chunk creates the node,
// so materials, metadata and children reach it only if they come after the body. Where no node was
// made, children go to the parent instead, which keeps the subtree of an unknown type.
void CTarnoDocumentLoader::readNode(scene::ISceneNode* parent, scene::ISceneManager* smgr,
                                    s32 depth)
{
    // Taken now because reading nested chunks changes the reader's current chunk.
    const long end = Reader.getChunkEnd();
    if (depth > MaxNodeDepth)
    {
        Reader.logError("DocumentReader: node records nested too deeply, skipped");
        Reader.seek(end);
        return;
    }

    const u32 typeCode = static_cast<u32>(Reader.readInt32());
    const s32 id = Reader.readInt32();
    core::stringc name;
    Reader.readString(name);
    const core::vector3df position = Reader.readVector3();
    const core::vector3df rotation = Reader.readVector3();
    const core::vector3df scale = Reader.readVector3();
    const bool visible = Reader.readBool8();
    const u32 culling = static_cast<u32>(Reader.readInt32());

    // The outermost record describes the root that already exists. Its visibility, name and
    // culling are applied to that root; the position, rotation and scale are not.
    if (depth == 0 && parent)
    {
        parent->setVisible(visible);
        parent->setName(name);
        parent->setAutomaticCulling(culling);
    }

    scene::ISceneNode* created = nullptr;
    u32 materialIndex = 0;
    bool metaDataRead = false;
    Reader.readNestedChunks(
        end,
        [&](u16 tag)
        {
            switch (tag)
            {
            case TAG_NODE:
                readNode(created ? created : parent, smgr, depth + 1);
                break;
            case TAG_NODE_BODY:
            {
                // At depth 0 a type the factory cannot make leaves node null, and the body is then
                // read as the scene's ambient light colour.
                scene::ISceneNode* node = createNode(typeCode, parent, smgr, id, position);
                ITarnoSerializationSupport* body = dynamic_cast<ITarnoSerializationSupport*>(node);
                if (node)
                {
                    // The transform is complete before readBody runs, so a body that looks at it
                    // while reading finds the saved values.
                    node->setRotation(rotation);
                    node->setScale(scale);
                    node->setVisible(visible);
                    node->setName(name);
                    node->setAutomaticCulling(culling);
                    node->updateAbsolutePosition();
                    if (body)
                        body->readBody(Reader);
                    // Made with its parent, the node is already its last child as a rule;
                    // adding it again would first look for it among all its siblings.
                    if (parent &&
                        (node->getParent() != parent || *parent->getChildren().getLast() != node))
                        parent->addChild(node);
                    // The parent's child list now holds the node, so created stays usable for the
                    // chunks that follow.
                    node->drop();
                    created = node;
                }
                else if (depth == 0 && smgr)
                    smgr->setAmbientLight(Reader.readColorf());
                break;
            }
            case TAG_MATERIAL:
            {
                // The material is read and counted even when no slot takes it, so chunk order
                // alone decides the slot: on a node with 2 materials, chunks 0 and 1 are applied
                // and chunk 2 is discarded.
                video::SMaterial material;
                Reader.readMaterial(material);
                if (created && materialIndex < created->getMaterialCount())
                    created->getMaterial(materialIndex) = material;
                ++materialIndex;
                break;
            }
            case TAG_BEHAVIOUR:
                // Behaviours of the outermost record go to the root. Deeper down, a record without
                // a node passes null and its behaviours are ignored, since the parent would
                // otherwise be animated in its place.
                readBehaviour(created ? created : (depth == 0 ? parent : nullptr), smgr);
                break;
            case TAG_METADATA:
            {
                const long chunkEnd = Reader.getChunkEnd();
                CTarnoMetaDataContainer* container = nullptr;
                if (created && static_cast<u32>(created->getType()) == scene::ETNT_MESH &&
                    !metaDataRead)
                    container = dynamic_cast<CTarnoMetaDataContainer*>(created);
                if (container)
                {
                    metaDataRead = true;
                    container->readMetaData(Reader, chunkEnd);
                }
                break;
            }
            }
        });

    // This runs after the nested chunks, so the hooks of child nodes have been called before those
    // of their parent.
    if (ITarnoNodeHooks* hooks = dynamic_cast<ITarnoNodeHooks*>(created))
        hooks->onDocumentLoaded();
}

void CTarnoDocumentLoader::readBehaviour(scene::ISceneNode* node, scene::ISceneManager* smgr)
{
    if (!node)
        return;
    const s32 typeId = Reader.readInt32();
    IrrlichtDevice* device = Reader.getDevice();
    gui::ICursorControl* cursor = device ? device->getCursorControl() : nullptr;
    scene::ISceneNodeAnimator* behaviour =
        scene::CTarnoBehaviourFactory::create(typeId, smgr, cursor);
    ITarnoSerializationSupport* body = dynamic_cast<ITarnoSerializationSupport*>(behaviour);
    // Covers both a missing behaviour and one that cannot read a body; the second still has a
    // reference to give up.
    if (!body)
    {
        if (behaviour)
            behaviour->drop();
        return;
    }
    body->readBody(Reader);
    node->addAnimator(behaviour);
    behaviour->drop();
}

void CTarnoDocumentLoader::readEmbeddedFiles(const c8* scriptFolder,
                                             CTarnoWarningAndErrorReceiver* warningReceiver)
{
    // One budget serves all textures of the table and grows with the file's size. A negative size
    // is raised to 0 first, because converted to u64 it would become an enormous budget.
    ImageBytesLeft = DecodedImageAllowance +
                     DecodedImageBytesPerByte * static_cast<u64>(core::max_(0L, Reader.getSize()));
    Reader.readNestedChunks(Reader.getChunkEnd(),
                            [&](u16 tag)
                            {
                                if (tag == TAG_EMBEDDED_FILE)
                                    readEmbeddedFile(scriptFolder, warningReceiver);
                            });
}

void CTarnoDocumentLoader::readEmbeddedFile(const c8* scriptFolder,
                                            CTarnoWarningAndErrorReceiver* warningReceiver)
{
    const long entryEnd = Reader.getChunkEnd();
    const s32 kind = Reader.readInt32();
    const core::stringc name = Reader.readString();
    const s32 length = Reader.readInt32();
    if (length <= 0)
        return;
    // Checked before a buffer is allocated, so a wrong length cannot claim more memory than the
    // entry has bytes.
    if (length > entryEnd - Reader.getPosition())
    {
        Reader.logError("DocumentReader: embedded file data runs beyond its entry, skipped");
        return;
    }

    IrrlichtDevice* device = Reader.getDevice();
    sound::ISoundEngine* soundEngine = Reader.getSoundEngine();
    // The bits are tried in this order and at most one branch runs. A texture whose name is
    // already known falls through to the later tests: kind 3 can then still register a sound,
    // while kind 1 does nothing more.
    if ((kind & 1) && device && device->getVideoDriver() &&
        !device->getVideoDriver()->findTexture(name))
    {
        readEmbeddedTexture(name, length);
    }
    else if ((kind & 2) && soundEngine && !soundEngine->hasSoundSource(name.c_str()))
    {
        std::vector<u8> data(length);
        if (Reader.readBytes(data.data(), length))
            soundEngine->addSoundSourceFromMemory(data.data(), length, name.c_str());
    }
    else if (kind & 4)
    {
        if (device)
            readEmbeddedMesh(name, length);
    }
    else if (kind & 8)
        readEmbeddedScript(name, length, scriptFolder, warningReceiver);
}

void CTarnoDocumentLoader::readEmbeddedTexture(const core::stringc& name, s32 length)
{
    video::IVideoDriver* driver = Reader.getDevice()->getVideoDriver();
    io::IFileSystem* fileSystem = Reader.getDevice()->getFileSystem();
    // A file of that name on disk takes precedence over the embedded copy.
    if (name.findFirst('#') < 0 && fileSystem->existFile(name) &&
        video::getTextureWithMipMaps(Reader.getDevice(), name))
        return;
    // The area is a window on the reader's own file, with offset 0 at the first byte of the
    // embedded image.
    io::IReadFile* area =
        fileSystem->createLimitReadFile(name, Reader.getFile(), Reader.getPosition(), length);
    if (!area)
        return;
    core::dimension2du declared;
    // When the header tells the size, an image over the budget is refused before its pixels are
    // decoded.
    if (readImageSize(area, declared) && !fitsImageBudget(name, declared))
    {
        area->drop();
        return;
    }
    // Formats our loader decodes never reach the engine's loaders, not even when malformed;
    // the others go only to the loaders for the name's extension, never to content sniffing.
    CTarnoImageLoader ours(driver);
    video::IImage* image = nullptr;
    // An empty extension would match the engine's loaders that list empty extensions.
    const c8* dot = std::strrchr(name.c_str(), '.');
    // A name such as "rock." has a dot but nothing after it and counts as having no extension.
    const bool hasExtension = dot && dot[1] != '\0';
    if (ours.claims(area))
        image = ours.loadImage(area);
    else if (hasExtension)
        for (s32 i = static_cast<s32>(driver->getImageLoaderCount()) - 1; i >= 0 && !image; --i)
        {
            video::IImageLoader* loader = driver->getImageLoader(i);
            if (loader->isALoadableFileExtension(name))
            {
                // Earlier attempts have moved the position, and a loader expects the image to
                // start where it begins reading.
                area->seek(0);
                image = loader->loadImage(area);
            }
        }
    // A size the header did not tell is checked once decoded.
    if (image && fitsImageBudget(name, image->getDimension()))
        video::addTextureWithMipMaps(driver, name, image);
    else if (!image)
        Reader.logError("DocumentReader: embedded texture could not be decoded, skipped");
    if (image)
        image->drop();
    area->drop();
}

void CTarnoDocumentLoader::readEmbeddedMesh(const core::stringc& name, s32 length)
{
    scene::IMeshCache* cache = Reader.getDevice()->getSceneManager()->getMeshCache();
    if (!CachedMeshNamesKnown)
    {
        // The names are collected once and kept current by the insert below, which saves a search
        // through the whole cache for each embedded mesh.
        for (u32 i = 0; i < cache->getMeshCount(); ++i)
            CachedMeshNames.insert(cache->getMeshName(i).getInternalName().c_str());
        CachedMeshNamesKnown = true;
    }
    // A mesh of that name already loaded is kept.
    const std::string cachedName = io::SNamedPath(name).getInternalName().c_str();
    // Internal names are in lower case with forward slashes, so "Props\Tree.x" and "props/tree.x"
    // count as the same mesh and the first one stays.
    if (CachedMeshNames.count(cachedName))
        return;
    if (scene::IAnimatedMesh* mesh =
            CTarnoMeshReader::readEmbeddedMeshFile(Reader, length, name.c_str()))
    {
        cache->addMesh(name, mesh);
        CachedMeshNames.insert(cachedName);
        mesh->drop();
    }
}

bool CTarnoDocumentLoader::fitsImageBudget(const core::stringc& name,
                                           const core::dimension2du& size)
{
    // Assumes 4 bytes per pixel: 1024 x 512 needs 2097152 bytes. Width is widened before
    // multiplying because 65536 x 65536 would wrap to 0 in 32 bits.
    const u64 bytes = static_cast<u64>(size.Width) * size.Height * 4;
    if (bytes <= ImageBytesLeft)
    {
        // Subtracted only on success, so a refused image leaves the budget to smaller ones after
        // it.
        ImageBytesLeft -= bytes;
        return true;
    }
    c8 text[256];
    std::snprintf(text, sizeof(text),
                  "DocumentReader: embedded texture %.100s of %u x %u pixels would decode "
                  "beyond what a document of this size may hold, skipped",
                  name.c_str(), size.Width, size.Height);
    Reader.logError(text);
    return false;
}

void CTarnoDocumentLoader::readEmbeddedScript(const core::stringc& name, s32 length,
                                              const c8* scriptFolder,
                                              CTarnoWarningAndErrorReceiver* warningReceiver)
{
    // The extra zero byte ends the text for the warning receiver, which gets it as a plain C
    // string; the file written below gets just the length bytes.
    std::vector<c8> code(length + 1, 0);
    if (!Reader.readBytes(code.data(), length))
        return;
    if (scriptFolder && Reader.getDevice())
    {
        if (escapesFolder(name))
            Reader.logError(
                "DocumentReader: embedded script name leaves the script folder, not written");
        else
        {
            // Folder "out" and name "menu" give "out/menu.js"; a separator already at the end is
            // not doubled. A script file that exists there is kept as it is.
            core::stringc path = scriptFolder;
            if (path.empty() || (path.lastChar() != '/' && path.lastChar() != '\\'))
                path += "/";
            path += name;
            path += ".js";
            io::IFileSystem* fileSystem = Reader.getDevice()->getFileSystem();
            if (!fileSystem->existFile(path))
            {
                if (io::IWriteFile* out = fileSystem->createAndWriteFile(path))
                {
                    out->write(code.data(), length);
                    out->drop();
                }
            }
        }
    }
    // The script is reported whether or not it was written to disk, so the receiver also learns of
    // scripts when no folder was given.
    if (warningReceiver)
        warningReceiver->add(0, CTarnoWarningAndErrorReceiver::EmbeddedScript, name.c_str(),
                             code.data());
}

void CTarnoDocumentLoader::readPublishSettings(SPublishSettings& settings)
{
    // Starts from the defaults, so a field the reader leaves alone does not keep a value the
    // caller had in it.
    settings = SPublishSettings();
    CTarnoFieldReader fields(Reader);
    settings.visitFields(fields);
}
