/*
 * Declares a scene manager that can stand wherever Irrlicht expects an ISceneManager and keeps a
 * stock manager behind it. For a frame, nodes enter the per-pass lists through
 * registerNodeForRendering, sortRegisteredNodes orders them, the passes are drawn between
 * beginPass and endPass, and clearRegisteredNodes empties the lists for the next frame.
 * CurrentPass is the state shared between this drawing and the nodes, which read it through
 * getSceneNodeRenderPass. Deletion is a second path: a node waits in DeletionQueue until its due
 * time on Timer, and its behaviours leave EventReceivers before it goes.
 */
#pragma once

#include "engine/CTarnoEventReceiverRegistry.h"

#include <irrlicht.h>

#include <unordered_map>
#include <vector>

namespace irr
{
namespace scene
{

// Forward declarations are enough here because these types appear just as pointers. Code that
// calls their methods, or converts CTarnoSceneCollisionManager to ISceneCollisionManager, needs
// the full definitions.
class ISceneDrawCallbacks;
class ISceneNodeDeletionQueueClearCallback;
class CTarnoSceneCollisionManager;

//! The scene manager of every document scene: one stock scene manager, wrapped. It keeps
//! its own root node (so the nodes' scene manager is this one), draws the frame in its own
//! pass order, and adds the deletion queue, the registry of event-receiving behaviours and
//! the per-scene settings the player needs. Everything else is forwarded to the stock one.
class CTarnoSceneManager : public ISceneManager
{
public:
    //! Wraps stock (grabbed); timer (grabbed) gives the engine time of each frame.
    CTarnoSceneManager(ISceneManager* stock, ITimer* timer);
    //! Processes every queued deletion, then releases the node tree.
    ~CTarnoSceneManager() override;

    //! The extended manager behind smgr, or null when smgr is a stock one.
    static CTarnoSceneManager* from(ISceneManager* smgr);

    //! Draws the 3D passes (camera to transparent) of the frame being drawn once more, with
    //! callbacks (may be null) between them; for nodes that draw the scene again while their
    //! pre-render pass runs. Ignored when called from inside such a drawing.
    void drawPasses3D(ISceneDrawCallbacks* callbacks);

    //! Queues node for removal once delayMs have passed (grabbed until then). A node already
    //! queued keeps the earlier due time.
    void addToDeletionQueue(ISceneNode* node, u32 delayMs);
    //! Number of nodes waiting in the deletion queue.
    u32 getDeletionQueueSize() const { return static_cast<u32>(DeletionQueue.size()); }
    //! Who is told about each queued node before it is removed; not grabbed, may be null.
    void setDeletionCallback(ISceneNodeDeletionQueueClearCallback* callback)
    {
        // A plain pointer store: a later call replaces the earlier callback, and null turns the
        // notice off. As no reference is taken, the callback's owner has to pass null here before
        // destroying it while this manager lives on.
        DeletionCallback = callback;
    }

    //! Adds a behaviour to the event receivers (grabbed); one already there is not added again.
    void registerEventReceiver(ISceneNodeAnimator* behaviour);
    //! Removes a behaviour from the event receivers and drops it.
    void unregisterEventReceiver(ISceneNodeAnimator* behaviour);
    //! Number of registered event receivers.
    u32 getEventReceiverCount() const { return EventReceivers.size(); }

    //! The collision geometry of the scene (grabbed; may be null).
    void setWorldCollisionSelector(IMetaTriangleSelector* selector);
    // Hands out the stored pointer without grabbing it for the caller. Grab it to keep it beyond
    // the next setWorldCollisionSelector call; it is null until a selector is set.
    IMetaTriangleSelector* getWorldCollisionSelector() const { return WorldSelector; }

    //! Clear colour of the scene.
    void setBackgroundColor(video::SColor color) { BackgroundColor = color; }
    // Opaque black until set, as BackgroundColor starts at (255, 0, 0, 0) with alpha first.
    video::SColor getBackgroundColor() const { return BackgroundColor; }

