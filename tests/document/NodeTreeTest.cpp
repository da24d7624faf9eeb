/*
 * Loads a hand-built scene tree and checks where its nodes end up and what they carry. The order
 * of records inside a node matters: a child stored before its parent's type body goes to the node
 * above, one stored after it goes to the parent itself. The document therefore mixes early and
 * late children with surplus materials, unsupported behaviours, an unknown chunk and an unknown
 * node type, and the checks show that reading continues after them. A second test does the same
 * for a scene that lacks its header.
 */
#include "DocumentBytes.h"
#include "DocumentTestSupport.h"

#include "document/CTarnoDocument.h"
#include "document/CTarnoScene.h"

using namespace irr;

namespace
{

// Chunk 10 is the type body; its single int32 is what CTestNode::readBody takes into Value.
void testBody(DocumentBytes& b, int32_t value)
{
    b.chunk(10, [&](DocumentBytes& c) { c.i32(value); });
}

// Writes the value twice, so a record for an id that is skipped has eight bytes after the id that
// the reader must pass over to reach the next record.
void behaviour(DocumentBytes& b, int32_t id, int32_t value)
{
    b.chunk(25, [&](DocumentBytes& c) { c.i32(id).i32(value).i32(value); });
}

//! root (ambient, behaviour) > [B before A's body] A (3 materials, behaviours 99, 119, 100)
//! > C; unknown-type node U > D.
std::vector<u8> nodeTreeDocument()
{
    DocumentBytes b;
    b.header().chunk(
        1,
        [](DocumentBytes& d)
        {
            d.scene(0, "s",
                    [](DocumentBytes& s)
                    {
                        s.chunk(8,
                                [](DocumentBytes& t)
                                {
                                    t.chunk(
                                        9,
                                        [](DocumentBytes& root)
                                        {
                                            // The id 99 and the false for visibility differ from
                                            // what a new root would have, so the test can see
                                            // which of the two is applied.
                                            root.nodeRecord("smng", 99, "rootName", false);
                                            // For the root, chunk 10 holds the ambient light as
                                            // four floats. Three different colour values make a
                                            // swapped channel visible; the test checks green, 0.2.
                                            root.chunk(10, [](DocumentBytes& c)
                                                       { c.f32(0.1f).f32(0.2f).f32(0.3f).f32(1); });
                                            root.chunk(25, [](DocumentBytes& c)
                                                       { c.i32(TestBehaviourId).i32(5); });
                                            root.chunk(
                                                9,
                                                [](DocumentBytes& a)
                                                {
                                                    a.nodeRecord("test", 1, "A");
                                                    // B comes before A's own chunk 10, so it is expected
                                                    // under the root and not under A.
                                                    a.chunk(9,
                                                            [](DocumentBytes& n)
                                                            {
                                                                n.nodeRecord("test", 2, "B");
                                                                testBody(n, 2);
                                                            });
                                                    testBody(a, 42);
                                                    a.chunk(11, [](DocumentBytes& m)
                                                            { m.material(1, 0xFF000001); });
                                                    a.chunk(11, [](DocumentBytes& m)
                                                            { m.material(2, 0xFF000002); });
                                                    // CTestNode has two materials, so this third record
                                                    // has no slot; the first two must keep their values
                                                    // and the records after it must still be read.
                                                    a.chunk(11, [](DocumentBytes& m)
                                                            { m.material(3, 0xFF000003); });
                                                    behaviour(a, 99, 1);
                                                    behaviour(a, 119, 1);
                                                    // An unknown tag between two behaviours: the
                                                    // behaviour with value 7 behind it is found only if
                                                    // the chunk is skipped by its exact length.
                                                    a.chunk(500,
                                                            [](DocumentBytes& c) { c.i32(1); });
                                                    a.chunk(25, [](DocumentBytes& c)
                                                            { c.i32(TestBehaviourId).i32(7); });
                                                    // C follows A's body, so it becomes A's child, the
                                                    // one that onDocumentLoaded counts.
                                                    a.chunk(9,
                                                            [](DocumentBytes& n)
                                                            {
                                                                n.nodeRecord("test", 3, "C");
                                                                testBody(n, 3);
                                                            });
                                                });
                                            root.chunk(9,
                                                       [](DocumentBytes& u)
                                                       {
                                                           // No node type is registered for "zzzz", so U itself
                                                           // is not created, while its child D is still read
                                                           // and goes to the root.
                                                           u.nodeRecord("zzzz", 4, "U");
                                                           testBody(u, 4);
                                                           u.chunk(9,
                                                                   [](DocumentBytes& n)
                                                                   {
                                                                       n.nodeRecord("test", 5, "D");
                                                                       testBody(n, 5);
                                                                   });
                                                       });
                                        });
                                });
                    });
        });
    b.chunk(12, [](DocumentBytes&) {});
    return b.Data;
}

// Returns the body value of the node's behaviour, or -1 unless there is exactly one. For A this
// also catches ids 99 and 119: had either created an animator, the count would be above one. The
// cast is unchecked, so the single animator has to be a CTestBehaviour.
s32 behaviourValue(scene::ISceneNode* node)
{
    if (node->getAnimators().size() != 1)
        return -1;
    return static_cast<CTestBehaviour*>(*node->getAnimators().begin())->Value;
}

} // namespace

