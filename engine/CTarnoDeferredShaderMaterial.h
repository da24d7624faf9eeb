#pragma once

#include <irrlicht.h>

namespace irr
{
namespace video
{

//! A GLSL material that compiles its program the first time a material of its type is set,
//! so that start-up does not pay for shaders a document may never draw (the first GLSL
//! compile of a process also sets up the driver's shader compiler). It holds its material
//! id from registration on; the compiled program is a renderer of the driver's own, added
//! then under the next free id, to which it hands every call. Until a program is asked for,
//! and for good when it does not compile, it draws as its base material.
class CTarnoDeferredShaderMaterial : public IMaterialRenderer
{
public:
    //! The sources are kept, not copied; the callback and the base material's renderer are
    //! grabbed. The driver is not: it holds this renderer.
    CTarnoDeferredShaderMaterial(IVideoDriver* driver, ILogger* logger, const c8* vertexShader,
                                 const c8* pixelShader, E_MATERIAL_TYPE base,
                                 IShaderConstantSetCallBack* callback, s32 userData);
    ~CTarnoDeferredShaderMaterial() override;

    //! Compiles the program on the first call, then sets it.
    void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                       bool resetAllRenderstates, IMaterialRendererServices* services) override;
    //! Sets the shader constants through the callback.
    bool OnRender(IMaterialRendererServices* services, E_VERTEX_TYPE vertexType) override;
    //! Leaves the program and the base material's states.
    void OnUnsetMaterial() override;
    //! As transparent as the base material.
    bool isTransparent() const override;

    //! True once the program has compiled.
    bool isCompiled() const { return Compiled != nullptr; }

private:
    //! The renderer that draws: the compiled program's, else the base material's.
    IMaterialRenderer* drawing() const { return Compiled ? Compiled : BaseRenderer; }
    void compile();

    IVideoDriver* Driver;
    ILogger* Logger;
    const c8* VertexShader;
    const c8* PixelShader;
    E_MATERIAL_TYPE Base;
    IMaterialRenderer* BaseRenderer;
    IShaderConstantSetCallBack* Callback;
    s32 UserData;
    IMaterialRenderer* Compiled = nullptr;
    bool Tried = false;
};

} // namespace video
} // namespace irr
