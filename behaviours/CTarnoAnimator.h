#pragma once

#include "actions/IQSRecordVisitor.h"
#include "behaviours/CTarnoBehaviourServices.h"
#include "behaviours/ITarnoAnimationDrawerSupport.h"
#include "engine/ITarnoAnimatorExtras.h"
#include "record/ITarnoSerializationSupport.h"

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! Base of every behaviour: the engine animator interface TAnimator (ISceneNodeAnimator, or
//! the engine's first-person camera or collision response interface) plus our extras, the
//! record interface and the scene manager and cursor control the behaviour was made for.
template <class TAnimator = ISceneNodeAnimator>
class CTarnoAnimator : public TAnimator,
                       public ITarnoAnimatorExtras,
                       public ITarnoSerializationSupport,
                       public ITarnoAnimationDrawerSupport
{
public:
    //! The scene manager is not grabbed; the cursor control (may be null) is.
    explicit CTarnoAnimator(ISceneManager* sceneManager,
                            gui::ICursorControl* cursorControl = nullptr)
        : SceneManager(sceneManager), CursorControl(cursorControl)
    {
        if (CursorControl)
            CursorControl->grab();
    }

    ~CTarnoAnimator() override
    {
        if (CursorControl)
            CursorControl->drop();
    }

    CTarnoAnimator(const CTarnoAnimator&) = delete;
    CTarnoAnimator& operator=(const CTarnoAnimator&) = delete;

    //! A deleted node's behaviours leave the event registry, so no event reaches them
    //! through a node that is gone. Overrides must call this.
    void onNodeDeleted() override { unregisterEventReceiver(); }

    //! The scene manager the behaviour was made for.
    ISceneManager* getSceneManager() const { return SceneManager; }
    //! The cursor control, or null.
    gui::ICursorControl* getCursorControl() const { return CursorControl; }

protected:
    //! True while the scene is being edited; triggers and cameras then do nothing.
    bool isEditor() const { return CTarnoBehaviourServices::isEditor(SceneManager); }
    //! True on a scene shown again from the cache.
    bool isReloaded() const { return CTarnoBehaviourServices::isReloaded(SceneManager); }
    //! Engine time (stops with the virtual timer) when no animateNode time is at hand.
    u32 getEngineTime() const { return CTarnoBehaviourServices::getEngineTime(SceneManager); }
    //! Real time, for triggers that keep running while engine time is stopped.
    u32 getRealTime() const { return CTarnoBehaviourServices::getRealTime(SceneManager); }

    //! Joins the scene manager's event registry; false when it has none.
    bool registerEventReceiver()
    {
        return CTarnoBehaviourServices::registerEventReceiver(SceneManager, this);
    }
    //! Leaves the scene manager's event registry.
    void unregisterEventReceiver()
    {
        CTarnoBehaviourServices::unregisterEventReceiver(SceneManager, this);
    }

    //! Visits the record fields in file order; conditional fields after the fields that
    //! decide them. Most behaviours end with visitReserved() and their action lists.
    virtual void visitFields(IQSRecordVisitor& visitor) = 0;

    ISceneManager* SceneManager;
    gui::ICursorControl* CursorControl;
};

} // namespace scene
} // namespace irr
