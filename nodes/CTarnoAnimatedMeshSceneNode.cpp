/*
 * Plays an animated mesh in the scene graph: OnAnimate turns the time into CurrentFrame, and
 * render poses or picks the mesh for that frame and draws it once per material pass. StartFrame,
 * EndFrame, Speed and StartTime together define playback, so changes to the position also move
 * StartTime. For skinned meshes a pose can be blended in from the one shown before, and dummy
 * nodes can follow joints. The joints belong to the mesh, which clones share, so a node poses them
 * again right before it uses them. Loading runs in steps: the fields are read first, then the mesh
 * is resolved by name, and the dummies by node id once the document is loaded.
 */
#include "nodes/CTarnoAnimatedMeshSceneNode.h"

#include "engine/CTarnoAnimationRanges.h"
#include "engine/CTarnoMeshBufferPasses.h"
#include "engine/CTarnoNodeClone.h"
#include "engine/CTarnoNodeProperties.h"
#include "engine/CTarnoSceneManager.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/TarnoNumbers.h"
#include "engine/TarnoSceneGraph.h"
#include "nodes/CTarnoNodeFactory.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace irr
{
namespace scene
{

namespace
{

// Used when a record has no flags, and when the attributes switch blending on with a time below 1
// ms.
const s32 DefaultBlendTimeMs = 250;
const video::SColor SkeletonColor(0xff3342ff);

// Record flags.
const s32 HasBlendTime = 1;
// The flags combine as bits: 3 means that both a blend time and a dummy list follow in the record,
// 1 means the blend time alone.
const s32 HasDummyChildren = 2;

// Extra entries of the "Animation" enumeration after the mesh's named ranges.
const c8* const EditEntry = "<edit>";
// "All" stands for a range of several frames that matches no named one, and "None" for a range
// whose start and end are the same frame.
const c8* const AllEntry = "All";
const c8* const NoneEntry = "None";

// Mesh and range speeds are frames per second; the node plays frames per millisecond.
//! Recomputes the absolute transformations of node and everything below it.
void updateSubtreeTransformations(ISceneNode* node)
{
    // The node goes before its children, because each child multiplies its relative transformation
    // with the parent's absolute one.
    node->updateAbsolutePosition();
    for (ISceneNode* child : node->getChildren())
        updateSubtreeTransformations(child);
}

// For example, 25 frames per second become 0.025 frames per millisecond.
f32 perMillisecond(f32 framesPerSecond)
{
    return framesPerSecond * 0.001f;
}

} // namespace

CTarnoAnimatedMeshSceneNode::CTarnoAnimatedMeshSceneNode(
    IAnimatedMesh* mesh, ISceneNode* parent, ISceneManager* mgr, s32 id, IrrlichtDevice* device,
    const core::vector3df& position, const core::vector3df& rotation, const core::vector3df& scale)
    : CTarnoNodeBase(parent, mgr, id, position, rotation, scale), Box(-1, -1, -1, 1, 1, 1),
      Device(device)
{
    // The clock is read before setMesh, which may move StartTime again through setFrameLoop.
    StartTime = now();
    setMesh(mesh);
}

// Gives back the references this node holds on the mesh, the callback, the shadow and the dummies.
// The mesh is dropped before releaseUnused runs, so that this node's reference no longer counts at
// that point.
CTarnoAnimatedMeshSceneNode::~CTarnoAnimatedMeshSceneNode()
{
    if (Mesh)
    {
        Mesh->drop();
        CTarnoAnimationRanges::releaseUnused();
    }
    if (EndCallback)
        EndCallback->drop();
    if (Shadow)
        Shadow->drop();
    clearDummyChildren();
}

// StartTime and BlendStart are measured on this clock, so it has to share its time base with the
// timeMs given to OnAnimate. The device's timer comes first, then the scene manager's; with
// neither, the time of the last OnAnimate has to do, and it stands still between frames.
u32 CTarnoAnimatedMeshSceneNode::now() const
{
    if (Device)
        return Device->getTimer()->getTime();
    if (CTarnoSceneManager* manager = CTarnoSceneManager::from(SceneManager))
        return manager->getTimer()->getTime();
    return LastAnimateTime;
}

// The mesh type is checked before the cast, so null means either no mesh or one of another type.
ISkinnedMesh* CTarnoAnimatedMeshSceneNode::skinnedMesh() const
{
    return Mesh && Mesh->getMeshType() == EAMT_SKINNED ? static_cast<ISkinnedMesh*>(Mesh) : nullptr;
}

// Leaves out static skinned meshes as well, whose joints have no animation to follow.
ISkinnedMesh* CTarnoAnimatedMeshSceneNode::animatedSkinnedMesh() const
{
    ISkinnedMesh* skinned = skinnedMesh();
    return skinned && !skinned->isStatic() ? skinned : nullptr;
}

// A null mesh is ignored and the old one stays. Otherwise materials, box and frame range are taken
// from the new mesh, and for skinned meshes the speed too, so a caller that wants to keep its own
// values must set them afterwards, as clone and onFieldsChanged do.
void CTarnoAnimatedMeshSceneNode::setMesh(IAnimatedMesh* mesh)
{
    if (!mesh)
        return;
    // Grabbed before the old mesh is dropped, so that setting the same mesh again cannot destroy
    // it in between.
    mesh->grab();
    if (Mesh)
    {
        Mesh->drop();
        CTarnoAnimationRanges::releaseUnused();
    }
    Mesh = mesh;
    // The cached frame belongs to the old mesh; clearing it forces a new lookup in
    // meshForCurrentFrame.
    FrameMesh = nullptr;
    Box = mesh->getBoundingBox();
    if (IMesh* first = mesh->getMesh(0, 0, -1, -1))
    {
        Materials.clear();
        for (u32 i = 0; i < first->getMeshBufferCount(); ++i)
            Materials.push_back(first->getMeshBuffer(i)->getMaterial());
    }
    // The frame count is one past the last frame; clampRange brings it down to the last one.
    setFrameLoop(0, mesh->getFrameCount());
    if (skinnedMesh() && mesh->getAnimationSpeed() != 0.f)
        setAnimationSpeed(perMillisecond(mesh->getAnimationSpeed()));
}

// Orders the two ends and limits them to the frames of the mesh, which must not be null. With 100
// frames, 20 to 5 becomes 5 to 20, -5 to 10 becomes 0 to 10, and 150 to 200 becomes 99 to 99. Code
// that compares a range with StartFrame and EndFrame has to send it through here first, since
// those two hold clamped values.
void CTarnoAnimatedMeshSceneNode::clampRange(s32 begin, s32 end, s32& start, s32& last) const
{
    // A mesh may report more frames than an s32 counts.
    const s32 maxFrame = static_cast<s32>(core::min_(Mesh->getFrameCount(), u32(INT_MAX))) - 1;
    if (end < begin)
    {
        start = core::s32_min(core::s32_max(end, 0), maxFrame);
        last = core::s32_min(core::s32_max(begin, start), maxFrame);
    }
    else
    {
        start = core::s32_min(core::s32_max(begin, 0), maxFrame);
        last = core::s32_min(core::s32_max(end, start), maxFrame);
    }
}

// Returns false only without a mesh. A range that equals the current one after clamping counts as
// success but does not restart playback; a new range jumps to its first frame.
bool CTarnoAnimatedMeshSceneNode::setFrameLoop(s32 begin, s32 end)
{
    if (!Mesh)
        return false;
    s32 start = 0;
    s32 last = 0;
    clampRange(begin, end, start, last);
    if (start != StartFrame || last != EndFrame)
    {
        StartFrame = start;
        EndFrame = last;
        setCurrentFrame(static_cast<f32>(start));
    }
    return true;
}

void CTarnoAnimatedMeshSceneNode::setCurrentFrame(f32 frame)
{
    // Kept because a blend has to start from the pose shown before the jump.
    const f32 oldFrame = CurrentFrame;
    CurrentFrame = core::clamp(frame, static_cast<f32>(StartFrame), static_cast<f32>(EndFrame));
    // Playback derives the frame from the time since StartTime, so a jump is made by moving
    // StartTime back. With StartFrame 10, Speed 0.5 and frame 15, elapsed is 10 ms, and
    // frameForTime then gives 10 + 0.5 * 10 = 15 at the present time.
    const s32 elapsed = Speed != 0.f ? saturatingToS32((CurrentFrame - StartFrame) / Speed) : 0;
    StartTime = now() - elapsed;
    if (AnimationBlending && BlendTime != 0)
        beginBlend(oldFrame);
}

// Computes the frame from the time since StartTime instead of adding up steps, so the result does
// not depend on the frame rate. It still has side effects: it can start a blend when a loop wraps,
// and it calls the end callback. It compares with CurrentFrame, which must still hold the previous
// frame.
f32 CTarnoAnimatedMeshSceneNode::frameForTime(u32 timeMs)
{
    if (StartFrame == EndFrame || Speed == 0.f)
        return static_cast<f32>(StartFrame);

    if (Looping)
    {
        // Length of one loop in milliseconds. Frames 0 to 10 at Speed 0.5 take 20 ms, so 25 ms
        // after the start elapsed is 25 % 20 = 5 and the frame is 2.5. A negative speed counts
        // down from EndFrame.
        const u32 length =
            static_cast<u32>(saturatingToS32(std::fabs((EndFrame - StartFrame) / Speed)));
        // A very short range at high speed can come out as 0 ms, which would make the modulo below
        // divide by zero.
        if (length == 0)
            return static_cast<f32>(StartFrame);
        const u32 elapsed = (timeMs - StartTime) % length;
        const f32 frame = Speed > 0.f ? StartFrame + Speed * elapsed : EndFrame + Speed * elapsed;
        // Within one loop the frame moves only in the direction of Speed; a step the other way
        // means that the loop has begun anew.
        const bool wrapped = Speed > 0.f ? frame < CurrentFrame : frame > CurrentFrame;
        if (wrapped && AnimationBlending)
            beginBlend(CurrentFrame);
        return frame;
    }

    // The difference is read as signed, so a StartTime slightly after timeMs gives a small
    // negative time and not a huge wrapped one.
    const f32 elapsed = static_cast<f32>(static_cast<s32>(timeMs - StartTime));
    if (Speed > 0.f)
    {
        const f32 frame = StartFrame + Speed * elapsed;
        if (frame <= EndFrame)
            return frame;
    }
    else
    {
        const f32 frame = EndFrame + Speed * elapsed;
        if (frame >= StartFrame)
            return frame;
    }
    // Held at the end of the playback; the callback hears about it on every frame.
    if (EndCallback)
        EndCallback->OnAnimationEnd(this);
    return static_cast<f32>(Speed > 0.f ? EndFrame : StartFrame);
}

// Stores the joints' pose at the given frame as the start of a blend. It does nothing before the
// first render, when no pose has been shown yet, nor for meshes that are not skinned.
void CTarnoAnimatedMeshSceneNode::beginBlend(f32 frame)
{
    ISkinnedMesh* skinned = skinnedMesh();
    if (!HasBeenDrawn || !skinned)
        return;
    // Must run before BlendStart and Blending are set: if another blend is still running, this
    // yields its half-blended pose, and the new blend goes on from there without a jump.
    applyJointPose(frame);
    BlendStart = now();
    Blending = true;
    const core::array<ISkinnedMesh::SJoint*>& joints = skinned->getAllJoints();
    BlendBeginStates.set_used(joints.size());
    for (u32 i = 0; i < joints.size(); ++i)
    {
        BlendBeginStates[i].Position = joints[i]->Animatedposition;
        BlendBeginStates[i].Scale = joints[i]->Animatedscale;
        BlendBeginStates[i].Rotation = joints[i]->Animatedrotation;
    }
}

// Poses the joints for a frame, mixed with the stored start pose while a blend is running. Several
// calls within one frame are fine, because each one begins from the stored pose and not from the
// result of the call before.
void CTarnoAnimatedMeshSceneNode::applyJointPose(f32 frame)
{
    ISkinnedMesh* skinned = skinnedMesh();
    if (!skinned)
        return;
    f32 weight = 1.f;
    if (Blending)
    {
        const u32 elapsed = now() - BlendStart;
        // The blend ends here, once its time has passed; the weight stays 1 and the pose is the
        // plain animation again.
        if (BlendTime < static_cast<s32>(elapsed))
        {
            Blending = false;
        }
        else
        {
            core::array<ISkinnedMesh::SJoint*>& joints = skinned->getAllJoints();
            // The stored pose may come from a mesh with another number of joints, so only the
            // joints that both have are restored.
            const u32 count = core::min_(joints.size(), BlendBeginStates.size());
            for (u32 i = 0; i < count; ++i)
            {
                joints[i]->Animatedposition = BlendBeginStates[i].Position;
                joints[i]->Animatedscale = BlendBeginStates[i].Scale;
                joints[i]->Animatedrotation = BlendBeginStates[i].Rotation;
            }
            // The share of the new frame in the pose: 100 ms into a blend of 250 ms it is 0.4, and
            // it reaches 1 when elapsed equals BlendTime.
            weight = BlendTime > 0 ? static_cast<f32>(elapsed) / BlendTime : 1.f;
        }
        // The mesh skips the frame it animated last, but the joints hold a blended pose
        // now: make it animate this frame again (weight 0 only moves its last frame).
        skinned->animateMesh(frame + 1.f, 0.f);
    }
    skinned->animateMesh(frame, weight);
}

// Skinned meshes are posed and skinned in place, so the result is the mesh itself and holds only
// until another node poses the same mesh. Other meshes supply a frame mesh, which is kept in
// FrameMesh until CurrentFrame changes. The result can be null.
IMesh* CTarnoAnimatedMeshSceneNode::meshForCurrentFrame()
{
    if (ISkinnedMesh* skinned = skinnedMesh())
    {
        if (!skinned->isStatic())
        {
            applyJointPose(CurrentFrame);
            skinned->skinMesh();
        }
        FrameMesh = skinned;
    }
    else if (!FrameMesh || std::fabs(CurrentFrame - LastFrame) > 0.000001f)
    {
        // The fraction is cut off, so frame 12.7 asks for frame 12; the range is passed along with
        // it.
        FrameMesh = Mesh->getMesh(static_cast<s32>(CurrentFrame), 255, StartFrame, EndFrame);
    }
    LastFrame = CurrentFrame;
    return FrameMesh;
}

void CTarnoAnimatedMeshSceneNode::OnRegisterSceneNode()
{
    if (!IsVisible)
        return;
    // render counts the passes from here, so that work needed once per frame is done in the first
    // pass only.
    PassCount = 0;
    if (Mesh && SceneManager->getVideoDriver())
        CTarnoMeshBufferPasses::registerForMaterialPasses(this, nullptr, false);
    ISceneNode::OnRegisterSceneNode();
}

// The order matters: the frame is computed first, the base class then animates the children, and
// the dummies are placed last, so that the joint matrices overwrite what the children's own
// animation has set.
void CTarnoAnimatedMeshSceneNode::OnAnimate(u32 timeMs)
{
    LastAnimateTime = timeMs;
    CurrentFrame = frameForTime(timeMs);
    ISceneNode::OnAnimate(timeMs);
    if (!DummyChildren.empty())
        updateDummyChildren();
}

// Poses the joints at CurrentFrame, builds their global matrices and copies them into the dummies.
// It needs an animated skinned mesh and leaves the dummies where they are without one.
void CTarnoAnimatedMeshSceneNode::updateDummyChildren()
{
    ISkinnedMesh* skinned = animatedSkinnedMesh();
    if (!skinned)
        return;
    applyJointPose(CurrentFrame);
    core::array<ISkinnedMesh::SJoint*>& joints = skinned->getAllJoints();
    // Global animated matrices from the local ones, parents before children, starting at
    // the joints that are nobody's child (found by sorted lookup, not a scan per joint).
    std::vector<const ISkinnedMesh::SJoint*> children;
    for (u32 i = 0; i < joints.size(); ++i)
        children.insert(children.end(), joints[i]->Children.const_pointer(),
                        joints[i]->Children.const_pointer() + joints[i]->Children.size());
    // Sorting allows the binary search below, which keeps the search for the root joints cheap on
    // large skeletons.
    std::sort(children.begin(), children.end());
    core::array<ISkinnedMesh::SJoint*> pending;
    for (u32 i = 0; i < joints.size(); ++i)
        if (!std::binary_search(children.begin(), children.end(), joints[i]))
        {
            // A root has no parent, so its local matrix is already the global one.
            joints[i]->GlobalAnimatedMatrix = joints[i]->LocalAnimatedMatrix;
            pending.push_back(joints[i]);
        }
    while (!pending.empty())
    {
        // A joint enters this list only after its own global matrix is set, so the product for its
        // children always uses a finished parent matrix.
        ISkinnedMesh::SJoint* joint = pending.getLast();
        pending.erase(pending.size() - 1);
        for (u32 c = 0; c < joint->Children.size(); ++c)
        {
            ISkinnedMesh::SJoint* child = joint->Children[c];
            child->GlobalAnimatedMatrix = joint->GlobalAnimatedMatrix * child->LocalAnimatedMatrix;
            pending.push_back(child);
        }
    }
    for (u32 i = 0; i < DummyChildren.size(); ++i)
    {
        const SAnimatedDummySceneNodeChild& entry = DummyChildren[i];
        // Entries can lack a node after loading or replaceDummyNode, and joint indices are not
        // checked when they are stored, so both are tested here before use.
        if (entry.Node && entry.JointIndex >= 0 &&
            entry.JointIndex < static_cast<s32>(joints.size()))
        {
            entry.Node->getRelativeTransformationMatrix() =
                joints[entry.JointIndex]->GlobalAnimatedMatrix;
            // The children were animated before the pose was known; what hangs from the
            // dummy is drawn at this frame's joint, not the last one.
            updateSubtreeTransformations(entry.Node);
        }
    }
}

// The flag has no effect. Even without dummies this leaves the joints' global matrices at
// CurrentFrame.
void CTarnoAnimatedMeshSceneNode::animateJoints(bool)
{
    updateDummyChildren();
}

// Runs once for each pass the node is registered for, and each run draws only the buffers whose
// material belongs to that pass. A node with solid and transparent materials is therefore drawn in
// two parts.
void CTarnoAnimatedMeshSceneNode::render()
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (!Mesh || !driver)
        return;
    const bool transparentPass = SceneManager->getSceneNodeRenderPass() == ESNRP_TRANSPARENT;
    ++PassCount;
    IMesh* mesh = meshForCurrentFrame();
    // From now on a pose counts as shown, which allows beginBlend to start a blend.
    HasBeenDrawn = true;
    if (!mesh)
        return;
    // The box follows the mesh of the current frame, so it changes with the animation.
    Box = mesh->getBoundingBox();
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    // Done after the mesh has been posed, and only in the first pass, so the volumes match the
    // frame and are not computed twice.
    if (Shadow && PassCount == 1)
        Shadow->updateShadowVolumes();

    const bool skinned = skinnedMesh() != nullptr;
    // Materials can be fewer or more than the buffers of this frame's mesh; only indices valid in
    // both are drawn.
    const u32 count = core::min_(mesh->getMeshBufferCount(), Materials.size());
    for (u32 i = 0; i < count; ++i)
    {
        if (CTarnoMeshBufferPasses::isTransparent(driver, Materials[i]) != transparentPass)
            continue;
        IMeshBuffer* buffer = mesh->getMeshBuffer(i);
        // Each buffer of a skinned mesh carries its own transformation, which comes on top of the
        // node's.
        if (skinned)
            driver->setTransform(video::ETS_WORLD,
                                 AbsoluteTransformation *
                                     static_cast<SSkinMeshBuffer*>(buffer)->Transformation);
        driver->setMaterial(Materials[i]);
        driver->drawMeshBuffer(buffer);
    }
    // The loop may have left a single buffer's transformation set; the skeleton lines need the
    // node's own.
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);

    if ((DebugDataVisible & EDS_SKELETON) && PassCount == 1 && skinned)
        drawSkeleton(driver);
}

