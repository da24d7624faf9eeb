/*
 * Feeds one engine light record to the video driver and keeps it in step with the node.
 * OnRegisterSceneNode first calls recalculateLight, which picks the culling mode and copies in the
 * absolute position, then registers for the light pass, where render hands the record over. With
 * debug data on, the node registers a second time and render draws helper lines instead.
 * Attenuation normally follows from the radius through setRadius, which onFieldsChanged calls
 * again after a visitor has written the raw fields.
 */
#include "nodes/CTarnoLightSceneNode.h"

#include "engine/CTarnoNodeClone.h"
#include "engine/CTarnoNodeProperties.h"
#include "engine/ETarnoNodeTypes.h"
#include "record/CTarnoDeserializer.h"

#include <cstdio>

using namespace irr;

namespace
{

const f32 BoxHalfSize = 3.3333333f;
const u32 CircleSegments = 16;
// The body's light types in the document tool, by their stored number.
const c8* const LightTypeLiterals[] = {"point", "spot", "directional", nullptr};
const f32 DirectionLineLength = 50.f;
const f32 TipBoxHalfSize = 1.f;

// Lifts the colour towards white by adding 0.3 to 70% of each channel: 0 becomes 0.3, 0.5 becomes
// 0.65 and 1 stays 1. Alpha is treated the same way.
video::SColorf specularFor(const video::SColorf& diffuse)
{
    return video::SColorf(0.7f * diffuse.r + 0.3f, 0.7f * diffuse.g + 0.3f, 0.7f * diffuse.b + 0.3f,
                          0.7f * diffuse.a + 0.3f);
}

} // namespace

const video::SColor CTarnoLightSceneNode::LoaderColor(0x80ffffff);

CTarnoLightSceneNode::CTarnoLightSceneNode(scene::ISceneNode* parent, scene::ISceneManager* mgr,
                                           s32 id, const core::vector3df& position,
                                           const video::SColorf& color, f32 radius)
    : CTarnoNodeBase(parent, mgr, id, position),
      Box(-BoxHalfSize, -BoxHalfSize, -BoxHalfSize, BoxHalfSize, BoxHalfSize, BoxHalfSize)
{
    LightData.DiffuseColor = color;
    LightData.SpecularColor = specularFor(color);
    LightData.Direction = core::vector3df(-0.50228083f, -0.56589687f, 0.65381557f).normalize();
    setRadius(radius);
    recalculateLight();
}

void CTarnoLightSceneNode::OnRegisterSceneNode()
{
    // Runs before registering so that the scene manager sees the current culling mode and the
    // light pass gets the current position.
    recalculateLight();
    if (IsVisible)
    {
        SceneManager->registerNodeForRendering(this, scene::ESNRP_LIGHT);
        if (DebugDataVisible)
            SceneManager->registerNodeForRendering(this, scene::ESNRP_TRANSPARENT);
    }
    ISceneNode::OnRegisterSceneNode();
}

void CTarnoLightSceneNode::render()
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (!driver)
        return;
    // Both registrations end in this method, so the pass tells them apart. Returning here keeps
    // the light from being added a second time.
    if (SceneManager->getSceneNodeRenderPass() == scene::ESNRP_TRANSPARENT)
    {
        if (DebugDataVisible)
            drawDebugAids(driver);
        return;
    }
    driver->addDynamicLight(LightData);
}

