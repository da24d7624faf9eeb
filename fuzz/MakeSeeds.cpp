// Writes the seed corpus of the document-load fuzzer: documents made by the writer.
// Usage: fuzz_make_seeds OUTPUT_FOLDER

#include "document/CTarnoDocumentSaver.h"
#include "record/CTarnoSerializer.h"
#include "document/SPublishSettings.h"
#include "document/STarnoEmbeddedFile.h"
#include "engine/ETarnoBehaviourTypes.h"
#include "engine/ETarnoNodeTypes.h"
#include "record/ETarnoChunkTag.h"
#include "record/ETarnoSceneType.h"

#include <irrlicht.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace irr;

namespace
{

// Encodes a 4 by 3 colour gradient in the format that the extension names: the driver picks its
// image writer by the file name, here "seed." plus the extension.
std::vector<u8> encodeImage(IrrlichtDevice* device, const char* extension)
{
    video::IVideoDriver* driver = device->getVideoDriver();
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(4, 3));
    for (u32 y = 0; y < 3; ++y)
        for (u32 x = 0; x < 4; ++x)
            image->setPixel(x, y, video::SColor(255, x * 60, y * 80, 128));
    // The memory file writes straight into this buffer, so it gets its full size beforehand and is
    // cut to the written length afterwards.
    std::vector<u8> buffer(4096);
    io::IWriteFile* out = device->getFileSystem()->createMemoryWriteFile(
        buffer.data(), static_cast<s32>(buffer.size()), (std::string("seed.") + extension).c_str());
    driver->writeImageToFile(image, out);
    buffer.resize(out->getPos());
    out->drop();
    image->drop();
    return buffer;
}

// Writes the values at the head of a node without opening a chunk; the caller must have begun
// TAG_NODE. Apart from type, id and name they are the same for each node.
void nodeRecord(CTarnoSerializer& w, u32 type, s32 id, const char* name)
{
    w.writeInt32(static_cast<s32>(type));
    w.writeInt32(id);
    w.writeString(name);
    w.writeVector3(core::vector3df(1, 2, 3));
    w.writeVector3(core::vector3df(0, 90, 0));
    w.writeVector3(core::vector3df(1, 1, 1));
    w.writeBool8(true);
    w.writeInt32(1);
}

// Writes a root node with one child for each type. The root's chunk stays open during the loop, so
// the children nest inside it; the last two endChunk calls close the root and then the tree. With
// no types only the root is written.
void nodeTree(CTarnoSerializer& w, const std::vector<u32>& types)
{
    w.beginChunk(TAG_NODE_TREE);
    w.beginChunk(TAG_NODE);
    nodeRecord(w, scene::ETNT_SCENE_MANAGER_ROOT, -1, "root");
    w.beginChunk(TAG_NODE_BODY);
    w.writeColorf(video::SColorf(0.2f, 0.2f, 0.2f, 1));
    w.endChunk();
    s32 id = 1;
    for (u32 type : types)
    {
        w.beginChunk(TAG_NODE);
        nodeRecord(w, type, id++, "node");
        w.beginChunk(TAG_NODE_BODY);
        w.writeInt32(0);
        w.endChunk();
        w.beginChunk(TAG_MATERIAL);
        w.writeMaterial(video::SMaterial());
        w.endChunk();
        w.beginChunk(TAG_BEHAVIOUR);
        // id was already advanced by the nodeRecord call, so the first node, with id 1, gets
        // ETBT_ROTATION + 2. The remainder keeps the type within 19 consecutive values however
        // long the list is.
        w.writeInt32(scene::ETBT_ROTATION + id % 19);
        w.writeInt32(0);
        w.endChunk();
        w.beginChunk(TAG_METADATA);
        w.writeInt32(0);
        w.endChunk();
        w.endChunk();
    }
    w.endChunk();
    w.endChunk();
}