// Draws a line from each joint to each of its children. The caller must have made sure that the
// mesh is skinned and have set the node's world transformation, since the joint positions are
// relative to the mesh.
void CTarnoAnimatedMeshSceneNode::drawSkeleton(video::IVideoDriver* driver)
{
    video::SMaterial material;
    material.Lighting = false;
    driver->setMaterial(material);
    const core::array<ISkinnedMesh::SJoint*>& joints = skinnedMesh()->getAllJoints();
    for (u32 i = 0; i < joints.size(); ++i)
        for (u32 c = 0; c < joints[i]->Children.size(); ++c)
            driver->draw3DLine(joints[i]->GlobalAnimatedMatrix.getTranslation(),
                               joints[i]->Children[c]->GlobalAnimatedMatrix.getTranslation(),
                               SkeletonColor);
}

video::SMaterial& CTarnoAnimatedMeshSceneNode::getMaterial(u32 i)
{
    if (i < Materials.size())
        return Materials[i];
    // Out of range: writes to the scratch material are discarded.
    ScratchMaterial = video::SMaterial();
    return ScratchMaterial;
}

ESCENE_NODE_TYPE CTarnoAnimatedMeshSceneNode::getType() const
{
    return static_cast<ESCENE_NODE_TYPE>(ETNT_ANIMATED_MESH);
}

