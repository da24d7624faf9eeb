/*
 * Passes the stored scene name to the control interface, which does the switching. The name
 * travels under the same key in attributes and in the record.
 */
#include "actions/CQSActionSwitchToScene.h"

#include "engine/IQSControlInterface.h"
#include "actions/IQSRecordVisitor.h"

using namespace irr;

namespace
{

// Shared by the reader, the writer and visitFields, so that the key cannot differ between them.
const c8* const SceneAttribute = "Scene";

} // namespace

void CQSActionSwitchToScene::execute(scene::ISceneNode* currentNode,
                                     scene::ISceneManager* sceneManager)
{
    if (!currentNode || !sceneManager)
        return;
    if (IQSControlInterface* control = IQSControlInterface::fromServices())
        control->switchToScene(Scene.c_str());
}

void CQSActionSwitchToScene::serializeAttributes(io::IAttributes* out, scene::ISceneManager*,
                                                 io::SAttributeReadWriteOptions*) const
{
    out->addString(SceneAttribute, Scene.c_str());
}

void CQSActionSwitchToScene::deserializeAttributes(io::IAttributes* in, scene::ISceneManager*,
                                                   io::SAttributeReadWriteOptions*)
{
    // Without the attribute the present name is kept.
    if (in->existsAttribute(SceneAttribute))
        Scene = in->getAttributeAsString(SceneAttribute);
}

void CQSActionSwitchToScene::visitFields(IQSRecordVisitor& visitor)
{
    // The name comes before the reserved field here, and a record depends on that order.
    visitor.visitSceneName(SceneAttribute, Scene);
    visitor.visitReserved();
}
