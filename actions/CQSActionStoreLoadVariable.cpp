/*
 * Moves one variable between the control interface and its store, in the direction given by Load.
 * The same flag appears as a named mode in the attributes and as a plain boolean in the record.
 */
#include "actions/CQSActionStoreLoadVariable.h"

#include "engine/IQSControlInterface.h"
#include "actions/IQSVariable.h"
#include "actions/IQSRecordVisitor.h"

using namespace irr;

namespace
{

// The attribute lists the modes the other way round from the stored load flag.
const c8* const ModeNames[] = {"Load Variable", "Save Variable", nullptr};

} // namespace

void CQSActionStoreLoadVariable::execute(scene::ISceneNode* currentNode,
                                         scene::ISceneManager* sceneManager)
{
    IQSControlInterface* control = IQSControlInterface::fromServices();
    if (!control || VariableName.empty())
        return;
    // Load is also the create flag: loading needs a variable to receive the value, saving needs
    // one that exists.
    IQSVariable* variable = control->getVariable(VariableName.c_str(), Load);
    if (!variable)
        return;
    control->storeOrLoadVariable(variable, Load);
    // Gives back the reference obtained from getVariable.
    variable->drop();
}

void CQSActionStoreLoadVariable::serializeAttributes(io::IAttributes* out,
                                                     scene::ISceneManager* sceneManager,
                                                     io::SAttributeReadWriteOptions* options) const
{
    out->addString("VariableName", VariableName.c_str());
    // Load true becomes index 0, "Load Variable", and false becomes index 1.
    out->addEnum("Mode", Load ? 0 : 1, ModeNames);
}

void CQSActionStoreLoadVariable::deserializeAttributes(io::IAttributes* in,
                                                       scene::ISceneManager* sceneManager,
                                                       io::SAttributeReadWriteOptions* options)
{
    if (in->existsAttribute("VariableName"))
        VariableName = in->getAttributeAsString("VariableName");
    if (in->existsAttribute("Mode"))
    {
        const s32 mode = in->getAttributeAsEnumeration("Mode", ModeNames);
        // An unknown mode name gives a negative index and leaves the flag alone; otherwise only
        // index 0 means loading.
        if (mode >= 0)
            Load = mode == 0;
    }
}

void CQSActionStoreLoadVariable::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitReserved();
    visitor.visitString("VariableName", VariableName);
    visitor.visitBool8("Load", Load);
}