u32 CTarnoAnimatedMeshSceneNode::getJointCount() const
{
    ISkinnedMesh* skinned = skinnedMesh();
    return skinned ? skinned->getJointCount() : 0;
}

// Works for MD2 meshes only. The range's frames per second are converted for the node, so 10
// becomes 0.01 frames per millisecond.
bool CTarnoAnimatedMeshSceneNode::setMD2Animation(EMD2_ANIMATION_TYPE anim)
{
    if (!Mesh || Mesh->getMeshType() != EAMT_MD2)
        return false;
    s32 begin = 0;
    s32 end = 0;
    s32 fps = 0;
    static_cast<IAnimatedMeshMD2*>(Mesh)->getFrameLoop(anim, begin, end, fps);
    setAnimationSpeed(perMillisecond(static_cast<f32>(fps)));
    return setFrameLoop(begin, end);
}

// An unknown name returns false before anything is changed, so the running animation goes on.
bool CTarnoAnimatedMeshSceneNode::setMD2Animation(const c8* animationName)
{
    if (!Mesh || Mesh->getMeshType() != EAMT_MD2)
        return false;
    s32 begin = 0;
    s32 end = 0;
    s32 fps = 0;
    if (!static_cast<IAnimatedMeshMD2*>(Mesh)->getFrameLoop(animationName, begin, end, fps))
        return false;
    setAnimationSpeed(perMillisecond(static_cast<f32>(fps)));
    return setFrameLoop(begin, end);
}

