/*
 * Plays a sound file from a scene node, either at the node's place in the world or as plain 2D
 * sound. OnAnimate drives it: the play mode decides each frame whether a sound is started, left
 * running or followed by a random pause. A sound is created by startSound, set up by
 * applyAndUnpause and given back by releaseSound, and a non-null Sound means the node still holds
 * one. Changing file, mode or 2D setting through the attributes releases the sound and lets
 * OnAnimate start afresh.
 */
#include "nodes/CTarno3DSoundSceneNode.h"

#include "engine/CTarnoNodeClone.h"
#include "engine/CTarnoNodeProperties.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/ISoundEngine.h"
#include "engine/TarnoAttributeEnums.h"
#include "engine/VantorServices.h"

#include <algorithm>
#include <cstdlib>

using namespace irr;

namespace
{

// PlayMode is used as the index into this list when it is written and read, so the order has to
// match the play mode values.
const c8* const PlayModeNames[] = {"nothing", "random", "looping", "play_once", nullptr};
const c8* const FileNameAttribute = "SoundFileName";
const c8* const VolumeAttribute = "Volume";
const c8* const PlayModeAttribute = "PlayMode";
const c8* const PlayAs2DAttribute = "PlayAs2D";
const c8* const RadiusAttribute = "3DRadius";
const c8* const MinIntervalAttribute = "MinTimeMsInterval";
const c8* const MaxIntervalAttribute = "MaxTimeMsInterval";
// The choice's last entry, offered to pick another file.
const c8* const SelectEntry = "<select>";
// The maximum distance a radius set through the properties comes with.
const f32 RadiusMaxDistance = 10000000.f;
// Volumes closer together than this count as equal, which spares the playing sound a needless
// call.
const f32 VolumeChangeEpsilon = 0.000001f;
// Random pauses are drawn over a range of at least this many milliseconds.
const s32 SmallestPauseRange = 2;

} // namespace

CTarno3DSoundSceneNode::CTarno3DSoundSceneNode(scene::ISceneNode* parent, scene::ISceneManager* mgr,
                                               s32 id, sound::ISoundEngine* soundEngine,
                                               const core::vector3df& position)
    : CTarnoNodeBase(parent, mgr, id, position), Box(-2.5f, -2.5f, -2.5f, 2.5f, 2.5f, 2.5f),
      SoundEngine(soundEngine)
{
    // The reference is held until the destructor, which releases the sound before it lets go of
    // the engine.
    if (SoundEngine)
        SoundEngine->grab();
    setAutomaticCulling(scene::EAC_OFF);
}

CTarno3DSoundSceneNode::~CTarno3DSoundSceneNode()
{
    // A node that goes with its scene takes its sound along.
    releaseSound();
    if (SoundEngine)
        SoundEngine->drop();
}

void CTarno3DSoundSceneNode::OnRegisterSceneNode()
{
    // The node has nothing to draw but its debug box, so it joins a render pass just while debug
    // data is shown.
    if (IsVisible && DebugDataVisible)
        SceneManager->registerNodeForRendering(this, scene::ESNRP_TRANSPARENT);
    ISceneNode::OnRegisterSceneNode();
}

void CTarno3DSoundSceneNode::OnAnimate(u32 timeMs)
{
    // The base class runs the animators and updates the absolute position, so it comes before the
    // sound is moved there.
    ISceneNode::OnAnimate(timeMs);
    if (Sound && !PlayAs2D)
        Sound->setPosition(getAbsolutePosition());
    switch (PlayMode)
    {
    case EPM_RANDOM:
        animateRandom(timeMs);
        break;
    case EPM_LOOPING:
        // A sound already held is left looping. An empty file name is merely waited out here, and
        // the mode stays looping.
        if (Sound || FileName.empty())
            break;
        Sound = startSound(true);
        if (!Sound)
            stopPlaying();
        else
            applyAndUnpause(true);
        break;
    case EPM_PLAY_ONCE:
        // PlayCount marks the one play as done. The finished sound stays held, and
        // deserializeAttributes resets the count when a setting changes.
        if (PlayCount != 0)
            break;
        Sound = FileName.empty() ? nullptr : startSound(false);
        if (!Sound)
        {
            // Falls back to the mode "nothing", so a missing or unplayable file is not tried again
            // on the next frame.
            stopPlaying();
            break;
        }
        applyAndUnpause(true);
        ++PlayCount;
        break;
    default:
        break;
    }
}

void CTarno3DSoundSceneNode::animateRandom(u32 timeMs)
{
    if (Sound)
    {
        // The pause is counted from the frame that notices the end of the sound. With intervals of
        // 1000 and 5000 the next start is due 1000 to 4999 ms later.
        if (!Sound->isFinished())
            return;
        releaseSound();
        NextPlayTime = timeMs + u32(MinInterval) + randomPause();
        return;
    }
    // Zero means nothing has been scheduled yet, so the first sound starts without a pause.
    if ((NextPlayTime != 0 && timeMs <= NextPlayTime) || FileName.empty())
        return;
    Sound = startSound(false);
    // A file that cannot play is not tried again every frame.
    if (!Sound)
        stopPlaying();
    else
        applyAndUnpause(!PlayAs2D);
}

