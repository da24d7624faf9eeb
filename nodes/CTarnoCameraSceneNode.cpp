/*
 * Keeps a perspective camera's lens values, target and up vector, and turns them into the
 * projection and view matrices held in ViewArea. Lens setters rebuild only the projection; the
 * view matrix is rebuilt at registration and again at render, and that step also renews the
 * frustum planes from both matrices. The aspect is either fixed or taken from the screen, as
 * AutomaticAspect says, and a stored aspect of 0 stands for the second case. Loading writes the
 * fields directly, then resolves the aspect before it rebuilds the projection and the planes.
 */
#include "nodes/CTarnoCameraSceneNode.h"

#include "engine/CTarnoNodeClone.h"
#include "engine/CTarnoNodeProperties.h"
#include "engine/ETarnoNodeTypes.h"

using namespace irr;

namespace
{

// Wide enough to absorb float rounding, yet narrow enough that 1.77 does not pass for 16:9, while
// 1280 / 720 does.
const f32 AspectTolerance = 0.000001f;
// Fields hold radians and the attribute FieldOfView_Degrees holds degrees: the default PI / 2.5 is
// written as about 72.
const f32 RadiansToDegrees = 57.295776f;
const f32 DegreesToRadians = 0.017453292f;
// The formula of a billboard's box for a size of 10 by 10: about 3.33 each way.
const f32 BoxHalfSize = (10.f + 10.f) / 6.f;

// "AspectRatio" literals and their values; index 0 is the automatic aspect.
const c8* const AspectNames[] = {
    "Auto (screen resolution)", "4:3", "16:9", "3:2", "2:1", "2.35:1", "1:1", nullptr};
// Must stay in step with AspectNames, entry by entry. AspectCount counts these values and so
// leaves out the null that ends the names.
const f32 AspectValues[] = {0.f, 1.3333334f, 1.7777778f, 1.5f, 2.f, 2.35f, 1.f};
const s32 AspectCount = 7;

bool isZeroAspect(f32 aspect)
{
    return core::equals(aspect, 0.f, AspectTolerance);
}

// The first fixed table value within the tolerance of aspect, or 0 when none is.
s32 aspectIndex(f32 aspect)
{
    for (s32 i = 1; i < AspectCount; ++i)
        if (core::equals(aspect, AspectValues[i], AspectTolerance))
            return i;
    return 0;
}

} // namespace

CTarnoCameraSceneNode::CTarnoCameraSceneNode(scene::ISceneNode* parent, scene::ISceneManager* mgr,
                                             s32 id, const core::vector3df& position,
                                             const core::vector3df& target)
    : CTarnoNodeBase(parent, mgr, id, position), Target(target), UpVector(0.f, 1.f, 0.f),
      Fovy(core::PI / 2.5f), Aspect(DefaultAspect), ZNear(1.f), ZFar(3000.f),
      Box(-BoxHalfSize, -BoxHalfSize, -BoxHalfSize, BoxHalfSize, BoxHalfSize, BoxHalfSize)
{
    // Comes before the projection, which needs the final aspect. Without a driver the default from
    // the initializer list stays. The view matrix is not built here but by updateViewMatrix.
    applyScreenAspect();
    recalculateProjectionMatrix();
    recalculateViewArea();
}

void CTarnoCameraSceneNode::OnRegisterSceneNode()
{
    // Set again at each registration, so another culling mode set from outside lasts only until
    // the next one.
    setAutomaticCulling(scene::EAC_BOX);
    // Runs for inactive cameras too, which keeps their view matrix and frustum current.
    updateViewMatrix();
    if (SceneManager && SceneManager->getActiveCamera() == this)
        SceneManager->registerNodeForRendering(this, scene::ESNRP_CAMERA);
    ISceneNode::OnRegisterSceneNode();
}

void CTarnoCameraSceneNode::render()
{
    if (!SceneManager || SceneManager->getActiveCamera() != this)
        return;
    // The camera may have moved since registration, so the view is built again just before it goes
    // to the driver.
    updateViewMatrix();
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (!driver)
        return;
    driver->setTransform(video::ETS_PROJECTION, ViewArea.getTransform(video::ETS_PROJECTION));
    driver->setTransform(video::ETS_VIEW, ViewArea.getTransform(video::ETS_VIEW));
}

scene::ESCENE_NODE_TYPE CTarnoCameraSceneNode::getType() const
{
    return static_cast<scene::ESCENE_NODE_TYPE>(scene::ETNT_CAMERA);
}

