#pragma once

#include "document/SPublishSettings.h"
#include "document/STarnoEmbeddedFile.h"

#include <irrlicht.h>

#include <vector>

namespace irr
{
namespace sound
{
class ISoundEngine;
}
} // namespace irr

class CTarnoDeserializer;
class CTarnoScene;
class CTarnoSerializer;
class CTarnoWarningAndErrorReceiver;

//! A loaded document: its scenes in order, the scene shown first, the publish settings
//! and the global script.
class CTarnoDocument : public virtual irr::IReferenceCounted
{
public:
    //! Result codes of load and reloadSceneFromFile.
    enum EResult
    {
        LOAD_OK = 0,
        LOAD_NEWER_VERSION = 1,
        LOAD_MALFORMED = 2,
        LOAD_NO_FILE = 3,
        LOAD_NOT_RELOADABLE = 4
    };

    //! Chunk lengths are int32, so no larger file is a document.
    static const long MaxFileSize = 0x7FFFFFFF;

    //! Grabs the device and the sound engine (null allowed).
    CTarnoDocument(irr::IrrlichtDevice* device, irr::sound::ISoundEngine* soundEngine);
    ~CTarnoDocument() override;

    //! Drops the previous receiver and grabs the new one (null allowed).
    void setWarningReceiver(CTarnoWarningAndErrorReceiver* receiver);
    CTarnoWarningAndErrorReceiver* getWarningReceiver() const { return WarningReceiver; }

    //! Loads a document; when scriptFolder is given, embedded scripts are also written
    //! there. Returns an EResult code.
    irr::s32 load(irr::io::IReadFile* file, const irr::c8* scriptFolder = nullptr);
    //! Reads one 3D scene's node tree and gravity again into a new scene manager.
    irr::s32 reloadSceneFromFile(irr::io::IReadFile* file, CTarnoScene* scene);

    //! Writes the whole document: header, document chunk and the embedded files table.
    void write(CTarnoSerializer& writer, const std::vector<STarnoEmbeddedFile>& embeddedFiles);

    //! Appends a scene and grabs it.
    void addScene(CTarnoScene* scene);
    irr::u32 getSceneCount() const { return Scenes.size(); }
    //! The scene at index, or null when out of range.
    CTarnoScene* getScene(irr::s32 index) const;
    //! The scene at the current scene index, or null.
    CTarnoScene* getCurrentScene() const { return getScene(CurrentSceneIndex); }
    irr::s32 getCurrentSceneIndex() const { return CurrentSceneIndex; }
    void setCurrentSceneIndex(irr::s32 index) { CurrentSceneIndex = index; }

    SPublishSettings& getPublishSettings() { return PublishSettings; }
    const SPublishSettings& getPublishSettings() const { return PublishSettings; }
    const irr::core::stringc& getGlobalScript() const { return GlobalScript; }
    void setGlobalScript(const irr::core::stringc& script) { GlobalScript = script; }
    //! Name of the file the document was loaded from.
    const irr::core::stringc& getFileName() const { return FileName; }

    irr::IrrlichtDevice* getDevice() const { return Device; }
    irr::sound::ISoundEngine* getSoundEngine() const { return SoundEngine; }

private:
    //! Reads one scene chunk after its header; appends the scene when its type is known.
    void readDocumentChunk(CTarnoDeserializer& reader, irr::u16 tag);
    void readScene(CTarnoDeserializer& reader);
    irr::s32 indexOf(const CTarnoScene* scene) const;

    irr::core::stringc FileName;
    irr::core::array<CTarnoScene*> Scenes;
    irr::s32 CurrentSceneIndex = -1;
    SPublishSettings PublishSettings;
    irr::core::stringc GlobalScript;
    irr::IrrlichtDevice* Device;
    irr::sound::ISoundEngine* SoundEngine;
    CTarnoWarningAndErrorReceiver* WarningReceiver = nullptr;
};
