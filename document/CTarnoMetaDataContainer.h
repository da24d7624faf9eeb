#pragma once

#include <irrlicht.h>

class CTarnoDeserializer;
class CTarnoSerializer;

//! Metadata carried by the mesh-like nodes.
class CTarnoMetaDataContainer
{
public:
    virtual ~CTarnoMetaDataContainer() = default;

    //! Reads the body of a metadata chunk (tag 31) up to chunkEnd.
    void readMetaData(CTarnoDeserializer& reader, long chunkEnd);

    //! Writes a metadata chunk when there is anything to write.
    void writeMetaData(CTarnoSerializer& writer) const;
};