u32 CTarno3DSoundSceneNode::randomPause()
{
    // The lower bound keeps the modulo from dividing by zero when the maximum is not above the
    // minimum: 1000 and 1000 give a range of 2 and a pause of 0 or 1 ms. MinInterval is added by
    // the caller.
    const s32 range = std::max(SmallestPauseRange, MaxInterval - MinInterval);
    IRandomizer* randomizer = vantor::VantorServices::getSharedRandomizer();
    const s32 number = randomizer ? randomizer->rand() : std::rand();
    return u32(number % range);
}

sound::ISound* CTarno3DSoundSceneNode::startSound(bool looped)
{
    // A node without an engine gets null, which the callers treat like a file that cannot be
    // played.
    if (!SoundEngine)
        return nullptr;
    if (PlayAs2D)
        return SoundEngine->play2D(FileName.c_str(), looped, true, true);
    return SoundEngine->play3D(FileName.c_str(), getAbsolutePosition(), looped, true, true);
}

void CTarno3DSoundSceneNode::applyAndUnpause(bool withDistances)
{
    // Volume and distances are set before the pause is lifted, so the sound is not heard with
    // other values first. Sound must not be null here.
    Sound->setVolume(Volume);
    if (withDistances)
    {
        // A distance of zero or below means "not set" and leaves the sound's own value in place.
        if (MinDistance > 0)
            Sound->setMinDistance(MinDistance);
        if (MaxDistance > 0)
            Sound->setMaxDistance(MaxDistance);
    }
    Sound->setIsPaused(false);
}

void CTarno3DSoundSceneNode::releaseSound()
{
    if (!Sound)
        return;
    // Dropping alone would give up the reference but need not silence the sound, so it is stopped
    // first. Clearing the pointer makes a second call harmless and tells OnAnimate that nothing is
    // held.
    Sound->stop();
    Sound->drop();
    Sound = nullptr;
}

void CTarno3DSoundSceneNode::stopPlaying()
{
    // The mode is changed as well, so OnAnimate does not start anything until another mode is set.
    PlayMode = EPM_NOTHING;
    PlayCount = 0;
    releaseSound();
}

void CTarno3DSoundSceneNode::render()
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (!DebugDataVisible || !driver)
        return;
    // The box is stored in node space, so the world transform has to be set before it is drawn.
    // Lighting is off to keep it plain white.
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    video::SMaterial material;
    material.Lighting = false;
    driver->setMaterial(material);
    driver->draw3DBox(Box, video::SColor(255, 255, 255, 255));
}

void CTarno3DSoundSceneNode::remove()
{
    // Someone else may still hold a reference to the removed node, so the sound ends here and does
    // not wait for the destructor.
    releaseSound();
    ISceneNode::remove();
}

scene::ESCENE_NODE_TYPE CTarno3DSoundSceneNode::getType() const
{
    return static_cast<scene::ESCENE_NODE_TYPE>(scene::ETNT_3D_SOUND);
}

scene::ISceneNode* CTarno3DSoundSceneNode::clone(scene::ISceneNode* newParent,
                                                 scene::ISceneManager* newManager)
{
    newParent = scene::CTarnoNodeClone::parentFor(this, newParent);
    newManager = scene::CTarnoNodeClone::managerFor(this, newManager);
    // The copy shares the engine but not the playing sound or the play count, so it starts a sound
    // of its own and a play-once copy plays again.
    auto* copy = new CTarno3DSoundSceneNode(newParent, newManager, ID, SoundEngine);
    scene::CTarnoNodeClone::copyCommon(this, copy, newManager);
    copy->FileName = FileName;
    copy->Box = Box;
    copy->MinDistance = MinDistance;
    copy->PlayMode = PlayMode;
    copy->NextPlayTime = NextPlayTime;
    copy->Stored = Stored;
    copy->MaxInterval = MaxInterval;
    copy->MinInterval = MinInterval;
    copy->PlayAs2D = PlayAs2D;
    copy->Volume = Volume;
    return scene::CTarnoNodeClone::handOver(copy);
}

void CTarno3DSoundSceneNode::setDistances(f32 minDistance, f32 maxDistance)
{
    // The values are kept even when nothing is playing, and applyAndUnpause uses them for a later
    // sound.
    MinDistance = minDistance;
    MaxDistance = maxDistance;
    if (!Sound)
        return;
    if (MinDistance > 0)
        Sound->setMinDistance(MinDistance);
    if (MaxDistance > 0)
        Sound->setMaxDistance(MaxDistance);
}

