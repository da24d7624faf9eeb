/*
 * An overlay control that draws its image and, in cursor-key mode, a knob at the stick position.
 * Input is the companion animator's work: it reads the mode and key from the node on each
 * animation call and writes the stick back, which render() turns into pixels. The settings travel
 * by three routes, visitFields(), the attribute methods and clone(), so a new setting has to be
 * added to each. The stick is in none of them and starts centred in a copy.
 */
#include "nodes/CTarno2DMobileInputNode.h"

#include "engine/TarnoKeyNames.h"
#include "engine/CTarnoNodeClone.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/TarnoAttributeEnums.h"
#include "nodes/CTarno2DMobileInputAnimator.h"

#include <cmath>

using namespace irr;

namespace
{

// Indexed by EInputMode, with a null to end the list as Irrlicht's enum attributes expect.
const c8* const InputModeNames[] = {"Cursor Key Emulation", "Emulate specific single Key", nullptr};
const c8* const EditorParameter = "IRR_Editor";

} // namespace

CTarno2DMobileInputNode::CTarno2DMobileInputNode(scene::ISceneNode* parent,
                                                 scene::ISceneManager* mgr, s32 id,
                                                 gui::IGUIEnvironment* environment,
                                                 gui::ICursorControl* cursorControl)
    : CTarno2DOverlayNode(parent, mgr, id, environment, cursorControl)
{
    DrawBackground = false;
    KeepAspectRatio = true;
    PixelWidth = 128;
    PixelHeight = 128;
    RelativeWidth = 0.2f;
    RelativeHeight = 0.3f;
    // In the editor Animator stays null, so clicks on the control post no keys.
    if (mgr && mgr->getParameters()->getAttributeAsBool(EditorParameter))
        return;
    // The reference from new is kept for this node and addAnimator() takes one of its own, hence
    // the drop() in the destructor.
    Animator = new CTarno2DMobileInputAnimator(this, mgr);
    addAnimator(Animator);
}

CTarno2DMobileInputNode::~CTarno2DMobileInputNode()
{
    setTexture(CursorImage, nullptr);
    if (Animator)
    {
        // Others may still hold the animator after the drop, so it must forget this node first.
        Animator->detach();
        Animator->drop();
    }
}

scene::ESCENE_NODE_TYPE CTarno2DMobileInputNode::getType() const
{
    return static_cast<scene::ESCENE_NODE_TYPE>(scene::ETNT_2D_MOBILE_INPUT);
}

void CTarno2DMobileInputNode::render()
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (!driver)
        return;
    const core::recti rectangle = drawBackgroundAndImage(driver);
    if (InputMode == EIM_CURSOR_KEYS)
        drawKnob(driver, rectangle);
}

void CTarno2DMobileInputNode::drawKnob(video::IVideoDriver* driver,
                                       const core::recti& rectangle) const
{
    if (!CursorImage || !Image)
        return;
    const core::dimension2du knobSize = CursorImage->getOriginalSize();
    const core::dimension2du imageSize = Image->getOriginalSize();
    if (knobSize.Width == 0 || knobSize.Height == 0 || imageSize.Width == 0 ||
        imageSize.Height == 0 || rectangle.getWidth() <= 0 || rectangle.getHeight() <= 0)
        return;
    // The knob shrinks or grows with the image: an image 256 wide drawn 128 wide turns a knob 64
    // wide into one of 32.
    const f32 width = f32(rectangle.getWidth()) * knobSize.Width / imageSize.Width;
    const f32 height = f32(rectangle.getHeight()) * knobSize.Height / imageSize.Height;
    // The disc of stick positions mapped onto the square of the control.
    const f32 sx = Stick.X;
    const f32 sy = Stick.Y;
    // Keeps the knob's centre within the ellipse that fits the rectangle. A stick at (1, 0)
    // reaches the right edge, while (1, 1) is scaled by about 0.707 and lands at about 0.854 of
    // the width and height. With coordinates in -1..1 the value under the root is at least 0.5.
    const f32 centreX = ((sx * std::sqrt(1.f - sy * sy / 2.f) + 1.f) / 2.f) * rectangle.getWidth() +
                        rectangle.UpperLeftCorner.X;
    const f32 centreY =
        ((sy * std::sqrt(1.f - sx * sx / 2.f) + 1.f) / 2.f) * rectangle.getHeight() +
        rectangle.UpperLeftCorner.Y;
    // Only the centre is bounded, so at full deflection to one side half the knob lies outside the
    // rectangle.
    const core::recti knob(s32(centreX - width / 2.f), s32(centreY - height / 2.f),
                           s32(centreX + width / 2.f), s32(centreY + height / 2.f));
    const core::recti source(0, 0, s32(knobSize.Width), s32(knobSize.Height));
    driver->draw2DImage(CursorImage, knob, source, nullptr, nullptr, true);
}

