/*
 * Provides small test doubles for the animator, action and sound interfaces. The animator classes
 * share one base that only reports a chosen type id, and add the interface through which a value
 * such as health or sliding speed is read and changed. Setters write straight into public fields,
 * so a test can prepare a value or check what was written without a real scene, collision or audio
 * system behind it.
 */
#pragma once

#include "actions/IQSAction.h"
#include "actions/IQSShootDamage.h"
#include "engine/ITarnoActorHealth.h"
#include "engine/ITarnoMovementSpeed.h"
#include "engine/ITarnoSlidingSpeed.h"
#include "engine/ISoundEngine.h"
#include "engine/ITarnoAnimatorExtras.h"

#include <irrlicht.h>

#include <vector>

//! An animator of a chosen behaviour type id that does nothing by itself.
class CFakeBehaviour : public irr::scene::ISceneNodeAnimator
{
public:
    explicit CFakeBehaviour(irr::s32 type) : Type(type) {}
    void animateNode(irr::scene::ISceneNode*, irr::u32) override {}
    // Cloning gives null, so code that copies animators gets nothing from this one.
    irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode*,
                                                irr::scene::ISceneManager*) override
    {
        return nullptr;
    }
    // The id is kept as a plain integer so that a derived class can pass any number, such as 103
    // or 111; only this return casts it to the enum.
    irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
    {
        return static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(Type);
    }

private:
    irr::s32 Type;
};

//! A game character (type 113 by default) with health and a movement speed.
class CFakeActor : public CFakeBehaviour,
                   public irr::scene::ITarnoActorHealth,
                   public irr::scene::ITarnoMovementSpeed
{
public:
    explicit CFakeActor(irr::s32 type = 113) : CFakeBehaviour(type) {}
    irr::s32 getHealth() const override { return Health; }
    void setHealth(irr::s32 health) override { Health = health; }
    // Logs the hit before lowering the health. There is no lower limit: health 10 with damage 15
    // ends at -5.
    void takeDamage(irr::s32 damage, irr::scene::ISceneNode* node) override
    {
        Damages.push_back(damage);
        DamagedNode = node;
        Health -= damage;
    }
    irr::f32 getMovementSpeed() const override { return Speed; }
    void setMovementSpeed(irr::f32 speed) override { Speed = speed; }

    irr::s32 Health = 0;
    irr::f32 Speed = 0.f;
    std::vector<irr::s32> Damages;
    // Holds the node of the latest hit only. No reference is taken, so it is valid only while the
    // node lives.
    irr::scene::ISceneNode* DamagedNode = nullptr;
};

//! A collision response (type 103) with its sliding speed.
class CFakeCollisionResponse : public CFakeBehaviour, public irr::scene::ITarnoSlidingSpeed
{
public:
    CFakeCollisionResponse() : CFakeBehaviour(103) {}
    irr::f32 getSlidingSpeed() const override { return Speed; }
    void setSlidingSpeed(irr::f32 speed) override { Speed = speed; }
    void setKeepSlidingSpeed(bool keep) override { Keep = keep; }

    irr::f32 Speed = 0.f;
    bool Keep = false;
};

//! A shoot action (type 13) that only has its damage.
class CFakeShoot : public IQSAction, public IQSShootDamage
{
public:
    explicit CFakeShoot(irr::s32 damage) : Damage(damage) {}
    irr::s32 getType() const override { return 13; }
    // Copies the current damage, including a later setDamage(). The caller owns the new action and
    // has to drop it.
    IQSAction* clone() const override { return new CFakeShoot(Damage); }
    void execute(irr::scene::ISceneNode*, irr::scene::ISceneManager*) override {}
    void writeBody(CTarnoSerializer&) override {}
    void readBody(CTarnoDeserializer&) override {}
    irr::s32 getDamage() const override { return Damage; }
    void setDamage(irr::s32 damage) override { Damage = damage; }

    irr::s32 Damage;
};

//! A behaviour whose action lists hold one action, or none.
class CFakeShooter : public CFakeBehaviour, public irr::scene::ITarnoAnimatorExtras
{
public:
    // Takes over the caller's reference without a grab, and the destructor drops it. A freshly
    // created action can be passed in and needs no further drop; null means no action.
    explicit CFakeShooter(IQSAction* action) : CFakeBehaviour(111), Action(action) {}
    ~CFakeShooter() override
    {
        if (Action)
            Action->drop();
    }
    // Returns the held action without adding a reference, so the caller must not drop it. With a
    // CFakeShoot inside, type 13 finds it and another type gives null.
    IQSAction* findActionOfType(irr::s32 type) override
    {
        return Action && Action->getType() == type ? Action : nullptr;
    }

private:
    IQSAction* Action;
};

//! A sound engine that only has a master volume.
class CFakeSoundEngine : public irr::sound::ISoundEngine
{
public:
    void setListenerPosition(const irr::core::vector3df&, const irr::core::vector3df&,
                             const irr::core::vector3df&, const irr::core::vector3df&) override
    {
    }
    bool addSoundSourceFromMemory(const void*, irr::u32, const irr::c8*) override { return false; }
    bool hasSoundSource(const irr::c8*) const override { return false; }
    irr::u32 getSoundSourceCount() const override { return 0; }
    const irr::c8* getSoundSourceName(irr::u32) const override { return nullptr; }
    irr::sound::ISound* play2D(const irr::c8*, bool, bool, bool) override { return nullptr; }
    irr::sound::ISound* play3D(const irr::c8*, const irr::core::vector3df&, bool, bool,
                               bool) override
    {
        return nullptr;
    }
    void stopAllSounds() override {}
    irr::sound::ISoundStream* createSoundStream(irr::u32, irr::u32) override { return nullptr; }
    // Keeps the value exactly as given, without clamping, so a test sees what was sent.
    void setMasterVolume(irr::f32 volume) override { Volume = volume; }
    irr::f32 getMasterVolume() const override { return Volume; }

    irr::f32 Volume = 1.f;
};
