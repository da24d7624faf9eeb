/*
 * Turns a scene into nested chunks on the borrowed Writer, where the order of calls is the order
 * of the output. writeNode recurses through the children and hands each animator to
 * writeBehaviour, so a whole subtree sits inside its top node's chunk. writePublishSettings opens
 * no chunk of its own, so the caller supplies the one around it.
 */
#include "document/CTarnoDocumentSaver.h"

#include "document/SPublishSettings.h"
#include "document/STarnoEmbeddedFile.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/ITarnoNodeHooks.h"
#include "record/CTarnoMetaDataContainer.h"
#include "record/CTarnoSerializer.h"
#include "record/ETarnoChunkTag.h"
#include "record/ITarnoSerializationSupport.h"
#include "record/TTarnoFieldWriter.h"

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

    // A node without this interface still gets its common fields, behaviours and children, but no
    // materials.
    ITarnoSerializationSupport* body = dynamic_cast<ITarnoSerializationSupport*>(node);
    if (body)
    {
        Writer.beginChunk(TAG_NODE_BODY);
        body->writeBody(Writer);
        Writer.endChunk();
        const ITarnoNodeHooks* hooks = dynamic_cast<ITarnoNodeHooks*>(node);
        // Materials are written by default; a node with hooks can decline them.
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

    // The metadata follows the behaviours and precedes the children; a mesh node that is no
    // container writes none.
    if (static_cast<u32>(node->getType()) == scene::ETNT_MESH)
        if (const CTarnoMetaDataContainer* metaData = dynamic_cast<CTarnoMetaDataContainer*>(node))
            metaData->writeMetaData(Writer);

    // Children go in before endChunk, which nests them in this record. Their depth starts at 1, so
    // a child never takes the ambient light branch.
    for (scene::ISceneNode* child : node->getChildren())
        writeNode(child, depth + 1);
    Writer.endChunk();
}

void CTarnoDocumentSaver::writeBehaviour(scene::ISceneNodeAnimator* animator)
{
    // Checked before beginChunk, so an unsupported animator leaves no empty chunk behind.
    ITarnoSerializationSupport* body = dynamic_cast<ITarnoSerializationSupport*>(animator);
    if (!body)
        return;
    Writer.beginChunk(TAG_BEHAVIOUR);
    Writer.writeInt32(static_cast<s32>(animator->getType()));
    body->writeBody(Writer);
    Writer.endChunk();
}

void CTarnoDocumentSaver::writePublishSettings(SPublishSettings& settings)
{
    CTarnoFieldWriter fields(Writer);
    settings.visitFields(fields);
}

void CTarnoDocumentSaver::writeEmbeddedFiles(const std::vector<STarnoEmbeddedFile>& files)
{
    Writer.beginChunk(TAG_EMBEDDED_FILES);
    for (const STarnoEmbeddedFile& file : files)
    {
        Writer.beginChunk(TAG_EMBEDDED_FILE);
        Writer.writeInt32(file.Kind);
        Writer.writeString(file.Name);
        // The size precedes the bytes to tell where they end; an empty file writes 0.
        Writer.writeInt32(static_cast<s32>(file.Data.size()));
        Writer.writeBytes(file.Data.data(), static_cast<u32>(file.Data.size()));
        Writer.endChunk();
    }
    Writer.endChunk();
}