    //! Gravity value of the scene's physics.
    void setGravity(f32 gravity) { Gravity = gravity; }
    // A bare number without a direction, 0 until set. It is separate from the gravityPerSecond
    // vector that createCollisionResponseAnimator takes, so changing one does not change the
    // other.
    f32 getGravity() const { return Gravity; }

    //! Whether drawAll has run at least once.
    bool hasDrawnFirstFrame() const { return FirstFrameDrawn; }
    //! Engine time of the first drawn frame; 0 before it.
    u32 getFirstFrameTime() const { return FirstFrameTime; }

    //! The timer whose engine time drives animation and the deletion queue.
    ITimer* getTimer() const { return Timer; }
    //! The wrapped stock manager.
    ISceneManager* getStockSceneManager() const { return Stock; }

    // Gives the root of this manager's own tree, which is a different node from the root of
    // getStockSceneManager(). Walking the tree from the stock root would miss the nodes attached
    // here.
    ISceneNode* getRootSceneNode() override;
    // Nodes call this from OnRegisterSceneNode, and a node may register for several passes in one
    // frame, for example solid and transparent when its materials are mixed. ESNRP_AUTOMATIC
    // leaves the choice of pass to the manager. Default arguments follow the static type of the
    // pointer, so the defaults in these overrides must match those of ISceneManager, or the same
    // call would mean different things through the two types.
    u32 registerNodeForRendering(ISceneNode* node,
                                 E_SCENE_NODE_RENDER_PASS pass = ESNRP_AUTOMATIC) override;
    // Draws one whole frame, unlike drawPasses3D, which repeats a part of the frame already in
    // progress. The first run also settles what hasDrawnFirstFrame and getFirstFrameTime report.
    void drawAll() override;
    ISceneCollisionManager* getSceneCollisionManager() override;
    // Declared beside the two-argument overload on purpose of name lookup: a class that declared
    // just the delayed form would hide the inherited one, and calls with a node alone would not
    // compile on a CTarnoSceneManager pointer.
    void addToDeletionQueue(ISceneNode* node) override;
    // The result tells the caller whether the event was absorbed, so that true stops it from being
    // handled further.
    bool postEventFromUser(const SEvent& event) override;
    //! Removes every node and empties the event-receiver registry.
    void clear() override;
    // Nodes that registered for more than one pass ask this inside render() to learn which part of
    // themselves to draw now. The answer is meaningful while a pass is open; CurrentPass starts as
    // ESNRP_NONE.
    E_SCENE_NODE_RENDER_PASS getSceneNodeRenderPass() const override;
    // As with other Irrlicht methods whose name starts with create, the caller owns the returned
    // reference and has to drop it.
    ISceneManager* createNewSceneManager(bool cloneContent = false) override;
    // A null light manager means that lights are handled without one, which is also the state
    // after construction.
    void setLightManager(ILightManager* lightManager) override;

