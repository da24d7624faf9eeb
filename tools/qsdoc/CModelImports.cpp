#include "tools/qsdoc/CModelImports.h"

#include "document/CTarnoModelImporter.h"
#include "document/CTarnoSerializer.h"
#include "tools/qsdoc/CQsdocError.h"

using namespace irr;

namespace qsdoc
{

namespace
{
CModelImports* Current = nullptr;
} // namespace

CModelImports::CModelImports(const std::string& baseFolder)
    : BaseFolder(baseFolder), Previous(Current)
{
    Current = this;
}

CModelImports::~CModelImports()
{
    Current = Previous;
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

scene::IMesh* CModelImports::import(const std::string& file, const std::string& meshName,
                                    const std::vector<scene::STarnoAnimationRange>& ranges,
                                    const std::string& path)
{
    if (!Device)
    {
        SIrrlichtCreationParameters parameters;
        parameters.DriverType = video::EDT_NULL;
        parameters.LoggingLevel = ELL_ERROR;
        Device = createDeviceEx(parameters);
        if (!Device)
            throw CQsdocError(path, "cannot create the engine device that loads models");
        Importer = std::make_unique<CTarnoModelImporter>(Device);
    }
    const std::string fullName = !file.empty() && file[0] == '/' ? file : BaseFolder + file;
    scene::IMesh* mesh = Importer->import(fullName.c_str(), meshName.c_str(), ranges);
    if (!mesh)
        throw CQsdocError(path, "the engine cannot load the model " + fullName);
    return mesh;
}

bool CModelImports::hasTextures() const
{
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
        if (file.Kind != STarnoEmbeddedFile::TEXTURE)
            continue;
        out.beginChunk(13);
        out.writeInt32(file.Kind);
        out.writeString(file.Name);
        out.writeInt32(static_cast<s32>(file.Data.size()));
        out.writeBytes(file.Data.data(), static_cast<u32>(file.Data.size()));
        out.endChunk();
    }
}

} // namespace qsdoc
