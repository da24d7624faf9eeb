/*
 * Looks up a camera by its id and asks the control interface to make it the active one.
 */
#include "actions/CQSActionSetActiveCamera.h"

#include "actions/IQSRecordVisitor.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/IQSControlInterface.h"

using namespace irr;

void CQSActionSetActiveCamera::execute(scene::ISceneNode* currentNode,
                                       scene::ISceneManager* sceneManager)
{
    // -1 stands for no camera; it is also Irrlicht's default node id, so a search for it could
    // find an unrelated node.
    if (!currentNode || !sceneManager || CameraId == -1)
        return;
    scene::ICameraSceneNode* camera = scene::asCamera(sceneManager->getSceneNodeFromId(CameraId));
    IQSControlInterface* control = IQSControlInterface::fromServices();
    if (camera && control)
        control->setActiveCamera(camera);
}

void CQSActionSetActiveCamera::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitNodeId("New active Camera", CameraId);
    visitor.visitReserved();
}
