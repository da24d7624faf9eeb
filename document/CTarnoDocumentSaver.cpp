#include "document/CTarnoDocumentSaver.h"

#include "document/SPublishSettings.h"
#include "document/STarnoEmbeddedFile.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/ITarnoNodeHooks.h"
#include "record/CTarnoMetaDataContainer.h"
#include "record/CTarnoSerializer.h"
#include "record/ETarnoChunkTag.h"
#include "record/ITarnoSerializationSupport.h"

using namespace irr;

CTarnoDocumentSaver::CTarnoDocumentSaver(CTarnoSerializer& writer) : Writer(writer) {}

void CTarnoDocumentSaver::writeNode(scene::ISceneNode* node, s32 depth)
{
    if (!node)
        return;
    Writer.beginChunk(TAG_NODE);
    Writer.writeInt32(static_cast<s32>(node->getType()));
    Writer.writeInt32(node->getID());
    Writer.writeString(node->getName());
    Writer.writeVector3(node->getPosition());
    Writer.writeVector3(node->getRotation());
    Writer.writeVector3(node->getScale());
    Writer.writeBool8(node->isVisible());
    Writer.writeInt32(static_cast<s32>(node->getAutomaticCulling()));

    ITarnoSerializationSupport* body = dynamic_cast<ITarnoSerializationSupport*>(node);
    if (body)
    {
        Writer.beginChunk(TAG_NODE_BODY);
        body->writeBody(Writer);
        Writer.endChunk();
        const ITarnoNodeHooks* hooks = dynamic_cast<ITarnoNodeHooks*>(node);
        if (!hooks || hooks->writesMaterialChunks())
            for (u32 i = 0; i < node->getMaterialCount(); ++i)
            {
                Writer.beginChunk(TAG_MATERIAL);
                Writer.writeMaterial(node->getMaterial(i));
                Writer.endChunk();
            }
    }
    else if (depth == 0 && node->getSceneManager())
    {
        // The root record carries the scene's ambient light.
        Writer.beginChunk(TAG_NODE_BODY);
        Writer.writeColorf(node->getSceneManager()->getAmbientLight());
        Writer.endChunk();
    }

    for (scene::ISceneNodeAnimator* animator : node->getAnimators())
        writeBehaviour(animator);

    if (static_cast<u32>(node->getType()) == scene::ETNT_MESH)
        if (const CTarnoMetaDataContainer* metaData = dynamic_cast<CTarnoMetaDataContainer*>(node))
            metaData->writeMetaData(Writer);

    for (scene::ISceneNode* child : node->getChildren())
        writeNode(child, depth + 1);
    Writer.endChunk();
}

void CTarnoDocumentSaver::writeBehaviour(scene::ISceneNodeAnimator* animator)
{
    ITarnoSerializationSupport* body = dynamic_cast<ITarnoSerializationSupport*>(animator);
    if (!body)
        return;
    Writer.beginChunk(TAG_BEHAVIOUR);
    Writer.writeInt32(static_cast<s32>(animator->getType()));
    body->writeBody(Writer);
    Writer.endChunk();
}

void CTarnoDocumentSaver::writePublishSettings(const SPublishSettings& settings)
{
    Writer.writeInt32(settings.Value0);
    Writer.writeString(settings.Title);

    const SPublishSettings::STargetA& a = settings.TargetA;
    Writer.beginChunk(TAG_PUBLISH_TARGET_A);
    for (s32 value :
         {a.Width, a.Height, a.DriverType, a.ColorBits, a.Value, a.ZBufferBits, a.Flags})
        Writer.writeInt32(value);
    for (bool flag : a.Flag)
        Writer.writeBool8(flag);
    if (a.Flags & 8)
        Writer.writeString(a.Text);
    Writer.endChunk();

    const SPublishSettings::STargetB& b = settings.TargetB;
    Writer.beginChunk(TAG_PUBLISH_TARGET_B);
    for (s32 value : {b.Width, b.Height, b.Value1, b.Value2, b.Flags})
        Writer.writeInt32(value);
    if (b.Flags & 7)
        Writer.writeFileName(b.ImageName);
    Writer.endChunk();

    const SPublishSettings::STargetC& c = settings.TargetC;
    Writer.beginChunk(TAG_PUBLISH_TARGET_C);
    for (s32 value : {c.Width, c.Height, c.Value1, c.Value2, c.Value3})
        Writer.writeInt32(value);
    Writer.writeString(c.Text);
    Writer.writeInt32(c.Value4);
    Writer.endChunk();

    const SPublishSettings::STargetD& d = settings.TargetD;
    Writer.beginChunk(TAG_PUBLISH_TARGET_D);
    for (s32 value :
         {d.Width, d.Height, d.DriverType, d.ColorBits, d.Value, d.ZBufferBits, d.Value2})
        Writer.writeInt32(value);
    for (bool flag : d.Flag)
        Writer.writeBool8(flag);
    Writer.endChunk();

    const SPublishSettings::SCaption& caption = settings.Caption;
    Writer.beginChunk(TAG_PUBLISH_CAPTION);
    Writer.writeInt32(caption.Flags);
    Writer.writeInt32(caption.Reserved);
    if (caption.Flags & 2)
    {
        Writer.writeInt32(caption.LoadingColor);
        Writer.writeString(caption.LoadingText);
    }
    Writer.endChunk();

    Writer.beginChunk(TAG_PUBLISH_TARGET_E);
    for (s32 value : settings.TargetE.Values)
        Writer.writeInt32(value);
    for (const core::stringc& text : settings.TargetE.Texts)
        Writer.writeString(text);
    Writer.endChunk();

    Writer.beginChunk(TAG_PUBLISH_HMD);
    Writer.writeInt32(settings.Hmd.Value);
    Writer.writeFloat32(settings.Hmd.Scale);
    for (s32 value : settings.Hmd.Values)
        Writer.writeInt32(value);
    Writer.endChunk();
}

void CTarnoDocumentSaver::writeEmbeddedFiles(const std::vector<STarnoEmbeddedFile>& files)
{
    Writer.beginChunk(TAG_EMBEDDED_FILES);
    for (const STarnoEmbeddedFile& file : files)
    {
        Writer.beginChunk(TAG_EMBEDDED_FILE);
        Writer.writeInt32(file.Kind);
        Writer.writeString(file.Name);
        Writer.writeInt32(static_cast<s32>(file.Data.size()));
        Writer.writeBytes(file.Data.data(), static_cast<u32>(file.Data.size()));
        Writer.endChunk();
    }
    Writer.endChunk();
}
