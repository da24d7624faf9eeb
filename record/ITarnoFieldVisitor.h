#pragma once

#include <irrlicht.h>

//! Goes over the plain fields of a record in file order. A record described once this way
//! is read, written and shown by the document tool from that one description. Names are
//! the fields' attribute names where they have one. Layers above add the field kinds of
//! their own (IQSRecordVisitor adds action targets and action lists).
class ITarnoFieldVisitor
{
public:
    virtual ~ITarnoFieldVisitor() = default;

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
};
