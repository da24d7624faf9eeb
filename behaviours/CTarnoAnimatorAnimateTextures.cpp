/*
 * Picks a texture from elapsed time and puts it on layer 0 of a node's materials. Every animated
 * frame asks textureAt for the current slot, which depends only on the time passed in, the anchor
 * and the list, so no frame counter is kept. The list owns one reference per filled slot:
 * addTexture takes it, and the destructor and a reload give it back. Settings travel through
 * visitFields, while the textures are also written and read as repeated attributes.
 */
#include "behaviours/CTarnoAnimatorAnimateTextures.h"

#include "engine/CTarnoSceneManager.h"
#include "record/TTarnoFieldArray.h"

namespace irr
{
namespace scene
{

namespace
{

const c8* const WhichMaterialNames[] = {"Change all materials of node",
                                        "Change material with index", nullptr};
const c8* const TextureAttribute = "Texture";
// A texture reference is a string: its length at least.
const s32 TextureReferenceSize = 4;

// Null is a legal slot, so it is skipped here. The pointer itself is not cleared; the caller must
// discard or overwrite the slot.
void dropTexture(video::ITexture*& texture)
{
    if (texture)
        texture->drop();
}

} // namespace

CTarnoAnimatorAnimateTextures::~CTarnoAnimatorAnimateTextures()
{
    for (u32 i = 0; i < Textures.size(); ++i)
        dropTexture(Textures[i]);
}

video::ITexture* CTarnoAnimatorAnimateTextures::textureAt(u32 timeMs) const
{
    if (Textures.empty())
        return nullptr;
    const CTarnoSceneManager* manager = CTarnoSceneManager::from(SceneManager);
    // A StartTimeMs of 0 means no restart was recorded, so the scene's first frame is the anchor,
    // or time 0 without a manager.
    const u32 start = StartTimeMs ? StartTimeMs : manager ? manager->getFirstFrameTime() : 0;
    const u32 count = Textures.size();
    // Before the anchor (a restart later than this frame's time) the first one shows.
    if (TimePerFrameMs < 1 || timeMs < start)
        return Textures[0];
    // With 3 textures at 200 ms each, 700 ms gives step 3: a loop wraps to slot 0, otherwise slot
    // 2 stays.
    const u64 elapsedFrames = u64(timeMs - start) / u64(TimePerFrameMs);
    if (!Loop && elapsedFrames >= count)
        return Textures[count - 1];
    return Textures[u32(elapsedFrames % count)];
}

void CTarnoAnimatorAnimateTextures::animateNode(ISceneNode* node, u32 timeMs)
{
    if (!node || Textures.empty())
        return;
    video::ITexture* texture = textureAt(timeMs);
    if (!texture)
        return;
    // An index outside the node's materials changes nothing.
    if (WhichMaterial == EWM_ALL)
        node->setMaterialTexture(0, texture);
    else if (WhichMaterial == EWM_INDEX && MaterialIndex >= 0 &&
             u32(MaterialIndex) < node->getMaterialCount())
        node->getMaterial(u32(MaterialIndex)).setTexture(0, texture);
}

void CTarnoAnimatorAnimateTextures::restart()
{
    StartTimeMs = getEngineTime();
}

void CTarnoAnimatorAnimateTextures::addTexture(video::ITexture* texture)
{
    if (texture)
        texture->grab();
    Textures.push_back(texture);
}

void CTarnoAnimatorAnimateTextures::serializeAttributes(
    io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    CTarnoBehaviourBase::serializeAttributes(out, options);
    for (u32 i = 0; i < Textures.size(); ++i)
        out->addTexture(TextureAttribute, Textures[i]);
}

void CTarnoAnimatorAnimateTextures::deserializeAttributes(io::IAttributes* in,
                                                          io::SAttributeReadWriteOptions* options)
{
    CTarnoBehaviourBase::deserializeAttributes(in, options);
    // Collected first, so that attributes without any texture leave the present list untouched.
    core::array<video::ITexture*> read;
    for (u32 i = 0; i < in->getAttributeCount(); ++i)
        if (core::stringc(in->getAttributeName(s32(i))) == TextureAttribute)
            read.push_back(in->getAttributeAsTexture(s32(i)));
    if (read.empty())
        return;
    for (u32 i = 0; i < Textures.size(); ++i)
        dropTexture(Textures[i]);
    Textures.clear();
    for (u32 i = 0; i < read.size(); ++i)
        addTexture(read[i]);
}

void CTarnoAnimatorAnimateTextures::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitEnum("Change which material", WhichMaterial, WhichMaterialNames);
    visitor.visitInt32("TimePerFrame", TimePerFrameMs);
    visitor.visitInt32("Material Index to change", MaterialIndex);
    // Kept in the record only.
    visitor.nextFieldHasOwnAttribute();
    visitor.visitBool8("Loop", Loop);
    // One attribute per texture, written by serializeAttributes.
    TTarnoFieldArray<video::ITexture*> textures(
        Textures, TextureReferenceSize,
        [](video::ITexture*& texture, ITarnoFieldVisitor& element)
        { element.visitTexture(TextureAttribute, texture); },
        dropTexture);
    // The array gets dropTexture so that it can release the references the list holds.
    visitor.visitArray("Textures", textures);
}

} // namespace scene
} // namespace irr
