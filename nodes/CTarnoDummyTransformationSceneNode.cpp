/*
 * Carries the node's data through copying, named properties and the field record. The named
 * properties hold just the name and visibility, while the matrix and box travel through clone and
 * visitFields, so a new stored member has to be added to both of those.
 */
#include "nodes/CTarnoDummyTransformationSceneNode.h"

#include "engine/CTarnoNodeClone.h"
#include "engine/ETarnoNodeTypes.h"

using namespace irr;

CTarnoDummyTransformationSceneNode::CTarnoDummyTransformationSceneNode(scene::ISceneNode* parent,
                                                                       scene::ISceneManager* mgr,
                                                                       s32 id)
    : CTarnoNodeBase(parent, mgr, id), Box(-1, -1, -1, 1, 1, 1)
{
    setAutomaticCulling(scene::EAC_OFF);
}

scene::ESCENE_NODE_TYPE CTarnoDummyTransformationSceneNode::getType() const
{
    return static_cast<scene::ESCENE_NODE_TYPE>(scene::ETNT_DUMMY_TRANSFORMATION);
}

scene::ISceneNode* CTarnoDummyTransformationSceneNode::clone(scene::ISceneNode* newParent,
                                                             scene::ISceneManager* newManager)
{
    auto* copy = new CTarnoDummyTransformationSceneNode(
        scene::CTarnoNodeClone::parentFor(this, newParent),
        scene::CTarnoNodeClone::managerFor(this, newManager), ID);
    scene::CTarnoNodeClone::copyCommon(this, copy, newManager);
    // The constructor takes no matrix, so without this line the copy would stand at the identity
    // matrix the engine's matrix type starts with.
    copy->Matrix = Matrix;
    copy->Box = Box;
    return scene::CTarnoNodeClone::handOver(copy);
}

void CTarnoDummyTransformationSceneNode::serializeAttributes(
    io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    out->addString("Name", Name.c_str());
    out->addBool("Visible", IsVisible);
}

void CTarnoDummyTransformationSceneNode::deserializeAttributes(
    io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    // An absent attribute leaves the present value alone, so a partial set changes just what it
    // names.
    if (in->existsAttribute("Name"))
        setName(in->getAttributeAsString("Name"));
    if (in->existsAttribute("Visible"))
        setVisible(in->getAttributeAsBool("Visible"));
}

void CTarnoDummyTransformationSceneNode::visitFields(ITarnoFieldVisitor& visitor)
{
    visitor.visitBox3("box", Box);
    visitor.visitMatrix("matrix", Matrix);
}
