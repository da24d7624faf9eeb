/*
 * Both methods have empty bodies, so nothing is read or written.
 */
#include "document/CTarnoMetaDataContainer.h"

void CTarnoMetaDataContainer::readMetaData(CTarnoDeserializer& reader, long chunkEnd) {}

void CTarnoMetaDataContainer::writeMetaData(CTarnoSerializer& writer) const {}
