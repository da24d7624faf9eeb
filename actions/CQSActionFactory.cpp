#include "actions/CQSActionFactory.h"

#include "actions/CQSActionIf.h"
#include "actions/CQSActionMakeSceneNodeInvisible.h"
#include "actions/CQSActionQuitApplication.h"
#include "actions/CQSActionSetOrChangeAVariable.h"
#include "actions/CQSActionStoreLoadVariable.h"
#include "actions/CQSActionSwitchToScene.h"
#include "actions/IQSAction.h"

#include <vector>

using namespace irr;

namespace
{

struct SActionType
{
    s32 Id;
    CQSActionFactory::FCreate Create;
};

template <class TAction> IQSAction* createPlain(const SQSActionCreation&)
{
    return new TAction();
}

// One row per action class. Rows for types 5, 6 and 25 pass creation.SoundEngine to the
// constructor, the row for type 14 passes creation.Device; the others take no argument.
const std::vector<SActionType> ActionTypes = {
    {CQSActionSetOrChangeAVariable::Type, createPlain<CQSActionSetOrChangeAVariable>},
    {CQSActionIf::Type, createPlain<CQSActionIf>},
    {CQSActionStoreLoadVariable::Type, createPlain<CQSActionStoreLoadVariable>},
    {CQSActionMakeSceneNodeInvisible::Type, createPlain<CQSActionMakeSceneNodeInvisible>},
    {CQSActionSwitchToScene::Type, createPlain<CQSActionSwitchToScene>},
    {CQSActionQuitApplication::Type,
     [](const SQSActionCreation& creation) -> IQSAction*
     { return new CQSActionQuitApplication(creation.Device); }},
};

// Types installed by tests.
std::vector<SActionType>& extraTypes()
{
    static std::vector<SActionType> types;
    return types;
}

const SActionType* findType(const std::vector<SActionType>& types, s32 typeId)
{
    for (const SActionType& type : types)
        if (type.Id == typeId)
            return &type;
    return nullptr;
}

} // namespace

IQSAction* CQSActionFactory::create(s32 typeId, const SQSActionCreation& creation)
{
    const SActionType* type = findType(extraTypes(), typeId);
    if (!type)
        type = findType(ActionTypes, typeId);
    return type ? type->Create(creation) : nullptr;
}

void CQSActionFactory::setExtraType(s32 typeId, FCreate create)
{
    std::vector<SActionType>& types = extraTypes();
    for (auto it = types.begin(); it != types.end(); ++it)
        if (it->Id == typeId)
        {
            types.erase(it);
            break;
        }
    if (create)
        types.push_back({typeId, create});
}