// Null removes the callback. The new one is grabbed before the old one is dropped, so passing the
// current callback again is fine.
void CTarnoAnimatedMeshSceneNode::setAnimationEndCallback(IAnimationEndCallBack* callback)
{
    if (callback)
        callback->grab();
    if (EndCallback)
        EndCallback->drop();
    EndCallback = callback;
}

// 0.25 seconds become 250 ms; 0 or less turns blending off.
void CTarnoAnimatedMeshSceneNode::setTransitionTime(f32 seconds)
{
    BlendTime = saturatingToS32(seconds * 1000.0);
    AnimationBlending = BlendTime > 0;
}

// Returns null without a stencil buffer and when the node already has a shadow. The result is
// owned by the node, which holds a reference in Shadow besides the one its child list holds.
IShadowVolumeSceneNode*
CTarnoAnimatedMeshSceneNode::addShadowVolumeSceneNode(const IMesh* shadowMesh, s32 id,
                                                      bool zfailmethod, f32 infinity)
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (!driver || !driver->queryFeature(video::EVDF_STENCIL_BUFFER))
        return nullptr;
    if (Shadow)
    {
        if (Device)
            Device->getLogger()->log("This node already has a shadow.", ELL_WARNING);
        return nullptr;
    }
    if (!shadowMesh)
        shadowMesh = Mesh;
    // The engine's shadow volume node can only be made by a stock node; make it under a
    // short-lived stock mesh node and move it over.
    IMeshSceneNode* maker =
        SceneManager->addMeshSceneNode(nullptr, this, -1, core::vector3df(0, 0, 0),
                                       core::vector3df(0, 0, 0), core::vector3df(1, 1, 1), true);
    if (!maker)
        return nullptr;
    IShadowVolumeSceneNode* shadow =
        maker->addShadowVolumeSceneNode(shadowMesh, id, zfailmethod, infinity);
    if (shadow)
    {
        // The reference is taken and the shadow moved to this node before the maker is removed;
        // otherwise the shadow would go away together with its maker.
        shadow->grab();
        shadow->setParent(this);
    }
    maker->remove();
    Shadow = shadow;
    return Shadow;
}

