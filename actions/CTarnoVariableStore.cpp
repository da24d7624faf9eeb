/*
 * Keeps the named variables and links special names to live state. getVariable looks among the
 * stored variables first, then tries the name as "#node.attribute" and fills a temporary from the
 * node or the sound engine. Changing such a temporary has no effect on the scene until
 * onVariableChanged parses the name again and writes the value back. Both directions share
 * findTarget and the SpecialAttributes table, so reading and writing know the same attributes.
 */
#include "actions/CTarnoVariableStore.h"

#include "actions/CTarnoVariable.h"
#include "actions/EQSActionTypes.h"
#include "actions/IQSAction.h"
#include "actions/IQSShootDamage.h"
#include "engine/ETarnoBehaviourTypes.h"
#include "engine/ITarnoActorHealth.h"
#include "engine/ITarnoMovementSpeed.h"
#include "engine/ITarnoSlidingSpeed.h"
#include "engine/ISoundEngine.h"
#include "engine/ITarnoAnimatorExtras.h"
#include "platform/CUserSettingsStore.h"

#include <climits>
#include <cmath>
#include <cstring>

using namespace irr;

namespace
{

// Longest stored text that is loaded; the buffer keeps one more byte for the terminator.
const u32 LoadLimit = 4083;

// What a special name designates: a node (null for "system") and the attribute.
struct STarget
{
    scene::ISceneNode* Node = nullptr;
    // Filled in by the callers; findTarget leaves it untouched.
    sound::ISoundEngine* SoundEngine = nullptr;
};

// Splits a special name at its first dot: "#door.health" gives the node "door" and the attribute
// "health", and "#a.b.c" gives "a" and "b.c". True means only that the node was found or is
// "system"; whether the attribute is known is decided later by findAttribute.
bool findTarget(const c8* name, scene::ISceneManager* scene, STarget& target,
                core::stringc& attribute)
{
    // Without a scene even "#system" names are refused, and getVariable then treats them as
    // ordinary ones.
    if (!name || !scene || name[0] != '#')
        return false;
    const c8* dot = std::strchr(name, '.');
    if (!dot || !dot[1])
        return false;
    // In "#door.health" the dot is at index 5, so the length is 5 - 0 - 1 = 4.
    const core::stringc nodeName(name + 1, static_cast<u32>(dot - name - 1));
    attribute = dot + 1;
    target.Node = nullptr;
    if (nodeName == "system")
        return true;
    target.Node = scene->getSceneNodeFromName(nodeName.c_str());
    return target.Node != nullptr;
}

// The node's first behaviour of that type, when it offers the interface T.
template <class T> T* findBehaviour(scene::ISceneNode* node, s32 type)
{
    if (!node)
        return nullptr;
    // The search ends at the first behaviour of the type, even if it lacks the interface and the
    // result is null.
    for (scene::ISceneNodeAnimator* animator : node->getAnimators())
        if (static_cast<s32>(animator->getType()) == type)
            return dynamic_cast<T*>(animator);
    return nullptr;
}

// The order of the types is the priority: a node with both an FPS camera and a game AI behaviour
// uses the camera's speed, provided it offers the interface.
scene::ITarnoMovementSpeed* findMovingBehaviour(scene::ISceneNode* node)
{
    for (s32 type : {scene::ETBT_CAMERA_FPS, scene::ETBT_KEYBOARD_CONTROLLED, scene::ETBT_GAME_AI})
        if (scene::ITarnoMovementSpeed* moving =
                findBehaviour<scene::ITarnoMovementSpeed>(node, type))
            return moving;
    return nullptr;
}

// NaN is caught separately because comparisons with it are false and would not clamp it;
// infinities end at the nearer bound.
f32 clampFinite(f32 value, f32 low, f32 high)
{
    return std::isnan(value) ? low : core::clamp(value, low, high);
}

void readHealth(IQSVariable& variable, const STarget& target)
{
    // Without such a behaviour the variable keeps its value, which is the integer 0 for a fresh
    // temporary. The other read functions do the same.
    if (auto* actor = findBehaviour<scene::ITarnoActorHealth>(target.Node, scene::ETBT_GAME_AI))
        variable.setValueAsInt(actor->getHealth());
}

// Lowering the health goes through the damage operation so that the hit and die reactions
// run; raising it (or a drop of less than one point) sets it directly.
void writeHealth(IQSVariable& variable, const STarget& target)
{
    auto* actor = findBehaviour<scene::ITarnoActorHealth>(target.Node, scene::ETBT_GAME_AI);
    if (!actor)
        return;
    const s32 wanted = variable.getValueAsInt();
    // Computed in 64 bits because the difference of two s32 values can exceed their range. From
    // health 50, a wanted 30 gives a drop of 20 and is dealt as damage; a wanted 80 gives -30 and
    // is set directly.
    const long long drop = static_cast<long long>(actor->getHealth()) - wanted;
    if (drop < 1)
        actor->setHealth(wanted);
    else
        actor->takeDamage(drop > INT_MAX ? INT_MAX : static_cast<s32>(drop), target.Node);
}

void readMovementSpeed(IQSVariable& variable, const STarget& target)
{
    if (scene::ITarnoMovementSpeed* moving = findMovingBehaviour(target.Node))
        variable.setValueAsFloat(moving->getMovementSpeed());
}

void writeMovementSpeed(IQSVariable& variable, const STarget& target)
{
    if (scene::ITarnoMovementSpeed* moving = findMovingBehaviour(target.Node))
        moving->setMovementSpeed(variable.getValueAsFloat());
}

// Calls use with the first shoot action of each behaviour of the node, in list order.
template <class TUse> void forEachShootAction(scene::ISceneNode* node, TUse use)
{
    if (!node)
        return;
    // A behaviour without the extras interface is skipped, as is one whose shoot action is missing
    // or does not offer IQSShootDamage.
    for (scene::ISceneNodeAnimator* animator : node->getAnimators())
        if (auto* extras = dynamic_cast<scene::ITarnoAnimatorExtras*>(animator))
            if (auto* shoot = dynamic_cast<IQSShootDamage*>(extras->findActionOfType(EQSAT_SHOOT)))
                use(*shoot);
}

// With shoot actions in several behaviours, the last one's damage is read.
void readDamage(IQSVariable& variable, const STarget& target)
{
    forEachShootAction(target.Node, [&variable](IQSShootDamage& shoot)
                       { variable.setValueAsInt(shoot.getDamage()); });
}

// Unlike reading, which ends with one value, this sets the same damage on each shoot action found.
void writeDamage(IQSVariable& variable, const STarget& target)
{
    const s32 damage = variable.getValueAsInt();
    forEachShootAction(target.Node, [damage](IQSShootDamage& shoot) { shoot.setDamage(damage); });
}

void readSlidingSpeed(IQSVariable& variable, const STarget& target)
{
    if (auto* sliding =
            findBehaviour<scene::ITarnoSlidingSpeed>(target.Node, scene::ETBT_COLLISION_RESPONSE))
        variable.setValueAsFloat(sliding->getSlidingSpeed());
}

void writeSlidingSpeed(IQSVariable& variable, const STarget& target)
{
    if (auto* sliding =
            findBehaviour<scene::ITarnoSlidingSpeed>(target.Node, scene::ETBT_COLLISION_RESPONSE))
    {
        sliding->setKeepSlidingSpeed(true);
        sliding->setSlidingSpeed(variable.getValueAsFloat());
    }
}

void readSoundVolume(IQSVariable& variable, const STarget& target)
{
    // The variable counts in percent while the engine is given 0 to 1: a master volume of 0.5
    // reads as 50.
    if (target.SoundEngine)
        variable.setValueAsFloat(
            clampFinite(target.SoundEngine->getMasterVolume() * 100.f, 0.f, 100.f));
}

void writeSoundVolume(IQSVariable& variable, const STarget& target)
{
    // A value of 250 becomes 2.5 and is limited to 1; NaN becomes 0, which is silence.
    if (target.SoundEngine)
        target.SoundEngine->setMasterVolume(
            clampFinite(variable.getValueAsFloat() / 100.f, 0.f, 1.f));
}

// Pairs an attribute name with its two directions. Both pointers are called without a null check,
// so a new row needs both functions.
struct SSpecialAttribute
{
    const c8* Name;
    void (*Read)(IQSVariable& variable, const STarget& target);
    void (*Write)(IQSVariable& variable, const STarget& target);
};

// One row per attribute a special name may end in; the names are case-sensitive.
const SSpecialAttribute SpecialAttributes[] = {
    {"health", readHealth, writeHealth},
    {"movementspeed", readMovementSpeed, writeMovementSpeed},
    {"damage", readDamage, writeDamage},
    {"colsmalldistance", readSlidingSpeed, writeSlidingSpeed},
    {"soundvolume", readSoundVolume, writeSoundVolume},
};

// Null for an unknown attribute: getVariable then hands out a temporary holding 0, and
// onVariableChanged writes nothing.
const SSpecialAttribute* findAttribute(const core::stringc& name)
{
    for (const SSpecialAttribute& attribute : SpecialAttributes)
        if (name == attribute.Name)
            return &attribute;
    return nullptr;
}

} // namespace

