/*
 * Draws the scene once for each eye into one wide texture and then shows that texture in the
 * window, bent to counter the headset's lenses. The calls build on each other: detect fills
 * Description, adjustCreationParameters uses it before the device exists, initRendering creates
 * the texture and material, and renderFrame runs for each frame. renderFrame hands the picture
 * from renderEyes to showEyes through RenderTarget. When the runtime distorts by itself, the mesh
 * and shader are not built and the window only mirrors the eyes. While the mesh is drawn, the
 * driver calls OnSetConstants, which reads CurrentEye and the rotation members.
 */
#include "player/COculusRiftSupport.h"

#include "engine/ETarnoBehaviourTypes.h"
#include "engine/TarnoBehaviourLookup.h"

#include <cmath>

namespace irr
{

namespace
{

const c8* const NoDisplayText = "Oculus Rift detected, display not enabled.";
const c8* const NotDetectedText =
    "Oculus Rift not detected.\n(A headset runtime must be installed for this to work: an "
    "OpenXR runtime, or --hmd simulated for the simulated development kit.)";
const c8* const RetryText =
    "\n\nPress 'Try Again' to run retry detection.\nPress 'Continue' to run anyway.";
//! The neck model: from the neck's pivot to the centre between the eyes, in metres.
const f32 NeckToEyeUp = 0.15f;
const f32 NeckToEyeForward = 0.09f;
//! Grid cells of each eye's distortion mesh along each side.
const u32 MeshCells = 32;
//! The outermost share of each eye's half fades to black.
const f32 VignetteWidth = 0.05f;
const s32 RenderTargetUnit = 0;

// The mesh carries view tangents, not texture coordinates. Each is turned as a direction with z =
// 1, divided by its new z to become a tangent again, and only then scaled into the texture. Every
// colour channel has its own position, because the lens bends the colours differently.
const c8* const DistortionVertexShader = R"(#version 120
uniform vec2 EyeToSourceUVScale;
uniform vec2 EyeToSourceUVOffset;
uniform mat4 EyeRotationStart;
uniform mat4 EyeRotationEnd;
varying vec2 vRed;
varying vec2 vGreen;
varying vec2 vBlue;
varying float vVignette;
vec2 toSource(vec2 tangents, mat4 rotation)
{
    vec3 turned = (rotation * vec4(tangents, 1.0, 1.0)).xyz;
    return EyeToSourceUVScale * (turned.xy / turned.z) + EyeToSourceUVOffset;
}
void main()
{
    gl_Position = vec4(gl_Vertex.xy, 0.5, 1.0);
    // Red carries the time-warp share between the start and end rotations.
    mat4 rotation = EyeRotationStart * (1.0 - gl_Color.r) + EyeRotationEnd * gl_Color.r;
    vRed = toSource(gl_MultiTexCoord1.xy, rotation);
    vGreen = toSource(gl_MultiTexCoord0.xy, rotation);
    vBlue = toSource(gl_MultiTexCoord2.xy, rotation);
    vVignette = gl_Color.g;
}
)";

const c8* const DistortionPixelShader = R"(#version 120
uniform sampler2D Texture;
varying vec2 vRed;
varying vec2 vGreen;
varying vec2 vBlue;
varying float vVignette;
void main()
{
    vec3 colour = vec3(texture2D(Texture, vRed).r, texture2D(Texture, vGreen).g,
                       texture2D(Texture, vBlue).b);
    gl_FragColor = vec4(colour * vVignette, 1.0);
}
)";

// A polynomial in the squared radius, so no square root is needed. With k = {1, 0.2, 0.2, 0}, r2 =
// 0.25 gives 1 + 0.25 * (0.2 + 0.25 * 0.2) = 1.0625, and r2 = 1 gives 1.4.
f32 distortionScale(const f32* k, f32 r2)
{
    return k[0] + r2 * (k[1] + r2 * (k[2] + r2 * k[3]));
}

} // namespace

COculusRiftSupport::COculusRiftSupport(IHeadsetBackend* backend) : Backend(backend)
{
    Backend->grab();
}

COculusRiftSupport::~COculusRiftSupport()
{
    // The driver keeps this object as its shader callback and may outlive the device's
    // users; the texture goes with the driver.
    if (RenderTarget)
        RenderTarget->drop();
    Backend->drop();
}

