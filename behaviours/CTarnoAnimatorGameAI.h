#pragma once

#include "actions/CQSOptionalActionList.h"
#include "behaviours/CTarnoBehaviourBase.h"
#include "behaviours/CTarnoWorldSelectorHolder.h"
#include "engine/ITarnoActorAim.h"
#include "engine/ITarnoActorCommands.h"
#include "engine/ITarnoActorHealth.h"
#include "engine/ITarnoMovementSpeed.h"

namespace irr
{
namespace scene
{

//! A character of a simple action game: it has health and tags, looks for enemies (actors
//! whose tags hold the ones it attacks) within its activation radius, walks toward them,
//! attacks them within weapon range and in sight, and otherwise stands, patrols around its
//! home or walks a path. Its lists run when it is activated, attacks, is hit and dies. The
//! player's own character is an actor that only has health and tags.
class CTarnoAnimatorGameAI : public CTarnoBehaviourBase<CTarnoAnimatorGameAI, ETBT_GAME_AI>,
                             public CTarnoWorldSelectorHolder,
                             public ITarnoActorHealth,
                             public ITarnoActorAim,
                             public ITarnoActorCommands,
                             public ITarnoMovementSpeed
{
public:
    enum EMode : s32
    {
        EM_PLAYER = 0,
        EM_STAND_STILL = 1,
        EM_RANDOMLY_PATROL = 2,
        EM_WALK_ALONG_PATH = 3
    };
    enum EState : s32
    {
        ES_IDLE = 0,
        ES_MOVING = 1,
        ES_ATTACKING = 2,
        ES_DEAD = 3
    };

    using CTarnoBehaviourBase::CTarnoBehaviourBase;

    void animateNode(ISceneNode* node, u32 timeMs) override;
    //! Lets go of the node; the next frame binds it again with its position as the new home.
    void restart() override;
    //! The clone also shares the world triangle selector.
    ISceneNodeAnimator* createClone(ISceneNode* node, ISceneManager* newManager) override;

    s32 getHealth() const override { return Health; }
    void setHealth(s32 health) override { Health = health; }
    //! Takes damage, running the hit list, or the die list when health reaches 0.
    void takeDamage(s32 damage, ISceneNode* node) override;
    bool isAlive() const { return Health > 0; }

    bool isRunningAttackList() const override { return RunningAttackList; }
    core::line3df getAimLine() const override { return AimLine; }
    ITriangleSelector* getWorldTriangleSelector() const override
    {
        return CTarnoWorldSelectorHolder::getWorldTriangleSelector();
    }

    void moveTo(ISceneNode* node, const core::vector3df& position) override;
    void attack(ISceneNode* node, ISceneNode* target) override;
    void cancel(ISceneNode* node) override;

    f32 getMovementSpeed() const override { return MovementSpeed; }
    void setMovementSpeed(f32 speed) override { MovementSpeed = speed; }

    //! The state the character is in.
    EState getState() const { return State; }
    //! The weapon range of the first shoot action of the attack list, or 1000.
    f32 getAttackRange();

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = 0) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = 0) override;

    s32 Mode = EM_RANDOMLY_PATROL;
    f32 MovementSpeed = 50.f; // units per second
    f32 ActivationRadius = 200.f;
    bool CanFly = false;
    s32 Health = 100;
    core::stringc Tags;
    core::stringc AttacksActorsWithTags;
    f32 PatrolRadius = 150.f;
    s32 TurnDurationMs = 500;
    core::vector3df AdditionalRotationForLooking;
    core::stringc StandAnimation;
    core::stringc WalkAnimation;
    core::stringc DieAnimation;
    core::stringc AttackAnimation;
    s32 PathToFollow = -1;
    s32 PatrolWaitTimeMs = 4000;
    CQSOptionalActionList ActionOnAttack;
    CQSOptionalActionList ActionOnActivate;
    CQSOptionalActionList ActionOnHit;
    CQSOptionalActionList ActionOnDie;

protected:
    //! The turn duration has no attribute; the wait time's is exchanged on its own, since
    //! the record holds it only when it was set.
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    void bind(ISceneNode* node);
    void startMove(ISceneNode* node, const core::vector3df& target, u32 timeMs);
    void startAttack(ISceneNode* node, const core::vector3df& lookTarget, u32 timeMs);
    void die(ISceneNode* node, u32 timeMs);
    void becomeIdle(ISceneNode* node, bool stand);
    void animateMoving(ISceneNode* node, const core::vector3df& pos, u32 timeMs, u32 dt);
    void animateAttacking(ISceneNode* node, u32 timeMs, u32 dt);
    void animateIdle(ISceneNode* node, const core::vector3df& pos, u32 timeMs);
    //! The next place to patrol to, or false for none this frame.
    bool nextPatrolPoint(const core::vector3df& pos, u32 timeMs, core::vector3df& point);
    //! The nearest living enemy in the activation radius, when a search is due.
    ISceneNode* findEnemy(ISceneNode* node, u32 timeMs);
    void searchBelow(ISceneNode* parent, const core::vector3df& pos, f32& best,
                     ISceneNode*& found) const;
    bool inSight(ISceneNode* from, ISceneNode* to) const;
    //! Turns the node toward target over durationMs from the turn start.
    void turnToward(ISceneNode* node, const core::vector3df& pos, const core::vector3df& target,
                    u32 timeMs, u32 durationMs) const;
    f32 minimalDistance(ISceneNode* node) const;
    u32 randomValue() const;
    void play(ISceneNode* node, const core::stringc& animation, bool loop) const;

    //! Whether the record stored the patrol wait time or it follows from radius and speed.
    bool HasPatrolWaitTime = true;

    EState State = ES_IDLE;
    ISceneNode* BoundNode = nullptr;
    core::vector3df Home;
    u32 LastTime = 0;
    u32 TimeInState = 0;
    u32 StateDuration = 0;
    core::vector3df Target;
    core::vector3df StartPosition;
    u32 TurnStart = 0;
    bool AttackFired = false;
    bool Activated = false;
    bool RunningAttackList = false;
    s32 StuckCounter = 0;
    s32 NextPathPoint = 0;
    bool HasPatrolled = false;
    u32 LastPatrolStart = 0;
    u32 NextSearchTime = 0;
    core::line3df AimLine;
};

} // namespace scene
} // namespace irr