void CTarnoLightSceneNode::drawDebugAids(video::IVideoDriver* driver) const
{
    video::SMaterial material;
    material.Lighting = false;
    driver->setMaterial(material);
    // The points below are already in world space, so a leftover world transform would shift them.
    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);

    // Right and up of the view, so the quad and the circle face the camera.
    core::vector3df right(1, 0, 0);
    core::vector3df up(0, 1, 0);
    if (const scene::ICameraSceneNode* camera = SceneManager->getActiveCamera())
    {
        const core::matrix4& view = camera->getViewMatrix();
        // The engine's view matrix holds the camera's right axis in elements 0, 4, 8 and its up
        // axis in 1, 5, 9. Without a camera the world X and Y axes stay in use.
        right.set(view[0], view[4], view[8]);
        up.set(view[1], view[5], view[9]);
    }
    const core::vector3df centre = getAbsolutePosition();
    const video::SColor color = LightData.DiffuseColor.toSColor();

    const core::vector3df corners[4] = {
        centre + (-right - up) * BoxHalfSize, centre + (right - up) * BoxHalfSize,
        centre + (right + up) * BoxHalfSize, centre + (-right + up) * BoxHalfSize};
    for (u32 i = 0; i < 4; ++i)
        driver->draw3DLine(corners[i], corners[(i + 1) % 4], color);

    // DebugDataVisible is a bit mask: the radius circle needs the wire overlay bit, while the quad
    // above appears for any set bit. A spot light gets the quad alone.
    if (LightData.Type == video::ELT_POINT && (DebugDataVisible & scene::EDS_MESH_WIRE_OVERLAY))
    {
        for (u32 i = 0; i < CircleSegments; ++i)
        {
            // Sixteen segments make steps of 22.5 degrees: i = 0 runs from 0 to 22.5, and i = 15
            // ends at 360, which closes the circle.
            const f32 a = core::PI * 2.f * i / CircleSegments;
            const f32 b = core::PI * 2.f * (i + 1) / CircleSegments;
            driver->draw3DLine(centre + (right * cosf(a) + up * sinf(a)) * LightData.Radius,
                               centre + (right * cosf(b) + up * sinf(b)) * LightData.Radius, color);
        }
    }
    else if (LightData.Type == video::ELT_DIRECTIONAL)
    {
        const core::vector3df tip = centre + LightData.Direction * DirectionLineLength;
        driver->draw3DLine(centre, tip, color);
        const core::vector3df half(TipBoxHalfSize, TipBoxHalfSize, TipBoxHalfSize);
        driver->draw3DBox(core::aabbox3df(tip - half, tip + half), color);
    }
}

scene::ESCENE_NODE_TYPE CTarnoLightSceneNode::getType() const
{
    return static_cast<scene::ESCENE_NODE_TYPE>(scene::ETNT_LIGHT);
}

scene::ISceneNode* CTarnoLightSceneNode::clone(scene::ISceneNode* newParent,
                                               scene::ISceneManager* newManager)
{
    auto* copy =
        new CTarnoLightSceneNode(scene::CTarnoNodeClone::parentFor(this, newParent),
                                 scene::CTarnoNodeClone::managerFor(this, newManager), ID,
                                 RelativeTranslation, LightData.DiffuseColor, LightData.Radius);
    scene::CTarnoNodeClone::copyCommon(this, copy, newManager);
    // Replaces what the constructor derived from colour and radius, so the copy keeps its source's
    // own specular colour, attenuation, type and cones.
    copy->LightData = LightData;
    copy->Box = Box;
    return scene::CTarnoNodeClone::handOver(copy);
}

void CTarnoLightSceneNode::serializeAttributes(io::IAttributes* out,
                                               io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    // The shared writer takes a mutable node; writing changes nothing.
    auto* self = const_cast<CTarnoLightSceneNode*>(this);
    scene::CTarnoNodeProperties::serializeCommon(self, out, options);
    if (scene::CTarnoNodeProperties::usesEngineFileSet(options))
    {
        out->addColorf("AmbientColor", LightData.AmbientColor);
        out->addColorf("DiffuseColor", LightData.DiffuseColor);
        out->addColorf("SpecularColor", LightData.SpecularColor);
        out->addVector3d("Attenuation", LightData.Attenuation);
        out->addFloat("Radius", LightData.Radius);
        out->addFloat("OuterCone", LightData.OuterCone);
        out->addFloat("InnerCone", LightData.InnerCone);
        out->addFloat("Falloff", LightData.Falloff);
        out->addBool("CastShadows", LightData.CastShadows);
        out->addEnum("LightType", LightData.Type, video::LightTypeNames);
        return;
    }
    // Outside the engine file set a single colour stands for the light, and the radius appears for
    // point lights alone; deserializeAttributes applies the same condition.
    out->addColorf("Color", LightData.DiffuseColor);
    if (LightData.Type == video::ELT_POINT)
        out->addFloat("Radius", LightData.Radius);
    out->addBool("CastShadows", LightData.CastShadows);
}

