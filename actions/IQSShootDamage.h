#pragma once

#include <irrlicht.h>

//! The damage a shoot action deals, as the "damage" special variable reads and writes it.
class IQSShootDamage
{
public:
    virtual ~IQSShootDamage() = default;

    //! Damage dealt per hit.
    virtual irr::s32 getDamage() const = 0;
    //! Sets the damage dealt per hit.
    virtual void setDamage(irr::s32 damage) = 0;
};
