/*
 * Hands the stored URL to the player's control interface when the action runs, while the target is
 * only saved and loaded.
 */
#include "actions/CQSActionOpenWebpage.h"

#include "engine/IQSControlInterface.h"
#include "actions/IQSRecordVisitor.h"

using namespace irr;

namespace
{

const c8* const UrlAttribute = "URL";
const c8* const TargetAttribute = "Target";

} // namespace

void CQSActionOpenWebpage::execute(scene::ISceneNode*, scene::ISceneManager*)
{
    // Without a control interface the action does nothing.
    if (IQSControlInterface* control = IQSControlInterface::fromServices())
        control->openWebPage(Url.c_str());
}

void CQSActionOpenWebpage::serializeAttributes(io::IAttributes* out, scene::ISceneManager*,
                                               io::SAttributeReadWriteOptions*) const
{
    out->addString(UrlAttribute, Url.c_str());
    out->addString(TargetAttribute, Target.c_str());
}

void CQSActionOpenWebpage::deserializeAttributes(io::IAttributes* in, scene::ISceneManager*,
                                                 io::SAttributeReadWriteOptions*)
{
    // A missing attribute leaves the field as it was, so a new action keeps its defaults.
    if (in->existsAttribute(UrlAttribute))
        Url = in->getAttributeAsString(UrlAttribute);
    if (in->existsAttribute(TargetAttribute))
        Target = in->getAttributeAsString(TargetAttribute);
}

void CQSActionOpenWebpage::visitFields(IQSRecordVisitor& visitor)
{
    // The reserved field leads the record body here; moving it would shift both strings.
    visitor.visitReserved();
    visitor.visitString(UrlAttribute, Url);
    visitor.visitString(TargetAttribute, Target);
}
