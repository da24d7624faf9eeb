#pragma once

#include "actions/CExtensionScriptPropertyList.h"
#include "actions/CQSActionBase.h"
#include "actions/EQSActionTypes.h"

//! Makes a new object of a JavaScript class shipped with the document, assigns it the
//! stored properties and calls its execute with the current node.
class CQSActionExtensionScript
    : public CQSActionBase<CQSActionExtensionScript, EQSAT_EXTENSION_SCRIPT>
{
public:
    //! Three evaluations, each reported on its own: the new object, its properties, the
    //! call. Needs a current node and a scene manager.
    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
                             irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
                               irr::io::SAttributeReadWriteOptions* options) override;
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) override;

    irr::core::stringc ClassName;
    CExtensionScriptPropertyList Properties;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;
};
