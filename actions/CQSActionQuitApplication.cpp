/*
 * Closes the stored device when the action runs, and keeps just a reserved field in its record.
 */
#include "actions/CQSActionQuitApplication.h"

#include "actions/IQSRecordVisitor.h"

void CQSActionQuitApplication::execute(irr::scene::ISceneNode*, irr::scene::ISceneManager*)
{
    if (Device)
        Device->closeDevice();
}

void CQSActionQuitApplication::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitReserved();
}