// Asks only while the backend is not ready; an answer other than cancel or continue queries the
// backend again. Both of those return false, and QuitRequested tells a wish to quit from a wish to
// run without the headset.
bool COculusRiftSupport::detect(const FAskUser& ask)
{
    for (;;)
    {
        const IHeadsetBackend::EPresence presence = Backend->detect();
        if (presence == IHeadsetBackend::EP_READY)
            break;
        const core::stringc text =
            core::stringc(presence == IHeadsetBackend::EP_NO_DISPLAY ? NoDisplayText
                                                                     : NotDetectedText) +
            RetryText;
        const EDetectionAnswer answer = ask(text.c_str());
        if (answer == EDA_CANCEL)
        {
            QuitRequested = true;
            return false;
        }
        if (answer == EDA_CONTINUE)
            return false;
    }
    Detected = true;
    Description = Backend->getDescription();
    return true;
}

// Must run before the device is created. OpenGL is required because the distortion shaders are
// GLSL and createDistortionMaterial refuses other drivers; the window takes the headset's full
// resolution since each half of it serves one eye.
void COculusRiftSupport::adjustCreationParameters(SIrrlichtCreationParameters& parameters) const
{
    if (!Detected)
        return;
    parameters.DriverType = video::EDT_OPENGL;
    parameters.WindowSize = Description.Resolution;
    parameters.Stencilbuffer = false;
    parameters.Vsync = false;
    parameters.AntiAlias = 0;
}

// Fails without a detected headset, so detect has to succeed first. If it fails before the texture
// exists, renderFrame does nothing.
bool COculusRiftSupport::initRendering(IrrlichtDevice* device)
{
    Device = device;
    if (!device || !Detected || !Backend->attach(device))
        return false;
    video::IVideoDriver* driver = device->getVideoDriver();
    if (!driver->queryFeature(video::EVDF_RENDER_TO_TARGET))
        return false;
    const core::dimension2du* eye = Description.EyeTextureSize;
    // The eyes sit side by side, so widths add and the larger height wins: 1000 by 1100 and 1000
    // by 1200 give 2000 by 1200.
    RenderTargetSize =
        core::dimension2du(eye[0].Width + eye[1].Width, core::max_(eye[0].Height, eye[1].Height));
    RenderTarget = driver->addRenderTargetTexture(RenderTargetSize, "hmd_eyes");
    if (!RenderTarget)
        return false;
    RenderTarget->grab();
    const s32 half = s32(RenderTargetSize.Width / 2);
    const s32 height = s32(RenderTargetSize.Height);
    EyeViewports[0] = core::recti(0, 0, half, height);
    // Rounding up keeps the halves equal when the width is odd: for 2001 the left is 0 to 1000,
    // the right 1001 to 2001, and the middle column stays unused.
    EyeViewports[1] = core::recti(s32(RenderTargetSize.Width + 1) / 2, 0,
                                  s32(RenderTargetSize.Width + 1) / 2 + half, height);
    return Description.RuntimeDistorts || createDistortionMaterial(driver);
}

bool COculusRiftSupport::createDistortionMaterial(video::IVideoDriver* driver)
{
    video::IGPUProgrammingServices* gpu = driver->getGPUProgrammingServices();
    if (!gpu || driver->getDriverType() != video::EDT_OPENGL)
        return false;
    // Passing this object as the callback is what makes the driver call OnSetConstants. A negative
    // result means that the shaders could not be built.
    const s32 type = gpu->addHighLevelShaderMaterial(
        DistortionVertexShader, "main", video::EVST_VS_1_1, DistortionPixelShader, "main",
        video::EPST_PS_1_1, this, video::EMT_SOLID);
    if (type < 0)
        return false;
    DistortionMaterial.MaterialType = video::E_MATERIAL_TYPE(type);
    // The tangent and binormal coordinate sets reach the shader only with textures on
    // their units, so the eyes' target sits on all three.
    for (u32 layer = 0; layer < 3; ++layer)
    {
        DistortionMaterial.setTexture(layer, RenderTarget);
        video::SMaterialLayer& l = DistortionMaterial.TextureLayer[layer];
        // Lookups beyond the texture give the border colour instead of smearing its edge pixels.
        l.TextureWrapU = l.TextureWrapV = video::ETC_CLAMP_TO_BORDER;
        l.BilinearFilter = true;
        l.AnisotropicFilter = 0;
    }
    DistortionMaterial.BackfaceCulling = false;
    DistortionMaterial.FrontfaceCulling = false;
    DistortionMaterial.ZWriteEnable = false;
    DistortionMaterial.ZBuffer = video::ECFN_NEVER;
    DistortionMaterial.Lighting = false;
    return true;
}

