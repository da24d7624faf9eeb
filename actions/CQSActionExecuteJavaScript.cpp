/*
 * Hands the stored JavaScript text to the script engine when the action runs, and moves that text
 * between the action and its attributes or its record. The node and the scene manager passed in
 * are not used.
 */
#include "actions/CQSActionExecuteJavaScript.h"

#include "engine/IQSControlInterface.h"
#include "actions/IQSRecordVisitor.h"
#include "engine/IScriptEngine.h"

using namespace irr;

namespace
{

const c8* const CodeAttribute = "JavaScript";

} // namespace

void CQSActionExecuteJavaScript::execute(scene::ISceneNode*, scene::ISceneManager*)
{
    if (Code.empty())
        return;
    // Either the control interface or its engine may be missing; the action then does nothing.
    IQSControlInterface* control = IQSControlInterface::fromServices();
    if (IScriptEngine* engine = control ? control->getScriptEngine() : nullptr)
        engine->executeCode(Code.c_str());
}

void CQSActionExecuteJavaScript::serializeAttributes(io::IAttributes* out, scene::ISceneManager*,
                                                     io::SAttributeReadWriteOptions*) const
{
    out->addString(CodeAttribute, Code.c_str());
}

void CQSActionExecuteJavaScript::deserializeAttributes(io::IAttributes* in, scene::ISceneManager*,
                                                       io::SAttributeReadWriteOptions*)
{
    // Without this test a missing attribute would read as an empty string and wipe Code.
    if (in->existsAttribute(CodeAttribute))
        Code = in->getAttributeAsString(CodeAttribute);
}

void CQSActionExecuteJavaScript::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitReserved();
    visitor.visitString(CodeAttribute, Code);
}
