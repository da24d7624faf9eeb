/*
 * Runs a script class as an action by building JavaScript text and evaluating it in three steps
 * that share one global object: create it, assign its properties, call its execute. The class name
 * and the property list that feed these steps are also what gets stored, through attributes or
 * through record fields.
 */
#include "actions/CQSActionExtensionScript.h"

#include "engine/IQSControlInterface.h"
#include "actions/IQSRecordVisitor.h"
#include "engine/IScriptEngine.h"

using namespace irr;

namespace
{

const c8* const ClassAttribute = "ScriptClass";
const c8* const PropertiesField = "Properties";
// The global that holds the object the action made last.
const c8* const ObjectName = "_qstScriptTmp";

} // namespace

void CQSActionExtensionScript::execute(scene::ISceneNode* currentNode,
                                       scene::ISceneManager* sceneManager)
{
    // The node is needed for its id; the scene manager is checked but not used further.
    if (!currentNode || !sceneManager || ClassName.empty())
        return;
    IQSControlInterface* control = IQSControlInterface::fromServices();
    IScriptEngine* engine = control ? control->getScriptEngine() : nullptr;
    if (!engine)
        return;
    const core::stringc object = ObjectName;
    // For the class name Foo this runs "_qstScriptTmp = new Foo();", so the name enters the code
    // as it stands.
    engine->executeCode((object + " = new " + ClassName + "();").c_str());
    // Has to run after the object exists and before its execute can read the values.
    engine->executeCode(Properties.assignmentCode((object + ".").c_str(), control).c_str());
    // The node travels as its id: node 7 gives "_qstScriptTmp.execute(qstGetSceneNodeFromId(7));".
    engine->executeCode(
        (object + ".execute(qstGetSceneNodeFromId(" + core::stringc(currentNode->getID()) + "));")
            .c_str(),
        ClassName.c_str());
}

void CQSActionExtensionScript::serializeAttributes(io::IAttributes* out,
                                                   scene::ISceneManager* sceneManager,
                                                   io::SAttributeReadWriteOptions*) const
{
    out->addString(ClassAttribute, ClassName.c_str());
    Properties.serializeAttributes(out, sceneManager);
}

void CQSActionExtensionScript::deserializeAttributes(io::IAttributes* in,
                                                     scene::ISceneManager* sceneManager,
                                                     io::SAttributeReadWriteOptions*)
{
    if (in->existsAttribute(ClassAttribute))
        ClassName = in->getAttributeAsString(ClassAttribute);
    Properties.deserializeAttributes(in, sceneManager);
}

void CQSActionExtensionScript::replaceSceneNodeId(s32 oldId, s32 newId)
{
    // Properties can refer to nodes by id, so they have to follow when a node is renumbered.
    Properties.replaceSceneNodeId(oldId, newId);
}

void CQSActionExtensionScript::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitString(ClassAttribute, ClassName);
    visitor.visitReserved();
    visitor.visitArray(PropertiesField, Properties);
}
