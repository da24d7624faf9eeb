/*
 * Starts a sound through the sound engine, either flat or at a point in the scene, and then lets
 * go of it. The sound is created paused so that volume and distances are in place before it is
 * heard. The record holds raw flags and a volume fraction, while the attribute methods turn these
 * into a bool and a whole percentage on top of the base class's work.
 */
#include "actions/CQSActionPlaySound.h"

#include "actions/IQSRecordVisitor.h"
#include "engine/ISoundEngine.h"

using namespace irr;

namespace
{

const c8* const LoopedAttribute = "Looped";
const c8* const VolumeAttribute = "Volume";

} // namespace

void CQSActionPlaySound::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
    sound::ISoundEngine* engine = SoundEngine.get();
    if (!currentNode || !sceneManager || !engine || FileName.empty())
        return;
    const bool looped = (Flags & LoopedFlag) != 0;
    sound::ISound* sound = nullptr;
    // The last two arguments ask for a paused start and for a sound object to be returned, which
    // the settings below need.
    if (PlayAs2D)
        sound = engine->play2D(FileName.c_str(), looped, true, true);
    else
    {
        core::vector3df at = Position;
        // With the node at (10, 0, 0) and Position (0, 5, 0) the sound is placed at (10, 5, 0).
        // With no node, Position itself is the place. The sum is taken once, so the sound does not
        // follow the node.
        if (scene::ISceneNode* node = Target.resolve(currentNode, sceneManager))
            at += node->getAbsolutePosition();
        sound = engine->play3D(FileName.c_str(), at, looped, true, true);
    }
    if (!sound)
        return;
    sound->setVolume(Volume);
    if (!PlayAs2D)
    {
        // Zero or a negative distance, such as the default MaxDistance of -1, leaves the engine's
        // own setting in force.
        if (MinDistance > 0)
            sound->setMinDistance(MinDistance);
        if (MaxDistance > 0)
            sound->setMaxDistance(MaxDistance);
    }
    sound->setIsPaused(false);
    // Gives up this method's reference; the sound keeps playing without it.
    sound->drop();
}

void CQSActionPlaySound::serializeAttributes(io::IAttributes* out,
                                             scene::ISceneManager* sceneManager,
                                             io::SAttributeReadWriteOptions* options) const
{
    CQSActionBase::serializeAttributes(out, sceneManager, options);
    out->addBool(LoopedAttribute, (Flags & LoopedFlag) != 0);
    // Adding 0.5 rounds to the nearest percent for volumes of zero or more: 0.126 gives 13.
    out->addInt(VolumeAttribute, s32(Volume * 100.f + 0.5f));
}

void CQSActionPlaySound::deserializeAttributes(io::IAttributes* in,
                                               scene::ISceneManager* sceneManager,
                                               io::SAttributeReadWriteOptions* options)
{
    CQSActionBase::deserializeAttributes(in, sceneManager, options);
    if (in->existsAttribute(LoopedAttribute))
        Flags =
            in->getAttributeAsBool(LoopedAttribute) ? (Flags | LoopedFlag) : (Flags & ~LoopedFlag);
    // Percent back to a fraction, held within 0 and 1: 50 gives 0.5 and 150 gives 1.
    if (in->existsAttribute(VolumeAttribute))
        Volume = core::clamp(f32(in->getAttributeAsInt(VolumeAttribute)) / 100.f, 0.f, 1.f);
}

void CQSActionPlaySound::visitFields(IQSRecordVisitor& visitor)
{
    visitor.nextFieldHasOwnAttribute();
    visitor.visitInt32("Flags", Flags);
    visitor.visitFileName("SoundFileName", FileName);
    visitor.visitFloat32("3DRadius", MinDistance);
    visitor.nextFieldHasOwnAttribute();
    visitor.visitFloat32("MaxDistance", MaxDistance);
    // Volume is a fraction in the record but a percentage under the same attribute name, so it is
    // marked as well.
    visitor.nextFieldHasOwnAttribute();
    visitor.visitFloat32(VolumeAttribute, Volume);
    visitor.visitBool8("PlayAs2D", PlayAs2D);
    visitor.visitTarget("Relative to which SceneNode", Target);
    visitor.visitVector3("3DPosition", Position);
}