scene::ISceneNode* CTarno2DMobileInputNode::clone(scene::ISceneNode* newParent,
                                                  scene::ISceneManager* newManager)
{
    // The constructor gives the copy its own animator where one is wanted; the animator's
    // createClone() returns null, so no second one comes from there.
    auto* copy = new CTarno2DMobileInputNode(scene::CTarnoNodeClone::parentFor(this, newParent),
                                             scene::CTarnoNodeClone::managerFor(this, newManager),
                                             ID, Environment, CursorControl);
    scene::CTarnoNodeClone::copyCommon(this, copy, newManager);
    copyOverlayTo(*copy);
    setTexture(copy->CursorImage, CursorImage);
    copy->InputMode = InputMode;
    copy->Key = Key;
    return scene::CTarnoNodeClone::handOver(copy);
}

void CTarno2DMobileInputNode::visitFields(ITarnoFieldVisitor& v)
{
    visitSharedFields(v);
    v.visitTexture("CursorImage", CursorImage);
    v.visitEnum("Input Mode", InputMode, InputModeNames);
    // Tested after the mode has been visited, so a visitor that changes the mode also decides
    // whether the key follows.
    if (InputMode == EIM_SINGLE_KEY)
        v.visitInt32("Key", Key);
}

void CTarno2DMobileInputNode::serializeAttributes(io::IAttributes* out,
                                                  io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    out->addString("Name", Name.c_str());
    out->addBool("Visible", IsVisible);
    // setInputMode() takes any number, so a value other than single key is written as cursor keys,
    // which keeps the index inside the name table.
    out->addEnum("Input Mode", InputMode == EIM_SINGLE_KEY ? EIM_SINGLE_KEY : EIM_CURSOR_KEYS,
                 InputModeNames);
    if (InputMode == EIM_SINGLE_KEY)
        out->addEnum("Key", scene::getTarnoKeyName(Key), scene::TarnoKeyNames);
    writePositionAttributes(out);
    writeBackgroundAttributes(out);
    out->addTexture("Image", Image);
    out->addTexture("CursorImage", CursorImage);
    if (Image)
        out->addBool("Keep Aspect Ratio", KeepAspectRatio);
}

void CTarno2DMobileInputNode::deserializeAttributes(io::IAttributes* in,
                                                    io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    if (in->existsAttribute("Name"))
        setName(in->getAttributeAsString("Name"));
    if (in->existsAttribute("Visible"))
        setVisible(in->getAttributeAsBool("Visible"));
    // Has to come before the key, which is read only if the mode is now single key.
    InputMode = getAttributeEnumIndex(in, "Input Mode", InputModeNames, InputMode);
    if (InputMode == EIM_SINGLE_KEY && in->existsAttribute("Key"))
    {
        const s32 key = scene::getTarnoKeyCode(in->getAttributeAsString("Key").c_str());
        // A name that is not recognised leaves the former key in place.
        if (key != scene::UnknownKeyCode)
            Key = key;
    }
    readPositionAttributes(in);
    readBackgroundAttributes(in);
    if (in->existsAttribute("Image"))
        setTexture(Image, in->getAttributeAsTexture("Image"));
    if (in->existsAttribute("CursorImage"))
        setTexture(CursorImage, in->getAttributeAsTexture("CursorImage"));
    // Read after the image, because the setting is taken only when the node now has one, just as
    // it is written only with one.
    if (Image)
        readBool(in, "Keep Aspect Ratio", KeepAspectRatio);
}