bool CTarnoAnimatedMeshSceneNode::removeChild(ISceneNode* child)
{
    // Lets go of the extra reference when the shadow leaves, so that Shadow never points to a node
    // that is no longer a child. The child list still holds its own reference until the base class
    // removes it.
    if (child && child == Shadow)
    {
        Shadow->drop();
        Shadow = nullptr;
    }
    return ISceneNode::removeChild(child);
}

// Creates a dummy under the given parent and ties it to a joint. The index is not checked here;
// updateDummyChildren skips an entry whose index is out of range.
IDummyTransformationSceneNode* CTarnoAnimatedMeshSceneNode::createJointDummy(s32 jointIndex,
                                                                             ISceneNode* parent)
{
    if (!animatedSkinnedMesh())
        return nullptr;
    const STarnoNodeCreation creation{parent, SceneManager, -1, core::vector3df(0, 0, 0), nullptr};
    ISceneNode* node = CTarnoNodeFactory::create(ETNT_DUMMY_TRANSFORMATION, creation);
    if (!node)
        return nullptr;
    IDummyTransformationSceneNode* dummy = static_cast<IDummyTransformationSceneNode*>(node);
    DummyChildren.push_back(SAnimatedDummySceneNodeChild{dummy, jointIndex, -1});
    // The entry keeps the creation reference; the parent holds its own.
    return dummy;
}

