/*
 * Simulates a particle effect and draws it as camera-facing quads. Each registration reads the
 * timer and advances the simulation: it emits particles, applies fade, gravity and scaling, moves
 * those still alive and refits the bounding box. Particles live in world space, so render draws
 * them with an identity world matrix. visitFields describes the settings once for both record and
 * attributes, and onFieldsChanged then brings them into the ranges that the emitter's random draws
 * depend on.
 */
#include "nodes/CTarnoParticleSystemSceneNode.h"

#include "engine/CTarnoNodeClone.h"
#include "engine/CTarnoSceneManager.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/TarnoMaterialTypes.h"
#include "engine/VantorServices.h"

#include <cmath>

using namespace irr;

namespace
{

// Entry n names bit n of Flags, so the order must match the EF_ constants; the null ends the loops
// that walk the list.
const c8* const FlagNames[] = {"FadeOut", "Gravity", "ChangeScale", nullptr};
const c8* const FadeTargetAlpha = "FadeTargetAlpha";
const u16 QuadIndices[6] = {0, 2, 1, 0, 3, 2};
const core::vector2df QuadCoords[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

// Used as distance per millisecond, so 0.03 upwards is 30 units a second.
const core::vector3df DefaultDirection(0.f, 0.03f, 0.f);
const f32 ZeroTolerance = 0.000001f;
const s32 MaxLife = 100000;
//! Four vertices a particle, all reachable through 16-bit indices.
const s32 MaxParticleLimit = 16250;
const s32 MaxRate = 1000;

//! The next number of the shared generator modulo n (n > 0).
s32 random(IRandomizer& randomizer, s32 n)
{
    return randomizer.rand() % n;
}

f32 randomFraction(IRandomizer& randomizer)
{
    return f32(random(randomizer, 100)) / 100.f;
}

//! The remainder of a random number in an emitting box of size a. Exact either way, and
//! the long double form runs in a fraction of the time float fmod takes on numbers this large.
f32 remainderIn(f32 number, f32 a)
{
    return f32(std::fmod(static_cast<long double>(number), static_cast<long double>(a)));
}

//! from.getInterpolated(to, d), that is from × d + to × (1 - d) per channel, rounded, to the
//! bit; the engine's general floor, four times a particle, dominated the fade, and channels
//! are never negative.
video::SColor interpolate(video::SColor from, video::SColor to, f32 d)
{
    d = core::clamp(d, 0.f, 1.f);
    const f32 inv = 1.f - d;
    u32 color = 0;
    for (u32 shift = 0; shift < 32; shift += 8)
    {
        const f32 mixed =
            f32((to.color >> shift) & 0xff) * inv + f32((from.color >> shift) & 0xff) * d;
        // Adding 0.5 before truncation rounds to nearest: 255 going to 0 with d 0.5 gives 127.5
        // and becomes 128.
        color |= (u32(mixed + 0.5f) & 0xff) << shift;
    }
    return video::SColor(color);
}

} // namespace

CTarnoParticleSystemSceneNode::CTarnoParticleSystemSceneNode(scene::ISceneNode* parent,
                                                             scene::ISceneManager* mgr, s32 id,
                                                             const core::vector3df& position)
    : CTarnoNodeBase(parent, mgr, id, position), Buffer(new scene::SMeshBuffer)
{
    Buffer->Material.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    Buffer->Material.Lighting = false;
}

CTarnoParticleSystemSceneNode::~CTarnoParticleSystemSceneNode()
{
    Buffer->drop();
}

void CTarnoParticleSystemSceneNode::OnRegisterSceneNode()
{
    u32 now = 0;
    // Runs for a hidden node too, so that update keeps LastTime current, and before the test
    // below, so that particles emitted now are registered. Without a timer the simulation stands
    // still.
    if (getNow(now))
        update(now);
    if (IsVisible && !Particles.empty())
        SceneManager->registerNodeForRendering(this, scene::ESNRP_AUTOMATIC);
    ISceneNode::OnRegisterSceneNode();
}

bool CTarnoParticleSystemSceneNode::getNow(u32& now) const
{
    scene::CTarnoSceneManager* manager = scene::CTarnoSceneManager::from(SceneManager);
    ITimer* timer = manager ? manager->getTimer() : nullptr;
    if (!timer)
        return false;
    now = timer->getTime();
    return true;
}

void CTarnoParticleSystemSceneNode::update(u32 now)
{
    if (!Started)
    {
        Started = true;
        // The first call just notes the time; otherwise dt would be the timer's whole reading and
        // set off a burst.
        LastTime = now;
        return;
    }
    const u32 dt = now - LastTime;
    // Moved on before the visibility test, so time spent hidden does not add to the next dt.
    // Lifetimes run on regardless, since end times are absolute.
    LastTime = now;
    if (!IsVisible)
        return;
    emit(now, dt);
    affectMoveAndBound(now, dt);
}

void CTarnoParticleSystemSceneNode::emit(u32 now, u32 dt)
{
    IRandomizer* randomizer = vantor::VantorServices::getSharedRandomizer();
    if (!randomizer)
        return;
    s32 rate = MinParticlesPerSecond;
    // Draws a rate from the minimum up to one below the maximum: 10 and 20 give 10 to 19. The test
    // keeps random from dividing by 0 when both are equal.
    if (MaxParticlesPerSecond != MinParticlesPerSecond)
        rate += random(*randomizer, MaxParticlesPerSecond - MinParticlesPerSecond);
    EmitTime += dt;
    if (rate <= 0)
        return;
    // At 50 a second the interval is 20 ms. With frames of 16 ms nothing happens at 16; at 32 the
    // amount is s32(32 / 20 + 0.5) = 2 and the time starts again from 0.
    const f32 interval = 1000.f / f32(rate);
    if (f32(EmitTime) <= interval)
        return;
    s32 amount = s32(f32(EmitTime) / interval + 0.5f);
    // Cleared before the limit is applied, so a full system does not save up particles for later.
    EmitTime = 0;
    amount = core::min_(amount, MaxParticles - s32(Particles.size()));
    if (amount < 1)
        return;
    // Holds the rotation alone, so the node's scale and position do not alter a particle's
    // direction vector.
    core::matrix4 rotation;
    rotation.setRotationDegrees(AbsoluteTransformation.getRotationDegrees());
    for (s32 i = 0; i < amount; ++i)
        Particles.push_back(makeParticle(now, *randomizer, rotation));
}

CTarnoParticleSystemSceneNode::SParticle
CTarnoParticleSystemSceneNode::makeParticle(u32 now, IRandomizer& randomizer,
                                            const core::matrix4& rotation) const
{
    SParticle particle;
    if (!EmitArea.equals(core::vector3df(0.f), ZeroTolerance))
    {
        f32* axes[] = {&particle.Pos.X, &particle.Pos.Y, &particle.Pos.Z};
        const f32 sizes[] = {EmitArea.X, EmitArea.Y, EmitArea.Z};
        // A size of 0 is skipped because a remainder by 0 is not a number. For size 10 a random
        // 1234 leaves 4 and, less half the size, gives -1; offsets run from -5 to just under 5.
        for (int axis = 0; axis < 3; ++axis)
            if (sizes[axis] != 0.f)
                *axes[axis] = remainderIn(f32(randomizer.rand()), sizes[axis]) - sizes[axis] / 2.f;
    }
    // From here on the position is in world space, so a node that moves away leaves its particles
    // behind.
    AbsoluteTransformation.transformVect(particle.Pos);

    particle.Vector = Direction;
    rotation.rotateVect(particle.Vector);
    if (MaxAngleDegrees > 0)
    {
        // For an angle of 10 each plane is turned by random(20) - 10, whole degrees from -10 to 9.
        const s32 spread = 2 * MaxAngleDegrees;
        particle.Vector.rotateXYBy(f64(random(randomizer, spread) - MaxAngleDegrees));
        particle.Vector.rotateYZBy(f64(random(randomizer, spread) - MaxAngleDegrees));
        particle.Vector.rotateXZBy(f64(random(randomizer, spread) - MaxAngleDegrees));
    }

    particle.StartTime = now;
    // In milliseconds: limits of 2000 and 4000 give a life of 2000 to 3999.
    particle.EndTime = now + u32(MinLifeTime);
    if (MaxLifeTime != MinLifeTime)
        particle.EndTime += u32(random(randomizer, MaxLifeTime - MinLifeTime));

    particle.Color = interpolate(MinStartColor, MaxStartColor, randomFraction(randomizer));
    particle.StartColor = particle.Color;

    particle.Size = MinStartSize;
    if (MinStartSize != MaxStartSize)
    {
        // One fraction for both sides keeps width and height in step. Sizes 1 and 2 with t 0.25
        // give 0.25 + 1.5 = 1.75.
        const f32 t = randomFraction(randomizer);
        particle.Size = MinStartSize * t + MaxStartSize * (1.f - t);
    }
    particle.Size = particle.Size * AbsoluteTransformation[0];
    // affect works from these start values each time, so its results follow from age and do not
    // pile up from frame to frame.
    particle.StartSize = particle.Size;
    particle.StartVector = particle.Vector;
    return particle;
}

void CTarnoParticleSystemSceneNode::affect(SParticle& particle, u32 now,
                                           const core::vector3df& force) const
{
    if ((Flags & EF_FADE_OUT) && FadeTime > 0)
    {
        // With 250 ms left of a FadeTime of 1000, d is 0.25: a quarter start colour, three
        // quarters target. Until the remaining time drops below FadeTime the colour is left alone.
        const s32 remaining = s32(particle.EndTime - now);
        if (remaining < FadeTime)
            particle.Color =
                interpolate(particle.StartColor, FadeTargetColor, f32(remaining) / f32(FadeTime));
    }
    if (Flags & EF_GRAVITY)
    {
        // A force with no time to grow applies fully at once.
        const f32 d =
            GravityAffectingTime > 0
                ? core::clamp(f32(now - particle.StartTime) / f32(GravityAffectingTime), 0.f, 1.f)
                : 1.f;
        // The velocity is blended, not accelerated: halfway through the affecting time it is half
        // start vector and half force, afterwards the force alone.
        particle.Vector = particle.StartVector * (1.f - d) + force * d;
    }
    if (Flags & EF_CHANGE_SCALE)
    {
        // Age over life, with max_ preventing a division by 0. ScaleTo is added, not multiplied:
        // size 10 with ScaleTo 4 is 12 at half life when the matrix factor is 1.
        const f32 p = f32(now - particle.StartTime) /
                      f32(core::max_(particle.EndTime - particle.StartTime, 1u));
        particle.Size = particle.StartSize + ScaleTo * p * AbsoluteTransformation[0];
    }
}

void CTarnoParticleSystemSceneNode::affectMoveAndBound(u32 now, u32 dt)
{
    const core::matrix4& m = AbsoluteTransformation;
    const core::vector3df force(GravityForce.X * m[0], GravityForce.Y * m[5],
                                GravityForce.Z * m[10]);
    core::aabbox3df& box = Buffer->BoundingBox;
    // Starting at the node's position gives the box a defined place even with no particles.
    box.reset(m.getTranslation());
    // One pass over the particles, which outgrow the cache: the later ones move up over
    // those that end, in place.
    SParticle* kept = Particles.data();
    for (SParticle& particle : Particles)
    {
        // An end time before now is a particle that has lived its time.
        if (s32(particle.EndTime - now) < 0)
            continue;
        // The signed difference above stays right when the timer wraps. A particle whose end time
        // equals now still gets this step, so affect sees a remaining time of at least 0.
        affect(particle, now, force);
        particle.Pos += particle.Vector * f32(dt);
        box.addInternalPoint(particle.Pos);
        if (kept != &particle)
            *kept = particle;
        ++kept;
    }
    // Cuts the tail left by the compaction: of A, B, C with B ended, C was copied over B and two
    // remain.
    Particles.resize(size_t(kept - Particles.data()));

    const f32 margin = MaxStartSize.Width / 2.f;
    box.MinEdge -= core::vector3df(margin);
    box.MaxEdge += core::vector3df(margin);
    core::matrix4 toNode;
    // getBoundingBox reports node space, so the world box goes through the inverse. A matrix
    // without one, such as a scale of 0, yields a point at the origin.
    if (m.getInverse(toNode))
        toNode.transformBoxEx(box);
    else
        box.reset(core::vector3df(0.f));
}

// Grows the buffers and never shrinks them. Texture coordinates and indices are fixed per quad and
// written once here; position, colour and normal are left to render.
void CTarnoParticleSystemSceneNode::reserveQuads(u32 count)
{
    core::array<video::S3DVertex>& vertices = Buffer->Vertices;
    core::array<u16>& indices = Buffer->Indices;
    for (u32 quad = vertices.size() / 4; quad < count; ++quad)
    {
        for (const core::vector2df& coords : QuadCoords)
            vertices.push_back(video::S3DVertex(core::vector3df(0.f), core::vector3df(0.f),
                                                video::SColor(0), coords));
        // Quad 3 gets 12, 14, 13, 12, 15, 14. At 16250 particles the highest index is 64999, which
        // still fits 16 bits.
        for (u16 index : QuadIndices)
            indices.push_back(u16(quad * 4 + index));
    }
}

void CTarnoParticleSystemSceneNode::render()
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    scene::ICameraSceneNode* camera = SceneManager->getActiveCamera();
    if (!driver || !camera || Particles.empty())
        return;
    const u32 count = u32(Particles.size());
    // Must come before the vertex pointer is taken, since growing can move the storage.
    reserveQuads(count);

