#pragma once

#include <irrlicht.h>

class IQSAction;

namespace irr
{
namespace scene
{

//! Operations every behaviour has beyond the engine's ISceneNodeAnimator.
class ITarnoAnimatorExtras
{
public:
    virtual ~ITarnoAnimatorExtras() = default;

    //! Resets time-dependent run-time state.
    virtual void restart() {}

    //! The first action of the given action type in the behaviour's lists, or null.
    virtual IQSAction* findActionOfType(s32 actionType) { return nullptr; }

    //! Replaces every reference to node id oldId by newId, in own fields and actions.
    virtual void replaceSceneNodeId(s32 oldId, s32 newId) {}

    //! Called by the deletion queue just before the behaviour's node is removed.
    virtual void onNodeDeleted() {}

    //! Called when the scene manager's event registry lets go of the behaviour as the scene
    //! is cleared or destroyed, so behaviours holding their node can release it.
    virtual void onEventRegistryCleared() {}
};

} // namespace scene
} // namespace irr
