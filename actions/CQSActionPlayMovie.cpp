/*
 * Drives a movie stream that the control interface looks up by file name. A play fetches or makes
 * the stream, starts it, puts its texture on the display node and runs the error list if the start
 * failed; pause and stop only touch a stream that is already there. The looped bit is the one part
 * of Flags with its own attribute, so the attribute methods add it to what the base class handles.
 */
#include "actions/CQSActionPlayMovie.h"

#include "actions/IQSActionHandler.h"
#include "actions/IQSRecordVisitor.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/IQSControlInterface.h"
#include "engine/IVideoStreamControl.h"
#include "nodes/CTarno2DOverlayNode.h"

using namespace irr;

namespace
{

const c8* const LoopedAttribute = "Looped";
const c8* const CommandNames[] = {"Play", "Pause", "Stop", nullptr};

} // namespace

void CQSActionPlayMovie::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
    IQSControlInterface* control = IQSControlInterface::fromServices();
    if (!currentNode || !sceneManager || !SoundEngine.get() || FileName.empty() || !control)
        return;
    // Only a play makes a stream, and only a new stream takes the ended list.
    video::IVideoStreamControl* stream =
        control->getVideoStream(FileName.c_str(), Command == EC_PLAY, OnEnded.get());
    // A pause or stop for a movie that has no stream yet ends here.
    if (!stream)
        return;
    switch (Command)
    {
    case EC_PAUSE:
        stream->pause();
        return;
    case EC_STOP:
        stream->stop();
        return;
    case EC_PLAY:
        break;
    default:
        return;
    }
    // The result is kept until the texture has been shown, so the error list runs last and its
    // actions can still change the display node.
    const bool played = stream->play((Flags & LoopedFlag) != 0);
    show(stream->getTexture(), Display.resolve(currentNode, sceneManager));
    if (!played)
        OnError.run(currentNode, sceneManager);
}

void CQSActionPlayMovie::show(video::ITexture* texture, scene::ISceneNode* node) const
{
    if (!texture || !node)
        return;
    // The type test is what makes the static_cast below valid.
    if (node->getType() == scene::ESCENE_NODE_TYPE(scene::ETNT_2D_OVERLAY))
    {
        static_cast<CTarno2DOverlayNode*>(node)->setImage(texture);
        return;
    }
    // With two materials, index 0 or 1 is accepted, while 2 or -1 leaves the node unchanged. The
    // texture goes on layer 0.
    if (MaterialIndex >= 0 && u32(MaterialIndex) < node->getMaterialCount())
        node->getMaterial(u32(MaterialIndex)).setTexture(0, texture);
}

void CQSActionPlayMovie::serializeAttributes(io::IAttributes* out,
                                             scene::ISceneManager* sceneManager,
                                             io::SAttributeReadWriteOptions* options) const
{
    CQSActionBase::serializeAttributes(out, sceneManager, options);
    out->addBool(LoopedAttribute, (Flags & LoopedFlag) != 0);
}

void CQSActionPlayMovie::deserializeAttributes(io::IAttributes* in,
                                               scene::ISceneManager* sceneManager,
                                               io::SAttributeReadWriteOptions* options)
{
    CQSActionBase::deserializeAttributes(in, sceneManager, options);
    // Only the looped bit changes: Flags 6 becomes 7 when true, and 7 becomes 6 when false.
    // Without the attribute Flags stays as it is.
    if (in->existsAttribute(LoopedAttribute))
        Flags =
            in->getAttributeAsBool(LoopedAttribute) ? (Flags | LoopedFlag) : (Flags & ~LoopedFlag);
}

void CQSActionPlayMovie::visitFields(IQSRecordVisitor& visitor)
{
    // Marks the next field, Flags, as having its own attribute, so this call must stay directly
    // before it.
    visitor.nextFieldHasOwnAttribute();
    visitor.visitInt32("Flags", Flags);
    visitor.visitEnum("Command", Command, CommandNames);
    visitor.visitString("VideoFileName", FileName);
    visitor.visitReserved();
    visitor.visitTarget("Play at which SceneNode", Display);
    visitor.visitInt32("MaterialIndex", MaterialIndex);
    visitor.visitActionList("ActionOnVideoEnded", OnEnded);
    visitor.visitActionList("ActionOnError", OnError);
}
