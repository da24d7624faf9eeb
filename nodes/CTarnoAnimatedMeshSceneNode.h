#pragma once

#include "nodes/CTarnoNodeBase.h"

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! Plays an animated mesh: a frame range at a speed, with pose blending between
//! animations, and dummy child nodes that follow chosen joints.
class CTarnoAnimatedMeshSceneNode : public CTarnoNodeBase<IAnimatedMeshSceneNode>
{
public:
    //! A joint's animated pose, saved when a blend begins.
    struct SJointBlendingBeginState
    {
        core::vector3df Position;
        core::vector3df Scale;
        core::quaternion Rotation;
    };

    //! A dummy node that follows a joint.
    struct SAnimatedDummySceneNodeChild
    {
        IDummyTransformationSceneNode* Node; // grabbed; null until resolved
        s32 JointIndex;
        s32 NodeId; // -1 when none
    };

    //! device gives the engine time and the logger; it outlives every scene, so it is not
    //! grabbed. May be null: the time then comes from the scene manager's timer (or the
    //! last OnAnimate) and nothing is logged.
    CTarnoAnimatedMeshSceneNode(IAnimatedMesh* mesh, ISceneNode* parent, ISceneManager* mgr, s32 id,
                                IrrlichtDevice* device,
                                const core::vector3df& position = core::vector3df(0, 0, 0),
                                const core::vector3df& rotation = core::vector3df(0, 0, 0),
                                const core::vector3df& scale = core::vector3df(1, 1, 1));
    ~CTarnoAnimatedMeshSceneNode() override;

    void OnRegisterSceneNode() override;
    void OnAnimate(u32 timeMs) override;
    void render() override;
    const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
    video::SMaterial& getMaterial(u32 i) override;
    u32 getMaterialCount() const override { return Materials.size(); }
    ESCENE_NODE_TYPE getType() const override;
    ISceneNode* clone(ISceneNode* newParent = nullptr,
                      ISceneManager* newManager = nullptr) override;
    void onDocumentLoaded() override;
    bool removeChild(ISceneNode* child) override;

    //! Every dummy entry holding oldNode takes newNode instead, or none when newNode is not
    //! a dummy transformation node.
    void replaceDummyNode(ISceneNode* oldNode, ISceneNode* newNode);

    void setCurrentFrame(f32 frame) override;
    bool setFrameLoop(s32 begin, s32 end) override;
    //! Frames per millisecond.
    void setAnimationSpeed(f32 framesPerMs) override { Speed = framesPerMs; }
    f32 getAnimationSpeed() const override { return Speed; }
    IShadowVolumeSceneNode* addShadowVolumeSceneNode(const IMesh* shadowMesh = nullptr, s32 id = -1,
                                                     bool zfailmethod = true,
                                                     f32 infinity = 1000.0f) override;
    //! Joints are followed through dummy children, not bone nodes.
    IBoneSceneNode* getJointNode(const c8*) override { return nullptr; }
    IBoneSceneNode* getJointNode(u32) override { return nullptr; }
    u32 getJointCount() const override;
    bool setMD2Animation(EMD2_ANIMATION_TYPE anim) override;
    bool setMD2Animation(const c8* animationName) override;
    f32 getFrameNr() const override { return CurrentFrame; }
    s32 getStartFrame() const override { return StartFrame; }
    s32 getEndFrame() const override { return EndFrame; }
    void setLoopMode(bool looping) override { Looping = looping; }
    bool getLoopMode() const override { return Looping; }
    void setAnimationEndCallback(IAnimationEndCallBack* callback = nullptr) override;
    void setReadOnlyMaterials(bool readonly) override { ReadOnlyMaterials = readonly; }
    bool isReadOnlyMaterials() const override { return ReadOnlyMaterials; }
    void setMesh(IAnimatedMesh* mesh) override;
    IAnimatedMesh* getMesh() override { return Mesh; }
    const SMD3QuaternionTag* getMD3TagTransformation(const core::stringc&) override
    {
        return nullptr;
    }
    //! Joints are always posed by the node; the mode has no effect.
    void setJointMode(E_JOINT_UPDATE_ON_RENDER) override {}
    //! Sets the blend time in seconds; 0 turns blending off.
    void setTransitionTime(f32 seconds) override;
    //! Poses the joints for the current frame and moves the dummy children along.
    void animateJoints(bool calculateAbsolutePositions = true) override;
    //! Buffers are always drawn with the node's transformation.
    void setRenderFromIdentity(bool) override {}

