/*
 * Draws a picture of fixed pixel size over the place where the node's 3D position lands on the
 * screen. render goes through getScreenRectangle, which asks projectToScreen for the centre and
 * builds the rectangle around it, so drawing and outside callers share one calculation. A failed
 * projection comes back as false and nothing is drawn. The click settings are stored and passed to
 * a visitor by visitFields and visitData; no method here acts on them.
 */
#include "nodes/CTarnoHotspotNode.h"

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
    : CTarnoNodeBase(parent, mgr, id, position), Box(-1, -1, -1, 1, 1, 1),
      PixelSize(DefaultPixelSize, DefaultPixelSize)
{
    // The box is a two-unit cube in scene space while the picture is sized in pixels, so a box
    // test could drop a picture that still reaches into the view.
    setAutomaticCulling(scene::EAC_OFF);
}

CTarnoHotspotNode::~CTarnoHotspotNode()
{
    setImage(nullptr);
}

void CTarnoHotspotNode::setImage(video::ITexture* image)
{
    // Grabbing comes before dropping so that setting the same image again keeps it alive: one
    // reference goes to two and back to one, not to zero.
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
    // Maps -1..1 to pixels, rounding to the nearest. On an 800 by 600 screen, X 2 with w 4 gives
    // 400 + 200 = 600; Y -1 with w 4 gives 300 + 75 = 375, as screen Y runs downwards.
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
    // Scales the size by screen over viewport: 32 pixels on an 800 wide screen with a 400 wide
    // viewport become 64. Multiplying first keeps the fraction in integer arithmetic, and an empty
    // viewport keeps the plain size instead of dividing by zero.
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
    // getScreenRectangle also fails without a driver, so past this test the driver pointer is
    // known to be set.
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

void CTarnoHotspotNode::visitFields(ITarnoFieldVisitor& visitor)
{
    visitor.nextFieldHasOwnAttribute();
    visitor.visitBox3("box", Box);
    visitor.visitInt32("Width (pixels)", PixelSize.Width);
    visitor.visitInt32("Height (pixels)", PixelSize.Height);
    visitor.visitChunks({{DataChunk, "hotspotData", nullptr, [&] { visitData(visitor); }}});
}

void CTarnoHotspotNode::visitData(ITarnoFieldVisitor& visitor)
{
    visitor.visitString("Caption", Caption);
    // Image is handed over by reference and bypasses setImage, so a visitor that replaces it has
    // to leave a reference the destructor can drop.
    visitor.visitTexture("Image", Image);
    visitor.nextFieldHasOwnAttribute();
    visitor.visitFloat32("keptX", KeptVector.X);
    visitor.nextFieldHasOwnAttribute();
    visitor.visitFloat32("keptY", KeptVector.Y);
    visitor.nextFieldHasOwnAttribute();
    visitor.visitInt32("keptNumber", KeptNumber);
    visitor.nextFieldHasOwnAttribute();
    visitor.visitString("keptText", KeptText);
    visitor.nextFieldHasOwnAttribute();
    visitor.visitBool8("keptFlag", KeptFlag);
    visitor.visitChunks({
        {RunScriptChunk, "OnClick execute JScript", &RunScript,
         [&] { visitor.visitString("JScript", Script); }},
        {GoToSceneChunk, "OnClick goto scene", &GoToScene,
         [&] { visitor.visitString("Scene", Scene); }},
        {OpenWebsiteChunk, "OnClick open website", &OpenWebsite,
         [&]
         {
             visitor.visitString("Website", Website);
             visitor.visitString("Target", Target);
         }},
    });
}
