#include "engine/CTarnoNodeClone.h"

#include <vector>

namespace irr
{
namespace scene
{

namespace
{

// The engine keeps the absolute transformation protected without a setter; a member pointer
// formed inside a derived class reaches it on any node.
struct SAbsoluteTransformationAccess : ISceneNode
{
    static core::matrix4 ISceneNode::*member()
    {
        return &SAbsoluteTransformationAccess::AbsoluteTransformation;
    }
};

} // namespace

void CTarnoNodeClone::copyCommon(ISceneNode* source, ISceneNode* clone, ISceneManager* newManager)
{
    clone->setName(source->getName());
    clone->setID(source->getID());
    clone->setPosition(source->getPosition());
    clone->setRotation(source->getRotation());
    clone->setScale(source->getScale());
    clone->*SAbsoluteTransformationAccess::member() = source->getAbsoluteTransformation();
    clone->setAutomaticCulling(source->getAutomaticCulling());
    clone->setDebugDataVisible(source->isDebugDataVisible());
    clone->setVisible(source->isVisible());
    clone->setIsDebugObject(source->isDebugObject());

    // A clone placed below its own source must not be cloned again, so walk a copy of the
    // child list taken before any child clone is added.
    std::vector<ISceneNode*> children;
    for (ISceneNode* child : source->getChildren())
        children.push_back(child);
    for (ISceneNode* child : children)
    {
        if (child != clone)
            child->clone(clone, newManager);
    }

    ISceneManager* manager = managerFor(source, newManager);
    for (ISceneNodeAnimator* behaviour : source->getAnimators())
    {
        ISceneNodeAnimator* copy = behaviour->createClone(clone, manager);
        if (copy)
        {
            clone->addAnimator(copy);
            copy->drop();
        }
    }
}

ISceneNode* CTarnoNodeClone::handOver(ISceneNode* clone)
{
    if (clone && clone->getParent())
        clone->drop();
    return clone;
}

} // namespace scene
} // namespace irr