// A left-handed projection from the four tangents of the eye's view. w becomes the view depth, and
// depth runs from 0 at nearValue to 1 at farValue, so the two must differ.
core::matrix4 COculusRiftSupport::eyeProjection(const SEyeFov& fov, f32 nearValue, f32 farValue)
{
    core::matrix4 m(core::matrix4::EM4CONST_NOTHING);
    m.makeIdentity();
    const f32 width = fov.Left + fov.Right;
    const f32 height = fov.Up + fov.Down;
    // With Left = 1.2 and Right = 0.8 the width is 2, so m[0] is 1 and m[8] is 0.2: tangent -1.2
    // lands on -1 and tangent 0.8 on 1.
    m[0] = 2 / width;
    m[5] = 2 / height;
    // The view centre is off the frustum's centre by half the tangents' difference.
    m[8] = -(fov.Right - fov.Left) / width;
    m[9] = -(fov.Up - fov.Down) / height;
    m[10] = farValue / (farValue - nearValue);
    m[11] = 1;
    m[14] = -nearValue * farValue / (farValue - nearValue);
    m[15] = 0;
    return m;
}

// Maps a point of the eye's half, -1 to 1 on both axes, to the point of the undistorted picture to
// show there. Dividing by the scale at radius 1 pins (1, 0) in place. With k = {1, 0.2, 0.2, 0},
// (0.5, 0) is scaled by 1.0625 / 1.4 and reads from about (0.38, 0), so the middle appears
// enlarged.
core::vector2df COculusRiftSupport::distortedSource(const core::vector2df& p, const f32* k,
                                                    f32 aspect)
{
    // Radius in units of the half's half-width; the edge midpoint stays where it is.
    const core::vector2df lens(p.X, p.Y / aspect);
    const f32 scale = distortionScale(k, lens.getLengthSQ()) / distortionScale(k, 1);
    return p * scale;
}

// Builds a grid of 33 by 33 = 1089 vertices and 32 * 32 * 6 = 6144 indices. MeshCells must stay
// small enough for the vertex numbers to fit the 16-bit indices. Clearing first lets the mesh be
// built again.
void COculusRiftSupport::buildDistortionMesh(u32 eye)
{
    SEyeMesh& mesh = EyeMeshes[eye];
    mesh.Vertices.clear();
    mesh.Indices.clear();
    const SEyeFov& fov = Description.Fov[eye];
    // Width over height of one eye's half of the window; the height is kept at 1 or more to avoid
    // dividing by zero.
    const f32 aspect =
        f32(Description.Resolution.Width / 2) / f32(core::max_(Description.Resolution.Height, 1u));
    for (u32 iy = 0; iy <= MeshCells; ++iy)
        for (u32 ix = 0; ix <= MeshCells; ++ix)
        {
            const core::vector2df p(f32(ix) / MeshCells * 2 - 1, f32(iy) / MeshCells * 2 - 1);
            const core::vector2df green = distortedSource(p, Description.Distortion, aspect);
            // The view may be wider on one side than on the other, so each sign has its own
            // factor: with Left = 1.2, q.X = -1 gives exactly -1.2.
            const auto tangents = [&fov](const core::vector2df& q)
            {
                return core::vector2df(q.X * (q.X < 0 ? fov.Left : fov.Right),
                                       q.Y * (q.Y < 0 ? fov.Down : fov.Up));
            };
            const core::vector2df red = tangents(green * Description.RedScale);
            const core::vector2df blue = tangents(green * Description.BlueScale);
            const f32 edge = 1 - core::max_(std::fabs(p.X), std::fabs(p.Y));
            // Grid points are 2 / 32 = 0.0625 apart, more than VignetteWidth. The outermost
            // vertices therefore get 0 and the next ring already gets 255, and the fade is
            // interpolated across the outer cells.
            const u32 vignette = u32(core::clamp(edge / VignetteWidth, 0.f, 1.f) * 255);
            video::S3DVertexTangents v;
            // The eye's half of the window in device coordinates.
            v.Pos = core::vector3df(eye == 0 ? (p.X - 1) / 2 : (p.X + 1) / 2, p.Y, 0);
            // Red 0 selects the start rotation alone in the shader; green carries the vignette.
            v.Color = video::SColor(255, 0, vignette, 0);
            v.TCoords = tangents(green);
            // The tangent vertex format delivers these two vectors as texture coordinate sets 1
            // and 2, where the vertex shader picks up red and blue.
            v.Tangent = core::vector3df(red.X, red.Y, 0);
            v.Binormal = core::vector3df(blue.X, blue.Y, 0);
            mesh.Vertices.push_back(v);
        }
    const u32 row = MeshCells + 1;
    for (u32 iy = 0; iy < MeshCells; ++iy)
        for (u32 ix = 0; ix < MeshCells; ++ix)
        {
            // Corner a is the cell's first, a + 1 its neighbour in x and a + row the one in y. The
            // first cell yields the triangles 0, 33, 1 and 1, 33, 34, which share a diagonal.
            const u16 a = u16(iy * row + ix);
            for (u16 index :
                 {a, u16(a + row), u16(a + 1), u16(a + 1), u16(a + row), u16(a + row + 1)})
                mesh.Indices.push_back(index);
        }
}