    const core::matrix4& m = camera->getViewMatrix();
    // These elements of the view matrix are the camera's axes in world space: right, up and,
    // negated, the direction back to the viewer. Quads spanned by the first two therefore face the
    // camera.
    const core::vector3df horizontal(m[0], m[4], m[8]);
    const core::vector3df vertical(m[1], m[5], m[9]);
    const core::vector3df view(-m[2], -m[6], -m[10]);
    video::S3DVertex* vertex = Buffer->Vertices.pointer();
    for (const SParticle& particle : Particles)
    {
        const core::vector3df h = horizontal * (0.5f * particle.Size.Width);
        const core::vector3df v = vertical * (-0.5f * particle.Size.Height);
        // Straight into the vertices: corners gathered in a local array first cost a stalled
        // reload of each one.
        vertex[0].Pos = particle.Pos + h + v;
        vertex[1].Pos = particle.Pos + h - v;
        vertex[2].Pos = particle.Pos - h - v;
        vertex[3].Pos = particle.Pos - h + v;
        for (int corner = 0; corner < 4; ++corner)
        {
            vertex[corner].Color = particle.Color;
            vertex[corner].Normal = view;
        }
        vertex += 4;
    }

    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    video::SMaterial& material = Buffer->Material;
    // Kept so that the swap below lasts just for setMaterial; getMaterial and clone go on giving
    // out the chosen type.
    const video::E_MATERIAL_TYPE type = material.MaterialType;
    // Fading shows only when the vertex alpha counts as well as the texture's.
    if ((Flags & EF_FADE_OUT) && type == video::EMT_TRANSPARENT_ALPHA_CHANNEL &&
        driver->getMaterialRenderer(video::EMT_TARNO_TEXTURE_VERTEX_ALPHA))
        material.MaterialType = video::EMT_TARNO_TEXTURE_VERTEX_ALPHA;
    driver->setMaterial(material);
    material.MaterialType = type;
    // Counts come from the live particles, as the buffers may hold more quads from busier frames.
    driver->drawVertexPrimitiveList(Buffer->Vertices.const_pointer(), count * 4,
                                    Buffer->Indices.const_pointer(), count * 2);
}

