/*
 * Draws a textured quad with a top and a bottom colour, turned to the active camera. Size, colours
 * and flags persist between frames, while render works out the corner positions and normals anew
 * in world space at each draw. setSize also derives the bounding box, whose shape depends on the
 * upright flag, so that flag has to be set before the size is applied. After visitFields has
 * exchanged the stored values, onFieldsChanged decides whether the box is derived again.
 */
#include "nodes/CTarnoBillboardSceneNode.h"

#include "engine/CTarnoNodeClone.h"
#include "engine/CTarnoNodeProperties.h"
#include "engine/ETarnoNodeTypes.h"

using namespace irr;

namespace
{

// Two triangles that share the diagonal from vertex 0 to vertex 2.
const u16 Indices[6] = {0, 2, 1, 0, 3, 2};
// Record flag bits, and their property names in bit order.
const u8 OccludesLightFlag = 1;
const u8 VerticalFlag = 2;
// A name's place must match its bit: entry 0 goes with value 1, entry 1 with value 2. The null
// ends the list.
const c8* const FlagNames[] = {"OccludesLight", "IsVertical", nullptr};

} // namespace

CTarnoBillboardSceneNode::CTarnoBillboardSceneNode(
    scene::ISceneNode* parent, scene::ISceneManager* mgr, s32 id, const core::vector3df& position,
    const core::dimension2df& size, video::SColor topColor, video::SColor bottomColor)
    : CTarnoNodeBase(parent, mgr, id, position)
{
    // Sets the corner order that render and setColor rely on: 0 bottom right, 1 top right, 2 top
    // left, 3 bottom left, as the camera sees them.
    const core::vector2df uv[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (u32 i = 0; i < 4; ++i)
        Vertices[i].TCoords = uv[i];
    setColor(topColor, bottomColor);
    setSize(size);
}

void CTarnoBillboardSceneNode::OnRegisterSceneNode()
{
    if (IsVisible)
        SceneManager->registerNodeForRendering(this, scene::ESNRP_AUTOMATIC);
    ISceneNode::OnRegisterSceneNode();
}

void CTarnoBillboardSceneNode::render()
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    scene::ICameraSceneNode* camera = SceneManager->getActiveCamera();
    if (!driver || !camera)
        return;

    const core::vector3df position = getAbsolutePosition();
    const core::vector3df cameraPosition = camera->getAbsolutePosition();
    // The camera's viewing direction, not the line from the camera to the quad, so two billboards
    // seen by one camera lie parallel.
    const core::vector3df view = (camera->getTarget() - cameraPosition).normalize();
    const core::vector3df up = camera->getUpVector();

    // Points to the camera's right: up (0,1,0) and view (0,0,1) give (1,0,0).
    core::vector3df horizontal = up.crossProduct(view);
    // Up and view are parallel here and give no side vector. Swapping X and Y supplies one: up
    // (0,1,0) becomes (1,0,0).
    if (horizontal.getLength() == 0)
        horizontal.set(up.Y, up.X, up.Z);
    horizontal.normalize();
    horizontal *= 0.5f * Size.Width;

    // Points down, so adding it below reaches the bottom corners. An upright quad keeps this world
    // axis however the camera tilts.
    core::vector3df vertical(0, -0.5f * Size.Height, 0);
    if (!Vertical)
    {
        vertical = horizontal.crossProduct(view);
        vertical.normalize();
        vertical *= 0.5f * Size.Height;
    }

    for (video::S3DVertex& vertex : Vertices)
        vertex.Normal = -view;
    Vertices[0].Pos = position + horizontal + vertical;
    Vertices[1].Pos = position + horizontal - vertical;
    Vertices[2].Pos = position - horizontal - vertical;
    Vertices[3].Pos = position - horizontal + vertical;

    // The corners already hold world positions, so the node's transform must not be applied again.
    // Its rotation and scale therefore don't affect the quad.
    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    driver->setMaterial(Material);
    driver->drawIndexedTriangleList(Vertices, 4, Indices, 2);
}

scene::ESCENE_NODE_TYPE CTarnoBillboardSceneNode::getType() const
{
    return static_cast<scene::ESCENE_NODE_TYPE>(scene::ETNT_BILLBOARD);
}

