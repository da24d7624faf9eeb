/*
 * Passes the stored scene name to the control interface when the action runs, and saves and loads
 * that name as the action's only setting.
 */
#include "actions/CQSActionReloadScene.h"

#include "engine/IQSControlInterface.h"
#include "actions/IQSRecordVisitor.h"

using namespace irr;

namespace
{

const c8* const SceneAttribute = "Scene";

} // namespace

void CQSActionReloadScene::execute(scene::ISceneNode*, scene::ISceneManager*)
{
    // An empty name means no scene was chosen, so no request is made.
    if (Scene.empty())
        return;
    if (IQSControlInterface* control = IQSControlInterface::fromServices())
        control->reloadScene(Scene.c_str());
}

void CQSActionReloadScene::serializeAttributes(io::IAttributes* out, scene::ISceneManager*,
                                               io::SAttributeReadWriteOptions*) const
{
    out->addString(SceneAttribute, Scene.c_str());
}

void CQSActionReloadScene::deserializeAttributes(io::IAttributes* in, scene::ISceneManager*,
                                                 io::SAttributeReadWriteOptions*)
{
    // A missing attribute keeps the present name.
    if (in->existsAttribute(SceneAttribute))
        Scene = in->getAttributeAsString(SceneAttribute);
}

void CQSActionReloadScene::visitFields(IQSRecordVisitor& visitor)
{
    // The reserved field must be visited before the name, as the visiting order is the field order
    // of the record.
    visitor.visitReserved();
    visitor.visitSceneName(SceneAttribute, Scene);
}