scene::ISceneNode* CTarnoCameraSceneNode::clone(scene::ISceneNode* newParent,
                                                scene::ISceneManager* newManager)
{
    scene::ISceneManager* manager = scene::CTarnoNodeClone::managerFor(this, newManager);
    auto* copy = new CTarnoCameraSceneNode(scene::CTarnoNodeClone::parentFor(this, newParent),
                                           manager, ID, RelativeTranslation, Target);
    scene::CTarnoNodeClone::copyCommon(this, copy, newManager);
    // Carries over the orthogonal flag, which the constructor cleared when it built a perspective
    // projection.
    copy->ICameraSceneNode::cloneMembers(this);
    copy->copyCameraFields(*this);
    return scene::CTarnoNodeClone::handOver(copy);
}

// Assigns the fields directly instead of through setters, so no matrix is rebuilt and binding
// cannot alter the target or rotation.
void CTarnoCameraSceneNode::copyCameraFields(const CTarnoCameraSceneNode& other)
{
    Box = other.Box;
    Target = other.Target;
    UpVector = other.UpVector;
    Fovy = other.Fovy;
    Aspect = other.Aspect;
    ZNear = other.ZNear;
    ZFar = other.ZFar;
    // Brings the matrices along, including a projection given through setProjectionMatrix that the
    // lens values could not reproduce.
    ViewArea = other.ViewArea;
    Affector = other.Affector;
    InputReceiverEnabled = other.InputReceiverEnabled;
    TargetAndRotationBound = other.TargetAndRotationBound;
    // A fixed aspect must stay fixed on the copy, or the next property round trip would
    // hand it the screen's aspect.
    AutomaticAspect = other.AutomaticAspect;
}

void CTarnoCameraSceneNode::serializeAttributes(io::IAttributes* out,
                                                io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    // The shared writer takes a mutable node; writing changes nothing.
    auto* self = const_cast<CTarnoCameraSceneNode*>(this);
    scene::CTarnoNodeProperties::serializeCommon(self, out, options);
    if (scene::CTarnoNodeProperties::usesEngineFileSet(options))
    {
        out->addVector3d("Target", Target);
        out->addVector3d("UpVector", UpVector);
        out->addFloat("Fovy", Fovy);
        // Zero is never written, because the reader would take it as a request for the screen's
        // aspect.
        out->addFloat("Aspect", isZeroAspect(Aspect) ? DefaultAspect : Aspect);
        out->addFloat("ZNear", ZNear);
        out->addFloat("ZFar", ZFar);
        out->addBool("Binding", TargetAndRotationBound);
        return;
    }
    out->addVector3d("Target", Target);
    out->addVector3d("UpVector", UpVector);
    out->addFloat("FieldOfView_Degrees", Fovy * RadiansToDegrees);
    // Index 0 stands for the automatic mode; a fixed 1.7777778 gives index 2, "16:9".
    out->addEnum("AspectRatio", AutomaticAspect ? 0 : aspectIndex(Aspect), AspectNames);
    out->addFloat("NearPlane", ZNear);
    out->addFloat("FarPlane", ZFar);
    out->addBool("Active", StartCamera);
}

void CTarnoCameraSceneNode::deserializeAttributes(io::IAttributes* in,
                                                  io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    scene::CTarnoNodeProperties::deserializeCommon(this, in, options);
    if (scene::CTarnoNodeProperties::usesEngineFileSet(options))
    {
        // These names are read without an existence check, so the attributes must hold the full
        // set. In the other branch, an absent name leaves its field as it was.
        Target = in->getAttributeAsVector3d("Target");
        UpVector = in->getAttributeAsVector3d("UpVector");
        Fovy = in->getAttributeAsFloat("Fovy");
        Aspect = in->getAttributeAsFloat("Aspect");
        ZNear = in->getAttributeAsFloat("ZNear");
        ZFar = in->getAttributeAsFloat("ZFar");
        TargetAndRotationBound = in->getAttributeAsBool("Binding");
        // The mode is not stored under these names but follows from the number: zero means
        // automatic, another value is fixed.
        AutomaticAspect = isZeroAspect(Aspect);
        if (AutomaticAspect)
            applyScreenAspect();
    }
    else
    {
        if (in->existsAttribute("Target"))
            Target = in->getAttributeAsVector3d("Target");
        if (in->existsAttribute("UpVector"))
            UpVector = in->getAttributeAsVector3d("UpVector");
        if (in->existsAttribute("FieldOfView_Degrees"))
            Fovy = in->getAttributeAsFloat("FieldOfView_Degrees") * DegreesToRadians;
        if (in->existsAttribute("AspectRatio"))
        {
            const s32 index = in->getAttributeAsEnumeration("AspectRatio", AspectNames);
            // Only the mode changes here; the ratio is filled in below, once the attributes are
            // read. An index outside the table, such as -1 for an unknown literal, changes
            // neither.
            if (index == 0)
                AutomaticAspect = true;
            else if (index > 0 && index < AspectCount)
            {
                AutomaticAspect = false;
                Aspect = AspectValues[index];
            }
        }
        if (in->existsAttribute("NearPlane"))
            ZNear = in->getAttributeAsFloat("NearPlane");
        if (in->existsAttribute("FarPlane"))
            ZFar = in->getAttributeAsFloat("FarPlane");
        if (in->existsAttribute("Active"))
            StartCamera = in->getAttributeAsBool("Active");
        if (AutomaticAspect)
            applyScreenAspect();
    }
    // A changed field of view or plane takes effect at once, whatever the aspect mode.
    recalculateProjectionMatrix();
    recalculateViewArea();
}