    IAnimatedMesh* getMesh(const io::path& filename) override;
    IAnimatedMesh* getMesh(io::IReadFile* file) override;
    IMeshCache* getMeshCache() override;
    video::IVideoDriver* getVideoDriver() override;
    gui::IGUIEnvironment* getGUIEnvironment() override;
    io::IFileSystem* getFileSystem() override;
    // The add methods return a node held by its parent, so the caller must not drop it unless it
    // grabbed it first. The colours are alpha first: the foot has alpha 51 of 255, or 20 percent,
    // and the tail has alpha 0, so the beam fades out completely.
    IVolumeLightSceneNode* addVolumeLightSceneNode(
        ISceneNode* parent = 0, s32 id = -1, const u32 subdivU = 32, const u32 subdivV = 32,
        const video::SColor foot = video::SColor(51, 0, 230, 180),
        const video::SColor tail = video::SColor(0, 0, 0, 0),
        const core::vector3df& position = core::vector3df(0, 0, 0),
        const core::vector3df& rotation = core::vector3df(0, 0, 0),
        const core::vector3df& scale = core::vector3df(1.0f, 1.0f, 1.0f)) override;
    IMeshSceneNode* addCubeSceneNode(f32 size = 10.0f, ISceneNode* parent = 0, s32 id = -1,
                                     const core::vector3df& position = core::vector3df(0, 0, 0),
                                     const core::vector3df& rotation = core::vector3df(0, 0, 0),
                                     const core::vector3df& scale = core::vector3df(1.0f, 1.0f,
                                                                                    1.0f)) override;
    IMeshSceneNode*
    addSphereSceneNode(f32 radius = 5.0f, s32 polyCount = 16, ISceneNode* parent = 0, s32 id = -1,
                       const core::vector3df& position = core::vector3df(0, 0, 0),
                       const core::vector3df& rotation = core::vector3df(0, 0, 0),
                       const core::vector3df& scale = core::vector3df(1.0f, 1.0f, 1.0f)) override;
    // With alsoAddIfMeshPointerZero left false, a null mesh yields a null result instead of an
    // empty node, so a failed getMesh can be passed straight in as long as the result is checked.
    IAnimatedMeshSceneNode*
    addAnimatedMeshSceneNode(IAnimatedMesh* mesh, ISceneNode* parent = 0, s32 id = -1,
                             const core::vector3df& position = core::vector3df(0, 0, 0),
                             const core::vector3df& rotation = core::vector3df(0, 0, 0),
                             const core::vector3df& scale = core::vector3df(1.0f, 1.0f, 1.0f),
                             bool alsoAddIfMeshPointerZero = false) override;
    IMeshSceneNode* addMeshSceneNode(IMesh* mesh, ISceneNode* parent = 0, s32 id = -1,
                                     const core::vector3df& position = core::vector3df(0, 0, 0),
                                     const core::vector3df& rotation = core::vector3df(0, 0, 0),
                                     const core::vector3df& scale = core::vector3df(1.0f, 1.0f,
                                                                                    1.0f),
                                     bool alsoAddIfMeshPointerZero = false) override;
    ISceneNode* addWaterSurfaceSceneNode(
        IMesh* mesh, f32 waveHeight = 2.0f, f32 waveSpeed = 300.0f, f32 waveLength = 10.0f,
        ISceneNode* parent = 0, s32 id = -1,
        const core::vector3df& position = core::vector3df(0, 0, 0),
        const core::vector3df& rotation = core::vector3df(0, 0, 0),
        const core::vector3df& scale = core::vector3df(1.0f, 1.0f, 1.0f)) override;
    // Overload resolution picks this form for an IAnimatedMesh pointer and the next one for a
    // plain IMesh pointer. The defaults differ: the same model splits at 512 polygons when passed
    // as an animated mesh, but at 256 when one of its frames is passed.
    IMeshSceneNode* addOctreeSceneNode(IAnimatedMesh* mesh, ISceneNode* parent = 0, s32 id = -1,
                                       s32 minimalPolysPerNode = 512,
                                       bool alsoAddIfMeshPointerZero = false) override;
    IMeshSceneNode* addOctreeSceneNode(IMesh* mesh, ISceneNode* parent = 0, s32 id = -1,
                                       s32 minimalPolysPerNode = 256,
                                       bool alsoAddIfMeshPointerZero = false) override;
    // makeActive defaults to true, so adding a second camera switches the view to it at once. Pass
    // false for a camera that should wait or serve a side drawing.
    ICameraSceneNode* addCameraSceneNode(ISceneNode* parent = 0,
                                         const core::vector3df& position = core::vector3df(0, 0, 0),
                                         const core::vector3df& lookat = core::vector3df(0, 0, 100),
                                         s32 id = -1, bool makeActive = true) override;
    ICameraSceneNode* addCameraSceneNodeMaya(ISceneNode* parent = 0, f32 rotateSpeed = -1500.f,
                                             f32 zoomSpeed = 200.f, f32 translationSpeed = 1500.f,
                                             s32 id = -1, f32 distance = 70.f,
                                             bool makeActive = true) override;
    // keyMapArray and keyMapSize belong together: the size counts array elements, and the pair 0,
    // 0 selects the built-in keys.
    ICameraSceneNode* addCameraSceneNodeFPS(ISceneNode* parent = 0, f32 rotateSpeed = 100.0f,
                                            f32 moveSpeed = 0.5f, s32 id = -1,
                                            SKeyMap* keyMapArray = 0, s32 keyMapSize = 0,
                                            bool noVerticalMovement = false, f32 jumpSpeed = 0.f,
                                            bool invertMouse = false,
                                            bool makeActive = true) override;
    ILightSceneNode* addLightSceneNode(ISceneNode* parent = 0,
                                       const core::vector3df& position = core::vector3df(0, 0, 0),
                                       video::SColorf color = video::SColorf(1.0f, 1.0f, 1.0f),
                                       f32 radius = 100.0f, s32 id = -1) override;
    IBillboardSceneNode*
    addBillboardSceneNode(ISceneNode* parent = 0,
                          const core::dimension2d<f32>& size = core::dimension2d<f32>(10.0f, 10.0f),
                          const core::vector3df& position = core::vector3df(0, 0, 0), s32 id = -1,
                          video::SColor colorTop = 0xFFFFFFFF,
                          video::SColor colorBottom = 0xFFFFFFFF) override;
    ISceneNode* addSkyBoxSceneNode(video::ITexture* top, video::ITexture* bottom,
                                   video::ITexture* left, video::ITexture* right,
                                   video::ITexture* front, video::ITexture* back,
                                   ISceneNode* parent = 0, s32 id = -1) override;
    ISceneNode* addSkyDomeSceneNode(video::ITexture* texture, u32 horiRes = 16, u32 vertRes = 8,
                                    f32 texturePercentage = 0.9, f32 spherePercentage = 2.0,
                                    f32 radius = 1000.f, ISceneNode* parent = 0,
                                    s32 id = -1) override;
    IParticleSystemSceneNode* addParticleSystemSceneNode(
        bool withDefaultEmitter = true, ISceneNode* parent = 0, s32 id = -1,
        const core::vector3df& position = core::vector3df(0, 0, 0),
        const core::vector3df& rotation = core::vector3df(0, 0, 0),
        const core::vector3df& scale = core::vector3df(1.0f, 1.0f, 1.0f)) override;
    // maxLOD and patchSize have to be changed together. A patch of 17 vertices spans 16 quads per
    // side, which halves as 16, 8, 4, 2, 1: five levels, hence 5 beside ETPS_17.
    ITerrainSceneNode*
    addTerrainSceneNode(const io::path& heightMapFileName, ISceneNode* parent = 0, s32 id = -1,
                        const core::vector3df& position = core::vector3df(0.0f, 0.0f, 0.0f),
                        const core::vector3df& rotation = core::vector3df(0.0f, 0.0f, 0.0f),
                        const core::vector3df& scale = core::vector3df(1.0f, 1.0f, 1.0f),
                        video::SColor vertexColor = video::SColor(255, 255, 255, 255),
                        s32 maxLOD = 5, E_TERRAIN_PATCH_SIZE patchSize = ETPS_17,
                        s32 smoothFactor = 0, bool addAlsoIfHeightmapEmpty = false) override;
    ITerrainSceneNode*
    addTerrainSceneNode(io::IReadFile* heightMapFile, ISceneNode* parent = 0, s32 id = -1,
                        const core::vector3df& position = core::vector3df(0.0f, 0.0f, 0.0f),
                        const core::vector3df& rotation = core::vector3df(0.0f, 0.0f, 0.0f),
                        const core::vector3df& scale = core::vector3df(1.0f, 1.0f, 1.0f),
                        video::SColor vertexColor = video::SColor(255, 255, 255, 255),
                        s32 maxLOD = 5, E_TERRAIN_PATCH_SIZE patchSize = ETPS_17,
                        s32 smoothFactor = 0, bool addAlsoIfHeightmapEmpty = false) override;
    IMeshSceneNode* addQuake3SceneNode(const IMeshBuffer* meshBuffer, const quake3::IShader* shader,
                                       ISceneNode* parent = 0, s32 id = -1) override;
    ISceneNode* addEmptySceneNode(ISceneNode* parent = 0, s32 id = -1) override;
    IDummyTransformationSceneNode* addDummyTransformationSceneNode(ISceneNode* parent = 0,
                                                                   s32 id = -1) override;
    ITextSceneNode* addTextSceneNode(gui::IGUIFont* font, const wchar_t* text,
                                     video::SColor color = video::SColor(100, 255, 255, 255),
                                     ISceneNode* parent = 0,
                                     const core::vector3df& position = core::vector3df(0, 0, 0),
                                     s32 id = -1) override;
    IBillboardTextSceneNode* addBillboardTextSceneNode(
        gui::IGUIFont* font, const wchar_t* text, ISceneNode* parent = 0,
        const core::dimension2d<f32>& size = core::dimension2d<f32>(10.0f, 10.0f),
        const core::vector3df& position = core::vector3df(0, 0, 0), s32 id = -1,
        video::SColor colorTop = 0xFFFFFFFF, video::SColor colorBottom = 0xFFFFFFFF) override;
    // The add methods ending in Mesh put a mesh into the mesh cache under the given name and
    // create no node. The cache holds the reference, so the result is not dropped by the caller; a
    // scene node still has to be added to show it.
    IAnimatedMesh* addHillPlaneMesh(
        const io::path& name, const core::dimension2d<f32>& tileSize,
        const core::dimension2d<u32>& tileCount, video::SMaterial* material = 0,
        f32 hillHeight = 0.0f,
        const core::dimension2d<f32>& countHills = core::dimension2d<f32>(0.0f, 0.0f),
        const core::dimension2d<f32>& textureRepeatCount = core::dimension2d<f32>(1.0f,
                                                                                  1.0f)) override;
    IAnimatedMesh* addTerrainMesh(
        const io::path& meshname, video::IImage* texture, video::IImage* heightmap,
        const core::dimension2d<f32>& stretchSize = core::dimension2d<f32>(10.0f, 10.0f),
        f32 maxHeight = 200.0f,
        const core::dimension2d<u32>& defaultVertexBlockSize = core::dimension2d<u32>(64,
                                                                                      64)) override;
    // cylinderHeight is a part of height, not an addition to it: with the defaults the shaft takes
    // 0.6 of 1.0 and leaves 0.4 for the cone. It must therefore stay below height.
    IAnimatedMesh* addArrowMesh(const io::path& name, video::SColor vtxColorCylinder = 0xFFFFFFFF,
                                video::SColor vtxColorCone = 0xFFFFFFFF,
                                u32 tesselationCylinder = 4, u32 tesselationCone = 8,
                                f32 height = 1.f, f32 cylinderHeight = 0.6f,
                                f32 widthCylinder = 0.05f, f32 widthCone = 0.3f) override;
    IAnimatedMesh* addSphereMesh(const io::path& name, f32 radius = 5.f, u32 polyCountX = 16,
                                 u32 polyCountY = 16) override;
    IAnimatedMesh*
    addVolumeLightMesh(const io::path& name, const u32 SubdivideU = 32, const u32 SubdivideV = 32,
                       const video::SColor FootColor = video::SColor(51, 0, 230, 180),
                       const video::SColor TailColor = video::SColor(0, 0, 0, 0)) override;
    // Ids are not required to be unique, and the search gives the first match. The add methods
    // default to -1, so looking up -1 finds some node without an id of its own rather than a
    // particular one.
    ISceneNode* getSceneNodeFromId(s32 id, ISceneNode* start = 0) override;
    ISceneNode* getSceneNodeFromName(const c8* name, ISceneNode* start = 0) override;
    ISceneNode* getSceneNodeFromType(scene::ESCENE_NODE_TYPE type, ISceneNode* start = 0) override;
    void getSceneNodesFromType(ESCENE_NODE_TYPE type, core::array<scene::ISceneNode*>& outNodes,
                               ISceneNode* start = 0) override;
    // No field of this class stores the active camera, the shadow colour or the ambient light.
    // They are state of the stock manager, so a copy kept here would have to be held in step with
    // it.
    ICameraSceneNode* getActiveCamera() const override;
    void setActiveCamera(ICameraSceneNode* camera) override;
    void setShadowColor(video::SColor color = video::SColor(150, 0, 0, 0)) override;
    video::SColor getShadowColor() const override;
    // The create methods return an object with one reference owned by the caller. After
    // node->addAnimator(animator), which grabs it, the caller drops its own reference; skipping
    // that drop leaks the animator.
    ISceneNodeAnimator* createRotationAnimator(const core::vector3df& rotationSpeed) override;
    // speed is in radians per millisecond. The default 0.001 needs about 6283 ms for a full circle
    // of 2 pi, so a round takes roughly 6.3 seconds.
    ISceneNodeAnimator*
    createFlyCircleAnimator(const core::vector3df& center = core::vector3df(0.f, 0.f, 0.f),
                            f32 radius = 100.f, f32 speed = 0.001f,
                            const core::vector3df& direction = core::vector3df(0.f, 1.f, 0.f),
                            f32 startPosition = 0.f, f32 radiusEllipsoid = 0.f) override;
    ISceneNodeAnimator* createFlyStraightAnimator(const core::vector3df& startPoint,
                                                  const core::vector3df& endPoint, u32 timeForWay,
                                                  bool loop = false,
                                                  bool pingpong = false) override;
    ISceneNodeAnimator* createTextureAnimator(const core::array<video::ITexture*>& textures,
                                              s32 timePerFrame, bool loop = true) override;
    //! A CTarnoDeleteAnimator, which queues with this manager.
    ISceneNodeAnimator* createDeleteAnimator(u32 timeMs) override;
    // The ellipsoid is given by radii, not by full extents: the default (30, 60, 30) covers a body
    // 60 units wide and 120 units high.
    ISceneNodeAnimatorCollisionResponse* createCollisionResponseAnimator(
        ITriangleSelector* world, ISceneNode* sceneNode,
        const core::vector3df& ellipsoidRadius = core::vector3df(30, 60, 30),
        const core::vector3df& gravityPerSecond = core::vector3df(0, -10.0f, 0),
        const core::vector3df& ellipsoidTranslation = core::vector3df(0, 0, 0),
        f32 slidingValue = 0.0005f) override;
    ISceneNodeAnimator* createFollowSplineAnimator(s32 startTime,
                                                   const core::array<core::vector3df>& points,
                                                   f32 speed = 1.0f, f32 tightness = 0.5f,
                                                   bool loop = true,
                                                   bool pingpong = false) override;
    // Selectors follow the create rule too: the caller drops its reference after
    // setTriangleSelector or after adding the selector to a meta selector.
    ITriangleSelector* createTriangleSelector(IMesh* mesh, ISceneNode* node) override;
    ITriangleSelector* createTriangleSelector(IAnimatedMeshSceneNode* node) override;
    ITriangleSelector* createTriangleSelectorFromBoundingBox(ISceneNode* node) override;
    ITriangleSelector* createOctreeTriangleSelector(IMesh* mesh, ISceneNode* node,
                                                    s32 minimalPolysPerNode = 32) override;
    //! A CTarnoMetaTriangleSelector, which can leave one node out of queries.
    IMetaTriangleSelector* createMetaTriangleSelector() override;
    ITriangleSelector* createTerrainTriangleSelector(ITerrainSceneNode* node, s32 LOD = 0) override;
    void addExternalMeshLoader(IMeshLoader* externalLoader) override;
    u32 getMeshLoaderCount() const override;
    IMeshLoader* getMeshLoader(u32 index) const override;
    void addExternalSceneLoader(ISceneLoader* externalLoader) override;
    u32 getSceneLoaderCount() const override;
    ISceneLoader* getSceneLoader(u32 index) const override;
    IMeshManipulator* getMeshManipulator() override;
    io::IAttributes* getParameters() override;
    ISceneNodeFactory* getDefaultSceneNodeFactory() override;
    void registerSceneNodeFactory(ISceneNodeFactory* factoryToAdd) override;
    u32 getRegisteredSceneNodeFactoryCount() const override;
    ISceneNodeFactory* getSceneNodeFactory(u32 index) override;
    ISceneNodeAnimatorFactory* getDefaultSceneNodeAnimatorFactory() override;
    void registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factoryToAdd) override;
    u32 getRegisteredSceneNodeAnimatorFactoryCount() const override;
    ISceneNodeAnimatorFactory* getSceneNodeAnimatorFactory(u32 index) override;
    const c8* getSceneNodeTypeName(ESCENE_NODE_TYPE type) override;
    const c8* getAnimatorTypeName(ESCENE_NODE_ANIMATOR_TYPE type) override;
    ISceneNode* addSceneNode(const char* sceneNodeTypeName, ISceneNode* parent = 0) override;
    ISceneNodeAnimator* createSceneNodeAnimator(const char* typeName,
                                                ISceneNode* target = 0) override;
    // The three save overloads differ in the target: a path, an open file or an XML writer. The
    // writer form takes currentPath separately, because a writer alone does not tell which
    // directory relative file names refer to.
    bool saveScene(const io::path& filename, ISceneUserDataSerializer* userDataSerializer = 0,
                   ISceneNode* node = 0) override;
    bool saveScene(io::IWriteFile* file, ISceneUserDataSerializer* userDataSerializer = 0,
                   ISceneNode* node = 0) override;
    bool saveScene(io::IXMLWriter* writer, const io::path& currentPath,
                   ISceneUserDataSerializer* userDataSerializer = 0, ISceneNode* node = 0) override;
    // A null rootNode stands for loading at the top of the scene; passing a node places the loaded
    // content below it instead.
    bool loadScene(const io::path& filename, ISceneUserDataSerializer* userDataSerializer = 0,
                   ISceneNode* rootNode = 0) override;
    bool loadScene(io::IReadFile* file, ISceneUserDataSerializer* userDataSerializer = 0,
                   ISceneNode* rootNode = 0) override;
    IMeshWriter* createMeshWriter(EMESH_WRITER_TYPE type) override;
    ISkinnedMesh* createSkinnedMesh() override;
    void setAmbientLight(const video::SColorf& ambientColor) override;
    // Returns a reference, so it shows later changes made by setAmbientLight and must not outlive
    // the manager behind it. Copy the value to keep it across a change.
    const video::SColorf& getAmbientLight() const override;
    const IGeometryCreator* getGeometryCreator(void) const override;
    bool isCulled(const ISceneNode* node) const override;

private:
    //! Empties the event registry, telling each behaviour before dropping it.
    void releaseEventReceivers();
    // A node registered for the solid pass with a sort key. Putting equal keys side by side lets
    // nodes that share a texture be drawn in a row, which saves texture switches.
    struct SSolidEntry
    {
        // A raw pointer, so copying entries around while sorting leaves the reference count alone.
        ISceneNode* Node;
        // Serves as an identity to compare; being a pointer to const void, it cannot be
        // dereferenced without a cast.
        const void* Texture;
    };
    // A transparent node with the distance used to order it. Blending mixes with what is already
    // on screen, so farther nodes have to come first: of two nodes at distances 20 and 5, the one
    // at 20 is drawn before the one at 5.
    struct STransparentEntry
    {
        ISceneNode* Node;
        f32 Distance;
    };
    // A node with the time at which it may go. Queued at 1000 with a delay of 250, it is due at
    // 1250. Queueing it again at 1100 with a delay of 500 would give 1600, so 1250 stays; with a
    // delay of 50 it moves forward to 1150.
    struct SDeletionEntry
    {
        ISceneNode* Node;
        // An absolute time in milliseconds on the engine clock of Timer, not the delay that was
        // asked for, so it can be compared directly with the current time.
        u32 DueTime;
    };

