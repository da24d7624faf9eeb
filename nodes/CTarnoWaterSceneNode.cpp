/*
 * Draws a water surface that shows a rippled mirror image of the scene, and tints the screen while
 * the camera is below it. Registration queues the node for up to three passes: a pre-render pass
 * that refreshes the reflection texture when its interval has run out, a transparent pass for the
 * surface, and an overlay pass for the tint; render() tells them apart by the manager's current
 * pass. The first pre-render pass also creates the texture and the shader, whose callback reads
 * the wave settings from the node at draw time. While the mirrored scene is drawn, the active
 * camera is borrowed and must be put back, and Reflecting keeps water out of the picture. The
 * settings travel as a binary record, as named attributes or through clone().
 */
#include "nodes/CTarnoWaterSceneNode.h"

#include "engine/CTarnoNodeClone.h"
#include "engine/CTarnoNodeProperties.h"
#include "engine/CTarnoRealTime.h"
#include "engine/CTarnoSceneManager.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/ETarnoRenderPass.h"
#include "record/CTarnoDeserializer.h"
#include "record/ITarnoFieldVisitor.h"
#include "record/TTarnoFieldReader.h"
#include "record/TTarnoFieldWriter.h"

#include <cmath>

using namespace irr;

namespace
{

// The position of a literal is the number kept in Details, so reordering the list changes the
// meaning of stored values. The null ends the list for Irrlicht's enum attributes.
const c8* const DetailsLiterals[] = {"High", "Middle", "Low", nullptr};
// Width and height before rounding when Details is none of the three named levels.
const u32 OtherDetailsSize = 512;
const u32 MinimumReflectionWidth = 64;
// Milliseconds between two reflection updates: the base value, the ceiling for distant water, and
// the value used while the view changes.
const u32 ReflectionIntervalMs = 100;
const u32 FarReflectionIntervalMs = 1000;
const u32 MovingReflectionIntervalMs = 10;
// Upper limits that deserializeAttributes applies to incoming values; the lower limit there is 0.
const f32 MaxWaveLength = 1000;
const f32 MaxWaveHeight = 10;
//! Shown wave length per stored unit.
const f32 WaveLengthScale = 100;

// vReflection holds screen coordinates still multiplied by w: clip.x = -w gives 0 and clip.x = w
// gives w. The pixel shader divides by w per pixel, because a quotient interpolated across a large
// triangle would be distorted.
const c8* const WaterVertexShader = R"(#version 120
uniform mat4 mWorldViewProj;
uniform vec2 mWaveMovement;
uniform float mWaveLength;
varying vec2 vWave;
varying vec3 vReflection;
void main()
{
    vec4 clip = mWorldViewProj * gl_Vertex;
    gl_Position = clip;
    vWave = gl_Vertex.xz / mWaveLength + mWaveMovement;
    vReflection = vec3(0.5 * (clip.w + clip.x), 0.5 * (clip.w + clip.y), clip.w);
}
)";

// The normal map's red and green, centred on 0 by subtracting 0.5, shift the lookup; the clamp
// keeps the shifted point inside the picture. The mirrored camera keeps its up vector upwards, so
// its picture is upside down; with repeating wrap, -uv.y turns it over (-0.25 reads the same row
// as 0.75). Opacity comes from the water colour alone.
const c8* const WaterPixelShader = R"(#version 120
uniform sampler2D WaterNormalMap;
uniform sampler2D ReflectionTex;
uniform float mWaveHeight;
uniform vec4 mWaterColor;
varying vec2 vWave;
varying vec3 vReflection;
void main()
{
    vec4 normal = texture2D(WaterNormalMap, vWave);
    vec2 offset = mWaveHeight * (normal.xy - 0.5);
    vec2 uv = clamp(vReflection.xy / vReflection.z + offset, 0.0, 1.0);
    vec4 reflection = texture2D(ReflectionTex, vec2(uv.x, -uv.y));
    gl_FragColor = vec4((mWaterColor * reflection).rgb, mWaterColor.a);
}
)";

//! The largest power of two not above value (1 for values below 2).
u32 powerOfTwoBelow(u32 value)
{
    // The second loop condition handles overflow: at 2^31 doubling wraps to 0, which is not above
    // power, so the loop ends. 600 gives 512, and 0 gives 1.
    u32 power = 1;
    while (power * 2 <= value && power * 2 > power)
        power *= 2;
    return power;
}

