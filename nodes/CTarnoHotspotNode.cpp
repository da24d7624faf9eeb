#include "nodes/CTarnoHotspotNode.h"

#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"
#include "engine/CTarnoNodeProperties.h"
#include "engine/ETarnoNodeTypes.h"

#include <cmath>

using namespace irr;

namespace
{

const s32 DefaultPixelSize = 32;
// Sub-chunks of the body and of the hotspot data.
const u16 DataChunk = 3;
const u16 GoToSceneChunk = 4;
const u16 OpenWebsiteChunk = 5;
const u16 RunScriptChunk = 6;

} // namespace

CTarnoHotspotNode::CTarnoHotspotNode(scene::ISceneNode* parent, scene::ISceneManager* mgr, s32 id,
                                     const core::vector3df& position)
    : ISceneNode(parent, mgr, id, position), Box(-1, -1, -1, 1, 1, 1),
      PixelSize(DefaultPixelSize, DefaultPixelSize)
{
    setAutomaticCulling(scene::EAC_OFF);
}

CTarnoHotspotNode::~CTarnoHotspotNode()
{
    setImage(nullptr);
}

void CTarnoHotspotNode::setImage(video::ITexture* image)
{
    if (image)
        image->grab();
    if (Image)
        Image->drop();
    Image = image;
}

void CTarnoHotspotNode::OnRegisterSceneNode()
{
    if (IsVisible)
        SceneManager->registerNodeForRendering(this, scene::ESNRP_TRANSPARENT);
    ISceneNode::OnRegisterSceneNode();
}

bool CTarnoHotspotNode::projectToScreen(scene::ICameraSceneNode* camera,
                                        core::position2di& point) const
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (!camera || !driver)
        return false;
    const core::matrix4 transform = camera->getProjectionMatrix() * camera->getViewMatrix();
    const core::vector3df position = getAbsolutePosition();
    f32 projected[4] = {position.X, position.Y, position.Z, 1.f};
    transform.multiplyWith1x4Matrix(projected);
    // At w = 0 the point lies in the camera's plane and has no screen position either.
    if (projected[3] <= 0)
        return false;
    const core::dimension2du screen = driver->getScreenSize();
    const s32 hw = static_cast<s32>(screen.Width / 2);
    const s32 hh = static_cast<s32>(screen.Height / 2);
    point.X = hw + static_cast<s32>(std::floor(hw * projected[0] / projected[3] + 0.5f));
    point.Y = hh - static_cast<s32>(std::floor(hh * projected[1] / projected[3] + 0.5f));
    return true;
}

bool CTarnoHotspotNode::getScreenRectangle(scene::ICameraSceneNode* camera, core::recti& rectangle)
{
    core::position2di centre;
    if (!projectToScreen(camera, centre))
        return false;
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    const core::dimension2du screen = driver->getScreenSize();
    const core::recti viewport = driver->getViewPort();
    const s32 width = viewport.getWidth() > 0
                          ? PixelSize.Width * static_cast<s32>(screen.Width) / viewport.getWidth()
                          : PixelSize.Width;
    const s32 height =
        viewport.getHeight() > 0
            ? PixelSize.Height * static_cast<s32>(screen.Height) / viewport.getHeight()
            : PixelSize.Height;
    const core::position2di corner(centre.X - width / 2, centre.Y - height / 2);
    rectangle = core::recti(corner, core::dimension2di(width, height));
    return true;
}

void CTarnoHotspotNode::render()
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    core::recti target;
    if (!Image || !getScreenRectangle(SceneManager->getActiveCamera(), target))
        return;
    const core::dimension2du size = Image->getOriginalSize();
    driver->draw2DImage(Image, target, core::recti(0, 0, size.Width, size.Height), nullptr, nullptr,
                        true);
}

scene::ESCENE_NODE_TYPE CTarnoHotspotNode::getType() const
{
    return static_cast<scene::ESCENE_NODE_TYPE>(scene::ETNT_HOTSPOT);
}

void CTarnoHotspotNode::serializeAttributes(io::IAttributes* out,
                                            io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    scene::CTarnoNodeProperties::serializeCommon(const_cast<CTarnoHotspotNode*>(this), out,
                                                 options);
    out->addInt("Width (pixels)", PixelSize.Width);
    out->addInt("Height (pixels)", PixelSize.Height);
    out->addString("Caption", Caption.c_str());
    out->addTexture("Image", Image);
    out->addBool("OnClick open website", OpenWebsite);
    if (OpenWebsite)
    {
        out->addString("Website", Website.c_str());
        out->addString("Target", Target.c_str());
    }
    out->addBool("OnClick goto scene", GoToScene);
    if (GoToScene)
        out->addString("Scene", Scene.c_str());
    out->addBool("OnClick execute JScript", RunScript);
    if (RunScript)
        out->addString("JScript", Script.c_str());
}