CTarnoVariableStore::CTarnoVariableStore(CUserSettingsStore* settings,
                                         sound::ISoundEngine* soundEngine)
    : Settings(settings), SoundEngine(soundEngine)
{
    if (Settings)
        Settings->grab();
    if (SoundEngine)
        SoundEngine->grab();
}

CTarnoVariableStore::~CTarnoVariableStore()
{
    // Gives up only the store's own reference; a variable that a caller still holds lives on.
    for (u32 i = 0; i < Variables.size(); ++i)
        Variables[i]->drop();
    if (SoundEngine)
        SoundEngine->drop();
    if (Settings)
        Settings->drop();
}

// The order of the steps matters: a stored variable hides the live state of the same special name.
// Such a variable can come about when the name was created while no scene was given or its node
// did not exist.
IQSVariable* CTarnoVariableStore::getVariable(const c8* name, bool createIfMissing,
                                              scene::ISceneManager* currentScene)
{
    if (!name)
        return nullptr;
    // A linear search ignoring case, so "Score" finds "score".
    for (u32 i = 0; i < Variables.size(); ++i)
        if (Variables[i]->getNameString().equals_ignore_case(name))
        {
            // This reference belongs to the caller; the store keeps its own.
            Variables[i]->grab();
            return Variables[i];
        }

    STarget target;
    target.SoundEngine = SoundEngine;
    core::stringc attribute;
    // createIfMissing plays no part here: a special name that resolves gives a result even when it
    // is false.
    if (findTarget(name, currentScene, target, attribute))
    {
        // A temporary: the caller's reference is its only one.
        IQSVariable* special = new CTarnoVariable(name);
        if (const SSpecialAttribute* known = findAttribute(attribute))
            known->Read(*special, target);
        return special;
    }

    if (!createIfMissing)
        return nullptr;
    IQSVariable* created = new CTarnoVariable(name);
    // A new variable starts with one reference. The second makes one for the array and one for the
    // caller, so the caller's drop does not delete the stored variable.
    created->grab();
    Variables.push_back(created);
    return created;
}

