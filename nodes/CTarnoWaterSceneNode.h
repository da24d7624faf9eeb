#pragma once

#include "engine/ISceneDrawCallbacks.h"
#include "nodes/CTarnoMeshSceneNode.h"

#include <irrlicht.h>

class ITarnoFieldVisitor;

//! A reflecting water surface: its mesh is the surface. Every few milliseconds it draws the
//! scene mirrored at its plane into a texture, and draws the surface with a shader that
//! ripples that reflection with a scrolling normal map (the mesh's first texture) and tints
//! it with the water colour. A camera under the plane inside the water's extent sees the
//! whole screen tinted with the underwater colour.
class CTarnoWaterSceneNode : public CTarnoMeshSceneNode, public irr::scene::ISceneDrawCallbacks
{
public:
    //! Sizes of the reflection texture.
    enum EDetails
    {
        ED_HIGH = 0,
        ED_MIDDLE = 1,
        ED_LOW = 2
    };

    //! Sets the water's shader constants from its node.
    class WaterShaderCallBack : public irr::video::IShaderConstantSetCallBack
    {
    public:
        explicit WaterShaderCallBack(CTarnoWaterSceneNode* water) : Water(water) {}
        void OnSetMaterial(const irr::video::SMaterial& material) override { Material = material; }
        void OnSetConstants(irr::video::IMaterialRendererServices* services,
                            irr::s32 userData) override;
        //! The driver keeps the callback after the node is gone; the node lets go of it.
        void detach() { Water = nullptr; }

    private:
        CTarnoWaterSceneNode* Water;
        irr::video::SMaterial Material;
    };

    CTarnoWaterSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr,
                         irr::s32 id, const irr::core::vector3df& position);
    ~CTarnoWaterSceneNode() override;

    //! Registers the surface, schedules the reflection and the underwater tint.
    void OnRegisterSceneNode() override;
    //! The reflection (pre-render pass), the surface (transparent) or the tint (overlay).
    void render() override;
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = nullptr,
                                  irr::scene::ISceneManager* newManager = nullptr) override;

    void OnAfterShadowPass(irr::video::IVideoDriver* driver) override {}
    //! Puts the clipping projection back after the sky boxes set theirs.
    void OnAfterSkyBoxPass(irr::video::IVideoDriver* driver) override;

    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = nullptr) override;
    void writeBody(CTarnoSerializer& writer) override;
    void readBody(CTarnoDeserializer& reader) override;
    //! The water's own fields; the mesh node body that follows has a form of its own.
    bool describeFields(ITarnoFieldVisitor& visitor) override;

    //! The reflection texture's size for a screen and a details value.
    static irr::core::dimension2du reflectionTextureSize(const irr::core::dimension2du& screen,
                                                         irr::s32 details);
    //! projection with its near plane moved onto plane (in view space, keeping the side the
    //! normal points to), for a driver whose clip depth starts at -w (OpenGL) or at 0.
    static irr::core::matrix4 clipProjection(const irr::core::matrix4& projection,
                                             const irr::core::plane3df& plane,
                                             bool depthFromMinusW);

    //! Whether the camera is below the water plane, inside the water's horizontal extent.
    bool isCameraUnderwater(irr::scene::ICameraSceneNode* camera) const;
    irr::video::ITexture* getReflectionTexture() const { return ReflectionTexture; }
    irr::s32 getShaderMaterial() const { return ShaderMaterial; }
    //! Real-time milliseconds of the last reflection drawn (or scheduled).
    irr::u32 getLastReflectionTime() const { return LastReflectionTime; }
    irr::s32 getDetails() const { return Details; }
    irr::f32 getWaveHeight() const { return WaveHeight; }
    irr::f32 getWaveLength() const { return WaveLength; }
    irr::video::SColor getWaterColor() const { return WaterColor; }
    irr::video::SColor getUnderWaterColor() const { return UnderWaterColor; }

private:
    void visitFields(ITarnoFieldVisitor& visitor);
    void initialise(irr::video::IVideoDriver* driver);
    void createReflectionTexture(irr::video::IVideoDriver* driver);
    void releaseReflectionTexture();
    //! Milliseconds until the next reflection is due, from the active camera.
    irr::u32 reflectionInterval(irr::scene::ICameraSceneNode* camera);
    void renderReflection(irr::video::IVideoDriver* driver);
    void drawMirrored(irr::video::IVideoDriver* driver, irr::scene::ICameraSceneNode* camera);
    void renderSurface(irr::video::IVideoDriver* driver);
    void renderUnderwaterTint(irr::video::IVideoDriver* driver);

    irr::s32 Details = ED_MIDDLE;
    irr::core::vector2df FlowDirection{0.1f, 0.05f};
    irr::f32 WaveLength = 0.5f;
    irr::f32 WaveHeight = 0.5f;
    irr::video::SColor WaterColor{0xb2dfebf7};
    bool ColorWhenUnderwater = true;
    irr::video::SColor UnderWaterColor{0x99545aa5};
    bool Initialised = false;
    bool Reflecting = false;
    bool UsesGLSL = false;
    bool RegisteredBefore = false;
    irr::u32 LastReflectionTime = 0;
    irr::core::matrix4 LastViewMatrix;
    WaterShaderCallBack* ShaderCallback = nullptr;
    irr::s32 ShaderMaterial = -1;
    irr::video::ITexture* ReflectionTexture = nullptr;
    irr::core::matrix4 ClipProjection;
};
