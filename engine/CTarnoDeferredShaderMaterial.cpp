/*
 * A material renderer that puts off building its shader program until the material is first set,
 * and then passes the driver's calls on to the renderer drawing() gives. Construction just stores
 * the sources and takes references to the base renderer and the callback. The first OnSetMaterial
 * runs compile, which leaves either a grabbed Compiled renderer or null and an error in the log.
 */
#include "engine/CTarnoDeferredShaderMaterial.h"

namespace irr
{
namespace video
{

CTarnoDeferredShaderMaterial::CTarnoDeferredShaderMaterial(
    IVideoDriver* driver, ILogger* logger, const c8* vertexShader, const c8* pixelShader,
    E_MATERIAL_TYPE base, IShaderConstantSetCallBack* callback, s32 userData)
    : Driver(driver), Logger(logger), VertexShader(vertexShader), PixelShader(pixelShader),
      Base(base), BaseRenderer(driver->getMaterialRenderer(base)), Callback(callback),
      UserData(userData)
{
    if (BaseRenderer)
        BaseRenderer->grab();
    if (Callback)
        Callback->grab();
}

CTarnoDeferredShaderMaterial::~CTarnoDeferredShaderMaterial()
{
    if (Compiled)
        Compiled->drop();
    if (Callback)
        Callback->drop();
    if (BaseRenderer)
        BaseRenderer->drop();
}

void CTarnoDeferredShaderMaterial::OnSetMaterial(const SMaterial& material,
                                                 const SMaterial& lastMaterial,
                                                 bool resetAllRenderstates,
                                                 IMaterialRendererServices* services)
{
    if (!Tried)
        compile();
    if (IMaterialRenderer* renderer = drawing())
        renderer->OnSetMaterial(material, lastMaterial, resetAllRenderstates, services);
}

bool CTarnoDeferredShaderMaterial::OnRender(IMaterialRendererServices* services,
                                            E_VERTEX_TYPE vertexType)
{
    IMaterialRenderer* renderer = drawing();
    // Without a renderer the answer is true, which tells Irrlicht to go on and draw the geometry.
    return renderer ? renderer->OnRender(services, vertexType) : true;
}

void CTarnoDeferredShaderMaterial::OnUnsetMaterial()
{
    if (IMaterialRenderer* renderer = drawing())
        renderer->OnUnsetMaterial();
}

bool CTarnoDeferredShaderMaterial::isTransparent() const
{
    // Asks the base renderer, so the answer is available before compiling and does not change
    // afterwards.
    return BaseRenderer && BaseRenderer->isTransparent();
}

void CTarnoDeferredShaderMaterial::compile()
{
    // Set before the attempt, so a failed compile is not repeated each time the material is set.
    Tried = true;
    IGPUProgrammingServices* gpu = Driver->getGPUProgrammingServices();
    // Without programming services the id is -1, the same path as a failed compile.
    const s32 id = gpu ? gpu->addHighLevelShaderMaterial(VertexShader, "main", EVST_VS_1_1,
                                                         PixelShader, "main", EPST_PS_1_1, Callback,
                                                         Base, UserData, EGSL_DEFAULT)
                       : -1;
    Compiled = id >= 0 ? Driver->getMaterialRenderer(id) : nullptr;
    if (Compiled)
        Compiled->grab();
    else
        Logger->log("MaterialTypes: a shader material did not compile; its base material draws it",
                    ELL_ERROR);
    // The program keeps its own reference to the callback.
    if (Callback)
        Callback->drop();
    // Cleared so that the destructor does not drop the callback a second time.
    Callback = nullptr;
}

} // namespace video
} // namespace irr