void CTarnoLightSceneNode::deserializeAttributes(io::IAttributes* in,
                                                 io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    scene::CTarnoNodeProperties::deserializeCommon(this, in, options);
    if (scene::CTarnoNodeProperties::usesEngineFileSet(options))
    {
        LightData.AmbientColor = in->getAttributeAsColorf("AmbientColor");
        LightData.DiffuseColor = in->getAttributeAsColorf("DiffuseColor");
        LightData.SpecularColor = in->getAttributeAsColorf("SpecularColor");
        // Without a stored attenuation, the one that goes with the radius.
        if (in->existsAttribute("Attenuation"))
        {
            // A stored attenuation wins over the one setRadius would derive, so a light whose
            // attenuation does not match its radius survives a round trip.
            LightData.Radius = in->getAttributeAsFloat("Radius");
            LightData.Attenuation = in->getAttributeAsVector3d("Attenuation");
        }
        else
            setRadius(in->getAttributeAsFloat("Radius"));
        if (in->existsAttribute("OuterCone"))
            LightData.OuterCone = in->getAttributeAsFloat("OuterCone");
        if (in->existsAttribute("InnerCone"))
            LightData.InnerCone = in->getAttributeAsFloat("InnerCone");
        if (in->existsAttribute("Falloff"))
            LightData.Falloff = in->getAttributeAsFloat("Falloff");
        LightData.CastShadows = in->getAttributeAsBool("CastShadows");
        const s32 type = in->getAttributeAsEnumeration("LightType", video::LightTypeNames);
        // An enumeration value outside the known range leaves the present type in place.
        if (type >= 0 && type < video::ELT_COUNT)
            LightData.Type = static_cast<video::E_LIGHT_TYPE>(type);
        recalculateLight();
        return;
    }
    if (in->existsAttribute("Color"))
    {
        LightData.DiffuseColor = in->getAttributeAsColorf("Color");
        LightData.SpecularColor = LightData.DiffuseColor;
    }
    if (LightData.Type == video::ELT_POINT && in->existsAttribute("Radius"))
        setRadius(in->getAttributeAsFloat("Radius"));
    if (in->existsAttribute("CastShadows"))
        LightData.CastShadows = in->getAttributeAsBool("CastShadows");
}

void CTarnoLightSceneNode::visitFields(ITarnoFieldVisitor& visitor)
{
    visitor.visitBox3("box", Box);
    const s32 stored = LightData.Type;
    s32 type = stored;
    visitor.visitEnum("lightType", type, LightTypeLiterals);
    // An unchanged number leaves both the type and UnknownType as they are, so a visitor that just
    // reads alters neither. If 7 is read, the type becomes point and UnknownType keeps the 7 for
    // the warning in onFieldsChanged.
    if (type != stored)
    {
        // The driver only knows three light types; an unknown one lights as a point.
        const bool known = type >= 0 && type < video::ELT_COUNT;
        LightData.Type = known ? static_cast<video::E_LIGHT_TYPE>(type) : video::ELT_POINT;
        UnknownType = known ? std::nullopt : std::optional<s32>(type);
    }
    visitor.visitColorf("diffuse", LightData.DiffuseColor);
    visitor.visitColorf("specular", LightData.SpecularColor);
    bool castShadows = LightData.CastShadows; // a bit field in the engine's record
    visitor.visitBool8("castShadows", castShadows);
    LightData.CastShadows = castShadows;
    visitor.visitVector3("direction", LightData.Direction);
    visitor.visitFloat32("radius", LightData.Radius);
}

void CTarnoLightSceneNode::onFieldsChanged(CTarnoDeserializer* reader)
{
    // The attenuation is not among the visited fields, so it has to be derived again from the
    // radius just read.
    setRadius(LightData.Radius);
    if (!UnknownType)
        return;
    if (reader && reader->getDevice())
    {
        // Formatted here: the engine's number-to-string overflows for the lowest int.
        c8 text[80];
        std::snprintf(text, sizeof(text), "Light node: unknown light type %d, using a point light",
                      *UnknownType);
        reader->getDevice()->getLogger()->log(text, ELL_WARNING);
    }
    // Cleared even when there was no reader to log through, so a number that was read is reported
    // at most once.
    UnknownType.reset();
}

// Takes over the whole record, attenuation included. light.Position becomes the node's position
// relative to its parent; recalculateLight later writes the absolute position back into the record
// unless the light is directional.
void CTarnoLightSceneNode::setLightData(const video::SLight& light)
{
    LightData = light;
    setPosition(light.Position);
    updateAbsolutePosition();
}

void CTarnoLightSceneNode::setRadius(f32 radius)
{
    LightData.Radius = radius;
    // Purely linear attenuation: brightness is divided by distance times this factor. With radius
    // 100 the factor is 0.01, so the divisor is 1 at distance 100 and 2 at distance 200, which
    // halves the light.
    LightData.Attenuation = core::vector3df(0.f, 1.f / radius, 0.f);
}

void CTarnoLightSceneNode::recalculateLight()
{
    // A directional light has no place in the scene, so its box must not decide whether it counts;
    // Position in the record stays as it was.
    if (LightData.Type == video::ELT_DIRECTIONAL)
    {
        setAutomaticCulling(scene::EAC_OFF);
        return;
    }
    setAutomaticCulling(scene::EAC_BOX);
    LightData.Position = getAbsolutePosition();
}
