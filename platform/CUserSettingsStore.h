#pragma once

#include "platform/CSettingsKeyValues.h"

#include <irrlicht.h>

#include <string>

//! The per-user settings store: keys named by backslash-separated paths such as
//! "Software\Halvorn\QuillstoneApp", each a folder under the user's configuration folder
//! holding one file of named values. Every write replaces the file atomically, so a crash or
//! a full disk leaves the previous content in place. Reads see other processes' writes.
class CUserSettingsStore : public virtual irr::IReferenceCounted
{
public:
    //! The key that stored variables live in.
    static const irr::c8* const ApplicationKey;

    //! A store under $XDG_CONFIG_HOME, or ~/.config when that is not set.
    explicit CUserSettingsStore(irr::ILogger* logger = nullptr);
    //! A store under the given folder.
    CUserSettingsStore(const std::string& rootFolder, irr::ILogger* logger);
    ~CUserSettingsStore() override;

    CUserSettingsStore(const CUserSettingsStore&) = delete;
    CUserSettingsStore& operator=(const CUserSettingsStore&) = delete;

    //! Copies a value's bytes (no terminator added) when they fit in bufferSize; the buffer is
    //! unchanged otherwise. False for a missing key or value or a too small buffer.
    bool readSettingString(const irr::c8* subKey, const irr::c8* name, irr::c8* buffer,
                           irr::u32 bufferSize);
    //! Stores the text's bytes, without terminator, as a string value; creates the key.
    bool writeSettingString(const irr::c8* subKey, const irr::c8* name, const irr::c8* text);
    //! Reads a 32-bit value; false when there is none of that name and type.
    bool readSettingInt32(const irr::c8* subKey, const irr::c8* name, irr::s32& value);
    //! Copies a value's bytes when they fit; size gives the room and returns the length.
    bool readSettingValue(const irr::c8* subKey, const irr::c8* name, void* buffer, irr::u32& size);
    //! Stores a 32-bit value; creates the key.
    bool writeSettingInt32(const irr::c8* subKey, const irr::c8* name, irr::s32 value);

    //! The folder that holds a key; empty for a path that cannot name a key.
    std::string getKeyFolder(const irr::c8* subKey) const;
    //! The file that holds a key's values; empty for a path that cannot name a key.
    std::string getKeyFile(const irr::c8* subKey) const;

private:
    const CSettingsKeyValues::SValue* findValue(const irr::c8* subKey, const irr::c8* name,
                                                CSettingsKeyValues& values);
    bool loadKey(const std::string& folder, CSettingsKeyValues& values, bool locked);
    bool writeValue(const irr::c8* subKey, const irr::c8* name, CSettingsKeyValues::EValueType type,
                    const std::string& data);
    bool replaceFile(const std::string& folder, const std::string& text);
    void keepAside(const std::string& file);
    void keepCopy(const std::string& folder, const std::string& text, size_t badLine,
                  const CSettingsKeyValues& values);
    void logError(const std::string& text) const;

    std::string Root;
    irr::ILogger* Logger;
};
