#pragma once

#include "nodes/CTarnoNodeBase.h"

#include <irrlicht.h>

namespace irr
{
namespace sound
{
class ISound;
class ISoundEngine;
} // namespace sound
} // namespace irr

//! Plays a sound from its place in the scene through the player's sound engine: once, in a
//! loop, or again and again after random pauses; placed in 3D where the node is, or as a
//! plain 2D sound. Without a sound engine it stays silent.
class CTarno3DSoundSceneNode : public CTarnoNodeBase<irr::scene::ISceneNode>
{
public:
    //! What the node does with its sound.
    enum EPlayMode
    {
        EPM_NOTHING = 0,
        EPM_RANDOM = 1,
        EPM_LOOPING = 2,
        EPM_PLAY_ONCE = 3
    };

    //! The engine is grabbed; null leaves the node silent.
    CTarno3DSoundSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr,
                           irr::s32 id, irr::sound::ISoundEngine* soundEngine,
                           const irr::core::vector3df& position = irr::core::vector3df());
    ~CTarno3DSoundSceneNode() override;

    //! Registers for the transparent pass only while its debug data is shown.
    void OnRegisterSceneNode() override;
    //! Moves a 3D sound along and starts plays by the play mode.
    void OnAnimate(irr::u32 timeMs) override;
    //! The editing aid (its box) while debug data is shown; nothing otherwise.
    void render() override;
    const irr::core::aabbox3df& getBoundingBox() const override { return Box; }
    //! Stops the sound at once (the play mode stays), then leaves the parent.
    void remove() override;
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    //! Same engine and settings; the clone plays under its own state, without a sound yet.
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = nullptr,
                                  irr::scene::ISceneManager* newManager = nullptr) override;

    //! The names of the engine's sources as a choice, the volume in percent, and the radius
    //! and intervals only where they apply; a changed mode, file or 2D flag restarts play.
    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = nullptr) override;

    //! Stores both; a playing sound takes each one that is above 0.
    void setDistances(irr::f32 minDistance, irr::f32 maxDistance);

    irr::s32 getPlayMode() const { return PlayMode; }
    const irr::core::stringc& getFileName() const { return FileName; }
    irr::sound::ISound* getSound() const { return Sound; }

protected:
    //! Every attribute is exchanged by the class itself.
    void visitFields(ITarnoFieldVisitor& visitor) override;

private:
    //! Starts the file paused (2D, or 3D where the node is); null when it cannot.
    irr::sound::ISound* startSound(bool looped);
    //! Applies volume and distances to a started sound and lets it play.
    void applyAndUnpause(bool withDistances);
    //! Stops and lets go of the sound.
    void releaseSound();
    //! Mode 0 and play count 0, without a sound.
    void stopPlaying();
    void animateRandom(irr::u32 timeMs);
    irr::u32 randomPause();

    irr::core::aabbox3df Box;
    irr::sound::ISoundEngine* SoundEngine;
    irr::sound::ISound* Sound = nullptr;
    irr::core::stringc FileName;
    irr::f32 MinDistance = 100.f;
    irr::f32 MaxDistance = -1.f;
    irr::s32 PlayMode = EPM_LOOPING;
    irr::u32 NextPlayTime = 0;
    bool Stored = false;
    irr::s32 MaxInterval = 5000;
    irr::s32 MinInterval = 1000;
    irr::s32 PlayCount = 0;
    irr::f32 Volume = 1.f;
    bool PlayAs2D = false;
};
