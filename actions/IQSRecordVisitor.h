#pragma once

#include <irrlicht.h>

class CQSOptionalActionList;
struct SQSActionTarget;

//! Goes over the fields of a record in file order. A record described once this way is
//! read, written and shown by the document tool from that one description. Names are the
//! fields' attribute names where they have one.
class IQSRecordVisitor
{
public:
    virtual ~IQSRecordVisitor() = default;

    //! An int32 written as 0 and ignored on reading.
    virtual void visitReserved() = 0;
    virtual void visitInt32(const irr::c8* name, irr::s32& value) = 0;
    virtual void visitBool8(const irr::c8* name, bool& value) = 0;
    virtual void visitFloat32(const irr::c8* name, irr::f32& value) = 0;
    virtual void visitString(const irr::c8* name, irr::core::stringc& value) = 0;
    virtual void visitVector3(const irr::c8* name, irr::core::vector3df& value) = 0;
    //! A file name, stored relative to the document.
    virtual void visitFileName(const irr::c8* name, irr::core::stringc& value) = 0;
    //! A held texture reference (null = none): replacing it drops the old texture and
    //! grabs the new one.
    virtual void visitTexture(const irr::c8* name, irr::video::ITexture*& texture) = 0;
    //! A node id (int32), then a use-current flag (bool8).
    virtual void visitTarget(const irr::c8* name, SQSActionTarget& target) = 0;
    //! A use-current flag (bool8), then a node id (int32).
    virtual void visitTargetFlagFirst(const irr::c8* name, SQSActionTarget& target) = 0;
    //! An int32 presence flag and, when set, an action list record.
    virtual void visitActionList(const irr::c8* name, CQSOptionalActionList& list) = 0;
};