// Combines where the body faces with how the head is turned. For other cameras the body follows
// the direction from position to target, including its pitch.
core::matrix4 COculusRiftSupport::viewOrientation(scene::ICameraSceneNode* camera,
                                                  const core::matrix4& head)
{
    core::vector3df base;
    if (scene::findBehaviourOfType(camera, scene::ETBT_CAMERA_FPS))
        // The first-person behaviour keeps the yaw; the head gives the rest.
        base = core::vector3df(0, camera->getRotation().Y, 0);
    else
        base = (camera->getTarget() - camera->getAbsolutePosition()).getHorizontalAngle();
    core::matrix4 body;
    body.setRotationDegrees(base);
    // The right-hand matrix acts first, so the head turns within the body's frame.
    return body * head;
}

void COculusRiftSupport::renderFrame(scene::ISceneManager* sceneManager, video::SColor clear)
{
    if (!Device || !RenderTarget || !sceneManager || !sceneManager->getActiveCamera())
        return;
    // Built on the first frame and then reused, as the mesh depends only on Description.
    if (!MeshesBuilt && !Description.RuntimeDistorts)
    {
        buildDistortionMesh(0);
        buildDistortionMesh(1);
        MeshesBuilt = true;
    }
    renderEyes(sceneManager, clear);
    showEyes(Device->getVideoDriver());
    if (Backend->isExitRequested())
        Device->closeDevice();
}

void COculusRiftSupport::renderEyes(scene::ISceneManager* sceneManager, video::SColor clear)
{
    video::IVideoDriver* driver = Device->getVideoDriver();
    scene::ICameraSceneNode* camera = sceneManager->getActiveCamera();
    // Making another camera active can release the scene manager's hold on this one, so it is kept
    // alive until it is active again.
    camera->grab();
    // The position is read below, before drawAll would bring it up to date.
    camera->updateAbsolutePosition();
    SHeadsetPose pose;
    Backend->beginFrame(pose);
    const core::matrix4 orientation = viewOrientation(camera, pose.Head);
    core::vector3df neck(0, NeckToEyeUp * WorldScale, -NeckToEyeForward * WorldScale);
    orientation.rotateVect(neck);
    // Taking the upright neck height off again leaves an upright head at the camera's own height;
    // only tilting it lowers the eyes.
    const core::vector3df centre =
        camera->getAbsolutePosition() + neck - core::vector3df(0, NeckToEyeUp * WorldScale, 0);
    core::vector3df forward(0, 0, 1), up(0, 1, 0);
    orientation.rotateVect(forward);
    orientation.rotateVect(up);

    // A camera of its own per frame: the scene's camera keeps what its behaviours set.
    scene::ICameraSceneNode* eyeCamera = sceneManager->addCameraSceneNode(nullptr);
    eyeCamera->grab();
    // Out of the scene graph the node is not visited by the scene's traversal, so its position is
    // updated by hand below. The grab above keeps it alive after removal.
    eyeCamera->remove();
    const core::recti viewport = driver->getViewPort();
    // Clears colour and depth once for both eyes. The second eye then clears depth only, because
    // another colour clear would wipe the first eye's picture.
    driver->setRenderTarget(RenderTarget, true, true, clear);
    for (u32 eye = 0; eye < 2; ++eye)
    {
        if (eye > 0)
            driver->clearZBuffer();
        driver->setViewPort(EyeViewports[eye]);
        // The backend's offset is scaled to world units and turned with the head, so the eyes stay
        // side by side when it rolls.
        core::vector3df offset = pose.EyeOffset[eye] * WorldScale;
        orientation.rotateVect(offset);
        EyePositions[eye] = centre + offset;
        EyeDirections[eye] = forward;
        eyeCamera->setPosition(EyePositions[eye]);
        eyeCamera->updateAbsolutePosition();
        // The rotated up vector is what brings the head's roll into the view; position and target
        // alone cannot express it.
        eyeCamera->setUpVector(up);
        eyeCamera->setTarget(EyePositions[eye] + forward);
        // The scene camera's near and far distances are kept, while the shape of the view comes
        // from the headset's pose for this frame.
        eyeCamera->setProjectionMatrix(
            eyeProjection(pose.Fov[eye], camera->getNearValue(), camera->getFarValue()));
        sceneManager->setActiveCamera(eyeCamera);
        sceneManager->drawAll();
    }
    // While the eyes are still the target being drawn.
    Backend->endFrame(EyeViewports, RenderTarget->getSize());
    // The scene's camera becomes active again before the temporary one is dropped, and the window
    // gets back the viewport saved above.
    sceneManager->setActiveCamera(camera);
    driver->setRenderTarget(nullptr, false, false);
    driver->setViewPort(viewport);
    eyeCamera->drop();
    camera->drop();
}

