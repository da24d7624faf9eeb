// Every chunk loop of the reader ends and passes each chunk once, whatever a body's reader
// consumed; values read into enums are checked first.

#include "DocumentBytes.h"
#include "DocumentTestSupport.h"

#include "document/CTarnoDocument.h"
#include "document/CTarnoScene.h"
#include "engine/TarnoMaterialTypes.h"

#include <fstream>
#include <iterator>

using namespace irr;

namespace
{

// The smallest s32, which the cases below use to say that a value is not checked. It is written as
// a subtraction because 2147483648 does not fit an int.
const s32 AnyValue = -2147483647 - 1;

//! A document of one scene whose node tree holds one node record filled by fill.
std::vector<u8> oneNodeDocument(const std::function<void(DocumentBytes&)>& fill)
{
    DocumentBytes b;
    // The chunks nest from document to scene, node tree, root node and test node. Each lambda
    // writes the inside of its own chunk, so whatever it adds also lies within every chunk around
    // it.
    b.header().chunk(1,
                     [&](DocumentBytes& d)
                     {
                         d.scene(0, "s",
                                 [&](DocumentBytes& s)
                                 {
                                     s.chunk(8,
                                             [&](DocumentBytes& t)
                                             {
                                                 t.chunk(9,
                                                         [&](DocumentBytes& n)
                                                         {
                                                             n.nodeRecord("smng", -1, "root");
                                                             n.chunk(9,
                                                                     [&](DocumentBytes& a)
                                                                     {
                                                                         a.nodeRecord("test", 1,
                                                                                      "A");
                                                                         // fill writes after the node's record but still
                                                                         // inside the node's chunk, so what it adds is read
                                                                         // as part of node A and not as a sibling of it.
                                                                         fill(a);
                                                                     });
                                                         });
                                             });
                                 });
                     });
    return b.Data;
}

// Adds the node's own animators to those of its descendants, found by recursion, so a call on the
// root node covers a whole scene. The node must not be null.
u32 countAnimators(scene::ISceneNode* node)
{
    u32 count = node->getAnimators().size();
    for (scene::ISceneNode* child : node->getChildren())
        count += countAnimators(child);
    return count;
}

} // namespace

TEST_F(DocumentTest, ADocumentThatOnceLoopedForEverLoadsToItsEnd)
{
    // Binary mode matters where text mode translates line ends: changed bytes would no longer be
    // the document under test.
    std::ifstream in(std::string(QS_TEST_DATA) + "/document/data/endless-node-loop.qsd",
                     std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as the
    // declaration of a function.
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
    // A file that could not be opened also gives an empty vector, so a wrong data path stops the
    // test here instead of showing up as a load error.
    ASSERT_FALSE(bytes.empty());
    CTarnoDocument* document = new CTarnoDocument(Device, nullptr);
    io::IReadFile* f = file(bytes);
    // That load returns at all is part of the check, since a loop that never advances would hang
    // here.
    EXPECT_EQ(document->load(f), CTarnoDocument::LOAD_OK);
    f->drop();
    // Every behaviour chunk is read at most once, and each takes at least its header's bytes.
    u32 behaviours = 0;
    for (u32 i = 0; i < document->getSceneCount(); ++i)
        if (scene::ISceneManager* smgr = document->getScene(i)->getSceneManager())
            behaviours += countAnimators(smgr->getRootSceneNode());
    // Reading chunks repeatedly would push the count past this bound. With 601 bytes, for example,
    // the division gives 100 and at most 99 behaviours pass.
    EXPECT_LT(behaviours, bytes.size() / 6);
    document->drop();
}

TEST_F(DocumentTest, EachNestedChunkIsLeftAtItsEndWhateverItsBodyReaderTook)
{
    struct SCase
    {
        const char* What;
        std::function<void(DocumentBytes&)> Chunks;
        // Body is the Value expected in the test node, or AnyValue to leave it unchecked.
        // Behaviour is the Value expected in the node's last animator.
        s32 Body, Behaviour;
    } cases[] = {
        // The test node's body reads four bytes, from an empty body the next chunk's header
        // (what it makes of them does not matter).
        {"empty body",
         [](DocumentBytes& a)
         {
             a.chunk(10, [](DocumentBytes&) {});
             // The body reader has already run into this chunk's header. The 7 arrives only if the
             // loop goes back to the end of the empty body before it reads on.
             a.chunk(25, [](DocumentBytes& c) { c.i32(TestBehaviourId).i32(7); });
         },
         AnyValue, 7},
        {"short behaviour, then another",
         [](DocumentBytes& a)
         {
             a.chunk(10, [](DocumentBytes& c) { c.i32(42); });
             // This behaviour has its id but no value, so its reader can run past the chunk's end.
             // The 8 of the next one shows that the chunk after it is still read from its start.
             a.chunk(25, [](DocumentBytes& c) { c.i32(TestBehaviourId); });
             a.chunk(25, [](DocumentBytes& c) { c.i32(TestBehaviourId).i32(8); });
         },
         42, 8},
        {"body longer than its reader",
         [](DocumentBytes& a)
         {
             // The body's reader takes only the 42. The six bytes left over, -1 and then 25, the
             // number of a behaviour chunk, must be skipped and not taken for the start of another
             // chunk.
             a.chunk(10, [](DocumentBytes& c) { c.i32(42).i32(-1).u16(25); });
             a.chunk(25, [](DocumentBytes& c) { c.i32(TestBehaviourId).i32(9); });
         },
         42, 9},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.What);
        CTarnoDocument* document = new CTarnoDocument(Device, nullptr);
        io::IReadFile* f = file(oneNodeDocument(c.Chunks));
        ASSERT_EQ(document->load(f), CTarnoDocument::LOAD_OK);
        f->drop();
        scene::ISceneManager* smgr = document->getScene(0)->getSceneManager();
        auto* a = dynamic_cast<CTestNode*>(smgr->getSceneNodeFromName("A"));
        ASSERT_NE(a, nullptr);
        if (c.Body != AnyValue)
        {
            EXPECT_EQ(a->Value, c.Body);
        }
        // The next check dereferences the last animator, which an empty list does not have.
        ASSERT_FALSE(a->getAnimators().empty());
        // The last animator is the one to look at because one case stores two behaviours and its
        // expected 8 belongs to the later. The static_cast relies on the cases storing no
        // behaviour but the test one.
        EXPECT_EQ(static_cast<CTestBehaviour*>(*a->getAnimators().getLast())->Value, c.Behaviour);
        document->drop();
    }
}

