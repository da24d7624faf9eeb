#include "document/CTarno3DScene.h"

#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"
#include "record/ETarnoChunkTag.h"

using namespace irr;

CTarno3DScene::CTarno3DScene(scene::ISceneManager* sceneManager) : CTarnoScene(sceneManager) {}

bool CTarno3DScene::getDefaultCameraView(core::vector3df& position, core::vector3df& target) const
{
    position = DefaultCameraPosition;
    target = DefaultCameraTarget;
    return true;
}

bool CTarno3DScene::readNestedChunk(CTarnoDeserializer& reader, u16 tag, bool reloading)
{
    switch (tag)
    {
    case TAG_3D_SCENE_SETTINGS:
        if (reloading)
            return false;
        Setting1 = reader.readInt32();
        Setting2 = reader.readInt32();
        Setting3 = reader.readInt32();
        Setting4 = reader.readFloat32();
        Setting5 = reader.readInt32();
        Flag1 = reader.readBool8();
        Flag2 = reader.readBool8();
        return true;
    case TAG_DEFAULT_CAMERA:
        if (reloading)
            return false;
        DefaultCameraPosition = reader.readVector3();
        DefaultCameraTarget = reader.readVector3();
        return true;
    case TAG_GRAVITY:
        Gravity = reader.readFloat32();
        return true;
    default:
        return CTarnoScene::readNestedChunk(reader, tag, reloading);
    }
}

void CTarno3DScene::writeNestedChunks(CTarnoSerializer& writer)
{
    writer.beginChunk(TAG_3D_SCENE_SETTINGS);
    writer.writeInt32(Setting1);
    writer.writeInt32(Setting2);
    writer.writeInt32(Setting3);
    writer.writeFloat32(Setting4);
    writer.writeInt32(Setting5);
    writer.writeBool8(Flag1);
    writer.writeBool8(Flag2);
    writer.endChunk();

    writer.beginChunk(TAG_DEFAULT_CAMERA);
    writer.writeVector3(DefaultCameraPosition);
    writer.writeVector3(DefaultCameraTarget);
    writer.endChunk();

    writer.beginChunk(TAG_GRAVITY);
    writer.writeFloat32(Gravity);
    writer.endChunk();

    CTarnoScene::writeNestedChunks(writer);
}
