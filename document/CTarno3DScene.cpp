/*
 * Describes a free 3D scene as tagged chunks, each pairing a tag with a function that hands the
 * scene's named fields to a visitor. The base class puts its chunks in the list first and this
 * class appends its own, so the order of the calls is the order of the list.
 */
#include "document/CTarno3DScene.h"

#include "record/ETarnoChunkTag.h"
#include "record/ITarnoFieldVisitor.h"

using namespace irr;

CTarno3DScene::CTarno3DScene(scene::ISceneManager* sceneManager) : CTarnoScene(sceneManager) {}

bool CTarno3DScene::getDefaultCameraView(core::vector3df& position, core::vector3df& target) const
{
    position = DefaultCameraPosition;
    target = DefaultCameraTarget;
    return true;
}

void CTarno3DScene::describeChunks(ITarnoFieldVisitor& visitor, bool reloading,
                                   std::vector<STarnoRecordChunk>& chunks)
{
    CTarnoScene::describeChunks(visitor, reloading, chunks);
    // A reload takes the node tree and the gravity only.
    if (!reloading)
    {
        // The functions capture the visitor by reference and the scene by its pointer, so they
        // have to run while both still exist. Adding a chunk here visits nothing yet; the fields
        // are handed over when its function is called.
        chunks.push_back({TAG_3D_SCENE_SETTINGS, "sceneSettings", nullptr,
                          [&]
                          {
                              visitor.visitInt32("setting1", Setting1);
                              visitor.visitInt32("setting2", Setting2);
                              visitor.visitInt32("setting3", Setting3);
                              visitor.visitFloat32("setting4", Setting4);
                              visitor.visitInt32("setting5", Setting5);
                              visitor.visitBool8("flag1", Flag1);
                              visitor.visitBool8("flag2", Flag2);
                          }});
        chunks.push_back({TAG_DEFAULT_CAMERA, "defaultCamera", nullptr,
                          [&]
                          {
                              visitor.visitVector3("position", DefaultCameraPosition);
                              visitor.visitVector3("target", DefaultCameraTarget);
                          }});
    }
    chunks.push_back(
        {TAG_GRAVITY, "gravity", nullptr, [&] { visitor.visitFloat32("value", Gravity); }});
}