void CTarno3DSoundSceneNode::serializeAttributes(io::IAttributes* out,
                                                 io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    // serializeCommon takes a non-const node, while this method is const.
    auto* self = const_cast<CTarno3DSoundSceneNode*>(this);
    scene::CTarnoNodeProperties::serializeCommon(self, out, options);
    if (SoundEngine)
    {
        core::array<core::stringc> names;
        for (u32 i = 0; i < SoundEngine->getSoundSourceCount(); ++i)
            names.push_back(SoundEngine->getSoundSourceName(i));
        // The current file is offered even if the engine does not list it, since the choice could
        // not show it otherwise.
        const bool listed = names.linear_search(FileName) >= 0;
        names.push_back("");
        if (!listed && !FileName.empty())
            names.push_back(FileName);
        names.push_back(SelectEntry);
        // The literals point into the strings of names, so names must be complete before this
        // loop: another push_back could move the strings. It also has to live until addEnum has
        // returned.
        core::array<const c8*> literals;
        for (u32 i = 0; i < names.size(); ++i)
            literals.push_back(names[i].c_str());
        literals.push_back(nullptr);
        out->addEnum(FileNameAttribute, FileName.c_str(), literals.pointer());
    }
    else
        out->addString(FileNameAttribute, FileName.c_str());
    // Shown as a whole percentage; adding 0.5 rounds instead of cutting off, so 0.678 becomes 68.
    out->addInt(VolumeAttribute, s32(Volume * 100.f + 0.5f));
    out->addEnum(PlayModeAttribute, PlayMode, PlayModeNames);
    out->addBool(PlayAs2DAttribute, PlayAs2D);
    if (!PlayAs2D)
        out->addFloat(RadiusAttribute, MinDistance);
    if (PlayMode == EPM_RANDOM)
    {
        out->addInt(MinIntervalAttribute, MinInterval);
        out->addInt(MaxIntervalAttribute, MaxInterval);
    }
}

void CTarno3DSoundSceneNode::deserializeAttributes(io::IAttributes* in,
                                                   io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    scene::CTarnoNodeProperties::deserializeCommon(this, in, options);
    // File, mode and 2D flag are gathered in locals first, because they must be compared with the
    // present values before those are replaced.
    core::stringc fileName = FileName;
    if (in->existsAttribute(FileNameAttribute))
    {
        const core::stringc picked = in->getAttributeAsString(FileNameAttribute);
        // The select entry is a prompt and not a file, so picking it keeps the present name.
        if (picked != SelectEntry)
            fileName = picked;
    }
    const s32 playMode = getAttributeEnumIndex(in, PlayModeAttribute, PlayModeNames, PlayMode);
    const bool playAs2D = in->existsAttribute(PlayAs2DAttribute)
                              ? in->getAttributeAsBool(PlayAs2DAttribute)
                              : PlayAs2D;
    if (in->existsAttribute(VolumeAttribute))
    {
        // The percentage becomes a fraction from 0 to 1, so 150 ends as 1. A playing sound follows
        // at once, without a restart.
        const f32 volume =
            core::clamp(f32(in->getAttributeAsInt(VolumeAttribute)) / 100.f, 0.f, 1.f);
        if (Sound && std::abs(volume - Volume) > VolumeChangeEpsilon)
            Sound->setVolume(volume);
        Volume = volume;
    }
    if (in->existsAttribute(RadiusAttribute) && !PlayAs2D)
        setDistances(in->getAttributeAsFloat(RadiusAttribute), RadiusMaxDistance);
    if (in->existsAttribute(MinIntervalAttribute))
        MinInterval = in->getAttributeAsInt(MinIntervalAttribute);
    if (in->existsAttribute(MaxIntervalAttribute))
        MaxInterval = in->getAttributeAsInt(MaxIntervalAttribute);
    // Volume, distances and intervals have been taken over above, so if nothing else changed the
    // sound plays on undisturbed.
    if (playMode == PlayMode && fileName == FileName && playAs2D == PlayAs2D)
        return;
    // With the time and the count at zero, the next OnAnimate may start at once in random mode and
    // play once more in play-once mode.
    releaseSound();
    NextPlayTime = 0;
    PlayCount = 0;
    PlayMode = playMode;
    FileName = fileName;
    PlayAs2D = playAs2D;
}

void CTarno3DSoundSceneNode::visitFields(ITarnoFieldVisitor& visitor)
{
    // The order of visits is the record layout, with the maximum interval ahead of the minimum.
    // Every field is visited whatever the mode, and the volume is stored as a fraction, not as the
    // percentage the properties show.
    visitor.visitBox3("box", Box);
    visitor.visitFileName(FileNameAttribute, FileName);
    visitor.visitFloat32(RadiusAttribute, MinDistance);
    visitor.visitFloat32("MaxDistance", MaxDistance);
    visitor.visitEnum(PlayModeAttribute, PlayMode, PlayModeNames);
    visitor.visitBool8("Stored", Stored);
    visitor.visitInt32(MaxIntervalAttribute, MaxInterval);
    visitor.visitInt32(MinIntervalAttribute, MinInterval);
    visitor.visitFloat32(VolumeAttribute, Volume);
    visitor.visitBool8(PlayAs2DAttribute, PlayAs2D);
    visitor.visitReserved();
}
