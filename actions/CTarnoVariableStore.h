#pragma once

#include <irrlicht.h>

class CUserSettingsStore;
class IQSVariable;

namespace irr
{
namespace sound
{
class ISoundEngine;
}
} // namespace irr

//! The player's variables for the whole run: lookup by name without regard to case, special
//! names ("#node.attribute", "#system.soundvolume") that read and write node or player state,
//! and saving to and loading from the per-user settings store.
class CTarnoVariableStore
{
public:
    //! Both may be null; each is grabbed.
    CTarnoVariableStore(CUserSettingsStore* settings, irr::sound::ISoundEngine* soundEngine);
    ~CTarnoVariableStore();

    CTarnoVariableStore(const CTarnoVariableStore&) = delete;
    CTarnoVariableStore& operator=(const CTarnoVariableStore&) = delete;

    //! The stored variable of that name; else a temporary filled from the state a special
    //! name designates in the current scene; else, with create set, a new stored variable;
    //! else null. The result carries a reference that the caller drops.
    IQSVariable* getVariable(const irr::c8* name, bool createIfMissing,
                             irr::scene::ISceneManager* currentScene);

    //! Writes a variable with a special name back into the state it designates.
    void onVariableChanged(IQSVariable* variable, irr::scene::ISceneManager* currentScene);

    //! Saves the variable's text under its name, or loads it (as a string) when stored.
    void storeOrLoadVariable(IQSVariable* variable, bool load);

    //! Number of stored variables.
    irr::u32 getStoredCount() const { return Variables.size(); }
    //! Stored variable i in order of creation (no reference added), or null.
    IQSVariable* getStored(irr::u32 index) const;

private:
    irr::core::array<IQSVariable*> Variables;
    CUserSettingsStore* Settings;
    irr::sound::ISoundEngine* SoundEngine;
};
