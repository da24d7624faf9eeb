#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! The scene's world triangle selector, as the behaviours that test against the world keep
//! it (on click, game AI, third-person camera). Copies share the selector.
class CTarnoWorldSelectorHolder
{
public:
    CTarnoWorldSelectorHolder() = default;
    CTarnoWorldSelectorHolder(const CTarnoWorldSelectorHolder& other);
    CTarnoWorldSelectorHolder& operator=(const CTarnoWorldSelectorHolder& other);
    virtual ~CTarnoWorldSelectorHolder();

    //! Grabs the selector and drops the previous one; null clears it.
    void setWorldTriangleSelector(ITriangleSelector* selector);
    //! The selector, or null.
    ITriangleSelector* getWorldTriangleSelector() const { return WorldSelector; }

private:
    ITriangleSelector* WorldSelector = nullptr;
};

} // namespace scene
} // namespace irr