f32 alphaOf(video::SColor color)
{
    return color.getAlpha() / 255.f;
}

void setAlpha(video::SColor& color, f32 alpha)
{
    // Clamped before the conversion, since a negative float has no defined unsigned value. The
    // fraction is cut off: 0.5 becomes 127.
    color.setAlpha(u32(core::clamp(alpha * 255.f, 0.f, 255.f)));
}

//! position, absolute, given in the coordinates of node's parent.
core::vector3df toParent(scene::ISceneNode* node, core::vector3df position)
{
    if (scene::ISceneNode* parent = node->getParent())
    {
        // Relies on the parent's absolute transformation being up to date. If that matrix cannot
        // be inverted, for example with a zero scale, the position is returned unchanged.
        core::matrix4 inverse;
        if (parent->getAbsoluteTransformation().getInverse(inverse))
            inverse.transformVect(position);
    }
    return position;
}

ITimer* timerOf(scene::ISceneManager* smgr)
{
    // Null without a manager; callers must cope with a null timer.
    scene::CTarnoSceneManager* manager = smgr ? scene::CTarnoSceneManager::from(smgr) : nullptr;
    return manager ? manager->getTimer() : nullptr;
}

//! What the camera is while the reflection is drawn, to be put back afterwards.
struct SCameraState
{
    // Must be constructed before drawMirrored touches the camera, as it copies the values at that
    // moment.
    explicit SCameraState(scene::ICameraSceneNode* camera)
        : Projection(camera->getProjectionMatrix()), View(camera->getViewMatrix()),
          Up(camera->getUpVector()), Target(camera->getTarget()), Position(camera->getPosition()),
          Bound(camera->getTargetAndRotationBinding())
    {
    }

    void restore(scene::ICameraSceneNode* camera) const
    {
        // Passing the current orthogonal flag back keeps the camera's projection kind as it is.
        camera->setProjectionMatrix(Projection, camera->isOrthogonal());
        camera->setPosition(Position);
        // The target is set only after the absolute position is current, and the binding comes
        // back last: a bound camera derives its rotation from the target, so an earlier binding
        // would turn the node.
        camera->updateAbsolutePosition();
        camera->setTarget(Target);
        camera->setUpVector(Up);
        camera->bindTargetAndRotation(Bound);
    }

    core::matrix4 Projection;
    core::matrix4 View;
    core::vector3df Up;
    core::vector3df Target;
    core::vector3df Position;
    bool Bound;
};

} // namespace

void CTarnoWaterSceneNode::WaterShaderCallBack::OnSetConstants(
    video::IMaterialRendererServices* services, s32)
{
    // The material renderer keeps its own reference to the callback, which can therefore outlive
    // the node.
    if (!Water)
        return;
    video::IVideoDriver* driver = services->getVideoDriver();
    // Irrlicht multiplies for column vectors, so projection * view * world applies the world
    // transformation first.
    core::matrix4 worldViewProj = driver->getTransform(video::ETS_PROJECTION);
    worldViewProj *= driver->getTransform(video::ETS_VIEW);
    worldViewProj *= driver->getTransform(video::ETS_WORLD);
    ITimer* timer = timerOf(Water->SceneManager);
    // The waves follow the timer's time, so they stop when it is paused; without a timer they
    // stand still. A flow of 0.5 shifts the normal map by 2 repeats after 4 seconds.
    const f32 seconds = timer ? timer->getTime() / 1000.f : 0.f;
    const f32 movement[2] = {Water->FlowDirection.X * seconds, Water->FlowDirection.Y * seconds};
    const f32 waveLength = Water->WaveLength * WaveLengthScale;
    const video::SColorf color(Water->WaterColor);
    const f32 waterColor[4] = {color.r, color.g, color.b, color.a};
    if (Water->UsesGLSL)
    {
        // These units must match the texture layers that renderSurface fills: reflection in 0,
        // normal map in 1.
        const s32 normalMapUnit = 1;
        const s32 reflectionUnit = 0;
        services->setVertexShaderConstant("mWorldViewProj", worldViewProj.pointer(), 16);
        services->setVertexShaderConstant("mWaveMovement", movement, 2);
        services->setVertexShaderConstant("mWaveLength", &waveLength, 1);
        services->setPixelShaderConstant("mWaveHeight", &Water->WaveHeight, 1);
        services->setPixelShaderConstant("mWaterColor", waterColor, 4);
        services->setPixelShaderConstant("WaterNormalMap", &normalMapUnit, 1);
        services->setPixelShaderConstant("ReflectionTex", &reflectionUnit, 1);
        return;
    }
    // Register constants of the HLSL programs.
    worldViewProj = worldViewProj.getTransposed();
    services->setVertexShaderConstant(worldViewProj.pointer(), 0, 4);
    services->setVertexShaderConstant(movement, 4, 1);
    services->setVertexShaderConstant(&waveLength, 5, 1);
    services->setPixelShaderConstant(&Water->WaveHeight, 0, 1);
    services->setPixelShaderConstant(waterColor, 1, 1);
}