void CTarnoHotspotNode::deserializeAttributes(io::IAttributes* in,
                                              io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    scene::CTarnoNodeProperties::deserializeCommon(this, in, options);
    if (in->existsAttribute("Width (pixels)"))
        PixelSize.Width = in->getAttributeAsInt("Width (pixels)");
    if (in->existsAttribute("Height (pixels)"))
        PixelSize.Height = in->getAttributeAsInt("Height (pixels)");
    if (in->existsAttribute("Caption"))
        Caption = in->getAttributeAsString("Caption");
    if (in->existsAttribute("Image"))
        setImage(in->getAttributeAsTexture("Image"));
    // Each string counts only while its flag is set.
    if (in->existsAttribute("OnClick open website"))
        OpenWebsite = in->getAttributeAsBool("OnClick open website");
    if (OpenWebsite && in->existsAttribute("Website"))
        Website = in->getAttributeAsString("Website");
    if (OpenWebsite && in->existsAttribute("Target"))
        Target = in->getAttributeAsString("Target");
    if (in->existsAttribute("OnClick goto scene"))
        GoToScene = in->getAttributeAsBool("OnClick goto scene");
    if (GoToScene && in->existsAttribute("Scene"))
        Scene = in->getAttributeAsString("Scene");
    if (in->existsAttribute("OnClick execute JScript"))
        RunScript = in->getAttributeAsBool("OnClick execute JScript");
    if (RunScript && in->existsAttribute("JScript"))
        Script = in->getAttributeAsString("JScript");
}

void CTarnoHotspotNode::writeBody(CTarnoSerializer& writer)
{
    writer.writeBox3(Box);
    writer.writeInt32(PixelSize.Width);
    writer.writeInt32(PixelSize.Height);
    writer.beginChunk(DataChunk);
    writeData(writer);
    writer.endChunk();
}

void CTarnoHotspotNode::writeData(CTarnoSerializer& writer)
{
    writer.writeString(Caption);
    writer.writeTextureReference(Image);
    writer.writeVector2(KeptVector);
    writer.writeInt32(KeptNumber);
    writer.writeString(KeptText);
    writer.writeBool8(KeptFlag);
    if (RunScript)
    {
        writer.beginChunk(RunScriptChunk);
        writer.writeString(Script);
        writer.endChunk();
    }
    if (GoToScene)
    {
        writer.beginChunk(GoToSceneChunk);
        writer.writeString(Scene);
        writer.endChunk();
    }
    if (OpenWebsite)
    {
        writer.beginChunk(OpenWebsiteChunk);
        writer.writeString(Website);
        writer.writeString(Target);
        writer.endChunk();
    }
}

void CTarnoHotspotNode::readBody(CTarnoDeserializer& reader)
{
    const long bodyEnd = reader.getChunkEnd();
    Box = reader.readBox3();
    PixelSize.Width = reader.readInt32();
    PixelSize.Height = reader.readInt32();
    u16 tag = 0;
    while (reader.readNestedChunkHeader(bodyEnd, tag))
    {
        const long chunkEnd = reader.getChunkEnd();
        if (tag == DataChunk)
            readData(reader);
        reader.seek(chunkEnd);
    }
    reader.seek(bodyEnd);
}

void CTarnoHotspotNode::readData(CTarnoDeserializer& reader)
{
    const long dataEnd = reader.getChunkEnd();
    reader.readString(Caption);
    setImage(reader.readTextureReference());
    KeptVector = reader.readVector2();
    KeptNumber = reader.readInt32();
    reader.readString(KeptText);
    KeptFlag = reader.readBool8();
    u16 tag = 0;
    while (reader.readNestedChunkHeader(dataEnd, tag))
    {
        const long chunkEnd = reader.getChunkEnd();
        switch (tag)
        {
        case GoToSceneChunk:
            GoToScene = true;
            reader.readString(Scene);
            break;
        case OpenWebsiteChunk:
            OpenWebsite = true;
            reader.readString(Website);
            reader.readString(Target);
            break;
        case RunScriptChunk:
            RunScript = true;
            reader.readString(Script);
            break;
        default:
            break;
        }
        reader.seek(chunkEnd);
    }
}
