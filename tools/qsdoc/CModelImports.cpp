/*
 * Loads model files for a document being compiled, trying them in a limited child process before
 * loading them in this one. The constructor makes the object current and the destructor restores
 * the one before, so instances must end in the reverse order of their creation. The first import
 * starts a null-driver device and an importer, which later imports reuse. The importer gathers the
 * embedded files, from which writeTextures later writes the textures, so it has to run after the
 * imports.
 */
#include "tools/qsdoc/CModelImports.h"

#include "document/CTarnoModelImporter.h"
#include "platform/CFolderLookupArchive.h"
#include "platform/LimitedChildProcess.h"
#include "record/CTarnoSerializer.h"
#include "record/ETarnoChunkTag.h"
#include "tools/qsdoc/CQsdocError.h"

using namespace irr;

namespace qsdoc
{

namespace
{

// A plain global, not one per thread, so compiling is expected to stay on one thread.
CModelImports* Current = nullptr;

u32 vertexCount(const scene::IMesh* mesh)
{
    u32 count = 0;
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
        count += mesh->getMeshBuffer(i)->getVertexCount();
    return count;
}

} // namespace

CModelImports::CModelImports(const std::string& baseFolder, const SImportLimits& limits)
    : BaseFolder(baseFolder), Limits(limits), Previous(Current)
{
    Current = this;
}

CModelImports::~CModelImports()
{
    Current = Previous;
    // The importer was built on the device, so it goes before the device is dropped.
    Importer.reset();
    if (Device)
        Device->drop();
}

CModelImports& CModelImports::current(const std::string& path)
{
    if (!Current)
        throw CQsdocError(path, "models can only be imported while compiling a document");
    return *Current;
}

void CModelImports::startDevice(const std::string& path)
{
    // The device is created on the first import only, so a document without models does not pay
    // for it.
    if (Device)
        return;
    SIrrlichtCreationParameters parameters;
    parameters.DriverType = video::EDT_NULL;
    parameters.LoggingLevel = ELL_WARNING;
    // The receiver is a member of this object and so lives until after the destructor has dropped
    // the device.
    parameters.EventReceiver = &MissingTextures;
    Device = createDeviceEx(parameters);
    if (!Device)
        throw CQsdocError(path, "cannot create the engine device that loads models");
    Importer = std::make_unique<CTarnoModelImporter>(Device);
}

void CModelImports::checkInChild(const std::string& fullName, const std::string& path)
{
    // What the child finds out, as its exit status.
    enum
    {
        Loaded = 0,
        NoGeometry = 1,
        NotLoaded = 2
    };
    scene::ISceneManager* smgr = Device->getSceneManager();
    const auto load = [&]() -> int
    {
        // Quiet here because the real load that follows would report the same missing textures
        // again.
        MissingTextures.setQuiet(true);
        scene::IAnimatedMesh* model = smgr->getMesh(fullName.c_str());
        if (!model || !model->getMesh(0))
            return NotLoaded;
        // Only the first frame is examined: a mesh whose buffers hold no vertices at all counts as
        // having no geometry.
        return vertexCount(model->getMesh(0)) ? Loaded : NoGeometry;
    };
    int status = 0;
    // Widened to u64 before multiplying: 4096 MB is 4294967296 bytes, one more than 32 bits can
    // hold.
    switch (platform::runInLimitedChild(load, Limits.Seconds, u64(Limits.Megabytes) * 1024 * 1024,
                                        status))
    {
    case platform::ELCO_TIMED_OUT:
        throw CQsdocError(path, "gave up loading the model " + fullName + ": it took more than " +
                                    std::to_string(Limits.Seconds) + " seconds");
    case platform::ELCO_OUT_OF_MEMORY:
        throw CQsdocError(path, "gave up loading the model " + fullName + ": it needed more than " +
                                    std::to_string(Limits.Megabytes) + " MB of memory");
    case platform::ELCO_CRASHED:
        throw CQsdocError(path, "the engine's loader crashed on the model " + fullName);
    case platform::ELCO_FINISHED:
        break;
    }
    // The status means something only when the child finished; the other outcomes have thrown by
    // now.
    if (status == NoGeometry)
        throw CQsdocError(path, "the model " + fullName + " has no geometry (no vertices)");
    if (status != Loaded)
        throw CQsdocError(path, "the engine cannot load the model " + fullName);
}

scene::IMesh* CModelImports::import(const std::string& file, const std::string& meshName,
                                    const std::vector<scene::STarnoAnimationRange>& ranges,
                                    const std::string& path, bool firstFrame)
{
    startDevice(path);
    // The folder and the file name are joined without a separator, so a BaseFolder that is not
    // empty must end in a slash: "models/" and "a.obj" give "models/a.obj".
    const std::string fullName = !file.empty() && file[0] == '/' ? file : BaseFolder + file;
    io::IFileSystem* fileSystem = Device->getFileSystem();
    // Texture names in models are relative to the model, whatever the working folder, and
    // often differ in case from the files when the model was made on Windows.
    io::IFileArchive* modelFolder = new platform::CFolderLookupArchive(
        fileSystem->getFileDir(fileSystem->getAbsolutePath(fullName.c_str())), true);
    // Added before the trial load, so that the child looks up textures in the same way as the real
    // load.
    fileSystem->addFileArchive(modelFolder);
    scene::IMesh* mesh = nullptr;
    try
    {
        checkInChild(fullName, path);
        MissingTextures.setQuiet(false);
        MissingTextures.setModel(fullName);
        mesh = Importer->import(fullName.c_str(), meshName.c_str(), ranges, firstFrame);
    }
    catch (...)
    {
        // The folder is taken out on failure too; otherwise a later model could find its textures
        // in this model's folder.
        fileSystem->removeFileArchive(modelFolder);
        throw;
    }
    fileSystem->removeFileArchive(modelFolder);
    // The trial's mesh stayed in the child process, so the result of this load needs its own
    // check.
    if (!mesh)
        throw CQsdocError(path, "the engine cannot load the model " + fullName);
    return mesh;
}

bool CModelImports::hasTextures() const
{
    // Without an importer nothing has been imported yet, which simply means no textures.
    if (!Importer)
        return false;
    for (const STarnoEmbeddedFile& file : Importer->getEmbeddedFiles())
        if (file.Kind == STarnoEmbeddedFile::TEXTURE)
            return true;
    return false;
}

void CModelImports::writeTextures(CTarnoSerializer& out) const
{
    if (!Importer)
        return;
    for (const STarnoEmbeddedFile& file : Importer->getEmbeddedFiles())
    {
        // The importer may hold embedded files of other kinds, which are left out here.
        if (file.Kind != STarnoEmbeddedFile::TEXTURE)
            continue;
        out.beginChunk(TAG_EMBEDDED_FILE);
        out.writeInt32(file.Kind);
        out.writeString(file.Name);
        // The size goes before the bytes, so a reader knows how many to take.
        out.writeInt32(static_cast<s32>(file.Data.size()));
        out.writeBytes(file.Data.data(), static_cast<u32>(file.Data.size()));
        out.endChunk();
    }
}

} // namespace qsdoc