CTarnoWaterSceneNode::CTarnoWaterSceneNode(scene::ISceneNode* parent, scene::ISceneManager* mgr,
                                           s32 id, const core::vector3df& position)
    : CTarnoMeshSceneNode(nullptr, parent, mgr, id, position)
{
    setOccludingLight(false);
    setCollision(false);
    setFourthFlag(false);
    // No real view matrix is all zeros, so the first comparison in reflectionInterval counts as a
    // moved camera.
    for (u32 i = 0; i < 16; ++i)
        LastViewMatrix[i] = 0;
}

CTarnoWaterSceneNode::~CTarnoWaterSceneNode()
{
    releaseReflectionTexture();
    if (ShaderCallback)
    {
        // Detached before the node's reference is dropped, because the driver's material may keep
        // the callback alive and would otherwise reach a destroyed node.
        ShaderCallback->detach();
        ShaderCallback->drop();
    }
}

scene::ESCENE_NODE_TYPE CTarnoWaterSceneNode::getType() const
{
    return static_cast<scene::ESCENE_NODE_TYPE>(scene::ETNT_WATER);
}

core::dimension2du CTarnoWaterSceneNode::reflectionTextureSize(const core::dimension2du& screen,
                                                               s32 details)
{
    // For a 1920 x 1080 screen, high gives 1024 x 1024, middle (960 x 540) gives 512 x 512 and low
    // (480 x 270) gives 256 x 256.
    core::dimension2du size(OtherDetailsSize, OtherDetailsSize);
    if (details == ED_HIGH)
        size = screen;
    else if (details == ED_MIDDLE)
        size = core::dimension2du(screen.Width / 2, screen.Height / 2);
    else if (details == ED_LOW)
        size = core::dimension2du(screen.Width / 4, screen.Height / 4);
    // Only the width has a minimum: a 200 x 150 screen at low detail is 50 x 37, rounded to 32 x
    // 32, and ends as 64 x 32.
    size.Width = core::max_(powerOfTwoBelow(size.Width), MinimumReflectionWidth);
    size.Height = powerOfTwoBelow(size.Height);
    return size;
}

core::matrix4 CTarnoWaterSceneNode::clipProjection(const core::matrix4& projection,
                                                   const core::plane3df& plane,
                                                   bool depthFromMinusW)
{
    // The plane as a 4-vector; the corner of the view volume opposite it (q) scales it so
    // that the far plane stays where it was as nearly as it can.
    const f32 c[4] = {plane.Normal.X, plane.Normal.Y, plane.Normal.Z, plane.D};
    // A zero component must give 0 here, so that the corner is centred on that axis.
    const f32 sign[2] = {c[0] > 0 ? 1.f : (c[0] < 0 ? -1.f : 0.f),
                         c[1] > 0 ? 1.f : (c[1] < 0 ? -1.f : 0.f)};
    // This is the clip-space point (sign x, sign y, 1, 1) taken back to view space. It assumes a
    // left-handed perspective matrix, where w equals view z, and divides by elements 0, 5 and 14,
    // which must not be zero.
    const f32 q[4] = {(sign[0] - projection[8]) / projection[0],
                      (sign[1] - projection[9]) / projection[5], 1.f,
                      (1.f - projection[10]) / projection[14]};
    const f32 dot = c[0] * q[0] + c[1] * q[1] + c[2] * q[2] + c[3] * q[3];
    // The corner lies on the plane, so no scale exists; the projection is left unclipped.
    if (dot == 0)
        return projection;
    // OpenGL depth runs from -w to w, twice the span of 0 to w, hence the factor 2 and the w row
    // subtracted below. A point on the plane then gets -w, the near limit, and q, whose w is 1,
    // gets 2 - 1 = 1, the far limit. In the other convention the same points get 0 and 1.
    const f32 scale = (depthFromMinusW ? 2.f : 1.f) / dot;
    core::matrix4 clipped = projection;
    // The depth row of the column-vector matrix (elements 2, 6, 10, 14 here).
    clipped[2] = c[0] * scale;
    clipped[6] = c[1] * scale;
    clipped[10] = c[2] * scale - (depthFromMinusW ? projection[11] : 0.f);
    clipped[14] = c[3] * scale - (depthFromMinusW ? projection[15] : 0.f);
    return clipped;
}

