/*
 * Turns the left button and the cursor over a control into key events, in two stages. OnEvent()
 * only records the button, whether the cursor is inside, and the stick position, which is kept in
 * the node. animateNode() then works out which keys that state calls for, and setKey() posts the
 * differences to the scene manager. After detach() the node pointer is null and both stages do
 * nothing.
 */
#include "nodes/CTarno2DMobileInputAnimator.h"

#include "engine/CTarnoSceneManager.h"
#include "nodes/CTarno2DMobileInputNode.h"

#include <cmath>

using namespace irr;

namespace
{

//! Below this stick deflection no arrow key is held.
const f32 DeadZone = 0.3f;
//! A key is held while the stick is closer than this to the key's direction point.
const f32 KeyReach = 1.f;

struct SArrowKey
{
    EKEY_CODE Key;
    core::vector2df Point;
};

// In the order their events are posted.
const SArrowKey ArrowKeys[] = {{KEY_LEFT, {-1.f, 0.f}},
                               {KEY_UP, {0.f, -1.f}},
                               {KEY_RIGHT, {1.f, 0.f}},
                               {KEY_DOWN, {0.f, 1.f}}};

} // namespace

CTarno2DMobileInputAnimator::CTarno2DMobileInputAnimator(CTarno2DMobileInputNode* node,
                                                         scene::ISceneManager* sceneManager)
    : Node(node), SceneManager(sceneManager)
{
    if (scene::CTarnoSceneManager* manager = scene::CTarnoSceneManager::from(SceneManager))
    {
        manager->registerEventReceiver(this);
        Registered = true;
    }
}

CTarno2DMobileInputAnimator::~CTarno2DMobileInputAnimator() = default;

void CTarno2DMobileInputAnimator::detach()
{
    // Forgotten first, so that an event or animation call arriving during or after the leave does
    // not touch the node.
    Node = nullptr;
    if (!Registered)
        return;
    Registered = false;
    // Leaving may drop the registry's reference; stay alive until done here.
    grab();
    if (scene::CTarnoSceneManager* manager = scene::CTarnoSceneManager::from(SceneManager))
        manager->unregisterEventReceiver(this);
    drop();
}

bool CTarno2DMobileInputAnimator::OnEvent(const SEvent& event)
{
    if (event.EventType != EET_MOUSE_INPUT_EVENT || !Node)
        return false;
    const SEvent::SMouseInput& mouse = event.MouseInput;
    // The button counts wherever the cursor is, so a drag begun outside works the control once it
    // enters.
    if (mouse.Event == EMIE_LMOUSE_PRESSED_DOWN)
        Pressed = true;
    else if (mouse.Event == EMIE_LMOUSE_LEFT_UP)
        Pressed = false;
    else if (mouse.Event == EMIE_MOUSE_MOVED)
    {
        const core::recti rectangle = Node->getRectangle();
        const core::position2di cursor(mouse.X, mouse.Y);
        Inside = Node->isTrulyVisible() && rectangle.isPointInside(cursor);
        // Maps the rectangle to -1..1 on each axis: with a left edge at 100 and a width of 200, a
        // cursor at 150 gives -0.5. The size tests keep the divisions from zero. A held drag that
        // leaves the rectangle keeps the last stick position.
        if (Inside && Pressed && rectangle.getWidth() > 0 && rectangle.getHeight() > 0)
            Node->setStick(core::vector2df(
                f32(cursor.X - rectangle.UpperLeftCorner.X) / rectangle.getWidth() * 2.f - 1.f,
                f32(cursor.Y - rectangle.UpperLeftCorner.Y) / rectangle.getHeight() * 2.f - 1.f));
    }
    return false;
}

void CTarno2DMobileInputAnimator::animateNode(scene::ISceneNode* node, u32 timeMs)
{
    if (!Node)
        return;
    if (Node->getInputMode() == CTarno2DMobileInputNode::EIM_SINGLE_KEY)
        animateSingleKey();
    else
        animateCursorKeys();
}

void CTarno2DMobileInputAnimator::animateSingleKey()
{
    setKey(Node->getKey(), Pressed && Inside);
}

void CTarno2DMobileInputAnimator::animateCursorKeys()
{
    const core::vector2df stick = Node->getStick();
    const f32 length = stick.getLength();
    if (length >= DeadZone && Pressed)
    {
        // The reaches of neighbouring keys overlap, which gives diagonals: a stick at (0.7, 0.7)
        // is about 0.76 from both the right and the down point, so both keys are held.
        for (const SArrowKey& arrow : ArrowKeys)
            setKey(arrow.Key, stick.getDistanceFrom(arrow.Point) < KeyReach);
        return;
    }
    // With the button held in the dead zone the stick stays where it is; once the button is up it
    // springs back to the centre.
    if (!(length < DeadZone && Pressed))
        Node->setStick(core::vector2df(0.f, 0.f));
    for (const SArrowKey& arrow : ArrowKeys)
        setKey(arrow.Key, false);
}

void CTarno2DMobileInputAnimator::setKey(s32 key, bool down)
{
    // The range test guards the array index, and an unchanged state posts nothing, so a held key
    // gives one event instead of one per frame.
    if (key < 0 || key >= KeyCount || KeyDown[key] == down)
        return;
    // Stored before posting, so that code run by the event already sees the new state.
    KeyDown[key] = down;
    SEvent event;
    event.EventType = EET_KEY_INPUT_EVENT;
    event.KeyInput.Key = EKEY_CODE(key);
    event.KeyInput.Char = 0;
    event.KeyInput.PressedDown = down;
    event.KeyInput.Shift = false;
    event.KeyInput.Control = false;
    // Posting may lead to this node's deletion; stay alive until done.
    grab();
    SceneManager->postEventFromUser(event);
    drop();
}
