#pragma once

#include "player/IHeadsetBackend.h"

#include <irrlicht.h>

#include <functional>

namespace irr
{

//! Shows the scenes on a head-mounted display: renders each frame once per eye into one
//! render target, side by side, with the head's orientation on the active camera, and draws
//! that target to the window through the lenses' distortion mesh and shader (unless the
//! headset's runtime distorts itself).
class COculusRiftSupport : public video::IShaderConstantSetCallBack
{
public:
    //! The answers of the detection dialog.
    enum EDetectionAnswer
    {
        EDA_CANCEL,
        EDA_TRY_AGAIN,
        EDA_CONTINUE
    };
    //! Shows the detection dialog's text and returns the user's choice.
    using FAskUser = std::function<EDetectionAnswer(const c8* text)>;

    //! backend is grabbed.
    explicit COculusRiftSupport(IHeadsetBackend* backend);
    ~COculusRiftSupport() override;

    //! Looks for the headset, asking the user while none is usable. True when detected.
    bool detect(const FAskUser& ask);
    bool isQuitRequested() const { return QuitRequested; }
    bool isDetected() const { return Detected; }
    //! OpenGL at the headset's resolution, without stencil, vertical sync or anti-aliasing.
    void adjustCreationParameters(SIrrlichtCreationParameters& parameters) const;
    //! Prepares the render target and the distortion; false when the device cannot.
    bool initRendering(IrrlichtDevice* device);
    //! Scales the eye distance and the neck model (the document's headset scale).
    void setWorldScale(f32 scale) { WorldScale = scale; }
    void toggleDistortion() { DistortionOn = !DistortionOn; }
    bool isDistortionOn() const { return DistortionOn; }
    //! Draws the scene manager for both eyes and shows them; between begin and end of the
    //! driver's scene. clear is the scene's background colour. Closes the device when the
    //! headset asks the application to end.
    void renderFrame(scene::ISceneManager* sceneManager, video::SColor clear);

    void OnSetConstants(video::IMaterialRendererServices* services, s32 userData) override;

    f32 getWorldScale() const { return WorldScale; }
    video::ITexture* getRenderTarget() const { return RenderTarget; }
    const core::recti& getEyeViewport(u32 eye) const { return EyeViewports[eye]; }
    //! Where each eye looked from, and along which direction, in the last frame.
    const core::vector3df& getEyePosition(u32 eye) const { return EyePositions[eye]; }
    const core::vector3df& getEyeDirection(u32 eye) const { return EyeDirections[eye]; }
    //! The projection an eye's field of view gives for the near and far values.
    static core::matrix4 eyeProjection(const SEyeFov& fov, f32 nearValue, f32 farValue);
    //! Where output point p of an eye (-1 to 1 across the eye's half of the panel) takes its
    //! colour from, in the same units, for the lens coefficients and the half's aspect.
    static core::vector2df distortedSource(const core::vector2df& p, const f32* k, f32 aspect);

private:
    struct SEyeMesh
    {
        core::array<video::S3DVertexTangents> Vertices;
        core::array<u16> Indices;
    };

    bool createDistortionMaterial(video::IVideoDriver* driver);
    void buildDistortionMesh(u32 eye);
    //! The camera's orientation with the head's on top, as a rotation matrix.
    static core::matrix4 viewOrientation(scene::ICameraSceneNode* camera,
                                         const core::matrix4& head);
    void renderEyes(scene::ISceneManager* sceneManager, video::SColor clear);
    void showEyes(video::IVideoDriver* driver);

    IHeadsetBackend* Backend;
    SHeadsetDescription Description;
    bool Detected = false;
    bool QuitRequested = false;
    IrrlichtDevice* Device = nullptr;
    video::ITexture* RenderTarget = nullptr;
    core::dimension2du RenderTargetSize;
    core::recti EyeViewports[2];
    SEyeMesh EyeMeshes[2];
    bool MeshesBuilt = false;
    video::SMaterial DistortionMaterial;
    bool DistortionOn = true;
    f32 WorldScale = 1;
    u32 CurrentEye = 0;
    core::matrix4 EyeRotationStart;
    core::matrix4 EyeRotationEnd;
    core::vector3df EyePositions[2];
    core::vector3df EyeDirections[2];
};

} // namespace irr
