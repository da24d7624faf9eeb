/*
 * Registers two extra material types with the video driver, each described by one row of a table.
 * For each row a GLSL renderer is tried first; where the driver cannot take one, the stock
 * renderer named as the row's base is registered again under the new name. The driver hands out
 * ids by position, so the rows must stay in id order and nothing else may be registered before
 * them. Both GLSL materials share one vertex shader and one callback object.
 */
#include "engine/TarnoMaterialTypes.h"

#include "engine/CTarnoDeferredShaderMaterial.h"
#include "engine/CTarnoMaterialCallback.h"

namespace irr
{
namespace video
{

namespace
{

// Fixed-function lighting of the compatibility profile (ambient, diffuse, point and
// directional lights), so the blend looks like the stock solid material beside it.
const c8* const VertexShader = R"(#version 120
uniform int uLighting;
uniform int uColorMaterial;
uniform int uLightCount;
varying vec4 vColor;
void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    if (uLighting == 0)
    {
        vColor = gl_Color;
        return;
    }
    vec3 position = vec3(gl_ModelViewMatrix * gl_Vertex);
    vec3 normal = normalize(gl_NormalMatrix * gl_Normal);
    bool diffuseFromVertex = uColorMaterial == 1 || uColorMaterial == 5;
    bool ambientFromVertex = uColorMaterial == 2 || uColorMaterial == 5;
    vec3 diffuse = diffuseFromVertex ? gl_Color.rgb : gl_FrontMaterial.diffuse.rgb;
    vec3 ambient = ambientFromVertex ? gl_Color.rgb : gl_FrontMaterial.ambient.rgb;
    vec3 lit = gl_FrontMaterial.emission.rgb + gl_LightModel.ambient.rgb * ambient;
    for (int i = 0; i < 8; ++i)
    {
        if (i >= uLightCount)
            break;
        vec3 toLight;
        float attenuation = 1.0;
        if (gl_LightSource[i].position.w == 0.0)
            toLight = normalize(gl_LightSource[i].position.xyz);
        else
        {
            vec3 offset = gl_LightSource[i].position.xyz - position;
            float distance = length(offset);
            toLight = offset / max(distance, 0.0001);
            attenuation = 1.0 / (gl_LightSource[i].constantAttenuation +
                                 gl_LightSource[i].linearAttenuation * distance +
                                 gl_LightSource[i].quadraticAttenuation * distance * distance);
        }
        lit += attenuation * (gl_LightSource[i].ambient.rgb * ambient +
                              max(dot(normal, toLight), 0.0) * gl_LightSource[i].diffuse.rgb *
                                  diffuse);
    }
    vColor = vec4(min(lit, vec3(1.0)), gl_Color.a);
}
)";

// Both alphas scale the result: a texel alpha of 0.5 under a vertex alpha of 0.5 gives 0.25.
const c8* const TextureVertexAlphaShader = R"(#version 120
uniform sampler2D uTexture0;
varying vec4 vColor;
void main()
{
    vec4 texel = texture2D(uTexture0, gl_TexCoord[0].xy);
    gl_FragColor = vec4(texel.rgb * vColor.rgb, texel.a * vColor.a);
}
)";

// Vertex alpha is the blend weight here, not opacity: 0.25 gives three quarters of layer 0 and one
// quarter of layer 1, and the output alpha is fixed at 1. Both layers are sampled with the first
// set of texture coordinates.
const c8* const TwoLayerBlendShader = R"(#version 120
uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
varying vec4 vColor;
void main()
{
    vec4 lower = texture2D(uTexture0, gl_TexCoord[0].xy);
    vec4 upper = texture2D(uTexture1, gl_TexCoord[0].xy);
    gl_FragColor = vec4(mix(lower.rgb, upper.rgb, vColor.a) * vColor.rgb, 1.0);
}
)";

struct SMaterialTypeDefinition
{
    // The id the driver is expected to give; it is compared after registration, not passed in.
    E_MATERIAL_TYPE Id;
    const c8* Name;
    const c8* PixelShader;
    E_MATERIAL_TYPE Base; // also the stock renderer other drivers alias
    CTarnoMaterialCallback::EKind Kind;
};

// Row order matters: the first row must receive id 24 and the second 25.
const SMaterialTypeDefinition Definitions[] = {
    {EMT_TARNO_TEXTURE_VERTEX_ALPHA, "tarno_texture_vertex_alpha", TextureVertexAlphaShader,
     EMT_TRANSPARENT_ALPHA_CHANNEL, CTarnoMaterialCallback::EK_TEXTURE_VERTEX_ALPHA},
    {EMT_TARNO_TWO_LAYER_VERTEX_BLEND, "tarno_two_layer_vertex_blend", TwoLayerBlendShader,
     EMT_SOLID_2_LAYER, CTarnoMaterialCallback::EK_TWO_LAYER_VERTEX_BLEND},
};

// Returns -1 without registering anything when the driver is not OpenGL with GLSL, which leaves
// the id free for addAlias.
s32 addShaderMaterial(IrrlichtDevice* device, const SMaterialTypeDefinition& definition,
                      CTarnoMaterialCallback* callback)
{
    IVideoDriver* driver = device->getVideoDriver();
    if (driver->getDriverType() != EDT_OPENGL || !driver->getGPUProgrammingServices() ||
        !driver->queryFeature(EVDF_ARB_GLSL))
        return -1;
    // Compiled when first drawn; the id is taken now.
    CTarnoDeferredShaderMaterial* renderer = new CTarnoDeferredShaderMaterial(
        driver, device->getLogger(), VertexShader, definition.PixelShader, definition.Base,
        callback, definition.Kind);
    const s32 id = driver->addMaterialRenderer(renderer, definition.Name);
    // The driver holds its own reference once the renderer is added, so the creating one is given
    // up.
    renderer->drop();
    return id;
}

// Adds the existing base renderer a second time, so one object serves both its stock id and the
// new one.
s32 addAlias(IVideoDriver* driver, const SMaterialTypeDefinition& definition)
{
    return driver->addMaterialRenderer(driver->getMaterialRenderer(definition.Base),
                                       definition.Name);
}

} // namespace

bool registerTarnoMaterialTypes(IrrlichtDevice* device)
{
    IVideoDriver* driver = device->getVideoDriver();
    CTarnoMaterialCallback* callback = new CTarnoMaterialCallback;
    bool allInPlace = true;
    for (const SMaterialTypeDefinition& definition : Definitions)
    {
        s32 id = addShaderMaterial(device, definition, callback);
        if (id < 0)
            id = addAlias(driver, definition);
        // A mismatch does not end the loop, so each wrong type gets its own log line. One renderer
        // added too early would shift the ids to 25 and 26 and both rows would be reported.
        if (id != definition.Id)
        {
            device->getLogger()->log("MaterialTypes: material type came out with the wrong id",
                                     definition.Name, ELL_ERROR);
            allInPlace = false;
        }
    }
    // When both rows became aliases no renderer was given the callback, and this drop deletes it.
    callback->drop();
    return allInPlace;
}

} // namespace video
} // namespace irr