scene::ISceneNode* CTarnoBillboardSceneNode::clone(scene::ISceneNode* newParent,
                                                   scene::ISceneManager* newManager)
{
    // Two colours are enough, since setColor keeps vertices 0 and 3 alike and vertices 1 and 2
    // alike.
    auto* copy = new CTarnoBillboardSceneNode(scene::CTarnoNodeClone::parentFor(this, newParent),
                                              scene::CTarnoNodeClone::managerFor(this, newManager),
                                              ID, RelativeTranslation, Size, Vertices[1].Color,
                                              Vertices[0].Color);
    scene::CTarnoNodeClone::copyCommon(this, copy, newManager);
    // Copied because the constructor derived a box with Vertical still false, and because a box
    // read from a record may differ from the derived one.
    copy->Box = Box;
    copy->Material = Material;
    copy->OccludesLight = OccludesLight;
    copy->Vertical = Vertical;
    return scene::CTarnoNodeClone::handOver(copy);
}

void CTarnoBillboardSceneNode::setSize(const core::dimension2df& size)
{
    Size.Width = size.Width == 0 ? 1.f : size.Width;
    Size.Height = size.Height == 0 ? 1.f : size.Height;
    if (Vertical)
    {
        // A size of 30 by 60 gives a box of 10 by 20 each way. The width also serves as depth, as
        // the quad turns about the vertical axis.
        const f32 x = Size.Width / 3.f;
        const f32 y = Size.Height / 3.f;
        Box = core::aabbox3df(-x, -y, -x, x, y, x);
        return;
    }
    // One half size for the three axes, since the quad can tilt any way: 10 by 10 gives 20 / 6,
    // about 3.33.
    const f32 half = (Size.Width + Size.Height) / 6.f;
    Box = core::aabbox3df(-half, -half, -half, half, half, half);
}

void CTarnoBillboardSceneNode::getSize(f32& height, f32& bottomEdgeWidth, f32& topEdgeWidth) const
{
    height = Size.Height;
    bottomEdgeWidth = Size.Width;
    topEdgeWidth = Size.Width;
}

void CTarnoBillboardSceneNode::setColor(const video::SColor& overallColor)
{
    for (video::S3DVertex& vertex : Vertices)
        vertex.Color = overallColor;
}

void CTarnoBillboardSceneNode::setColor(const video::SColor& topColor,
                                        const video::SColor& bottomColor)
{
    Vertices[0].Color = bottomColor;
    Vertices[3].Color = bottomColor;
    Vertices[1].Color = topColor;
    Vertices[2].Color = topColor;
}

void CTarnoBillboardSceneNode::getColor(video::SColor& topColor, video::SColor& bottomColor) const
{
    topColor = Vertices[1].Color;
    bottomColor = Vertices[0].Color;
}

void CTarnoBillboardSceneNode::serializeAttributes(io::IAttributes* out,
                                                   io::SAttributeReadWriteOptions* options) const
{
    CTarnoNodeBase::serializeAttributes(out, options);
    if (!out || !scene::CTarnoNodeProperties::usesEngineFileSet(options))
        return;
    out->addColor("Shade_Top", Vertices[1].Color);
    out->addColor("Shade_Down", Vertices[0].Color);
}

void CTarnoBillboardSceneNode::deserializeAttributes(io::IAttributes* in,
                                                     io::SAttributeReadWriteOptions* options)
{
    CTarnoNodeBase::deserializeAttributes(in, options);
    if (!in || !scene::CTarnoNodeProperties::usesEngineFileSet(options))
        return;
    video::SColor top;
    video::SColor bottom;
    // Starts from the current colours, so an absent attribute leaves its colour unchanged.
    getColor(top, bottom);
    if (in->existsAttribute("Shade_Top"))
        top = in->getAttributeAsColor("Shade_Top");
    if (in->existsAttribute("Shade_Down"))
        bottom = in->getAttributeAsColor("Shade_Down");
    setColor(top, bottom);
}

void CTarnoBillboardSceneNode::visitFields(ITarnoFieldVisitor& visitor)
{
    visitor.nextFieldHasOwnAttribute();
    visitor.visitBox3("box", Box);
    visitor.visitFloat32("Width", Size.Width);
    visitor.visitFloat32("Height", Size.Height);
    // Both bools travel in one byte: upright alone is 2, both together are 3. They are set again
    // after the visit so that a value changed by the visitor takes effect.
    u8 flags = (OccludesLight ? OccludesLightFlag : 0) | (Vertical ? VerticalFlag : 0);
    visitor.visitFlagBits("flags", flags, FlagNames);
    OccludesLight = flags & OccludesLightFlag;
    Vertical = flags & VerticalFlag;
}

void CTarnoBillboardSceneNode::onFieldsChanged(CTarnoDeserializer* reader)
{
    // Without a reader, the size or upright flag may have changed while the box did not, so
    // setSize runs on the current size. It also turns a zero width or height into 1.
    if (!reader)
        setSize(Size);
}