TEST_F(DocumentTest, MaterialTypesWithoutARendererReadAsSolid)
{
    // The Tarno types have to be registered before the extra renderer is added, because the driver
    // numbers renderers in the order they are added. The ASSERT_GT below holds only in that order.
    ASSERT_TRUE(video::registerTarnoMaterialTypes(Device));
    video::IVideoDriver* driver = Device->getVideoDriver();
    video::IMaterialRenderer* renderer = new video::IMaterialRenderer();
    const s32 scriptMade = driver->addMaterialRenderer(renderer);
    // The driver keeps its own reference to the renderer, so the one from new is given up here.
    renderer->drop();
    ASSERT_GT(scriptMade, video::EMT_TARNO_TWO_LAYER_VERTEX_BLEND);

    // scriptMade is the last renderer added, so scriptMade + 1 is the first number without one.
    // The two ends of the s32 range cover a negative number and one far too large.
    const s32 stored[] = {video::EMT_TRANSPARENT_ALPHA_CHANNEL,
                          video::EMT_TARNO_TEXTURE_VERTEX_ALPHA,
                          video::EMT_TARNO_TWO_LAYER_VERTEX_BLEND,
                          scriptMade,
                          scriptMade + 1,
                          -2147483647 - 1,
                          2147483647};
    // Paired with stored by index: the four types that have a renderer come back unchanged, and
    // the other three become EMT_SOLID.
    const s32 expected[] = {video::EMT_TRANSPARENT_ALPHA_CHANNEL,
                            video::EMT_TARNO_TEXTURE_VERTEX_ALPHA,
                            video::EMT_TARNO_TWO_LAYER_VERTEX_BLEND,
                            scriptMade,
                            video::EMT_SOLID,
                            video::EMT_SOLID,
                            video::EMT_SOLID};
    for (size_t i = 0; i < std::size(stored); ++i)
    {
        SCOPED_TRACE(stored[i]);
        CTarnoDocument* document = new CTarnoDocument(Device, nullptr);
        io::IReadFile* f = file(oneNodeDocument(
            [&](DocumentBytes& a)
            {
                a.chunk(10, [](DocumentBytes& c) { c.i32(1); });
                a.chunk(11, [&](DocumentBytes& m) { m.material(stored[i], 0xFF000001); });
            }));
        ASSERT_EQ(document->load(f), CTarnoDocument::LOAD_OK);
        f->drop();
        auto* a = dynamic_cast<CTestNode*>(
            document->getScene(0)->getSceneManager()->getSceneNodeFromName("A"));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->Materials[0].MaterialType, expected[i]);
        // The colour is checked for the replaced types too: a type without a renderer must not
        // cost the material its other fields.
        EXPECT_EQ(a->Materials[0].DiffuseColor.color, 0xFF000001u);
        document->drop();
    }
}

TEST_F(DocumentTest, AStringCountBeyondItsChunkTakesOnlyTheChunksBytes)
{
    // Every scene header claims a name of the rest of the file; were each to take it, the
    // names would hold the file's bytes hundreds of times over.
    const int scenes = 300;
    DocumentBytes b;
    b.header().chunk(1,
                     [&](DocumentBytes& d)
                     {
                         for (int i = 0; i < scenes; ++i)
                             d.chunk(2,
                                     [](DocumentBytes& s)
                                     {
                                         s.i32(ETST_3D);
                                         // The count claims 100000000 bytes, but only the four of
                                         // "name" and the four of the zero follow it in this
                                         // chunk. The name must stop there, at 4 + 4 = 8 bytes,
                                         // zeros included.
                                         s.chunk(26, [](DocumentBytes& h)
                                                 { h.i32(100000000).raw("name").i32(0); });
                                     });
                     });
    CTarnoDocument* document = new CTarnoDocument(Device, nullptr);
    io::IReadFile* f = file(b.Data);
    ASSERT_EQ(document->load(f), CTarnoDocument::LOAD_OK);
    f->drop();
    // All 300 scenes must be there: a name that ran past its header would swallow the scenes after
    // it.
    ASSERT_EQ(document->getSceneCount(), u32(scenes));
    for (u32 i = 0; i < document->getSceneCount(); ++i)
        EXPECT_EQ(document->getScene(i)->getName().size(), 8u) << "the bytes left in its header";
    document->drop();
}