TEST_F(DocumentTest, NodeTreeBuildsNodesWithBodiesMaterialsBehavioursAndChildren)
{
    CTarnoDocument* document = new CTarnoDocument(Device, nullptr);
    io::IReadFile* f = file(nodeTreeDocument());
    ASSERT_EQ(document->load(f), 0);
    f->drop();
    ASSERT_EQ(document->getSceneCount(), 1u);
    // The scene manager and the nodes below are used without taking references, so the document is
    // dropped only after the last check.
    scene::ISceneManager* smgr = document->getScene(0)->getSceneManager();
    scene::ISceneNode* root = smgr->getRootSceneNode();

    // The root record: name, visibility and ambient light applied; id and transform not.
    EXPECT_EQ(core::stringc(root->getName()), "rootName");
    EXPECT_FALSE(root->isVisible());
    EXPECT_NE(root->getID(), 99);
    EXPECT_FLOAT_EQ(smgr->getAmbientLight().g, 0.2f);
    EXPECT_EQ(behaviourValue(root), 5);

    // The cast gives null both when the name is not found and when the node has another class, so
    // the one assertion below covers both.
    auto* a = dynamic_cast<CTestNode*>(smgr->getSceneNodeFromName("A"));
    auto* b = dynamic_cast<CTestNode*>(smgr->getSceneNodeFromName("B"));
    auto* c = dynamic_cast<CTestNode*>(smgr->getSceneNodeFromName("C"));
    auto* d = dynamic_cast<CTestNode*>(smgr->getSceneNodeFromName("D"));
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(smgr->getSceneNodeFromName("U"), nullptr);

    EXPECT_EQ(b->getParent(), root) << "a child before the type body attaches to the parent";
    EXPECT_EQ(c->getParent(), a);
    EXPECT_EQ(d->getParent(), root) << "children of an unknown type go to the enclosing node";

    // B, C and D hold 2, 3 and 5, so 42 shows that A received its own body and not that of a
    // child.
    EXPECT_EQ(a->Value, 42);
    EXPECT_EQ(a->getID(), 1);
    EXPECT_EQ(a->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_EQ(a->getRotation(), core::vector3df(10, 20, 30));
    EXPECT_EQ(a->getAutomaticCulling(), 1u);
    EXPECT_EQ(a->Materials[0].MaterialType, 1);
    EXPECT_EQ(a->Materials[1].MaterialType, 2);
    EXPECT_EQ(a->Materials[1].DiffuseColor.color, 0xFF000002u);
    EXPECT_EQ(behaviourValue(a), 7) << "ids 99 and 119 are skipped, the rest is read";
    // The count is 1 because B went to the root and C is the only child left. C is stored last in
    // A's record, so a hook called right after the body would have seen 0.
    EXPECT_EQ(a->LoadedChildren, 1) << "onDocumentLoaded runs after the whole record";
    document->drop();
}

TEST_F(DocumentTest, SceneWithoutHeaderGivesUpAndTheDocumentGoesOn)
{
    DocumentBytes b;
    b.header().chunk(1,
                     [](DocumentBytes& d)
                     {
                         // After its first int32 this scene goes straight to chunk 8, where a
                         // header is expected.
                         d.chunk(2, [](DocumentBytes& s)
                                 { s.i32(0).chunk(8, [](DocumentBytes&) {}); });
                         // A further chunk behind the broken scene, so that the document has
                         // something left to read after giving that scene up.
                         d.chunk(1004, [](DocumentBytes& s) { s.i32(0); });
                     });
    b.chunk(12, [](DocumentBytes&) {});
    CTarnoDocument* document = new CTarnoDocument(Device, nullptr);
    io::IReadFile* f = file(b.Data);
    EXPECT_EQ(document->load(f), 0);
    f->drop();
    EXPECT_EQ(document->getSceneCount(), 1u) << "the scene object is still added";
    document->drop();
}
