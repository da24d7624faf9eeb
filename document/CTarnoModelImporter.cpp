#include "document/CTarnoModelImporter.h"

#include "engine/CTarnoAnimationRanges.h"
#include "record/CTarnoMeshWriter.h"
#include "record/CTarnoSerializer.h"

using namespace irr;

namespace
{

void logWarning(IrrlichtDevice* device, const core::stringc& text)
{
    device->getLogger()->log(text.c_str(), ELL_WARNING);
}

} // namespace

CTarnoModelImporter::CTarnoModelImporter(IrrlichtDevice* device) : Device(device)
{
    Device->grab();
}

CTarnoModelImporter::~CTarnoModelImporter()
{
    Device->drop();
}

scene::IMesh* CTarnoModelImporter::import(const io::path& file, const core::stringc& meshName,
                                          const std::vector<scene::STarnoAnimationRange>& ranges,
                                          bool firstFrame)
{
    scene::ISceneManager* smgr = Device->getSceneManager();
    scene::IMeshCache* cache = smgr->getMeshCache();
    scene::IAnimatedMesh* model = smgr->getMesh(file);
    if (!model || !model->getMesh(0))
    {
        logWarning(Device, core::stringc("CTarnoModelImporter: cannot load model \"") +
                               core::stringc(file) + "\"");
        return nullptr;
    }

    scene::ISkinnedMesh* skinned = model->getMeshType() == scene::EAMT_SKINNED
                                       ? static_cast<scene::ISkinnedMesh*>(model)
                                       : nullptr;
    if (skinned && !skinned->isStatic() && !firstFrame)
    {
        // The document names the mesh; the file's own cache entry goes.
        skinned->grab();
        cache->removeMesh(skinned);
        cache->addMesh(meshName, skinned);
        scene::CTarnoAnimationRanges::set(skinned, ranges);
        embedTextures(skinned);
        STarnoEmbeddedFile entry;
        entry.Kind = STarnoEmbeddedFile::MESH;
        entry.Name = meshName;
        CTarnoSerializer writer(Device);
        CTarnoMeshWriter::writeEmbeddedMeshFile(writer, skinned);
        entry.Data = writer.data();
        Files.push_back(entry);
        return skinned;
    }

    // The engine's copy leaves the buffers' boxes at their defaults.
    scene::SMesh* copy = smgr->getMeshManipulator()->createMeshCopy(model->getMesh(0));
    for (u32 i = 0; i < copy->getMeshBufferCount(); ++i)
        copy->getMeshBuffer(i)->recalculateBoundingBox();
    copy->recalculateBoundingBox();
    cache->removeMesh(model);
    embedTextures(copy);
    return copy;
}

void CTarnoModelImporter::embedTextures(scene::IMesh* mesh)
{
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
    {
        video::SMaterial& material = mesh->getMeshBuffer(i)->getMaterial();
        for (video::SMaterialLayer& layer : material.TextureLayer)
            if (layer.Texture)
                embedTexture(layer.Texture);
    }
}

//! Embeds the texture's file under its file name (made unique) and renames the texture to
//! it, so that materials refer to the embedded copy. A texture embedded before already
//! carries its embedded name; one without a readable file is left as it is.
void CTarnoModelImporter::embedTexture(video::ITexture* texture)
{
    const io::path source = texture->getName().getPath();
    if (hasFile(core::stringc(source)))
        return;
    io::IReadFile* file = Device->getFileSystem()->createAndOpenFile(source);
    if (!file)
        return;

    // An internal name ("#" first) is never resolved against the document's folder and
    // always loads from the embedded bytes, however the document is opened.
    const core::stringc base = core::stringc(Device->getFileSystem()->getFileBasename(source));
    core::stringc name = core::stringc("#") + base;
    for (u32 n = 2; hasFile(name); ++n)
        name = core::stringc("#") + core::stringc(n) + "_" + base;

    STarnoEmbeddedFile entry;
    entry.Kind = STarnoEmbeddedFile::TEXTURE;
    entry.Name = name;
    entry.Data.resize(static_cast<size_t>(file->getSize()));
    if (!entry.Data.empty())
        file->read(entry.Data.data(), static_cast<u32>(entry.Data.size()));
    file->drop();
    Device->getVideoDriver()->renameTexture(texture, name);
    Files.push_back(entry);
}

bool CTarnoModelImporter::hasFile(const core::stringc& name) const
{
    for (const STarnoEmbeddedFile& file : Files)
        if (file.Name == name)
            return true;
    return false;
}
