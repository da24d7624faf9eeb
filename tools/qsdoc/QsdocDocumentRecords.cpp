/*
 * Supplies callbacks that show a field visitor the layout of publish settings and scene records.
 * Each call builds a temporary object and has it visit its own fields, so the field lists stay in
 * the document classes.
 */
#include "tools/qsdoc/QsdocDocumentRecords.h"

#include "document/CTarno3DScene.h"
#include "document/CTarnoPanoramaScene.h"
#include "document/SPublishSettings.h"

using namespace irr;

namespace qsdoc
{

RecordDescription publishSettingsDescription()
{
    return [](ITarnoFieldVisitor& visitor)
    {
        SPublishSettings scratch;
        scratch.visitFields(visitor);
    };
}

bool isDescribedSceneType(s32 sceneType)
{
    return sceneType == ETST_3D || sceneType == ETST_PANORAMA;
}

// Any type other than ETST_3D is treated as a panorama, so ask isDescribedSceneType first.
RecordDescription sceneDescription(s32 sceneType)
{
    return [sceneType](ITarnoFieldVisitor& visitor)
    {
        // A scene without a scene manager has its fields only.
        CTarnoScene* scratch = sceneType == ETST_3D
                                   ? static_cast<CTarnoScene*>(new CTarno3DScene(nullptr))
                                   : new CTarnoPanoramaScene(nullptr);
        scratch->visitFields(visitor);
        scratch->drop();
    };
}

} // namespace qsdoc
