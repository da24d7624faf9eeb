#pragma once

#include "nodes/CTarnoNodeBase.h"

#include <irrlicht.h>

#include <vector>

//! A self-contained particle effect: a box emitter, optional fade-out, gravity and scale
//! affectors, and camera-facing quads. Particles live in world coordinates, so moving the
//! node leaves those already emitted where they are.
class CTarnoParticleSystemSceneNode : public CTarnoNodeBase<irr::scene::ISceneNode>
{
public:
    //! Record flag bits, in the order of their property names.
    enum EFlag : irr::s32
    {
        EF_FADE_OUT = 1,
        EF_GRAVITY = 2,
        EF_CHANGE_SCALE = 4
    };

    //! The engine's particle record; positions in world coordinates, vectors per millisecond.
    struct SParticle
    {
        irr::core::vector3df Pos;
        irr::core::vector3df Vector;
        irr::u32 StartTime = 0;
        irr::u32 EndTime = 0;
        irr::video::SColor Color;
        irr::video::SColor StartColor;
        irr::core::vector3df StartVector;
        irr::core::dimension2df Size;
        irr::core::dimension2df StartSize;
    };

    CTarnoParticleSystemSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr,
                                  irr::s32 id, const irr::core::vector3df& position);
    ~CTarnoParticleSystemSceneNode() override;

    //! Updates the particles; registers for the solid or transparent pass by the material
    //! while any exist; then the children.
    void OnRegisterSceneNode() override;
    //! Draws one camera-facing quad per particle.
    void render() override;
    const irr::core::aabbox3df& getBoundingBox() const override;
    irr::video::SMaterial& getMaterial(irr::u32) override;
    irr::u32 getMaterialCount() const override { return 1; }
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    //! Settings and material copied; the clone starts without particles.
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = nullptr,
                                  irr::scene::ISceneManager* newManager = nullptr) override;

    //! The described fields, and "FadeTargetAlpha" while fading.
    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = nullptr) override;

    const std::vector<SParticle>& getParticles() const { return Particles; }

    irr::core::vector3df Direction{0.f, 0.03f, 0.f};
    irr::s32 MaxParticles = 200;
    irr::s32 MinParticlesPerSecond = 10;
    irr::s32 MaxParticlesPerSecond = 20;
    irr::core::vector3df EmitArea;
    irr::s32 MaxAngleDegrees = 0;
    irr::s32 MinLifeTime = 1000;
    irr::s32 MaxLifeTime = 1200;
    irr::video::SColor MinStartColor{0xffffffff};
    irr::video::SColor MaxStartColor{0xffffffff};
    irr::core::dimension2df MinStartSize{5.f, 5.f};
    irr::core::dimension2df MaxStartSize{5.f, 5.f};
    irr::s32 Flags = 0;
    irr::s32 FadeTime = 1000;
    irr::video::SColor FadeTargetColor{0};
    irr::s32 GravityAffectingTime = 1000;
    irr::core::vector3df GravityForce{0.f, -0.03f, 0.f};
    irr::core::dimension2df ScaleTo{10.f, 10.f};

protected:
    void visitFields(ITarnoFieldVisitor& visitor) override;
    //! Brings the settings into their ranges, whether read from a record or as properties.
    void onFieldsChanged(CTarnoDeserializer* reader) override;

private:
    //! Emits, affects, moves and bounds the particles for the engine time now.
    void update(irr::u32 now);
    void emit(irr::u32 now, irr::u32 dt);
    //! One new particle; rotation is that of the absolute transformation.
    SParticle makeParticle(irr::u32 now, irr::IRandomizer& random,
                           const irr::core::matrix4& rotation) const;
    //! The switched-on affectors on one particle; force is the gravity in world scale.
    void affect(SParticle& particle, irr::u32 now, const irr::core::vector3df& force) const;
    //! Drops the particles that ended, affects and moves the others and bounds them.
    void affectMoveAndBound(irr::u32 now, irr::u32 dt);
    //! Grows the buffer to quads for count particles.
    void reserveQuads(irr::u32 count);
    //! The engine time of the node's scene, or false without a timer.
    bool getNow(irr::u32& now) const;

    std::vector<SParticle> Particles;
    irr::u32 LastTime = 0;
    bool Started = false;
    irr::u32 EmitTime = 0;
    irr::scene::SMeshBuffer* Buffer;
};
