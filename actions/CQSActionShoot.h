#pragma once

#include "actions/CQSActionBase.h"
#include "actions/CQSOptionalActionList.h"
#include "actions/EQSActionTypes.h"
#include "actions/IQSShootDamage.h"

//! Fires a shot along a line that the world geometry stops: a direct hit on the nearest
//! living game character on it, or a bullet (a clone of a template node) flying the line
//! and damaging the first character it touches. The shot comes from a game character's
//! aim line, from a chosen node, or from the active camera; the shooter is never hit.
class CQSActionShoot : public CQSActionBase<CQSActionShoot, EQSAT_SHOOT>, public IQSShootDamage
{
public:
    enum EShootType : irr::s32
    {
        EST_DIRECT_HIT = 0,
        EST_BULLET = 1
    };

    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    //! Only the shoot-from node id names a node to replace.
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) override;

    irr::s32 getDamage() const override { return Damage; }
    void setDamage(irr::s32 damage) override { Damage = damage; }

    void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
                             irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
                               irr::io::SAttributeReadWriteOptions* options) override;

    irr::s32 ShootType = EST_DIRECT_HIT;
    irr::s32 Damage = 10;
    irr::f32 BulletSpeed = 0.1f; // units per millisecond
    irr::s32 BulletTemplateId = -1;
    irr::f32 WeaponRange = 1000.f;
    CQSOptionalActionList ActionOnImpact;
    irr::s32 ShootFromId = -1;
    bool ShootToCameraTarget = false;
    irr::core::vector3df AdditionalShootRotation;
    irr::core::vector3df ShootPositionDisplacement;

protected:
    //! The flags say which of the optional groups follow; writing sets them from the values,
    //! and attributes exchange every group.
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    struct SShot;

    //! Where the shot starts and ends and who fires it; false when nobody can.
    bool aim(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager,
             SShot& shot) const;
    //! Shortens the shot to where it first meets the world.
    void clipByWorld(SShot& shot) const;
    //! Shortens the shot to the nearest living character on it; that character, or null.
    irr::scene::ISceneNode* clipByTarget(SShot& shot) const;
    void hitDirectly(SShot& shot, irr::scene::ISceneManager* sceneManager) const;
    void fireBullet(const SShot& shot, irr::scene::ISceneManager* sceneManager) const;

    //! Attribute exchange visits every optional group, whatever the values.
    mutable bool ExchangingAttributes = false;
};