void CTarnoCameraSceneNode::visitFields(ITarnoFieldVisitor& visitor)
{
    visitor.visitBox3("box", Box);
    visitor.visitVector3("target", Target);
    visitor.visitVector3("upVector", UpVector);
    visitor.visitFloat32("fieldOfView", Fovy);
    // An aspect of 0 follows the screen.
    const f32 stored = AutomaticAspect ? 0.f : Aspect;
    // A visitor that reads shows itself by changing the value. An automatic camera that gets 0
    // again keeps its current ratio; a fixed 1.5 that gets 0 turns automatic, and Aspect stays 0
    // until onFieldsChanged fills it in.
    f32 visited = stored;
    visitor.visitFloat32("aspect", visited);
    if (visited != stored)
    {
        Aspect = visited;
        AutomaticAspect = isZeroAspect(visited);
    }
    visitor.visitFloat32("nearPlane", ZNear);
    visitor.visitFloat32("farPlane", ZFar);
    visitor.visitBool8("startCamera", StartCamera);
}

void CTarnoCameraSceneNode::onFieldsChanged(CTarnoDeserializer* reader)
{
    // Must come first: Aspect may be 0 at this point, and the projection divides by it.
    if (AutomaticAspect)
        applyScreenAspect();
    recalculateProjectionMatrix();
    recalculateViewArea();
}

bool CTarnoCameraSceneNode::OnEvent(const SEvent& event)
{
    if (!InputReceiverEnabled)
        return false;
    // Behaviours may remove themselves while handling the event, so walk a grabbed copy.
    core::array<scene::ISceneNodeAnimator*> receivers;
    for (scene::ISceneNodeAnimator* animator : Animators)
        if (animator->isEventReceiverEnabled())
        {
            animator->grab();
            receivers.push_back(animator);
        }
    bool used = false;
    for (u32 i = 0; i < receivers.size(); ++i)
    {
        // Once one animator has used the event, the rest are not offered it, but each is still
        // dropped to balance its grab.
        if (!used)
            used = receivers[i]->OnEvent(event);
        receivers[i]->drop();
    }
    return used;
}

// The given matrix lasts until a lens setter or a load rebuilds the projection from the fields,
// which also clears IsOrthogonal. The lens fields are left alone, and the frustum planes follow at
// the next recalculateViewArea.
void CTarnoCameraSceneNode::setProjectionMatrix(const core::matrix4& projection, bool isOrthogonal)
{
    IsOrthogonal = isOrthogonal;
    ViewArea.getTransform(video::ETS_PROJECTION) = projection;
}

const core::matrix4& CTarnoCameraSceneNode::getProjectionMatrix() const
{
    return ViewArea.getTransform(video::ETS_PROJECTION);
}

const core::matrix4& CTarnoCameraSceneNode::getViewMatrix() const
{
    return ViewArea.getTransform(video::ETS_VIEW);
}

// Takes effect when updateViewMatrix next runs.
void CTarnoCameraSceneNode::setViewMatrixAffector(const core::matrix4& affector)
{
    Affector = affector;
}