// Points the entries of oldNode to newNode. If newNode is null or not a dummy, the entry stays
// with its joint index but without a node. A null oldNode matches the entries that have none.
void CTarnoAnimatedMeshSceneNode::replaceDummyNode(ISceneNode* oldNode, ISceneNode* newNode)
{
    IDummyTransformationSceneNode* replacement =
        newNode && newNode->getType() == static_cast<ESCENE_NODE_TYPE>(ETNT_DUMMY_TRANSFORMATION)
            ? static_cast<IDummyTransformationSceneNode*>(newNode)
            : nullptr;
    for (u32 i = 0; i < DummyChildren.size(); ++i)
    {
        SAnimatedDummySceneNodeChild& entry = DummyChildren[i];
        if (entry.Node != oldNode)
            continue;
        // Grabbed before the drop below, in case both are the same node.
        if (replacement)
            replacement->grab();
        if (entry.Node)
            entry.Node->drop();
        entry.Node = replacement;
    }
}

// Each entry with a node owns one reference to it, which is given back before the list is emptied.
void CTarnoAnimatedMeshSceneNode::clearDummyChildren()
{
    for (u32 i = 0; i < DummyChildren.size(); ++i)
        if (DummyChildren[i].Node)
            DummyChildren[i].Node->drop();
    DummyChildren.clear();
}

// Turns the node ids read from the document into nodes. It has to wait until the whole document is
// loaded, because the dummies below this node are read after the record that names them. Entries
// with id -1, or whose id belongs to no dummy found there, are removed.
void CTarnoAnimatedMeshSceneNode::onDocumentLoaded()
{
    const TNodeIdIndex subtree = indexNodesById(this);
    for (u32 i = 0; i < DummyChildren.size();)
    {
        SAnimatedDummySceneNodeChild& entry = DummyChildren[i];
        const auto match = entry.NodeId != -1 ? subtree.find(entry.NodeId) : subtree.end();
        ISceneNode* found = match != subtree.end() ? match->second : nullptr;
        if (found && found->getType() == static_cast<ESCENE_NODE_TYPE>(ETNT_DUMMY_TRANSFORMATION))
        {
            // The entry may already hold this very node, so the new reference is taken before the
            // old one is dropped.
            found->grab();
            if (entry.Node)
                entry.Node->drop();
            entry.Node = static_cast<IDummyTransformationSceneNode*>(found);
            ++i;
        }
        else
        {
            if (entry.Node)
                entry.Node->drop();
            // The index is not advanced here, because the next entry moves into this place.
            DummyChildren.erase(i);
        }
    }
}

ISceneNode* CTarnoAnimatedMeshSceneNode::clone(ISceneNode* newParent, ISceneManager* newManager)
{
    newParent = CTarnoNodeClone::parentFor(this, newParent);
    newManager = CTarnoNodeClone::managerFor(this, newManager);
    CTarnoAnimatedMeshSceneNode* copy =
        new CTarnoAnimatedMeshSceneNode(Mesh, newParent, newManager, ID, Device,
                                        RelativeTranslation, RelativeRotation, RelativeScale);
    CTarnoNodeClone::copyCommon(this, copy, newManager);
    // The constructor has called setMesh, which reset materials, range and speed, so the source's
    // values are copied over them afterwards. A blend in progress is not carried over.
    copy->Materials = Materials;
    copy->Box = Box;
    copy->StartFrame = StartFrame;
    copy->EndFrame = EndFrame;
    copy->Speed = Speed;
    copy->CurrentFrame = CurrentFrame;
    copy->StartTime = StartTime;
    copy->Looping = Looping;
    copy->ReadOnlyMaterials = ReadOnlyMaterials;
    copy->AnimationBlending = AnimationBlending;
    copy->BlendTime = BlendTime;
    copy->setAnimationEndCallback(EndCallback);
    copy->PassCount = PassCount;
    for (u32 i = 0; i < DummyChildren.size(); ++i)
    {
        SAnimatedDummySceneNodeChild entry = DummyChildren[i];
        // The children must already be cloned at this point, because counterpart looks for the
        // dummy's copy among them. The entry then takes its own reference.
        entry.Node = copy->counterpart(entry.Node, *this);
        if (entry.Node)
            entry.Node->grab();
        copy->DummyChildren.push_back(entry);
    }
    return CTarnoNodeClone::handOver(copy);
}