// Writes a whole document into w: header, document chunk, then the embedded files. Chunks nest, so
// each beginChunk needs its endChunk at the same level, or what follows lands inside the wrong
// chunk.
void document(CTarnoSerializer& w, const std::vector<u32>& types,
              const std::vector<STarnoEmbeddedFile>& files)
{
    w.writeHeader();
    w.beginChunk(TAG_DOCUMENT);
    w.beginChunk(TAG_PUBLISH_SETTINGS);
    SPublishSettings settings;
    settings.TargetA.Flags =
        SPublishSettings::STargetA::PhysicsEnabled | SPublishSettings::STargetA::HasText;
    settings.TargetB.Flags = 1;
    settings.TargetB.ImageName = "icon.png";
    settings.Caption.Flags =
        SPublishSettings::SCaption::ShowsFrameRate | SPublishSettings::SCaption::HasLoadingText;
    CTarnoDocumentSaver(w).writePublishSettings(settings);
    w.endChunk();
    // Both scene kinds get the same node tree and differ in their type and last chunk.
    for (s32 type : {ETST_3D, ETST_PANORAMA})
    {
        w.beginChunk(TAG_SCENE);
        w.writeInt32(type);
        w.beginChunk(TAG_SCENE_HEADER);
        w.writeString("scene");
        w.writeInt32(static_cast<s32>(0xFF336699));
        w.endChunk();
        nodeTree(w, types);
        // Tag and value hang on the same test and must change together: a float for gravity, a
        // string for the panorama texture.
        w.beginChunk(type == ETST_3D ? TAG_GRAVITY : TAG_PANORAMA_TEXTURE);
        if (type == ETST_3D)
            w.writeFloat32(-9.81f);
        else
            w.writeString("seed.png");
        w.endChunk();
        w.endChunk();
    }
    w.beginChunk(TAG_GLOBAL_SCRIPT);
    w.writeInt32(0);
    w.writeString("var seed = 1;");
    w.endChunk();
    w.beginChunk(TAG_CURRENT_SCENE);
    w.writeInt32(1);
    w.endChunk();
    w.endChunk();
    // Comes after the document chunk has been closed, so the files lie beside it and not inside.
    CTarnoDocumentSaver(w).writeEmbeddedFiles(files);
}

bool save(const CTarnoSerializer& w, const std::string& path)
{
    if (w.saveTo(path.c_str()))
        return true;
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 1;
    }
    const std::string folder = argv[1];
    // The null driver needs no window, yet it still creates and encodes images in memory, which is
    // what encodeImage relies on.
    SIrrlichtCreationParameters parameters;
    parameters.DriverType = video::EDT_NULL;
    parameters.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(parameters);

    const std::vector<u32> allTypes = {
        scene::ETNT_MESH,       scene::ETNT_ANIMATED_MESH,   scene::ETNT_CAMERA,
        scene::ETNT_LIGHT,      scene::ETNT_BILLBOARD,       scene::ETNT_SKY_BOX,
        scene::ETNT_PATH,       scene::ETNT_HOTSPOT,         scene::ETNT_DUMMY_TRANSFORMATION,
        scene::ETNT_TERRAIN,    scene::ETNT_WATER,           scene::ETNT_PARTICLE_SYSTEM,
        scene::ETNT_2D_OVERLAY, scene::ETNT_2D_MOBILE_INPUT, scene::ETNT_3D_SOUND};

    // Gathered with &=, which still calls save after an earlier failure: one unwritable file does
    // not keep the others from being written, but the exit code becomes 1.
    bool ok = true;
    std::vector<STarnoEmbeddedFile> files;
    for (const char* extension : {"png", "bmp", "tga", "jpg", "pcx", "ppm"})
    {
        STarnoEmbeddedFile texture;
        texture.Kind = STarnoEmbeddedFile::TEXTURE;
        texture.Name = (std::string("#seed.") + extension).c_str();
        texture.Data = encodeImage(device, extension);
        files.push_back(texture);
    }
    STarnoEmbeddedFile script;
    script.Kind = STarnoEmbeddedFile::SCRIPT;
    script.Name = "seedscript";
    script.Data = {'v', 'a', 'r', ' ', 'a', ';'};
    files.push_back(script);
    STarnoEmbeddedFile mesh;
    mesh.Kind = STarnoEmbeddedFile::MESH;
    mesh.Name = "#mesh";
    mesh.Data = {1, 0, 0, 0, 0, 0, 0xc8, 0x41};
    files.push_back(mesh);

    CTarnoSerializer full(device);
    document(full, allTypes, files);
    ok &= save(full, folder + "/full.qsd");

    // A minimal seed: one mesh node in each scene and no embedded files.
    CTarnoSerializer small(device);
    document(small, {scene::ETNT_MESH}, {});
    ok &= save(small, folder + "/small.qsd");

    // One more seed for each embedded file, with bare root nodes, so that each format is also met
    // on its own.
    for (const STarnoEmbeddedFile& file : files)
    {
        CTarnoSerializer one(device);
        document(one, {}, {file});
        std::string name = file.Name.c_str();
        // Replaces the characters the embedded names use as marks: "#seed.png" becomes "_seed_png"
        // and is saved as "embedded__seed_png.qsd".
        for (char& c : name)
            if (c == '#' || c == '.')
                c = '_';
        ok &= save(one, folder + "/embedded_" + name + ".qsd");
    }
    device->drop();
    return ok ? 0 : 1;
}
