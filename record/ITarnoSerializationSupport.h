#pragma once

class CTarnoDeserializer;
class CTarnoSerializer;
class ITarnoFieldVisitor;

//! Reads and writes the type-specific body of a document record. Implemented by every
//! node class, behaviour, action and action list.
class ITarnoSerializationSupport
{
public:
    virtual ~ITarnoSerializationSupport() = default;

    //! Writes the record body; the exact mirror of readBody.
    virtual void writeBody(CTarnoSerializer& writer) = 0;

    //! Reads the record body from the reader's current position. Must consume the body
    //! exactly: the caller does not move the reader to the end of the chunk afterwards.
    virtual void readBody(CTarnoDeserializer& reader) = 0;

    //! Visits the record fields in file order; false when the class does not describe them
    //! (the document tool then shows its record body as bytes).
    virtual bool describeFields(ITarnoFieldVisitor& visitor) { return false; }
};