    // Maps null to Root and passes another node through. This is needed before handing a parent or
    // start node to Stock, which takes null to mean its own root: the node would then hang outside
    // this manager's tree and would not be drawn with it.
    ISceneNode* orRoot(ISceneNode* node) const { return node ? node : Root; }
    bool isTransparent(const video::SMaterial& material) const;
    // Has to run after registration is complete and before the solid and transparent lists are
    // drawn, since entries appended later would stand outside the order.
    void sortRegisteredNodes();
    // Pairs with endPass. Nodes drawn in between rely on the pass given here, so drawing a list
    // outside the pair would leave them with the wrong answer from getSceneNodeRenderPass.
    void beginPass(E_SCENE_NODE_RENDER_PASS pass);
    void endPass();
    // Takes the bare node because the pass lists have three element types: plain pointers,
    // SSolidEntry and STransparentEntry. Callers pass the Node field of the latter two.
    void renderNode(ISceneNode* node);
    void drawLightPass();
    // Registration lasts for one frame. Entries left behind would be drawn a second time after the
    // node registers again, or would point to a node removed in the meantime.
    void clearRegisteredNodes();
    // With everything false, entries whose due time has not come stay queued; with true, due times
    // are ignored, as the destructor needs, since no later frame would come to finish the rest.
    // Entries that move within DeletionQueue need their index in QueuedAt updated.
    void processDeletionQueue(bool everything);
    void deleteQueuedNode(ISceneNode* node);
    //! Tells the behaviours of a node and its descendants that their node goes, which takes
    //! them out of the event registry.
    void detachBehaviours(ISceneNode* node);