const core::aabbox3df& CTarnoParticleSystemSceneNode::getBoundingBox() const
{
    return Buffer->BoundingBox;
}

video::SMaterial& CTarnoParticleSystemSceneNode::getMaterial(u32)
{
    return Buffer->Material;
}

scene::ESCENE_NODE_TYPE CTarnoParticleSystemSceneNode::getType() const
{
    return static_cast<scene::ESCENE_NODE_TYPE>(scene::ETNT_PARTICLE_SYSTEM);
}

scene::ISceneNode* CTarnoParticleSystemSceneNode::clone(scene::ISceneNode* newParent,
                                                        scene::ISceneManager* newManager)
{
    // Live particles and timing are not copied, so the copy starts empty. A new setting has to be
    // added to the list below as well, or clones keep its default.
    auto* copy = new CTarnoParticleSystemSceneNode(
        scene::CTarnoNodeClone::parentFor(this, newParent),
        scene::CTarnoNodeClone::managerFor(this, newManager), ID, RelativeTranslation);
    scene::CTarnoNodeClone::copyCommon(this, copy, newManager);
    copy->Buffer->Material = Buffer->Material;
    copy->Direction = Direction;
    copy->MaxParticles = MaxParticles;
    copy->MinParticlesPerSecond = MinParticlesPerSecond;
    copy->MaxParticlesPerSecond = MaxParticlesPerSecond;
    copy->EmitArea = EmitArea;
    copy->MaxAngleDegrees = MaxAngleDegrees;
    copy->MinLifeTime = MinLifeTime;
    copy->MaxLifeTime = MaxLifeTime;
    copy->MinStartColor = MinStartColor;
    copy->MaxStartColor = MaxStartColor;
    copy->MinStartSize = MinStartSize;
    copy->MaxStartSize = MaxStartSize;
    copy->Flags = Flags;
    copy->FadeTime = FadeTime;
    copy->FadeTargetColor = FadeTargetColor;
    copy->GravityAffectingTime = GravityAffectingTime;
    copy->GravityForce = GravityForce;
    copy->ScaleTo = ScaleTo;
    return scene::CTarnoNodeClone::handOver(copy);
}

