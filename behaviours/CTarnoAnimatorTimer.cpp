#include "behaviours/CTarnoAnimatorTimer.h"

#include "behaviours/CTarnoBehaviourActionLists.h"
#include "engine/ETarnoBehaviourTypes.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"

namespace irr
{
namespace scene
{

CTarnoAnimatorTimer::CTarnoAnimatorTimer(ISceneManager* sceneManager,
                                         gui::ICursorControl* cursorControl)
    : CTarnoAnimator(sceneManager, cursorControl), LastRunMs(getRealTime())
{
}

void CTarnoAnimatorTimer::animateNode(ISceneNode* node, u32 timeMs)
{
    if (!SceneManager || isEditor() || IntervalMS < 1 || !node)
        return;
    const u32 now = getRealTime();
    if (static_cast<u32>(IntervalMS) < now - LastRunMs)
    {
        LastRunMs = now;
        Action.run(node, SceneManager);
    }
}

ISceneNodeAnimator* CTarnoAnimatorTimer::createClone(ISceneNode* node, ISceneManager* newManager)
{
    auto* clone = new CTarnoAnimatorTimer(newManager, CursorControl);
    clone->IntervalMS = IntervalMS;
    clone->Action = Action;
    return clone;
}

ESCENE_NODE_ANIMATOR_TYPE CTarnoAnimatorTimer::getType() const
{
    return toAnimatorType(ETBT_TIMER);
}

void CTarnoAnimatorTimer::serializeAttributes(io::IAttributes* out,
                                              io::SAttributeReadWriteOptions*) const
{
    out->addInt("IntervalMS", IntervalMS);
    Action.serializeAttribute(out, "Action");
}

void CTarnoAnimatorTimer::deserializeAttributes(io::IAttributes* in,
                                                io::SAttributeReadWriteOptions*)
{
    if (in->existsAttribute("IntervalMS"))
        IntervalMS = in->getAttributeAsInt("IntervalMS");
    Action.deserializeAttribute(in, "Action");
}

IQSAction* CTarnoAnimatorTimer::findActionOfType(s32 actionType)
{
    return Action.findActionOfType(actionType);
}

void CTarnoAnimatorTimer::replaceSceneNodeId(s32 oldId, s32 newId)
{
    Action.replaceSceneNodeId(oldId, newId);
}

void CTarnoAnimatorTimer::writeBody(CTarnoSerializer& writer)
{
    writer.writeInt32(IntervalMS);
    CTarnoBehaviourActionLists::write(writer, {&Action});
}

void CTarnoAnimatorTimer::readBody(CTarnoDeserializer& reader)
{
    IntervalMS = reader.readInt32();
    CTarnoBehaviourActionLists::read(reader, {&Action});
}

} // namespace scene
} // namespace irr