    // Members are initialised in this declaration order, whatever order an initialiser list uses.
    // Stock comes first so that the members below can be built from it.
    ISceneManager* Stock;
    ITimer* Timer;
    video::IVideoDriver* Driver;
    // Root of this manager's tree and the fallback of orRoot. Nodes below it may still use this
    // manager while being removed, so the tree has to be released while the other members are
    // alive.
    ISceneNode* Root;
    CTarnoSceneCollisionManager* CollisionManager;
    ILightManager* LightManager = nullptr;

    E_SCENE_NODE_RENDER_PASS CurrentPass = ESNRP_NONE;
    // Guards drawPasses3D against recursion: a node that draws the scene again could otherwise be
    // reached by its own extra drawing and start another one without end.
    bool DrawingPasses3D = false;
    // The viewpoint that the distances in STransparentEntry refer to. It has to be current before
    // transparent nodes register, or they would be ordered for an older view.
    core::vector3df CameraPosition;

    // From here to OverlayNodes there is one list per render pass. A node that registers for two
    // passes stands in two lists.
    std::vector<ISceneNode*> PreRenderNodes;
    std::vector<ISceneNode*> Cameras;
    // An Irrlicht array, unlike its neighbours, because ILightManager::OnPreRender takes the light
    // list as a reference to core::array and may reorder it.
    core::array<ISceneNode*> Lights;
    std::vector<ISceneNode*> SkyBoxes;
    std::vector<SSolidEntry> SolidNodes;
    std::vector<ISceneNode*> ShadowNodes;
    std::vector<STransparentEntry> TransparentNodes;
    // Kept apart from TransparentNodes so that effects are drawn after the ordinary transparent
    // nodes; distance orders the entries within one list, not across the two.
    std::vector<STransparentEntry> TransparentEffectNodes;
    std::vector<ISceneNode*> OverlayNodes;

    // Holds a node at most once. For an entry at index i, QueuedAt maps its node to i, so both
    // containers must change together: if the entry at index 2 moves to 0, its map value has to
    // become 0 as well, or a repeated request would alter another node's due time.
    std::vector<SDeletionEntry> DeletionQueue;
    //! Where each queued node stands in DeletionQueue, so that queueing many stays linear.
    std::unordered_map<ISceneNode*, size_t> QueuedAt;
    ISceneNodeDeletionQueueClearCallback* DeletionCallback = nullptr;
    // Held by value, which is why its header is included above instead of a forward declaration.
    // It is destroyed after the destructor body has run, so behaviours can still unregister while
    // the node tree is being released there.
    CTarnoEventReceiverRegistry EventReceivers;

    IMetaTriangleSelector* WorldSelector = nullptr;
    video::SColor BackgroundColor = video::SColor(255, 0, 0, 0);
    f32 Gravity = 0.f;
    // Needed beside FirstFrameTime, as a time of 0 can mean either that nothing was drawn yet or
    // that the first frame came at engine time 0.
    bool FirstFrameDrawn = false;
    u32 FirstFrameTime = 0;
};

} // namespace scene
} // namespace irr