void CTarnoParticleSystemSceneNode::serializeAttributes(
    io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    for (u32 bit = 0; FlagNames[bit]; ++bit)
        out->addBool(FlagNames[bit], (Flags & (1 << bit)) != 0);
    CTarnoNodeBase::serializeAttributes(out, options);
    if (Flags & EF_FADE_OUT)
        out->addInt(FadeTargetAlpha, FadeTargetColor.getAlpha());
}

void CTarnoParticleSystemSceneNode::deserializeAttributes(io::IAttributes* in,
                                                          io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    // The switches decide which settings follow, so they are taken first.
    for (u32 bit = 0; FlagNames[bit]; ++bit)
        if (in->existsAttribute(FlagNames[bit]))
            Flags = in->getAttributeAsBool(FlagNames[bit]) ? (Flags | (1 << bit))
                                                           : (Flags & ~(1 << bit));
    // Reads the fields the switches select and runs onFieldsChanged. The separate alpha is applied
    // afterwards because the fade colour itself is visited in this call.
    CTarnoNodeBase::deserializeAttributes(in, options);
    if ((Flags & EF_FADE_OUT) && in->existsAttribute(FadeTargetAlpha))
        FadeTargetColor.setAlpha(u32(core::clamp(in->getAttributeAsInt(FadeTargetAlpha), 0, 255)));
}