    //! Creates a dummy node under parent that follows the joint; null unless the mesh is an
    //! animated skinned mesh. The parent holds the node.
    IDummyTransformationSceneNode* createJointDummy(s32 jointIndex, ISceneNode* parent);
    const core::array<SAnimatedDummySceneNodeChild>& getDummyChildren() const
    {
        return DummyChildren;
    }

    //! Smooth pose changes when the animation changes or wraps.
    void setAnimationBlending(bool on) { AnimationBlending = on; }
    bool getAnimationBlending() const { return AnimationBlending; }
    void setBlendTime(s32 ms) { BlendTime = ms; }
    s32 getBlendTime() const { return BlendTime; }
    //! Whether a blend is running.
    bool isBlending() const { return Blending; }
    //! Draws since the last registration.
    s32 getPassCount() const { return PassCount; }

    //! The engine file set's names, or the editor's: frames per second, the animation by
    //! range name, the blend time only with blending on.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

protected:
    //! The attributes are not the plain fields (see serializeAttributes). The flags decide
    //! the blend time and the dummy entries; every writer stores both.
    void visitFields(ITarnoFieldVisitor& visitor) override;
    //! Looks the stored mesh up, then applies the stored frame range and speed to it.
    void onFieldsChanged(CTarnoDeserializer* reader) override;

private:
    //! The dummy entries as a described array of (node id, joint) pairs.
    class CDummyArray : public ITarnoFieldArray
    {
    public:
        explicit CDummyArray(CTarnoAnimatedMeshSceneNode& node) : Node(node) {}
        s32 getCount() const override { return static_cast<s32>(Node.DummyChildren.size()); }
        void clear() override { Node.clearDummyChildren(); }
        void add() override;
        void visitElement(s32 index, ITarnoFieldVisitor& visitor) override;
        s32 getElementSize() const override { return 8; }

    private:
        CTarnoAnimatedMeshSceneNode& Node;
    };

    //! The mesh's name in the mesh cache, or "" without a mesh or a scene manager.
    core::stringc storedMeshName() const;

    u32 now() const;
    ISkinnedMesh* skinnedMesh() const;
    //! The animated skinned mesh, or null for static and other meshes.
    ISkinnedMesh* animatedSkinnedMesh() const;
    f32 frameForTime(u32 timeMs);
    void beginBlend(f32 frame);
    void applyJointPose(f32 frame);
    IMesh* meshForCurrentFrame();
    void updateDummyChildren();
    void drawSkeleton(video::IVideoDriver* driver);
    void clampRange(s32 begin, s32 end, s32& start, s32& last) const;
    void clearDummyChildren();
    IDummyTransformationSceneNode* counterpart(IDummyTransformationSceneNode* node,
                                               const CTarnoAnimatedMeshSceneNode& source) const;
    void writeAnimationAttribute(io::IAttributes* out) const;
    void readAnimationAttribute(io::IAttributes* in);

    core::array<video::SMaterial> Materials;
    core::aabbox3d<f32> Box;
    IAnimatedMesh* Mesh = nullptr;
    IMesh* FrameMesh = nullptr;
    IrrlichtDevice* Device;
    u32 LastAnimateTime = 0;
    u32 StartTime = 0;
    s32 StartFrame = 0;
    s32 EndFrame = 0;
    f32 Speed = 0.25f;
    f32 CurrentFrame = 0.f;
    f32 LastFrame = 0.f;
    bool Looping = true;
    bool ReadOnlyMaterials = false;
    bool AnimationBlending = true;
    s32 BlendTime = 250;
    u32 BlendStart = 0;
    bool Blending = false;
    bool HasBeenDrawn = false;
    IAnimationEndCallBack* EndCallback = nullptr;
    s32 PassCount = 0;
    IShadowVolumeSceneNode* Shadow = nullptr;
    core::array<SJointBlendingBeginState> BlendBeginStates;
    core::array<SAnimatedDummySceneNodeChild> DummyChildren;
    video::SMaterial ScratchMaterial;
    //! The mesh name a body named, until onFieldsChanged looks it up.
    core::stringc ReadMeshName;
};

} // namespace scene
} // namespace irr
