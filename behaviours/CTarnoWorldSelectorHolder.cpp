/*
 * Shares one reference-counted selector between copies, with each holder owning one reference
 * through setWorldTriangleSelector.
 */
#include "behaviours/CTarnoWorldSelectorHolder.h"

namespace irr
{
namespace scene
{

CTarnoWorldSelectorHolder::CTarnoWorldSelectorHolder(const CTarnoWorldSelectorHolder& other)
{
    setWorldTriangleSelector(other.WorldSelector);
}

CTarnoWorldSelectorHolder&
CTarnoWorldSelectorHolder::operator=(const CTarnoWorldSelectorHolder& other)
{
    setWorldTriangleSelector(other.WorldSelector);
    return *this;
}

CTarnoWorldSelectorHolder::~CTarnoWorldSelectorHolder()
{
    setWorldTriangleSelector(nullptr);
}

void CTarnoWorldSelectorHolder::setWorldTriangleSelector(ITriangleSelector* selector)
{
    // Grabbing before dropping makes self-assignment work: the count goes up and back down without
    // reaching zero.
    if (selector)
        selector->grab();
    if (WorldSelector)
        WorldSelector->drop();
    WorldSelector = selector;
}

} // namespace scene
} // namespace irr
