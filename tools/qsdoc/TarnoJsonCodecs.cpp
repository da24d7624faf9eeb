/*
 * Finds the codec for a node, behaviour or action type and uses it to turn record bodies into JSON
 * and back. The find functions build a codec from the class's field description on first use and
 * cache it; node types first go through a small table of codecs of their own. dumpBody tries the
 * codec it is given and keeps the result only if compiling it again gives the same bytes, else it
 * falls back to raw data. compileBody accepts either form. Scratch objects for the descriptions
 * share one scene manager on a null device, created when first needed.
 */
#include "tools/qsdoc/TarnoJsonCodecs.h"

#include "actions/CQSActionFactory.h"
#include "actions/IQSAction.h"
#include "behaviours/CTarnoBehaviourFactory.h"
#include "record/CTarnoSerializer.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoNodeFactory.h"
#include "tools/qsdoc/CJsonByteReader.h"
#include "tools/qsdoc/CQsdocError.h"
#include "tools/qsdoc/QsdocRecordJson.h"
#include "tools/qsdoc/TarnoMeshJsonCodecs.h"

#include <map>
#include <string>
#include <vector>

using namespace irr;

namespace qsdoc
{

namespace
{

SJsonBodyCodec describedNodeCodec(u32 typeCode);

//! A body of described fields followed by a mesh node body, which goes under "mesh".
SJsonBodyCodec withMeshNodeBody(const SJsonBodyCodec& fields)
{
    // The lambdas hold their own copy of fields, since the codec outlives this call. fields.Dump
    // has to stop right after its own fields, because the mesh node body is read from where it
    // left the reader.
    auto dump = [fields](CJsonByteReader& in, json& out)
    {
        fields.Dump(in, out);
        json mesh = json::object();
        MeshNodeBodyCodec.Dump(in, mesh);
        out["mesh"] = mesh;
    };
    auto compile = [fields](const json& in, CTarnoSerializer& out, const std::string& path)
    {
        if (!in.is_object())
            throw CQsdocError(path, "expected an object");
        // The described codec gets a copy without "mesh", so that it sees only members of its own
        // part. The two parts are written in the order dump reads them.
        json own = in;
        own.erase("mesh");
        fields.Compile(own, out, path);
        MeshNodeBodyCodec.Compile(field(in, "mesh", path), out, child(path, "mesh"));
    };
    return SJsonBodyCodec{dump, compile};
}

// Node bodies that hold nested chunks and model imports, which a field description
// does not cover.
const std::map<u32, SJsonBodyCodec>& ownNodeBodyCodecs()
{
    // Built on the first call. The water row asks describedNodeCodec rather than
    // findNodeBodyCodec, which would come back into this function while the map is still being
    // initialised.
    static const std::map<u32, SJsonBodyCodec> codecs = {
        {scene::ETNT_MESH, MeshNodeBodyCodec},
        {scene::ETNT_SKY_BOX, MeshNodeBodyCodec},
        {scene::ETNT_WATER, withMeshNodeBody(describedNodeCodec(scene::ETNT_WATER))},
    };
    return codecs;
}

// The scene manager scratch objects are made for: node and behaviour classes may need one
// to be constructed, though their descriptions never use it. Lives until the tool exits.
class CScratchScene
{
public:
    CScratchScene()
    {
        SIrrlichtCreationParameters parameters;
        parameters.DriverType = video::EDT_NULL;
        parameters.LoggingLevel = ELL_NONE;
        Device = createDeviceEx(parameters);
        if (Device)
            SceneManager = scene::createTarnoSceneManager(Device);
    }
    ~CScratchScene()
    {
        // The scene manager was made from the device, so it is let go before it. Either may be
        // null when creation failed.
        if (SceneManager)
            SceneManager->drop();
        if (Device)
            Device->drop();
    }
    CScratchScene(const CScratchScene&) = delete;
    CScratchScene& operator=(const CScratchScene&) = delete;

    static scene::ISceneManager* sceneManager()
    {
        static CScratchScene scene;
        return scene.SceneManager;
    }

private:
    IrrlichtDevice* Device = nullptr;
    scene::ISceneManager* SceneManager = nullptr;
};

// The codec of a type through its class's field description, made once on first use;
// null while the type has no class (test types come and go). Entries never move, so
// pointers stay valid.
template <typename Key>
const SJsonBodyCodec* described(std::map<Key, SJsonBodyCodec>& cache, Key key,
                                const std::string& what, const ScratchFactory& makeScratch)
{
    auto found = cache.find(key);
    if (found != cache.end())
        return &found->second;
    // The probe only answers whether the type has a class and is dropped at once. A null is not
    // cached, so a type registered later is found by the next call.
    IReferenceCounted* probe = makeScratch();
    if (!probe)
        return nullptr;
    probe->drop();
    return &cache.emplace(key, describedCodec(what, makeScratch)).first->second;
}

ScratchFactory nodeScratch(u32 typeCode)
{
    return [typeCode]() -> IReferenceCounted*
    {
        return CTarnoNodeFactory::create(
            typeCode, STarnoNodeCreation{nullptr, CScratchScene::sceneManager(), -1, {}, nullptr});
    };
}

SJsonBodyCodec describedNodeCodec(u32 typeCode)
{
    return describedCodec("node type " + typeCodeToJson(typeCode).dump(), nodeScratch(typeCode));
}

} // namespace

const SJsonBodyCodec* findNodeBodyCodec(u32 typeCode)
{
    auto own = ownNodeBodyCodecs().find(typeCode);
    if (own != ownNodeBodyCodecs().end())
        return &own->second;
    static std::map<u32, SJsonBodyCodec> cache;
    return described(cache, typeCode, "node type " + typeCodeToJson(typeCode).dump(),
                     nodeScratch(typeCode));
}

const SJsonBodyCodec* findBehaviourCodec(s32 typeId)
{
    // Behaviours and actions have caches of their own, so the same number in both kinds does not
    // clash.
    static std::map<s32, SJsonBodyCodec> cache;
    return described(cache, typeId, "behaviour type " + std::to_string(typeId),
                     [typeId]() -> IReferenceCounted* {
                         return scene::CTarnoBehaviourFactory::create(
                             typeId, CScratchScene::sceneManager(), nullptr);
                     });
}

const SJsonBodyCodec* findActionCodec(s32 typeId)
{
    static std::map<s32, SJsonBodyCodec> cache;
    return described(
        cache, typeId, "action type " + std::to_string(typeId),
        [typeId]() -> IReferenceCounted* {
            return CQSActionFactory::create(typeId, SQSActionCreation{nullptr, nullptr});
        });
}

json dumpBody(const SJsonBodyCodec* codec, const std::vector<u8>& bytes)
{
    if (codec)
    {
        try
        {
            // Declared inside the try, so whatever a failing Dump had already added is thrown away
            // with it.
            json fields = json::object();
            CJsonByteReader in(bytes, 0, bytes.size());
            codec->Dump(in, fields);
            CTarnoSerializer check;
            codec->Compile(fields, check, "");
            // Bytes the codec left unread, or a value that JSON does not carry back exactly, send
            // the whole body to the raw form below.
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
    // "data" wins even when the type has a codec, so a body dumped raw because it did not survive
    // the round trip compiles to the bytes it had. Other members beside it are ignored.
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
