/*
 * Resolves the target node and then replaces or multiplies its scale, always at once. A missing
 * node, or a mode that is neither of the two, leaves everything as it was.
 */
#include "actions/CQSActionChangeSceneNodeScale.h"

#include "actions/IQSRecordVisitor.h"

using namespace irr;

namespace
{

const c8* const ModeNames[] = {"Set absolute scale", "Scale by the vector", nullptr};

} // namespace

void CQSActionChangeSceneNodeScale::execute(scene::ISceneNode* currentNode,
                                            scene::ISceneManager* sceneManager)
{
    if (!currentNode || !sceneManager)
        return;
    scene::ISceneNode* node = Target.resolve(currentNode, sceneManager);
    if (!node)
        return;
    if (Mode == EM_SET)
        node->setScale(Vector);
    else if (Mode == EM_SCALE_BY)
        node->setScale(node->getScale() * Vector);
}

void CQSActionChangeSceneNodeScale::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitEnum("Set scale type", Mode, ModeNames);
    visitor.visitTarget("Change which SceneNode", Target);
    visitor.visitVector3("Vector", Vector);
    visitor.visitReserved();
}