void CTarnoWaterSceneNode::OnRegisterSceneNode()
{
    // Returning here also leaves the children unregistered.
    if (!IsVisible)
        return;
    // The manager refuses a culled node, so water out of view costs no reflection, and its
    // children are skipped too.
    if (!SceneManager->registerNodeForRendering(this, scene::ESNRP_TRANSPARENT))
        return;
    scene::ICameraSceneNode* camera = SceneManager->getActiveCamera();
    const u32 now = CTarnoRealTime::now(timerOf(SceneManager));
    bool due = !RegisteredBefore;
    RegisteredBefore = true;
    // Called at every registration that gets this far, due or not, because it also remembers the
    // view matrix for the next comparison.
    const u32 interval = reflectionInterval(camera);
    // The comparison is strict: with a last update at 1000 and an interval of 100, the next one
    // falls due at 1101.
    if (LastReflectionTime + interval < now)
        due = true;
    if (due)
    {
        LastReflectionTime = now;
        SceneManager->registerNodeForRendering(this, scene::ESNRP_PRE_RENDER);
    }
    if (camera && isCameraUnderwater(camera))
        SceneManager->registerNodeForRendering(this, scene::ESNRP_OVERLAY);
    ISceneNode::OnRegisterSceneNode();
}

u32 CTarnoWaterSceneNode::reflectionInterval(scene::ICameraSceneNode* camera)
{
    u32 interval = ReflectionIntervalMs;
    if (!camera)
        return interval;
    const f32 diagonal = getBoundingBox().getExtent().getLength();
    const f32 distance = camera->getAbsolutePosition().getDistanceFrom(getAbsolutePosition());
    // The interval grows with the whole number of box diagonals to the camera: a diagonal of 50
    // and a distance of 230 give 4 * 100 = 400 ms, capped at 1000.
    if (diagonal > 0 && distance > diagonal)
        interval = core::min_(interval * u32(distance / diagonal), FarReflectionIntervalMs);
    const core::matrix4& view = camera->getViewMatrix();
    // With zero tolerance, the slightest camera change counts as movement and overrides the
    // distance rule.
    if (!view.equals(LastViewMatrix, 0))
        interval = MovingReflectionIntervalMs;
    LastViewMatrix = view;
    return interval;
}

bool CTarnoWaterSceneNode::isCameraUnderwater(scene::ICameraSceneNode* camera) const
{
    const core::vector3df eye = camera->getAbsolutePosition();
    const core::aabbox3df extent = getTransformedBoundingBox();
    // The node's own height is the water level. There is no lower bound, so a camera at any depth
    // beneath the box's X and Z range counts as underwater.
    return eye.Y < getAbsolutePosition().Y && eye.X >= extent.MinEdge.X &&
           eye.X <= extent.MaxEdge.X && eye.Z >= extent.MinEdge.Z && eye.Z <= extent.MaxEdge.Z;
}

void CTarnoWaterSceneNode::render()
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    scene::CTarnoSceneManager* manager = scene::CTarnoSceneManager::from(SceneManager);
    if (!driver || !manager)
        return;
    const u32 pass = static_cast<u32>(manager->getSceneNodeRenderPass());
    // The order of the tests matters: the reflection pass sets Reflecting itself, and while it is
    // set neither surface nor tint is drawn. Otherwise the surface would sample the texture being
    // rendered to.
    if (pass == u32(scene::ESNRP_PRE_RENDER))
        renderReflection(driver);
    else if (Reflecting)
        return;
    else if (pass == u32(scene::ESNRP_TRANSPARENT))
        renderSurface(driver);
    else if (pass == u32(scene::ESNRP_OVERLAY) && ColorWhenUnderwater)
        renderUnderwaterTint(driver);
}

