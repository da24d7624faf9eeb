#include "tools/qsdoc/TarnoJsonCodecs.h"

#include "engine/ETarnoBehaviourTypes.h"
#include "engine/ETarnoNodeTypes.h"
#include "record/CTarnoSerializer.h"
#include "tools/qsdoc/CameraLightJsonCodecs.h"
#include "tools/qsdoc/CJsonByteReader.h"
#include "tools/qsdoc/CQsdocError.h"
#include "tools/qsdoc/QsdocActionLists.h"
#include "tools/qsdoc/TarnoAnimatedMeshJsonCodec.h"
#include "tools/qsdoc/TarnoEventJsonCodecs.h"
#include "tools/qsdoc/TarnoMeshJsonCodecs.h"

#include <vector>

using namespace irr;

namespace qsdoc
{

namespace
{

template <typename Key> struct SCodecRow
{
    Key Type;
    SJsonBodyCodec Codec;
};

// One row per node type with a readable form.
const std::vector<SCodecRow<u32>> NodeBodyCodecs = {
    {scene::ETNT_MESH, MeshNodeBodyCodec},
    {scene::ETNT_CAMERA, CameraBodyCodec},
    {scene::ETNT_LIGHT, LightBodyCodec},
    {scene::ETNT_ANIMATED_MESH, AnimatedMeshNodeBodyCodec},
};
// One row per behaviour type with a readable form.
const std::vector<SCodecRow<s32>> BehaviourCodecs = {
    {scene::ETBT_ON_CLICK, OnClickCodec},          {scene::ETBT_ON_COLLIDE, OnCollideCodec},
    {scene::ETBT_ON_MOUSE_MOVE, OnMouseMoveCodec}, {scene::ETBT_TIMER, TimerCodec},
    {scene::ETBT_ON_KEY_PRESS, OnKeyPressCodec},   {scene::ETBT_ON_FIRST_FRAME, OnFirstFrameCodec},
};
// One row per action type with a readable form.
const std::vector<SCodecRow<s32>> ActionCodecs = {};

template <typename Key>
const SJsonBodyCodec* find(const std::vector<SCodecRow<Key>>& rows, Key type)
{
    for (const SCodecRow<Key>& row : rows)
        if (row.Type == type)
            return &row.Codec;
    return nullptr;
}

} // namespace

const SJsonBodyCodec* findNodeBodyCodec(u32 typeCode)
{
    return find(NodeBodyCodecs, typeCode);
}

const SJsonBodyCodec* findBehaviourCodec(s32 typeId)
{
    return find(BehaviourCodecs, typeId);
}

const SJsonBodyCodec* findActionCodec(s32 typeId)
{
    const SJsonBodyCodec* codec = find(ActionCodecs, typeId);
    return codec ? codec : findDescribedActionCodec(typeId);
}

json dumpBody(const SJsonBodyCodec* codec, const std::vector<u8>& bytes)
{
    if (codec)
    {
        try
        {
            json fields = json::object();
            CJsonByteReader in(bytes, 0, bytes.size());
            codec->Dump(in, fields);
            CTarnoSerializer check;
            codec->Compile(fields, check, "");
            if (in.atEnd() && check.data() == bytes)
                return fields;
        }
        catch (const CQsdocError&)
        {
        }
    }
    return json{{"data", bytesToJson(bytes)}};
}

void compileBody(const SJsonBodyCodec* codec, const json& in, CTarnoSerializer& out,
                 const std::string& path)
{
    if (in.contains("data"))
    {
        const std::vector<u8> bytes = bytesFromJson(in["data"], child(path, "data"));
        out.writeBytes(bytes.data(), static_cast<u32>(bytes.size()));
        return;
    }
    if (!codec)
        throw CQsdocError(path, "no readable form is known for this type; give \"data\"");
    codec->Compile(in, out, path);
}

} // namespace qsdoc