void CTarnoParticleSystemSceneNode::onFieldsChanged(CTarnoDeserializer*)
{
    if (Direction.equals(core::vector3df(0.f), ZeroTolerance))
        Direction = DefaultDirection;
    // The maximum is settled first so that the minimum can be capped by it: a minimum of 5000 with
    // a maximum of 2000 ends as 2000 for both. Their difference, used as the range in random, is
    // thus never negative.
    MaxLifeTime = core::clamp(MaxLifeTime, 1, MaxLife);
    MinLifeTime = core::min_(core::clamp(MinLifeTime, 1, MaxLife), MaxLifeTime);
    MaxParticles = core::clamp(MaxParticles, 1, MaxParticleLimit);
    // A rate of 0 is allowed and makes emit return without new particles.
    MaxParticlesPerSecond = core::clamp(MaxParticlesPerSecond, 0, MaxRate);
    MinParticlesPerSecond =
        core::min_(core::clamp(MinParticlesPerSecond, 0, MaxRate), MaxParticlesPerSecond);
}

void CTarnoParticleSystemSceneNode::visitFields(ITarnoFieldVisitor& v)
{
    // This order is the record's layout and the strings are the attribute names, so changing
    // either breaks the reading of stored documents.
    v.visitVector3("Direction", Direction);
    v.visitInt32("MaxAngleDegrees", MaxAngleDegrees);
    v.visitVector3("EmittArea", EmitArea);
    v.visitInt32("MinLifeTime", MinLifeTime);
    v.visitInt32("MaxLifeTime", MaxLifeTime);
    v.visitInt32("MaxParticles", MaxParticles);
    v.visitInt32("MinParticlesPerSecond", MinParticlesPerSecond);
    v.visitInt32("MaxParticlesPerSecond", MaxParticlesPerSecond);
    v.visitColor("MinStartColor", MinStartColor);
    v.visitColor("MaxStartColor", MaxStartColor);
    v.visitFloat32("MinStartSize.X", MinStartSize.Width);
    v.visitFloat32("MinStartSize.Y", MinStartSize.Height);
    v.visitFloat32("MaxStartSize.X", MaxStartSize.Width);
    v.visitFloat32("MaxStartSize.Y", MaxStartSize.Height);
    // Shown as the three switches; the attributes take them in their own operations.
    v.nextFieldHasOwnAttribute();
    // Visited before the blocks below because a reader fills Flags here, and the tests that follow
    // must see the new value to take the same fields the writer wrote.
    v.visitInt32("flags", Flags);
    if (Flags & EF_FADE_OUT)
    {
        v.visitInt32("FadeTime", FadeTime);
        v.visitColor("FadeTargetColor", FadeTargetColor);
    }
    if (Flags & EF_GRAVITY)
    {
        v.visitInt32("GravityAffectingTime", GravityAffectingTime);
        v.visitVector3("GravityForce", GravityForce);
    }
    if (Flags & EF_CHANGE_SCALE)
    {
        v.visitFloat32("ScaleToX", ScaleTo.Width);
        v.visitFloat32("ScaleToY", ScaleTo.Height);
    }
}