void COculusRiftSupport::showEyes(video::IVideoDriver* driver)
{
    const core::dimension2du screen = driver->getScreenSize();
    // A runtime that distorts shows the lenses' pictures itself: the window mirrors the eyes.
    if (!DistortionOn || Description.RuntimeDistorts)
    {
        // Stretches the whole texture, both eyes side by side, over the window.
        driver->draw2DImage(
            RenderTarget, core::recti(0, 0, s32(screen.Width), s32(screen.Height)),
            core::recti(0, 0, s32(RenderTargetSize.Width), s32(RenderTargetSize.Height)));
        return;
    }
    for (video::E_TRANSFORMATION_STATE state :
         {video::ETS_WORLD, video::ETS_VIEW, video::ETS_PROJECTION})
        driver->setTransform(state, core::IdentityMatrix);
    // No head motion since the eyes were drawn: nothing to warp.
    EyeRotationStart.makeIdentity();
    EyeRotationEnd.makeIdentity();
    for (u32 eye = 0; eye < 2; ++eye)
    {
        // Must be set before the draw call, during which OnSetConstants reads it.
        CurrentEye = eye;
        driver->setMaterial(DistortionMaterial);
        const SEyeMesh& mesh = EyeMeshes[eye];
        driver->drawVertexPrimitiveList(
            mesh.Vertices.const_pointer(), mesh.Vertices.size(), mesh.Indices.const_pointer(),
            mesh.Indices.size() / 3, video::EVT_TANGENTS, scene::EPT_TRIANGLES, video::EIT_16BIT);
    }
}

// For the right eye with Left = 1.2 and Right = 0.8 the horizontal scale is 0.25 and the offset
// 0.8. Tangent -1.2 then gives 0.5 and tangent 0.8 gives 1, exactly the right half of the texture.
// Vertically, -Down gives 0 and Up gives 1.
void COculusRiftSupport::OnSetConstants(video::IMaterialRendererServices* services, s32)
{
    // Tangents of the eye's field of view to its half of the render target.
    const SEyeFov& fov = Description.Fov[CurrentEye];
    const f32 half = 0.5f;
    const f32 scale[2] = {half / (fov.Left + fov.Right), 1 / (fov.Up + fov.Down)};
    const f32 offset[2] = {half * CurrentEye + half * fov.Left / (fov.Left + fov.Right),
                           fov.Down / (fov.Up + fov.Down)};
    services->setVertexShaderConstant("EyeToSourceUVScale", scale, 2);
    services->setVertexShaderConstant("EyeToSourceUVOffset", offset, 2);
    services->setVertexShaderConstant("EyeRotationStart", EyeRotationStart.pointer(), 16);
    services->setVertexShaderConstant("EyeRotationEnd", EyeRotationEnd.pointer(), 16);
    services->setPixelShaderConstant("Texture", &RenderTargetUnit, 1);
}

} // namespace irr