// Falls back to the source's own dummy when the child lists differ in length, when the child at
// that place has another type, or when the dummy is not a direct child. If the dummy is the
// source's third child, the result is the clone's third child.
IDummyTransformationSceneNode*
CTarnoAnimatedMeshSceneNode::counterpart(IDummyTransformationSceneNode* node,
                                         const CTarnoAnimatedMeshSceneNode& source) const
{
    // Children are cloned in order; a dummy among the source's children maps to the
    // clone's child at the same place, so that the two nodes never pull at one dummy.
    if (!node || Children.size() != source.Children.size())
        return node;
    auto copied = Children.begin();
    for (auto it = source.Children.begin(); it != source.Children.end(); ++it, ++copied)
        if (*it == node)
            return (*copied)->getType() == node->getType()
                       ? static_cast<IDummyTransformationSceneNode*>(*copied)
                       : node;
    return node;
}

void CTarnoAnimatedMeshSceneNode::writeAnimationAttribute(io::IAttributes* out) const
{
    core::array<core::stringc> names;
    // The fallback if no named range fits; the first named range with the same clamped ends
    // replaces it.
    core::stringc current = StartFrame != EndFrame ? AllEntry : NoneEntry;
    bool found = false;
    if (Mesh)
    {
        for (const STarnoAnimationRange& range : CTarnoAnimationRanges::get(Mesh))
        {
            names.push_back(range.Name);
            s32 start = 0;
            s32 last = 0;
            clampRange(saturatingToS32(range.Begin), saturatingToS32(range.End), start, last);
            if (!found && start == StartFrame && last == EndFrame)
            {
                current = range.Name;
                found = true;
            }
        }
    }
    names.push_back(EditEntry);
    names.push_back(AllEntry);
    names.push_back(NoneEntry);
    // The pointers are collected only after names is complete, since an array that grows can move
    // its strings and leave earlier pointers dangling.
    core::array<const c8*> literals;
    for (u32 i = 0; i < names.size(); ++i)
        literals.push_back(names[i].c_str());
    // addEnum finds the end of the list by this null.
    literals.push_back(nullptr);
    out->addEnum("Animation", current.c_str(), literals.pointer());
}

// Changes the range only when the value means another one than the current, so writing the
// attributes and reading them back does not restart playback. A value that is neither "None" nor
// "All" nor a named range, such as the edit entry, leaves the range alone.
void CTarnoAnimatedMeshSceneNode::readAnimationAttribute(io::IAttributes* in)
{
    if (!Mesh || !in->existsAttribute("Animation"))
        return;
    const core::stringc value = in->getAttributeAsEnumeration("Animation");
    const s32 frameCount = static_cast<s32>(core::min_(Mesh->getFrameCount(), u32(INT_MAX)));
    if (value == NoneEntry)
    {
        // A range of one frame makes frameForTime return that frame at all times.
        setFrameLoop(0, 0);
    }
    else if (value == AllEntry)
    {
        // An end at the last frame or the one before it already counts as the whole animation:
        // with 100 frames, 0 to 99 and 0 to 98 are both left as they are.
        if (skinnedMesh() &&
            !(StartFrame == 0 && (EndFrame == frameCount - 1 || EndFrame == frameCount - 2)))
        {
            if (Mesh->getAnimationSpeed() != 0.f)
                setAnimationSpeed(perMillisecond(Mesh->getAnimationSpeed()));
            setFrameLoop(0, frameCount - 1);
        }
    }
    else if (const STarnoAnimationRange* range = CTarnoAnimationRanges::find(Mesh, value))
    {
        s32 start = 0;
        s32 last = 0;
        clampRange(saturatingToS32(range->Begin), saturatingToS32(range->End), start, last);
        if (start != StartFrame || last != EndFrame)
        {
            // Takes the place of the speed that deserializeAttributes has read just before; a
            // range without a speed of its own keeps that one.
            if (range->Speed != 0.f)
                setAnimationSpeed(perMillisecond(range->Speed));
            setFrameLoop(saturatingToS32(range->Begin), saturatingToS32(range->End));
        }
    }
}

void CTarnoAnimatedMeshSceneNode::serializeAttributes(io::IAttributes* out,
                                                      io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    CTarnoNodeProperties::serializeCommon(const_cast<CTarnoAnimatedMeshSceneNode*>(this), out,
                                          options);
    if (CTarnoNodeProperties::usesEngineFileSet(options))
    {
        const io::path name =
            Mesh ? SceneManager->getMeshCache()->getMeshName(Mesh).getPath() : io::path();
        out->addString("Mesh", name.c_str());
        out->addBool("Looping", Looping);
        out->addBool("ReadOnlyMaterials", ReadOnlyMaterials);
        // This format holds the speed in frames per millisecond as the node uses it, while the one
        // below holds frames per second: 0.025 here is 25 there. The reader makes the same
        // distinction.
        out->addFloat("FramesPerSecond", Speed);
        return;
    }
    out->addBool("Looping", Looping);
    out->addFloat("FramesPerSecond", Speed * 1000.f);
    writeAnimationAttribute(out);
    out->addBool("AnimationBlending", AnimationBlending);
    if (AnimationBlending)
        out->addInt("BlendTimeMs", BlendTime);
}