// Goes by the variable's name alone, so it works for temporaries and stored variables alike.
// Ordinary names fail in findTarget and nothing is written.
void CTarnoVariableStore::onVariableChanged(IQSVariable* variable,
                                            scene::ISceneManager* currentScene)
{
    if (!variable)
        return;
    STarget target;
    target.SoundEngine = SoundEngine;
    core::stringc attribute;
    if (!findTarget(variable->getName(), currentScene, target, attribute))
        return;
    if (const SSpecialAttribute* known = findAttribute(attribute))
        known->Write(*variable, target);
}

// Only text is kept, so the type is lost on the way: the integer 42 is saved as "42" and comes
// back as a string, from which getValueAsInt still gives 42.
void CTarnoVariableStore::storeOrLoadVariable(IQSVariable* variable, bool load)
{
    if (!variable || !Settings)
        return;
    if (!load)
    {
        Settings->writeSettingString(CUserSettingsStore::ApplicationKey, variable->getName(),
                                     variable->getValueAsString());
        return;
    }
    // Zeroed, and one byte longer than the limit passed on, so the text stays terminated at full
    // length.
    c8 text[LoadLimit + 1] = {};
    // When the read reports failure the variable keeps its value and type.
    if (Settings->readSettingString(CUserSettingsStore::ApplicationKey, variable->getName(), text,
                                    LoadLimit))
        variable->setValueAsString(text);
}

IQSVariable* CTarnoVariableStore::getStored(u32 index) const
{
    return index < Variables.size() ? Variables[index] : nullptr;
}