void CTarnoWaterSceneNode::initialise(video::IVideoDriver* driver)
{
    // Set before the early returns, so a driver lacking a feature is not tried again each time.
    Initialised = true;
    const video::E_DRIVER_TYPE type = driver->getDriverType();
    // Other drivers draw the surface without a reflection.
    if (type != video::EDT_OPENGL && type != video::EDT_DIRECT3D9)
        return;
    createReflectionTexture(driver);
    video::IGPUProgrammingServices* gpu = driver->getGPUProgrammingServices();
    // The node keeps this first reference until its destructor; the driver takes its own when the
    // material is added.
    ShaderCallback = new WaterShaderCallBack(this);
    // Only the GLSL programs exist: on Direct3D 9 the surface draws with its base material.
    UsesGLSL = type == video::EDT_OPENGL;
    if (!gpu || !UsesGLSL || !driver->queryFeature(video::EVDF_ARB_GLSL))
        return;
    // -1 when the programs do not build (the driver logs why): the surface draws unshaded.
    ShaderMaterial = gpu->addHighLevelShaderMaterial(
        WaterVertexShader, "main", video::EVST_VS_1_1, WaterPixelShader, "main", video::EPST_PS_1_1,
        ShaderCallback, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
}

void CTarnoWaterSceneNode::createReflectionTexture(video::IVideoDriver* driver)
{
    // Lets a change of Details replace the texture without leaving the old one in the driver.
    releaseReflectionTexture();
    if (!driver->queryFeature(video::EVDF_RENDER_TO_TARGET))
        return;
    ReflectionTexture = driver->addRenderTargetTexture(
        reflectionTextureSize(driver->getScreenSize(), Details), "water_reflection");
    // The driver owns the texture it returns; this extra reference keeps the pointer valid for the
    // node.
    if (ReflectionTexture)
        ReflectionTexture->grab();
}

void CTarnoWaterSceneNode::releaseReflectionTexture()
{
    if (!ReflectionTexture)
        return;
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    // Two references are given up: the driver's through removeTexture, then the node's own through
    // drop. The node's must go last, as the driver still needs the object while removing it.
    if (driver)
        driver->removeTexture(ReflectionTexture);
    ReflectionTexture->drop();
    ReflectionTexture = nullptr;
}

void CTarnoWaterSceneNode::renderReflection(video::IVideoDriver* driver)
{
    if (!Initialised)
        initialise(driver);
    scene::ICameraSceneNode* camera = SceneManager->getActiveCamera();
    if (!ReflectionTexture || !camera)
        return;
    // Saved because the viewport has to be set again after the switch of render targets.
    const core::recti viewport = driver->getViewPort();
    scene::CTarnoSceneManager* manager = scene::CTarnoSceneManager::from(SceneManager);
    const video::SColor clear = manager->getBackgroundColor();
    // On failure nothing has been changed yet, neither the camera nor Reflecting.
    if (!driver->setRenderTarget(ReflectionTexture, true, true, clear))
        return;
    Reflecting = true;
    const SCameraState saved(camera);
    drawMirrored(driver, camera);
    saved.restore(camera);
    // The camera's own view again, as the passes after this one expect it.
    camera->render();
    // Back to the screen, leaving its colours but clearing the depth buffer for the passes that
    // follow.
    driver->setRenderTarget(nullptr, false, true);
    driver->setViewPort(viewport);
    Reflecting = false;
}

void CTarnoWaterSceneNode::drawMirrored(video::IVideoDriver* driver,
                                        scene::ICameraSceneNode* camera)
{
    // Unbound so that setTarget below does not turn the camera node; SCameraState puts the binding
    // back.
    camera->bindTargetAndRotation(false);
    const f32 h = getAbsolutePosition().Y;
    core::vector3df eye = camera->getAbsolutePosition();
    core::vector3df target = camera->getTarget();
    // Mirrors in the horizontal plane through the node: with the water at 10, an eye at 25 goes to
    // -5. A rotation of the node is not considered.
    eye.Y = 2 * h - eye.Y;
    target.Y = 2 * h - target.Y;
    // setPosition takes coordinates relative to the camera's parent, whereas eye is absolute.
    camera->setPosition(toParent(camera, eye));
    camera->updateAbsolutePosition();
    camera->setTarget(target);
    camera->setUpVector(core::vector3df(0, 1, 0));
    core::matrix4 view;
    // Built from the mirrored eye and target directly, so the plane below does not depend on when
    // the camera renews its own matrix.
    view.buildCameraLookAtMatrixLH(eye, target, core::vector3df(0, 1, 0));

    // The water plane in view space clips away what lies under it.
    core::vector3df point(0, h, 0);
    // The point is moved and turned by the view, the normal only turned, since a direction must
    // not pick up the translation.
    core::vector3df normal(0, 1, 0);
    view.transformVect(point);
    view.rotateVect(normal);
    const core::plane3df plane(point, normal);
    const core::matrix4 projection = camera->getProjectionMatrix();
    // Has to be stored before the passes are drawn, because OnAfterSkyBoxPass hands it to the
    // driver.
    ClipProjection =
        clipProjection(projection, plane, driver->getDriverType() == video::EDT_OPENGL);
    scene::CTarnoSceneManager::from(SceneManager)->drawPasses3D(this);
}

void CTarnoWaterSceneNode::OnAfterSkyBoxPass(video::IVideoDriver* driver)
{
    // The sky box is drawn with the ordinary projection and only later geometry is clipped at the
    // water. The camera's render() in renderReflection ends the effect.
    driver->setTransform(video::ETS_PROJECTION, ClipProjection);
}

void CTarnoWaterSceneNode::renderSurface(video::IVideoDriver* driver)
{
    scene::IMesh* mesh = getMesh();
    if (!mesh)
        return;
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    video::SMaterial material;
    // Without a shader the default material stays, and the reflection is used as a plain texture.
    if (ShaderMaterial != -1)
        material.MaterialType = static_cast<video::E_MATERIAL_TYPE>(ShaderMaterial);
    material.setTexture(0, ReflectionTexture);
    // The first buffer's texture serves as the normal map for the whole mesh.
    if (mesh->getMeshBufferCount() > 0)
        material.setTexture(1, mesh->getMeshBuffer(0)->getMaterial().getTexture(0));
    // Set once for all buffers; their own materials are not used for drawing.
    driver->setMaterial(material);
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
        driver->drawMeshBuffer(mesh->getMeshBuffer(i));
}

void CTarnoWaterSceneNode::renderUnderwaterTint(video::IVideoDriver* driver)
{
    const core::dimension2du screen = driver->getScreenSize();
    // The alpha of UnderWaterColor decides how much of the scene stays visible.
    driver->draw2DRectangle(UnderWaterColor,
                            core::recti(0, 0, s32(screen.Width), s32(screen.Height)));
}

void CTarnoWaterSceneNode::visitFields(ITarnoFieldVisitor& v)
{
    // The order of these calls is the layout of the record, for writing and reading alike; moving,
    // adding or removing one makes existing records unreadable.
    v.visitReserved();
    v.visitEnum("Details", Details, DetailsLiterals);
    v.visitFloat32("WaterFlowDirection.X", FlowDirection.X);
    v.visitFloat32("WaterFlowDirection.Y", FlowDirection.Y);
    v.visitFloat32("WaveLength", WaveLength);
    v.visitFloat32("WaveHeight", WaveHeight);
    v.visitColor("WaterColor", WaterColor);
    v.visitBool8("ColorWhenUnderwater", ColorWhenUnderwater);
    v.visitColor("UnderWaterColor", UnderWaterColor);
}

bool CTarnoWaterSceneNode::describeFields(ITarnoFieldVisitor& visitor)
{
    visitFields(visitor);
    return true;
}

void CTarnoWaterSceneNode::writeBody(CTarnoSerializer& writer)
{
    // The water's fields come before the mesh node's; readBody must keep the same order.
    CTarnoFieldWriter visitor(writer);
    visitFields(visitor);
    CTarnoMeshSceneNode::writeBody(writer);
}

void CTarnoWaterSceneNode::readBody(CTarnoDeserializer& reader)
{
    CTarnoFieldReader visitor(reader);
    visitFields(visitor);
    CTarnoMeshSceneNode::readBody(reader);
}

void CTarnoWaterSceneNode::serializeAttributes(io::IAttributes* out,
                                               io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    // The cast is needed because the method is const while the helper takes a node it could
    // modify.
    scene::CTarnoNodeProperties::serializeCommon(const_cast<CTarnoWaterSceneNode*>(this), out,
                                                 options);
    out->addEnum("Details", Details, DetailsLiterals);
    out->addFloat("WaterFlowDirection.X", FlowDirection.X);
    out->addFloat("WaterFlowDirection.Y", FlowDirection.Y);
    out->addFloat("WaveLength", WaveLength);
    out->addFloat("WaveHeight", WaveHeight);
    out->addColor("WaterColor", WaterColor);
    out->addFloat("Alpha", alphaOf(WaterColor));
    out->addBool("ColorWhenUnderwater", ColorWhenUnderwater);
    // With the tint off its colour is left out, so a reader keeps whatever underwater colour it
    // already has.
    if (!ColorWhenUnderwater)
        return;
    out->addColor("UnderWaterColor", UnderWaterColor);
    out->addFloat("UnderWaterAlpha", alphaOf(UnderWaterColor));
}

void CTarnoWaterSceneNode::deserializeAttributes(io::IAttributes* in,
                                                 io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    scene::CTarnoNodeProperties::deserializeCommon(this, in, options);
    if (in->existsAttribute("Details"))
    {
        const s32 details = in->getAttributeAsEnumeration("Details", DetailsLiterals);
        if (details != Details)
        {
            Details = details;
            // Before the first reflection there is no texture to replace; initialise then creates
            // it with the new Details.
            if (ReflectionTexture)
                createReflectionTexture(SceneManager->getVideoDriver());
        }
    }
    if (in->existsAttribute("WaterFlowDirection.X"))
        FlowDirection.X = in->getAttributeAsFloat("WaterFlowDirection.X");
    if (in->existsAttribute("WaterFlowDirection.Y"))
        FlowDirection.Y = in->getAttributeAsFloat("WaterFlowDirection.Y");
    if (in->existsAttribute("WaveLength"))
        WaveLength = core::clamp(in->getAttributeAsFloat("WaveLength"), 0.f, MaxWaveLength);
    if (in->existsAttribute("WaveHeight"))
        WaveHeight = core::clamp(in->getAttributeAsFloat("WaveHeight"), 0.f, MaxWaveHeight);
    if (in->existsAttribute("WaterColor"))
        WaterColor = in->getAttributeAsColor("WaterColor");
    // Must come after the colour, which carries an alpha of its own; the separate value overrides
    // it.
    if (in->existsAttribute("Alpha"))
        setAlpha(WaterColor, in->getAttributeAsFloat("Alpha"));
    if (in->existsAttribute("ColorWhenUnderwater"))
        ColorWhenUnderwater = in->getAttributeAsBool("ColorWhenUnderwater");
    if (in->existsAttribute("UnderWaterColor"))
        UnderWaterColor = in->getAttributeAsColor("UnderWaterColor");
    if (in->existsAttribute("UnderWaterAlpha"))
        setAlpha(UnderWaterColor, in->getAttributeAsFloat("UnderWaterAlpha"));
}

scene::ISceneNode* CTarnoWaterSceneNode::clone(scene::ISceneNode* newParent,
                                               scene::ISceneManager* newManager)
{
    newManager = scene::CTarnoNodeClone::managerFor(this, newManager);
    auto* copy = new CTarnoWaterSceneNode(scene::CTarnoNodeClone::parentFor(this, newParent),
                                          newManager, ID, RelativeTranslation);
    scene::CTarnoNodeClone::copyCommon(this, copy, newManager);
    // The reflection texture, shader and callback are not copied: the clone creates its own at its
    // first reflection pass.
    copyMaterialsAndOwnMesh(copy, newManager);
    copy->Details = Details;
    copy->FlowDirection = FlowDirection;
    copy->WaveLength = WaveLength;
    copy->WaveHeight = WaveHeight;
    copy->WaterColor = WaterColor;
    copy->ColorWhenUnderwater = ColorWhenUnderwater;
    copy->UnderWaterColor = UnderWaterColor;
    return scene::CTarnoNodeClone::handOver(copy);
}