void CTarnoAnimatedMeshSceneNode::deserializeAttributes(io::IAttributes* in,
                                                        io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    CTarnoNodeProperties::deserializeCommon(this, in, options);
    if (CTarnoNodeProperties::usesEngineFileSet(options))
    {
        const core::stringc name = in->getAttributeAsString("Mesh");
        IAnimatedMesh* mesh = name.empty() ? nullptr : SceneManager->getMesh(name.c_str());
        // The mesh is set only if it is another one, since setMesh would reset the materials and
        // the range.
        if (mesh && mesh != Mesh)
            setMesh(mesh);
        Looping = in->getAttributeAsBool("Looping");
        ReadOnlyMaterials = in->getAttributeAsBool("ReadOnlyMaterials");
        Speed = in->getAttributeAsFloat("FramesPerSecond");
        return;
    }
    if (in->existsAttribute("Looping"))
        Looping = in->getAttributeAsBool("Looping");
    if (in->existsAttribute("FramesPerSecond"))
        Speed = in->getAttributeAsFloat("FramesPerSecond") * 0.001f;
    // Read after the speed, because choosing a different range may replace the speed with the
    // range's own.
    readAnimationAttribute(in);
    // Unlike the attributes above, a missing one does not keep the old value but turns blending
    // off.
    AnimationBlending =
        in->existsAttribute("AnimationBlending") && in->getAttributeAsBool("AnimationBlending");
    if (AnimationBlending)
    {
        if (in->existsAttribute("BlendTimeMs"))
            BlendTime = in->getAttributeAsInt("BlendTimeMs");
        if (BlendTime < 1)
            BlendTime = DefaultBlendTimeMs;
    }
}

core::stringc CTarnoAnimatedMeshSceneNode::storedMeshName() const
{
    if (!Mesh || !SceneManager)
        return core::stringc();
    return core::stringc(SceneManager->getMeshCache()->getMeshName(Mesh).getPath());
}

// Serves both directions: a writing visitor takes the values, a reading one replaces them. The
// order of the calls is the layout of the record and must stay the same. Values that need more
// work, the mesh name and the dummies' node ids, are only stored here and resolved later by
// onFieldsChanged and onDocumentLoaded.
void CTarnoAnimatedMeshSceneNode::visitFields(ITarnoFieldVisitor& visitor)
{
    visitor.visitBox3("box", Box);
    visitor.visitBool8("readOnlyMaterials", ReadOnlyMaterials);
    visitor.visitReserved();
    visitor.visitInt32("startFrame", StartFrame);
    visitor.visitInt32("endFrame", EndFrame);
    visitor.visitFloat32("speed", Speed);
    visitor.visitReservedByte();
    visitor.visitBool8("looping", Looping);
    // Set to what a writer stores; a reader overwrites it, and the parts after it are visited only
    // if their bit is set.
    s32 flags = HasBlendTime | HasDummyChildren;
    visitor.visitInt32("flags", flags);
    // A record without flags blends at the default time.
    if (flags == 0)
    {
        AnimationBlending = true;
        BlendTime = DefaultBlendTimeMs;
    }
    if (flags & HasBlendTime)
    {
        // 0 turns blending off.
        const s32 stored = AnimationBlending ? BlendTime : 0;
        s32 blendTime = stored;
        visitor.visitInt32("blendTime", blendTime);
        // Differs only when a reader has supplied a new value, so writing leaves the blend
        // settings untouched, including a BlendTime kept while blending is off.
        if (blendTime != stored)
        {
            BlendTime = blendTime;
            AnimationBlending = blendTime > 0;
        }
    }
    // A writer needs the current name here; a reader replaces it, and onFieldsChanged then looks
    // the mesh up.
    ReadMeshName = storedMeshName();
    visitor.visitMeshName("mesh", ReadMeshName);
    if (flags & HasDummyChildren)
    {
        CDummyArray dummies(*this);
        visitor.visitArray("dummies", dummies);
    }
}

void CTarnoAnimatedMeshSceneNode::onFieldsChanged(CTarnoDeserializer* reader)
{
    // setMesh replaces range and speed with those of the mesh, so the values just read are kept
    // aside and put back afterwards. If the name finds no mesh, setMesh ignores the null and the
    // current mesh stays.
    const s32 start = StartFrame;
    const s32 end = EndFrame;
    const f32 speed = Speed;
    if (!ReadMeshName.empty() && SceneManager)
        setMesh(SceneManager->getMeshCache()->getMeshByName(ReadMeshName.c_str()));
    ReadMeshName = "";
    // Clamps the stored range to the mesh that is now set; without a mesh the values stay as read.
    setFrameLoop(start, end);
    Speed = speed;
}

void CTarnoAnimatedMeshSceneNode::CDummyArray::add()
{
    // A blank entry for a reader: visitElement fills in the joint and the node id, and
    // onDocumentLoaded finds the node.
    Node.DummyChildren.push_back(SAnimatedDummySceneNodeChild{nullptr, 0, -1});
}

void CTarnoAnimatedMeshSceneNode::CDummyArray::visitElement(s32 index, ITarnoFieldVisitor& visitor)
{
    SAnimatedDummySceneNodeChild& entry = Node.DummyChildren[static_cast<u32>(index)];
    // A resolved entry is stored by its node's id.
    const s32 stored = entry.Node ? entry.Node->getID() : entry.NodeId;
    s32 nodeId = stored;
    visitor.visitNodeId("nodeId", nodeId);
    // Only a changed id is taken over, so writing an entry that has a node does not alter its
    // NodeId.
    if (nodeId != stored)
        entry.NodeId = nodeId;
    visitor.visitInt32("joint", entry.JointIndex);
}

} // namespace scene
} // namespace irr
