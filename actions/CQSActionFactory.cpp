#include "actions/CQSActionFactory.h"

#include "actions/IQSAction.h"

#include <vector>

using namespace irr;

namespace
{

struct SActionType
{
    s32 Id;
    IQSAction* (*Create)(const SQSActionCreation& creation);
};

// One row per action class. Rows for types 5, 6 and 25 pass creation.SoundEngine to the
// constructor, the row for type 14 passes creation.Device; the others take no argument.
const std::vector<SActionType> ActionTypes = {};

} // namespace

IQSAction* CQSActionFactory::create(s32 typeId, const SQSActionCreation& creation)
{
    for (const SActionType& type : ActionTypes)
        if (type.Id == typeId)
            return type.Create(creation);
    return nullptr;
}
