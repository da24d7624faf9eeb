/*
 * Runs a scene on top of a wrapped stock manager: it keeps its own root, render lists, deletion
 * queue and event registry, and forwards most other calls to Stock. drawAll takes a frame through
 * a fixed order: animate the tree, render the active camera, let nodes register themselves, sort,
 * draw the passes, clear the lists, delete due nodes. The render lists hold plain pointers that
 * are good for one frame, while the deletion queue holds a reference on each node. Active camera,
 * ambient light, shadow colour and parameters live in Stock, so both managers see the same values.
 */
#include "engine/CTarnoSceneManager.h"

#include "engine/CTarnoDeleteAnimator.h"
#include "engine/CTarnoMetaTriangleSelector.h"
#include "engine/CTarnoSceneCollisionManager.h"
#include "engine/CTarnoSceneManagerRoot.h"
#include "engine/ETarnoRenderPass.h"
#include "engine/ISceneDrawCallbacks.h"
#include "engine/ISceneNodeDeletionQueueClearCallback.h"
#include "engine/ITarnoAnimatorExtras.h"
#include "engine/TarnoTriangleSelectors.h"

#include <algorithm>

namespace irr
{
namespace scene
{

// Takes references on Stock and Timer but only a plain pointer to the driver, which may be null;
// drawAll then returns at once. The root has to exist before the collision manager, which stores
// it as its default search root.
CTarnoSceneManager::CTarnoSceneManager(ISceneManager* stock, ITimer* timer)
    : Stock(stock), Timer(timer), Driver(stock->getVideoDriver())
{
    Stock->grab();
    Timer->grab();
    Root = new CTarnoSceneManagerRoot(this);
    CollisionManager = new CTarnoSceneCollisionManager(Stock->getSceneCollisionManager(), Root);
}

CTarnoSceneManager::~CTarnoSceneManager()
{
    // Flushed first, whatever the due times: the deletion callback is handed this manager, and at
    // this point the tree, the world selector and the event registry are still in place.
    processDeletionQueue(true);
    releaseEventReceivers();
    setWorldCollisionSelector(nullptr);
    // The stock manager holds the active camera; let it go with the rest of the tree, while
    // its behaviours can still reach this manager.
    Stock->setActiveCamera(nullptr);
    Root->removeAll();
    Root->drop();
    CollisionManager->drop();
    if (LightManager)
        LightManager->drop();
    // Stock and Timer go last because the steps above still use them, processDeletionQueue for the
    // time and setActiveCamera for the camera.
    Stock->drop();
    Timer->drop();
}

// Gives null both for a null pointer and for a manager of another class, so the result has to be
// tested before use.
CTarnoSceneManager* CTarnoSceneManager::from(ISceneManager* smgr)
{
    return dynamic_cast<CTarnoSceneManager*>(smgr);
}

ISceneNode* CTarnoSceneManager::getRootSceneNode()
{
    return Root;
}

ISceneCollisionManager* CTarnoSceneManager::getSceneCollisionManager()
{
    return CollisionManager;
}

// Keeps its value between passes, since endPass leaves CurrentPass alone. clearRegisteredNodes
// sets it to ESNRP_NONE at the end of drawAll.
E_SCENE_NODE_RENDER_PASS CTarnoSceneManager::getSceneNodeRenderPass() const
{
    return CurrentPass;
}

// The new manager is grabbed before the old one is dropped. If the same object is set again while
// this holds its last reference, the count goes 1, 2, 1; the other order would reach 0 and free
// it. Null returns to the built-in light order and light limit.
void CTarnoSceneManager::setLightManager(ILightManager* lightManager)
{
    if (lightManager)
        lightManager->grab();
    if (LightManager)
        LightManager->drop();
    LightManager = lightManager;
}

void CTarnoSceneManager::clear()
{
    // The registered behaviours belong to the nodes going away; none may see another event.
    releaseEventReceivers();
    // A node waiting in the deletion queue survives this, because the queue has its own reference
    // until processDeletionQueue handles the entry.
    Root->removeAll();
}

// Builds a second manager around a fresh stock one and shares the timer with it. The caller
// receives the creation reference and has to drop it. Light manager, world selector and event
// receivers are not handed over by this method. Only the root's direct children are cloned here,
// since cloning a node brings its own children along.
ISceneManager* CTarnoSceneManager::createNewSceneManager(bool cloneContent)
{
    ISceneManager* stock = Stock->createNewSceneManager(false);
    CTarnoSceneManager* manager = new CTarnoSceneManager(stock, Timer);
    // The new manager grabbed stock in its constructor, so this gives up just the creation
    // reference: the count goes from 2 to 1.
    stock->drop();
    if (cloneContent)
    {
        for (ISceneNode* child : Root->getChildren())
            child->clone(manager->Root, manager); // held by its new parent
    }
    return manager;
}

// A material type without a renderer counts as opaque, which sends its node to the solid list.
bool CTarnoSceneManager::isTransparent(const video::SMaterial& material) const
{
    video::IMaterialRenderer* renderer = Driver->getMaterialRenderer(material.MaterialType);
    return renderer && renderer->isTransparent();
}

// Files a node under the pass that will draw it. Returns 1 when an entry was accepted, and 0 for a
// null node, a culled node or a pass not handled here. drawAll sets CameraPosition before nodes
// get here through OnRegisterSceneNode, and the transparent cases depend on that. The lists take
// no reference, so a registered node has to stay alive until clearRegisteredNodes.
u32 CTarnoSceneManager::registerNodeForRendering(ISceneNode* node, E_SCENE_NODE_RENDER_PASS pass)
{
    if (!node)
        return 0;
    // Our own pass ids lie outside the enumerators, so switch on the plain value.
    switch (static_cast<u32>(pass))
    {
    // The cases of this first switch are filed ahead of the cull test, so being out of view does
    // not remove them. A light outside the view, for example, can still shine on nodes inside it.
    case ESNRP_PRE_RENDER:
        PreRenderNodes.push_back(node);
        return 1;
    case ESNRP_OVERLAY:
        OverlayNodes.push_back(node);
        return 1;
    case ESNRP_CAMERA:
        // The one list that refuses repeats. In the others, a node registered twice gets two
        // entries.
        if (std::find(Cameras.begin(), Cameras.end(), node) == Cameras.end())
            Cameras.push_back(node);
        return 1;
    case ESNRP_LIGHT:
        Lights.push_back(node);
        return 1;
    case ESNRP_SKY_BOX:
        SkyBoxes.push_back(node);
        return 1;
    default:
        break;
    }

    // Everything from here on is skipped when outside the active camera's view, which is why that
    // camera is rendered before registration starts.
    if (Stock->isCulled(node))
        return 0;
    switch (pass)
    {
    case ESNRP_AUTOMATIC:
    {
        const u32 count = node->getMaterialCount();
        for (u32 i = 0; i < count; ++i)
        {
            // One transparent material decides for the whole node: with three materials of which
            // only the last is transparent, the node gets a single entry in the transparent list
            // and none in the solid one. The recursive call goes through the cull test again and
            // then computes the distance.
            if (isTransparent(node->getMaterial(i)))
                return registerNodeForRendering(node, ESNRP_TRANSPARENT);
        }
        // Also reached by a node that has no materials, since the loop then does not run.
        return registerNodeForRendering(node, ESNRP_SOLID);
    }
    case ESNRP_SOLID:
        // Only the first texture of the first material serves as the sort key. The count is tested
        // first because a node without materials has no material 0 to ask for; it gets a null key.
        SolidNodes.push_back(
            {node, node->getMaterialCount() ? node->getMaterial(0).getTexture(0) : nullptr});
        return 1;
    case ESNRP_SHADOW:
        ShadowNodes.push_back(node);
        return 1;
    case ESNRP_TRANSPARENT:
    case ESNRP_TRANSPARENT_EFFECT:
    {
        // The squared distance orders nodes just as well and saves the square root: a node 3 units
        // away gets 9. It is measured to the node's origin, not to its bounding box, and is not
        // updated if the node moves later in the frame.
        const f32 distance =
            node->getAbsoluteTransformation().getTranslation().getDistanceFromSQ(CameraPosition);
        (pass == ESNRP_TRANSPARENT ? TransparentNodes : TransparentEffectNodes)
            .push_back({node, distance});
        return 1;
    }
    default:
        return 0;
    }
}

void CTarnoSceneManager::drawAll()
{
    if (!Driver)
        return;
    // Earlier drawing may have left its own transforms in the driver. The frame starts from
    // identity until the camera and the nodes set theirs.
    Driver->setTransform(video::ETS_PROJECTION, core::IdentityMatrix);
    Driver->setTransform(video::ETS_VIEW, core::IdentityMatrix);
    Driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    // Read from the parameters on each frame, so a changed setting takes effect with the next
    // drawAll.
    Driver->setAllowZWriteOnTransparent(
        getParameters()->getAttributeAsBool(ALLOW_ZWRITE_ON_TRANSPARENT));

    const u32 now = Timer->getTime();
    // A separate flag marks the first frame because 0 is a possible time and could not stand for
    // "not set yet".
    if (!FirstFrameDrawn)
    {
        FirstFrameDrawn = true;
        FirstFrameTime = now;
    }
    // Behaviours run before the camera is rendered, so a camera that one of them moves is used at
    // its new place in this same frame.
    Root->OnAnimate(now);

    // The camera's view must be current before registration, which culls against it.
    CameraPosition = core::vector3df(0, 0, 0);
    // Without an active camera CameraPosition stays at the origin, and the sort distances are
    // measured from there.
    if (ICameraSceneNode* camera = getActiveCamera())
    {
        camera->render();
        CameraPosition = camera->getAbsolutePosition();
    }
    Root->OnRegisterSceneNode();
    // The light manager receives the list in registration order, before anything is drawn.
    // sortRegisteredNodes then leaves Lights alone, so whatever order it has set up is kept.
    if (LightManager)
        LightManager->OnPreRender(Lights);
    sortRegisteredNodes();

    // These nodes draw ahead of the camera and light passes. They are called directly, so a light
    // manager hears of the pass but not of the single nodes.
    beginPass(ESNRP_PRE_RENDER);
    for (size_t i = 0; i < PreRenderNodes.size(); ++i)
        PreRenderNodes[i]->render();
    endPass();

    drawPasses3D(nullptr);

    // Overlay nodes come after all 3D passes and so draw on top of them.
    beginPass(ESNRP_OVERLAY);
    for (size_t i = 0; i < OverlayNodes.size(); ++i)
        OverlayNodes[i]->render();
    endPass();

    if (LightManager)
        LightManager->OnPostRender();
    // The lists have to be emptied before the queue is processed: they hold plain pointers, and
    // processDeletionQueue can free the nodes behind them.
    clearRegisteredNodes();
    processDeletionQueue(false);
}

void CTarnoSceneManager::sortRegisteredNodes()
{
    // Brings nodes with the same texture together, which saves texture changes. The key is the
    // texture's address, so the order of the groups among themselves means nothing and can differ
    // between runs. The stable sort keeps registration order inside a group.
    std::stable_sort(SolidNodes.begin(), SolidNodes.end(),
                     [](const SSolidEntry& a, const SSolidEntry& b)
                     { return a.Texture < b.Texture; });
    // Blending needs whatever lies behind to be drawn already. Nodes 3 and 5 units away carry 9
    // and 25; 25 sorts first, so the farther node is drawn first. Nodes at equal distance keep
    // their registration order.
    const auto fartherFirst = [](const STransparentEntry& a, const STransparentEntry& b)
    { return a.Distance > b.Distance; };
    std::stable_sort(TransparentNodes.begin(), TransparentNodes.end(), fartherFirst);
    std::stable_sort(TransparentEffectNodes.begin(), TransparentEffectNodes.end(), fartherFirst);
    // Nearest first, because drawLightPass cuts off the end of the list when the driver cannot
    // take all lights. With a light manager set, the choice and order of lights are left to it.
    if (!LightManager)
    {
        const core::vector3df camera = CameraPosition;
        std::stable_sort(Lights.pointer(), Lights.pointer() + Lights.size(),
                         [camera](ISceneNode* a, ISceneNode* b)
                         {
                             return a->getAbsolutePosition().getDistanceFromSQ(camera) <
                                    b->getAbsolutePosition().getDistanceFromSQ(camera);
                         });
    }
}

// Opens a pass and is followed by endPass once the nodes are drawn. CurrentPass is set before the
// light manager is told, so getSceneNodeRenderPass already gives the new pass inside that call.
void CTarnoSceneManager::beginPass(E_SCENE_NODE_RENDER_PASS pass)
{
    CurrentPass = pass;
    video::SOverrideMaterial& overrideMaterial = Driver->getOverrideMaterial();
    const bool ownPass = pass == ESNRP_PRE_RENDER || pass == ESNRP_OVERLAY;
    // EnablePasses is a bit mask of engine passes: if it holds just ESNRP_SOLID, the override
    // material is on for the solid pass and off for the rest. The pre-render and overlay ids lie
    // outside the engine's enumerators, so they are ruled out by name and not left to the bit
    // test.
    overrideMaterial.Enabled = !ownPass && (overrideMaterial.EnablePasses & pass) != 0;
    if (LightManager)
        LightManager->OnRenderPassPreRender(pass);
}

// Reports CurrentPass and takes no argument, so code that opens other passes in between has to put
// CurrentPass back first, as drawPasses3D does.
void CTarnoSceneManager::endPass()
{
    if (LightManager)
        LightManager->OnRenderPassPostRender(CurrentPass);
}

// Surrounds the draw with the light manager's per-node calls, which gives it the chance to change
// lights for this node alone. The sky box, solid, shadow and both transparent passes come through
// here; cameras, lights, pre-render and overlay nodes are rendered directly.
void CTarnoSceneManager::renderNode(ISceneNode* node)
{
    if (LightManager)
    {
        LightManager->OnNodePreRender(node);
        node->render();
        LightManager->OnNodePostRender(node);
    }
    else
        node->render();
}

void CTarnoSceneManager::drawLightPass()
{
    beginPass(ESNRP_LIGHT);
    // Lights stay in the driver until they are removed. Without this, each run of the pass would
    // add the same lights on top of those from the run before.
    Driver->deleteAllDynamicLights();
    Driver->setAmbientLight(getAmbientLight());
    u32 count = Lights.size();
    // With 12 lights registered and a driver limit of 8, the 8 nearest are rendered, thanks to the
    // order from sortRegisteredNodes. A light manager gets no such cut and has to mind the limit
    // itself.
    if (!LightManager)
        count = core::min_(count, Driver->getMaximalDynamicLightAmount());
    // The count is fixed before the loop, so a light registered while it runs is not rendered by
    // it.
    for (u32 i = 0; i < count; ++i)
        Lights[i]->render();
    endPass();
}

// The pass loops index their lists: a node drawn may register another one, which can move
// the list's storage.
void CTarnoSceneManager::drawPasses3D(ISceneDrawCallbacks* callbacks)
{
    // A node drawn by these passes may call this method again. The inner call returns at once;
    // otherwise it would draw that same node again and never come to an end.
    if (DrawingPasses3D)
        return;
    DrawingPasses3D = true;
    // Remembered because this method can be called while another pass is open, for instance from a
    // node drawn in the pre-render pass.
    const E_SCENE_NODE_RENDER_PASS callerPass = CurrentPass;

    // Cameras come first because the later passes draw with the view they set, even if something
    // drawn since the start of the frame changed the transforms.
    beginPass(ESNRP_CAMERA);
    for (size_t i = 0; i < Cameras.size(); ++i)
        Cameras[i]->render();
    endPass();

    // The lights have to be in the driver before the first node that they could light.
    drawLightPass();

    beginPass(ESNRP_SKY_BOX);
    for (size_t i = 0; i < SkyBoxes.size(); ++i)
        renderNode(SkyBoxes[i]);
    endPass();
    // drawAll passes null and gets plain passes. A caller that supplies callbacks can draw here,
    // behind the solid nodes still to come.
    if (callbacks)
        callbacks->OnAfterSkyBoxPass(Driver);

    beginPass(ESNRP_SOLID);
    // A node registered during this loop is added after the sort. It is still drawn in this pass,
    // but at the end and not beside others with its texture.
    for (size_t i = 0; i < SolidNodes.size(); ++i)
        renderNode(SolidNodes[i].Node);
    endPass();

    beginPass(ESNRP_SHADOW);
    for (size_t i = 0; i < ShadowNodes.size(); ++i)
        renderNode(ShadowNodes[i]);
    // The shadow nodes have only marked the stencil buffer so far. This one call darkens the
    // marked pixels, so it has to follow the whole loop; the same colour in all four corners gives
    // an even shade. Without shadow nodes there is nothing marked, and the full-screen draw is
    // saved.
    if (!ShadowNodes.empty())
    {
        const video::SColor shadow = getShadowColor();
        Driver->drawStencilShadow(true, shadow, shadow, shadow, shadow);
    }
    endPass();
    if (callbacks)
        callbacks->OnAfterShadowPass(Driver);

    // Comes after the solid nodes, so that these can show through and can hide what lies behind
    // them, and after the stencil shadow, which therefore does not darken transparent nodes.
    beginPass(ESNRP_TRANSPARENT);
    for (size_t i = 0; i < TransparentNodes.size(); ++i)
        renderNode(TransparentNodes[i].Node);
    endPass();

    beginPass(ESNRP_TRANSPARENT_EFFECT);
    for (size_t i = 0; i < TransparentEffectNodes.size(); ++i)
        renderNode(TransparentEffectNodes[i].Node);
    endPass();

    // The endPass of a surrounding pass reads CurrentPass. Left at ESNRP_TRANSPARENT_EFFECT, it
    // would report the wrong pass to the light manager.
    CurrentPass = callerPass;
    DrawingPasses3D = false;
}

void CTarnoSceneManager::clearRegisteredNodes()
{
    PreRenderNodes.clear();
    Cameras.clear();
    // Empties the array but keeps its memory. The clear of core::array would free it and make the
    // next frame allocate again.
    Lights.set_used(0);
    SkyBoxes.clear();
    SolidNodes.clear();
    ShadowNodes.clear();
    TransparentNodes.clear();
    TransparentEffectNodes.clear();
    OverlayNodes.clear();
    CurrentPass = ESNRP_NONE;
}

// Zero delay does not delete on the spot: the node goes in the first processDeletionQueue that
// sees a later time than the one read now.
void CTarnoSceneManager::addToDeletionQueue(ISceneNode* node)
{
    addToDeletionQueue(node, 0);
}

// Queues a node for removal after delayMs of the scene timer's time; null is ignored. The queue
// takes a reference, so its pointer stays valid even if the node leaves the tree in the meantime.
// It is given back in deleteQueuedNode.
void CTarnoSceneManager::addToDeletionQueue(ISceneNode* node, u32 delayMs)
{
    if (!node)
        return;
    const u32 due = Timer->getTime() + delayMs;
    // Stores the index that the new entry is about to get, so it has to run before push_back. The
    // same call tells whether the node is already waiting.
    const auto queued = QueuedAt.emplace(node, DeletionQueue.size());
    if (!queued.second)
    {
        SDeletionEntry& entry = DeletionQueue[queued.first->second];
        // The earlier time wins, and no second reference is taken. An entry due at 5000 that is
        // queued again at time 1000 with a delay of 500 becomes due at 1500; a request for a later
        // time changes nothing.
        entry.DueTime = core::min_(entry.DueTime, due);
        return;
    }
    node->grab();
    DeletionQueue.push_back({node, due});
}

// Deletes the entries whose time has passed, or the whole queue when everything is true. The queue
// and its index are made consistent before the first node is deleted, because deleting runs
// foreign code that may call addToDeletionQueue.
void CTarnoSceneManager::processDeletionQueue(bool everything)
{
    // Take the due entries out first: the callback and the behaviours may queue more nodes.
    const u32 now = Timer->getTime();
    std::vector<ISceneNode*> due;
    // Marks the slot for the next entry that stays. It never gets ahead of the entry being read,
    // so the queue can be compacted in place: if the second of three entries is due, the third
    // moves into slot 1 and the last slot is erased.
    auto keep = DeletionQueue.begin();
    for (const SDeletionEntry& entry : DeletionQueue)
    {
        // The comparison is strict: an entry due at 1000 stays while the timer reads 1000 and goes
        // at 1001.
        if (everything || entry.DueTime < now)
            due.push_back(entry.Node);
        else
            *keep++ = entry;
    }
    DeletionQueue.erase(keep, DeletionQueue.end());
    // Compacting moved the entries, so the stored indices are built anew. Nodes in due are no
    // longer listed; if one of them is queued again during its deletion, it gets a new entry with
    // a new reference.
    QueuedAt.clear();
    for (size_t i = 0; i < DeletionQueue.size(); ++i)
        QueuedAt.emplace(DeletionQueue[i].Node, i);
    // The subtrees going leave the world selector together: one pass over its parts.
    removeSubtreeSelectors(WorldSelector, due);
    // A parent and its child can both be due. The queue's reference keeps the child alive after
    // its parent is gone, until its own turn comes.
    for (ISceneNode* node : due)
        deleteQueuedNode(node);
    // Nodes queued during the loop above are picked up by another round, so a full flush returns
    // with an empty queue. In a normal frame they wait for a later call.
    if (everything && !DeletionQueue.empty())
        processDeletionQueue(true);
}

void CTarnoSceneManager::deleteQueuedNode(ISceneNode* node)
{
    // The callback comes first, while the node is still alive and before this method takes it from
    // its parent or tells its behaviours.
    if (DeletionCallback)
        DeletionCallback->OnDeleteSceneNode(this, node);
    // The children go with the node: their behaviours must not outlive it in the event
    // registry, where they would point at a freed node.
    detachBehaviours(node);
    // This gives up the parent's reference and the drop after it the queue's. The node is freed
    // here unless something else still holds it.
    node->remove();
    node->drop();
}

// Goes through the node and then, by recursion, its whole subtree. Behaviours that do not
// implement ITarnoAnimatorExtras are passed over. It has to run before the node is taken apart,
// since it finds the children through their parents.
void CTarnoSceneManager::detachBehaviours(ISceneNode* node)
{
    for (ISceneNodeAnimator* behaviour : node->getAnimators())
    {
        if (ITarnoAnimatorExtras* extras = dynamic_cast<ITarnoAnimatorExtras*>(behaviour))
            extras->onNodeDeleted();
    }
    for (ISceneNode* child : node->getChildren())
        detachBehaviours(child);
}

void CTarnoSceneManager::registerEventReceiver(ISceneNodeAnimator* behaviour)
{
    EventReceivers.add(behaviour);
}

// Takes all behaviours out of the registry and gives up the reference held on each. A behaviour is
// told before its drop, because the drop may free it.
void CTarnoSceneManager::releaseEventReceivers()
{
    for (ISceneNodeAnimator* receiver : EventReceivers.takeAll())
    {
        if (auto* extras = dynamic_cast<ITarnoAnimatorExtras*>(receiver))
            extras->onEventRegistryCleared();
        receiver->drop();
    }
}

void CTarnoSceneManager::unregisterEventReceiver(ISceneNodeAnimator* behaviour)
{
    EventReceivers.remove(behaviour);
}

// Offers the event to the active camera first and then to the registered behaviours in list order.
// The first one that returns true ends the search, and those behind it do not see the event.
bool CTarnoSceneManager::postEventFromUser(const SEvent& event)
{
    if (ICameraSceneNode* camera = getActiveCamera())
    {
        if (camera->OnEvent(event))
            return true;
    }
    // Receivers may register or unregister others (or themselves) while handling the event:
    // walk a held copy and skip any that left the registry meanwhile.
    std::vector<ISceneNodeAnimator*> receivers = EventReceivers.list();
    // The reference keeps a receiver's memory valid even if a handler releases it. Otherwise the
    // contains test below could be asked about the address of a freed object.
    for (ISceneNodeAnimator* receiver : receivers)
        receiver->grab();
    bool consumed = false;
    for (ISceneNodeAnimator* receiver : receivers)
    {
        // Leaves the loop and not the method, so that the drops below still run for each receiver
        // grabbed above.
        if (consumed)
            break;
        if (EventReceivers.contains(receiver))
            consumed = receiver->OnEvent(event);
    }
    for (ISceneNodeAnimator* receiver : receivers)
        receiver->drop();
    return consumed;
}

// Grabs before it drops, so setting the selector that is already in place cannot free it. Null
// clears it, as the destructor does. processDeletionQueue takes the selectors of deleted subtrees
// out of this one.
void CTarnoSceneManager::setWorldCollisionSelector(IMetaTriangleSelector* selector)
{
    if (selector)
        selector->grab();
    if (WorldSelector)
        WorldSelector->drop();
    WorldSelector = selector;
}

// Everything below is forwarded to the stock manager; node factories get our root as the
// default parent so the new nodes take this manager as theirs.

IAnimatedMesh* CTarnoSceneManager::getMesh(const io::path& filename)
{
    return Stock->getMesh(filename);
}

IAnimatedMesh* CTarnoSceneManager::getMesh(io::IReadFile* file)
{
    return Stock->getMesh(file);
}

IMeshCache* CTarnoSceneManager::getMeshCache()
{
    return Stock->getMeshCache();
}

// Asks Stock on each call, while the drawing code here uses the pointer read in the constructor.
video::IVideoDriver* CTarnoSceneManager::getVideoDriver()
{
    return Stock->getVideoDriver();
}

gui::IGUIEnvironment* CTarnoSceneManager::getGUIEnvironment()
{
    return Stock->getGUIEnvironment();
}

io::IFileSystem* CTarnoSceneManager::getFileSystem()
{
    return Stock->getFileSystem();
}

// Stock builds the node, but the parent decides which tree it joins. A null parent passed on as it
// is would place the node under Stock's own root, which drawAll does not visit, so it would be
// neither animated nor drawn. The same goes for the other methods that add a scene node. The tree
// holds the node, and the caller does not drop the returned pointer.
IVolumeLightSceneNode* CTarnoSceneManager::addVolumeLightSceneNode(
    ISceneNode* parent, s32 id, const u32 subdivU, const u32 subdivV, const video::SColor foot,
    const video::SColor tail, const core::vector3df& position, const core::vector3df& rotation,
    const core::vector3df& scale)
{
    return Stock->addVolumeLightSceneNode(orRoot(parent), id, subdivU, subdivV, foot, tail,
                                          position, rotation, scale);
}

IMeshSceneNode* CTarnoSceneManager::addCubeSceneNode(f32 size, ISceneNode* parent, s32 id,
                                                     const core::vector3df& position,
                                                     const core::vector3df& rotation,
                                                     const core::vector3df& scale)
{
    return Stock->addCubeSceneNode(size, orRoot(parent), id, position, rotation, scale);
}

IMeshSceneNode* CTarnoSceneManager::addSphereSceneNode(f32 radius, s32 polyCount,
                                                       ISceneNode* parent, s32 id,
                                                       const core::vector3df& position,
                                                       const core::vector3df& rotation,
                                                       const core::vector3df& scale)
{
    return Stock->addSphereSceneNode(radius, polyCount, orRoot(parent), id, position, rotation,
                                     scale);
}

IAnimatedMeshSceneNode* CTarnoSceneManager::addAnimatedMeshSceneNode(
    IAnimatedMesh* mesh, ISceneNode* parent, s32 id, const core::vector3df& position,
    const core::vector3df& rotation, const core::vector3df& scale, bool alsoAddIfMeshPointerZero)
{
    return Stock->addAnimatedMeshSceneNode(mesh, orRoot(parent), id, position, rotation, scale,
                                           alsoAddIfMeshPointerZero);
}

IMeshSceneNode* CTarnoSceneManager::addMeshSceneNode(IMesh* mesh, ISceneNode* parent, s32 id,
                                                     const core::vector3df& position,
                                                     const core::vector3df& rotation,
                                                     const core::vector3df& scale,
                                                     bool alsoAddIfMeshPointerZero)
{
    return Stock->addMeshSceneNode(mesh, orRoot(parent), id, position, rotation, scale,
                                   alsoAddIfMeshPointerZero);
}

ISceneNode* CTarnoSceneManager::addWaterSurfaceSceneNode(IMesh* mesh, f32 waveHeight, f32 waveSpeed,
                                                         f32 waveLength, ISceneNode* parent, s32 id,
                                                         const core::vector3df& position,
                                                         const core::vector3df& rotation,
                                                         const core::vector3df& scale)
{
    return Stock->addWaterSurfaceSceneNode(mesh, waveHeight, waveSpeed, waveLength, orRoot(parent),
                                           id, position, rotation, scale);
}

IMeshSceneNode* CTarnoSceneManager::addOctreeSceneNode(IAnimatedMesh* mesh, ISceneNode* parent,
                                                       s32 id, s32 minimalPolysPerNode,
                                                       bool alsoAddIfMeshPointerZero)
{
    return Stock->addOctreeSceneNode(mesh, orRoot(parent), id, minimalPolysPerNode,
                                     alsoAddIfMeshPointerZero);
}

IMeshSceneNode* CTarnoSceneManager::addOctreeSceneNode(IMesh* mesh, ISceneNode* parent, s32 id,
                                                       s32 minimalPolysPerNode,
                                                       bool alsoAddIfMeshPointerZero)
{
    return Stock->addOctreeSceneNode(mesh, orRoot(parent), id, minimalPolysPerNode,
                                     alsoAddIfMeshPointerZero);
}

// With makeActive the camera becomes Stock's active camera, which is the one getActiveCamera
// reads. drawAll then uses it from the next frame on.
ICameraSceneNode* CTarnoSceneManager::addCameraSceneNode(ISceneNode* parent,
                                                         const core::vector3df& position,
                                                         const core::vector3df& lookat, s32 id,
                                                         bool makeActive)
{
    return Stock->addCameraSceneNode(orRoot(parent), position, lookat, id, makeActive);
}

ICameraSceneNode* CTarnoSceneManager::addCameraSceneNodeMaya(ISceneNode* parent, f32 rotateSpeed,
                                                             f32 zoomSpeed, f32 translationSpeed,
                                                             s32 id, f32 distance, bool makeActive)
{
    return Stock->addCameraSceneNodeMaya(orRoot(parent), rotateSpeed, zoomSpeed, translationSpeed,
                                         id, distance, makeActive);
}

// Such a camera moves by input, which it gets through postEventFromUser as long as it is the
// active one.
ICameraSceneNode* CTarnoSceneManager::addCameraSceneNodeFPS(ISceneNode* parent, f32 rotateSpeed,
                                                            f32 moveSpeed, s32 id,
                                                            SKeyMap* keyMapArray, s32 keyMapSize,
                                                            bool noVerticalMovement, f32 jumpSpeed,
                                                            bool invertMouse, bool makeActive)
{
    return Stock->addCameraSceneNodeFPS(orRoot(parent), rotateSpeed, moveSpeed, id, keyMapArray,
                                        keyMapSize, noVerticalMovement, jumpSpeed, invertMouse,
                                        makeActive);
}

ILightSceneNode* CTarnoSceneManager::addLightSceneNode(ISceneNode* parent,
                                                       const core::vector3df& position,
                                                       video::SColorf color, f32 radius, s32 id)
{
    return Stock->addLightSceneNode(orRoot(parent), position, color, radius, id);
}

IBillboardSceneNode* CTarnoSceneManager::addBillboardSceneNode(ISceneNode* parent,
                                                               const core::dimension2d<f32>& size,
                                                               const core::vector3df& position,
                                                               s32 id, video::SColor colorTop,
                                                               video::SColor colorBottom)
{
    return Stock->addBillboardSceneNode(orRoot(parent), size, position, id, colorTop, colorBottom);
}

ISceneNode* CTarnoSceneManager::addSkyBoxSceneNode(video::ITexture* top, video::ITexture* bottom,
                                                   video::ITexture* left, video::ITexture* right,
                                                   video::ITexture* front, video::ITexture* back,
                                                   ISceneNode* parent, s32 id)
{
    return Stock->addSkyBoxSceneNode(top, bottom, left, right, front, back, orRoot(parent), id);
}

ISceneNode* CTarnoSceneManager::addSkyDomeSceneNode(video::ITexture* texture, u32 horiRes,
                                                    u32 vertRes, f32 texturePercentage,
                                                    f32 spherePercentage, f32 radius,
                                                    ISceneNode* parent, s32 id)
{
    return Stock->addSkyDomeSceneNode(texture, horiRes, vertRes, texturePercentage,
                                      spherePercentage, radius, orRoot(parent), id);
}

IParticleSystemSceneNode* CTarnoSceneManager::addParticleSystemSceneNode(
    bool withDefaultEmitter, ISceneNode* parent, s32 id, const core::vector3df& position,
    const core::vector3df& rotation, const core::vector3df& scale)
{
    return Stock->addParticleSystemSceneNode(withDefaultEmitter, orRoot(parent), id, position,
                                             rotation, scale);
}

ITerrainSceneNode* CTarnoSceneManager::addTerrainSceneNode(
    const io::path& heightMapFileName, ISceneNode* parent, s32 id, const core::vector3df& position,
    const core::vector3df& rotation, const core::vector3df& scale, video::SColor vertexColor,
    s32 maxLOD, E_TERRAIN_PATCH_SIZE patchSize, s32 smoothFactor, bool addAlsoIfHeightmapEmpty)
{
    return Stock->addTerrainSceneNode(heightMapFileName, orRoot(parent), id, position, rotation,
                                      scale, vertexColor, maxLOD, patchSize, smoothFactor,
                                      addAlsoIfHeightmapEmpty);
}

ITerrainSceneNode* CTarnoSceneManager::addTerrainSceneNode(
    io::IReadFile* heightMapFile, ISceneNode* parent, s32 id, const core::vector3df& position,
    const core::vector3df& rotation, const core::vector3df& scale, video::SColor vertexColor,
    s32 maxLOD, E_TERRAIN_PATCH_SIZE patchSize, s32 smoothFactor, bool addAlsoIfHeightmapEmpty)
{
    return Stock->addTerrainSceneNode(heightMapFile, orRoot(parent), id, position, rotation, scale,
                                      vertexColor, maxLOD, patchSize, smoothFactor,
                                      addAlsoIfHeightmapEmpty);
}

IMeshSceneNode* CTarnoSceneManager::addQuake3SceneNode(const IMeshBuffer* meshBuffer,
                                                       const quake3::IShader* shader,
                                                       ISceneNode* parent, s32 id)
{
    return Stock->addQuake3SceneNode(meshBuffer, shader, orRoot(parent), id);
}

ISceneNode* CTarnoSceneManager::addEmptySceneNode(ISceneNode* parent, s32 id)
{
    return Stock->addEmptySceneNode(orRoot(parent), id);
}

IDummyTransformationSceneNode*
CTarnoSceneManager::addDummyTransformationSceneNode(ISceneNode* parent, s32 id)
{
    return Stock->addDummyTransformationSceneNode(orRoot(parent), id);
}

ITextSceneNode* CTarnoSceneManager::addTextSceneNode(gui::IGUIFont* font, const wchar_t* text,
                                                     video::SColor color, ISceneNode* parent,
                                                     const core::vector3df& position, s32 id)
{
    return Stock->addTextSceneNode(font, text, color, orRoot(parent), position, id);
}

IBillboardTextSceneNode* CTarnoSceneManager::addBillboardTextSceneNode(
    gui::IGUIFont* font, const wchar_t* text, ISceneNode* parent,
    const core::dimension2d<f32>& size, const core::vector3df& position, s32 id,
    video::SColor colorTop, video::SColor colorBottom)
{
    return Stock->addBillboardTextSceneNode(font, text, orRoot(parent), size, position, id,
                                            colorTop, colorBottom);
}

// Makes a mesh and not a node, so there is no parent to fill in, and nothing shows until a node
// uses the mesh.
IAnimatedMesh* CTarnoSceneManager::addHillPlaneMesh(
    const io::path& name, const core::dimension2d<f32>& tileSize,
    const core::dimension2d<u32>& tileCount, video::SMaterial* material, f32 hillHeight,
    const core::dimension2d<f32>& countHills, const core::dimension2d<f32>& textureRepeatCount)
{
    return Stock->addHillPlaneMesh(name, tileSize, tileCount, material, hillHeight, countHills,
                                   textureRepeatCount);
}

IAnimatedMesh*
CTarnoSceneManager::addTerrainMesh(const io::path& meshname, video::IImage* texture,
                                   video::IImage* heightmap,
                                   const core::dimension2d<f32>& stretchSize, f32 maxHeight,
                                   const core::dimension2d<u32>& defaultVertexBlockSize)
{
    return Stock->addTerrainMesh(meshname, texture, heightmap, stretchSize, maxHeight,
                                 defaultVertexBlockSize);
}

IAnimatedMesh* CTarnoSceneManager::addArrowMesh(const io::path& name,
                                                video::SColor vtxColorCylinder,
                                                video::SColor vtxColorCone, u32 tesselationCylinder,
                                                u32 tesselationCone, f32 height, f32 cylinderHeight,
                                                f32 widthCylinder, f32 widthCone)
{
    return Stock->addArrowMesh(name, vtxColorCylinder, vtxColorCone, tesselationCylinder,
                               tesselationCone, height, cylinderHeight, widthCylinder, widthCone);
}

IAnimatedMesh* CTarnoSceneManager::addSphereMesh(const io::path& name, f32 radius, u32 polyCountX,
                                                 u32 polyCountY)
{
    return Stock->addSphereMesh(name, radius, polyCountX, polyCountY);
}

IAnimatedMesh* CTarnoSceneManager::addVolumeLightMesh(const io::path& name, const u32 SubdivideU,
                                                      const u32 SubdivideV,
                                                      const video::SColor FootColor,
                                                      const video::SColor TailColor)
{
    return Stock->addVolumeLightMesh(name, SubdivideU, SubdivideV, FootColor, TailColor);
}

// A null start has to become our root here: left to Stock, the search would run through Stock's
// own tree and miss the nodes of this manager. The searches by name and by type follow the same
// rule.
ISceneNode* CTarnoSceneManager::getSceneNodeFromId(s32 id, ISceneNode* start)
{
    return Stock->getSceneNodeFromId(id, orRoot(start));
}

ISceneNode* CTarnoSceneManager::getSceneNodeFromName(const c8* name, ISceneNode* start)
{
    return Stock->getSceneNodeFromName(name, orRoot(start));
}

ISceneNode* CTarnoSceneManager::getSceneNodeFromType(scene::ESCENE_NODE_TYPE type,
                                                     ISceneNode* start)
{
    return Stock->getSceneNodeFromType(type, orRoot(start));
}

void CTarnoSceneManager::getSceneNodesFromType(ESCENE_NODE_TYPE type,
                                               core::array<scene::ISceneNode*>& outNodes,
                                               ISceneNode* start)
{
    Stock->getSceneNodesFromType(type, outNodes, orRoot(start));
}

// The active camera is kept in Stock alone. Stock's cull test and screen-coordinate queries use it
// too, so a second copy here could drift away from what they see.
ICameraSceneNode* CTarnoSceneManager::getActiveCamera() const
{
    return Stock->getActiveCamera();
}

void CTarnoSceneManager::setActiveCamera(ICameraSceneNode* camera)
{
    Stock->setActiveCamera(camera);
}

// Takes effect when drawPasses3D next reads it for the stencil shadow, and only in frames that
// have shadow nodes.
void CTarnoSceneManager::setShadowColor(video::SColor color)
{
    Stock->setShadowColor(color);
}

video::SColor CTarnoSceneManager::getShadowColor() const
{
    return Stock->getShadowColor();
}

// A behaviour is not tied to a tree until it is added to a node, so there is no root to fill in
// and the arguments go through unchanged. The caller owns the returned reference and drops it once
// a node has taken the behaviour.
ISceneNodeAnimator* CTarnoSceneManager::createRotationAnimator(const core::vector3df& rotationSpeed)
{
    return Stock->createRotationAnimator(rotationSpeed);
}

ISceneNodeAnimator* CTarnoSceneManager::createFlyCircleAnimator(const core::vector3df& center,
                                                                f32 radius, f32 speed,
                                                                const core::vector3df& direction,
                                                                f32 startPosition,
                                                                f32 radiusEllipsoid)
{
    return Stock->createFlyCircleAnimator(center, radius, speed, direction, startPosition,
                                          radiusEllipsoid);
}

ISceneNodeAnimator* CTarnoSceneManager::createFlyStraightAnimator(const core::vector3df& startPoint,
                                                                  const core::vector3df& endPoint,
                                                                  u32 timeForWay, bool loop,
                                                                  bool pingpong)
{
    return Stock->createFlyStraightAnimator(startPoint, endPoint, timeForWay, loop, pingpong);
}

ISceneNodeAnimator*
CTarnoSceneManager::createTextureAnimator(const core::array<video::ITexture*>& textures,
                                          s32 timePerFrame, bool loop)
{
    return Stock->createTextureAnimator(textures, timePerFrame, loop);
}

// Built here and not by Stock. The animator is given an absolute time on the scene timer: with the
// timer at 2000 and timeMs 500 it gets 2500. The count therefore starts at creation, not when the
// animator is added to a node.
ISceneNodeAnimator* CTarnoSceneManager::createDeleteAnimator(u32 timeMs)
{
    return new CTarnoDeleteAnimator(Timer->getTime() + timeMs);
}

// The world selector set on this manager is not filled in for a null world; the caller has to pass
// the selector it wants.
ISceneNodeAnimatorCollisionResponse* CTarnoSceneManager::createCollisionResponseAnimator(
    ITriangleSelector* world, ISceneNode* sceneNode, const core::vector3df& ellipsoidRadius,
    const core::vector3df& gravityPerSecond, const core::vector3df& ellipsoidTranslation,
    f32 slidingValue)
{
    return Stock->createCollisionResponseAnimator(
        world, sceneNode, ellipsoidRadius, gravityPerSecond, ellipsoidTranslation, slidingValue);
}

ISceneNodeAnimator*
CTarnoSceneManager::createFollowSplineAnimator(s32 startTime,
                                               const core::array<core::vector3df>& points,
                                               f32 speed, f32 tightness, bool loop, bool pingpong)
{
    return Stock->createFollowSplineAnimator(startTime, points, speed, tightness, loop, pingpong);
}

// The result belongs to the caller. Creating a selector here does not put it into the world
// selector, so collision against the world does not know it until it is added there.
ITriangleSelector* CTarnoSceneManager::createTriangleSelector(IMesh* mesh, ISceneNode* node)
{
    return Stock->createTriangleSelector(mesh, node);
}

ITriangleSelector* CTarnoSceneManager::createTriangleSelector(IAnimatedMeshSceneNode* node)
{
    return Stock->createTriangleSelector(node);
}

ITriangleSelector* CTarnoSceneManager::createTriangleSelectorFromBoundingBox(ISceneNode* node)
{
    return Stock->createTriangleSelectorFromBoundingBox(node);
}

ITriangleSelector* CTarnoSceneManager::createOctreeTriangleSelector(IMesh* mesh, ISceneNode* node,
                                                                    s32 minimalPolysPerNode)
{
    return Stock->createOctreeTriangleSelector(mesh, node, minimalPolysPerNode);
}

// Returns this engine's own class, not Stock's, with a reference owned by the caller. If it goes
// to setWorldCollisionSelector, that takes a second one, and the caller still drops its own.
IMetaTriangleSelector* CTarnoSceneManager::createMetaTriangleSelector()
{
    return new CTarnoMetaTriangleSelector;
}

ITriangleSelector* CTarnoSceneManager::createTerrainTriangleSelector(ITerrainSceneNode* node,
                                                                     s32 LOD)
{
    return Stock->createTerrainTriangleSelector(node, LOD);
}

// Registered with Stock, which is also where getMesh does its loading, so a loader added here
// serves the getMesh calls of this manager.
void CTarnoSceneManager::addExternalMeshLoader(IMeshLoader* externalLoader)
{
    Stock->addExternalMeshLoader(externalLoader);
}

u32 CTarnoSceneManager::getMeshLoaderCount() const
{
    return Stock->getMeshLoaderCount();
}

IMeshLoader* CTarnoSceneManager::getMeshLoader(u32 index) const
{
    return Stock->getMeshLoader(index);
}

// Goes to the same Stock that carries out loadScene, so the two work together.
void CTarnoSceneManager::addExternalSceneLoader(ISceneLoader* externalLoader)
{
    Stock->addExternalSceneLoader(externalLoader);
}

u32 CTarnoSceneManager::getSceneLoaderCount() const
{
    return Stock->getSceneLoaderCount();
}

ISceneLoader* CTarnoSceneManager::getSceneLoader(u32 index) const
{
    return Stock->getSceneLoader(index);
}

IMeshManipulator* CTarnoSceneManager::getMeshManipulator()
{
    return Stock->getMeshManipulator();
}

// One set of parameters for both managers: a value set here is what Stock's loaders read, and
// drawAll takes its transparent depth-write setting from it.
io::IAttributes* CTarnoSceneManager::getParameters()
{
    return Stock->getParameters();
}

ISceneNodeFactory* CTarnoSceneManager::getDefaultSceneNodeFactory()
{
    return Stock->getDefaultSceneNodeFactory();
}

// Factories are kept in Stock, which looks through them when addSceneNode asks for a type by name.
void CTarnoSceneManager::registerSceneNodeFactory(ISceneNodeFactory* factoryToAdd)
{
    Stock->registerSceneNodeFactory(factoryToAdd);
}

u32 CTarnoSceneManager::getRegisteredSceneNodeFactoryCount() const
{
    return Stock->getRegisteredSceneNodeFactoryCount();
}

ISceneNodeFactory* CTarnoSceneManager::getSceneNodeFactory(u32 index)
{
    return Stock->getSceneNodeFactory(index);
}

ISceneNodeAnimatorFactory* CTarnoSceneManager::getDefaultSceneNodeAnimatorFactory()
{
    return Stock->getDefaultSceneNodeAnimatorFactory();
}

// The counterpart for behaviours, used by createSceneNodeAnimator to find a type by name.
void CTarnoSceneManager::registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factoryToAdd)
{
    Stock->registerSceneNodeAnimatorFactory(factoryToAdd);
}

u32 CTarnoSceneManager::getRegisteredSceneNodeAnimatorFactoryCount() const
{
    return Stock->getRegisteredSceneNodeAnimatorFactoryCount();
}

ISceneNodeAnimatorFactory* CTarnoSceneManager::getSceneNodeAnimatorFactory(u32 index)
{
    return Stock->getSceneNodeAnimatorFactory(index);
}

const c8* CTarnoSceneManager::getSceneNodeTypeName(ESCENE_NODE_TYPE type)
{
    return Stock->getSceneNodeTypeName(type);
}

const c8* CTarnoSceneManager::getAnimatorTypeName(ESCENE_NODE_ANIMATOR_TYPE type)
{
    return Stock->getAnimatorTypeName(type);
}

// The type name is resolved by Stock's factories, while a null parent becomes our root, just as in
// the typed add methods.
ISceneNode* CTarnoSceneManager::addSceneNode(const char* sceneNodeTypeName, ISceneNode* parent)
{
    return Stock->addSceneNode(sceneNodeTypeName, orRoot(parent));
}

// Unlike a parent, a null target is passed on as null and not replaced by the root, so a behaviour
// does not end up on the root by accident.
ISceneNodeAnimator* CTarnoSceneManager::createSceneNodeAnimator(const char* typeName,
                                                                ISceneNode* target)
{
    return Stock->createSceneNodeAnimator(typeName, target);
}

// A null node stands for the whole scene of this manager and is replaced by our root. Passed on as
// null, it would make Stock save its own tree. This applies to all three overloads.
bool CTarnoSceneManager::saveScene(const io::path& filename,
                                   ISceneUserDataSerializer* userDataSerializer, ISceneNode* node)
{
    return Stock->saveScene(filename, userDataSerializer, orRoot(node));
}

bool CTarnoSceneManager::saveScene(io::IWriteFile* file,
                                   ISceneUserDataSerializer* userDataSerializer, ISceneNode* node)
{
    return Stock->saveScene(file, userDataSerializer, orRoot(node));
}

bool CTarnoSceneManager::saveScene(io::IXMLWriter* writer, const io::path& currentPath,
                                   ISceneUserDataSerializer* userDataSerializer, ISceneNode* node)
{
    return Stock->saveScene(writer, currentPath, userDataSerializer, orRoot(node));
}

// Without a rootNode the loaded nodes are placed under our root, next to those already there;
// nothing is cleared first.
bool CTarnoSceneManager::loadScene(const io::path& filename,
                                   ISceneUserDataSerializer* userDataSerializer,
                                   ISceneNode* rootNode)
{
    return Stock->loadScene(filename, userDataSerializer, orRoot(rootNode));
}

bool CTarnoSceneManager::loadScene(io::IReadFile* file,
                                   ISceneUserDataSerializer* userDataSerializer,
                                   ISceneNode* rootNode)
{
    return Stock->loadScene(file, userDataSerializer, orRoot(rootNode));
}

IMeshWriter* CTarnoSceneManager::createMeshWriter(EMESH_WRITER_TYPE type)
{
    return Stock->createMeshWriter(type);
}

ISkinnedMesh* CTarnoSceneManager::createSkinnedMesh()
{
    return Stock->createSkinnedMesh();
}

// Only stored in Stock at this point. drawLightPass hands the value to the driver, so a change
// made during later passes shows when the lights are next set up.
void CTarnoSceneManager::setAmbientLight(const video::SColorf& ambientColor)
{
    Stock->setAmbientLight(ambientColor);
}

const video::SColorf& CTarnoSceneManager::getAmbientLight() const
{
    return Stock->getAmbientLight();
}

const IGeometryCreator* CTarnoSceneManager::getGeometryCreator() const
{
    return Stock->getGeometryCreator();
}

// The same test registerNodeForRendering applies, so a caller can learn in advance whether a node
// would be left out of the solid, shadow and transparent lists.
bool CTarnoSceneManager::isCulled(const ISceneNode* node) const
{
    return Stock->isCulled(node);
}

} // namespace scene
} // namespace irr