void CTarnoCameraSceneNode::setTarget(const core::vector3df& target)
{
    Target = target;
    // Calls the base version on purpose: this class's setRotation would replace the target with a
    // point one unit away. From the origin, a target of (10,0,0) gives a rotation of 90 about Y.
    if (TargetAndRotationBound)
        ISceneNode::setRotation((Target - getAbsolutePosition()).getHorizontalAngle());
}

void CTarnoCameraSceneNode::setRotation(const core::vector3df& rotation)
{
    // The new target lies one unit ahead, so the earlier distance is lost: at the origin, rotation
    // (0,90,0) gives (1,0,0).
    if (TargetAndRotationBound)
        Target = getAbsolutePosition() + rotation.rotationToDirection();
    ISceneNode::setRotation(rotation);
}

// Near and far must differ, since the projection divides by their distance. As with the other lens
// setters, the frustum planes follow only at the next updateViewMatrix.
void CTarnoCameraSceneNode::setNearValue(f32 zn)
{
    ZNear = zn;
    recalculateProjectionMatrix();
}

void CTarnoCameraSceneNode::setFarValue(f32 zf)
{
    ZFar = zf;
    recalculateProjectionMatrix();
}

// The aspect must not be zero. AutomaticAspect stays as it is, so while it is on, the next
// updateAutomaticAspect replaces this value.
void CTarnoCameraSceneNode::setAspectRatio(f32 aspect)
{
    Aspect = aspect;
    recalculateProjectionMatrix();
}

void CTarnoCameraSceneNode::setFOV(f32 fovy)
{
    Fovy = fovy;
    recalculateProjectionMatrix();
}

// Switching off keeps the last ratio as the fixed one.
void CTarnoCameraSceneNode::setAutomaticAspect(bool automatic)
{
    AutomaticAspect = automatic;
    updateAutomaticAspect();
}

// Has to be called after the screen size changes, because neither registration nor render reads
// that size again.
void CTarnoCameraSceneNode::updateAutomaticAspect()
{
    if (!AutomaticAspect)
        return;
    applyScreenAspect();
    recalculateProjectionMatrix();
}

// Sets only the field, so callers must rebuild the projection afterwards. A 1920 by 1080 screen
// gives 1.7777778; without a driver the current value stays, unless it is zero.
void CTarnoCameraSceneNode::applyScreenAspect()
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (driver)
    {
        const core::dimension2du size = driver->getScreenSize();
        // A zero height would give an infinite aspect; treat it as no size at all.
        Aspect = size.Height ? static_cast<f32>(size.Width) / static_cast<f32>(size.Height) : 0.f;
    }
    if (isZeroAspect(Aspect))
        Aspect = DefaultAspect;
}

void CTarnoCameraSceneNode::recalculateProjectionMatrix()
{
    ViewArea.getTransform(video::ETS_PROJECTION)
        .buildProjectionMatrixPerspectiveFovLH(Fovy, Aspect, ZNear, ZFar);
    IsOrthogonal = false;
}

void CTarnoCameraSceneNode::updateViewMatrix()
{
    const core::vector3df position = getAbsolutePosition();
    core::vector3df direction = Target - position;
    direction.normalize();
    core::vector3df up = UpVector;
    // Both vectors need unit length for the dot product below to reach 1 or -1 when they are
    // parallel. Looking from (0,10,0) to the origin gives -1, and up becomes (0.5,1,0).
    up.normalize();
    // Looking straight along the up vector leaves the view undefined; tilt the up vector.
    if (core::equals(core::abs_(direction.dotProduct(up)), 1.f))
        up.X += 0.5f;
    core::matrix4& view = ViewArea.getTransform(video::ETS_VIEW);
    // Built from scratch each time, so the affector multiplied in next does not pile up over
    // frames. In this product order it acts on world positions before the look-at transform.
    view.buildCameraLookAtMatrixLH(position, Target, up);
    view *= Affector;
    recalculateViewArea();
}

void CTarnoCameraSceneNode::recalculateViewArea()
{
    // Set before setFrom, which uses the position when it works out the frustum's bounding box.
    ViewArea.cameraPosition = getAbsolutePosition();
    // Left uninitialised because the product fills every element. Projection times view applies
    // the view first, so the planes taken from it lie in world space.
    core::matrix4 viewProjection(core::matrix4::EM4CONST_NOTHING);
    viewProjection.setbyproduct_nocheck(ViewArea.getTransform(video::ETS_PROJECTION),
                                        ViewArea.getTransform(video::ETS_VIEW));
    ViewArea.setFrom(viewProjection);
}
