/*
 * Checks a path node's spline, its stored body, its properties and its clone. Most tests fill an
 * SPathRecord and pass it to addPath, which creates the node through the factory and lets it read
 * the record's bytes, so that points and settings arrive by way of the stored format. The tests
 * then ask for points by the parameter t or by index, in node or world coordinates. Two tests also
 * work on the raw bytes, so their offsets depend on the order in which the record writes its
 * fields.
 */
#include "nodes/CTarnoPathSceneNode.h"

#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarnoNodeFactory.h"
#include "tests/nodes/NodeTestScene.h"

#include <vector>

using namespace irr;

namespace
{

// Test-side counterpart of the body that the node reads and writes.
struct SPathRecord
{
    // Chosen independently of Points: the node takes its box from the record and does not work it
    // out from the points.
    core::aabbox3df Box{-5, -5, -5, 5, 5, 5};
    f32 Tightness = 0.5f;
    bool Closed = false;
    std::vector<core::vector3df> Points;

    // Writes 24 bytes of box, 4 of tightness, 1 for the closed flag, 4 ignored, 4 of count and
    // then 12 per point, so four points make 85 bytes. The byte offsets used in the tests below
    // must follow any change to this order.
    void write(CTarnoSerializer& writer) const
    {
        writer.writeBox3(Box);
        writer.writeFloat32(Tightness);
        writer.writeBool8(Closed);
        writer.writeInt32(77); // ignored
        writer.writeInt32(static_cast<s32>(Points.size()));
        for (const core::vector3df& point : Points)
            writer.writeVector3(point);
    }
};

} // namespace

class PathSceneNodeTest : public NodeTestScene
{
protected:
    // The returned pointer is borrowed. The factory's reference is dropped before the body is
    // read, which works because the root node already holds the new node.
    CTarnoPathSceneNode* addPath(const SPathRecord& record)
    {
        STarnoNodeCreation creation{Smgr->getRootSceneNode(), Smgr, 3, core::vector3df(0, 0, 0),
                                    nullptr};
        auto* path = static_cast<CTarnoPathSceneNode*>(
            CTarnoNodeFactory::create(scene::ETNT_PATH, creation));
        path->drop();
        readBody(*path, [&](CTarnoSerializer& writer) { record.write(writer); });
        return path;
    }
};

TEST_F(PathSceneNodeTest, DefaultsFromTheFactory)
{
    STarnoNodeCreation creation{Smgr->getRootSceneNode(), Smgr, 3, core::vector3df(0, 0, 0),
                                nullptr};
    scene::ISceneNode* node = CTarnoNodeFactory::create(scene::ETNT_PATH, creation);
    auto* path = dynamic_cast<CTarnoPathSceneNode*>(node);
    // The cast gives null both for a missing node and for one of another class, so this covers
    // both before the pointer is used.
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(static_cast<u32>(path->getType()), u32(scene::ETNT_PATH));
    ASSERT_EQ(path->getPoints().size(), 3u);
    EXPECT_EQ(path->getPoints()[1], core::vector3df(10, 5, 5));
    // Without a record the box fits the default points, from the origin to (20, 5, 5).
    EXPECT_EQ(path->getBoundingBox(), core::aabbox3df(0, 0, 0, 20, 5, 5));
    EXPECT_FLOAT_EQ(path->getTightness(), 0.5f);
    EXPECT_FALSE(path->isClosed());
    node->drop();
}

TEST_F(PathSceneNodeTest, SplinePoints)
{
    const core::vector3df square[4] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    struct SCase
    {
        const char* What;
        std::vector<core::vector3df> Points;
        bool Closed;
        f32 Tightness;
        // Spread evenly over the spans: an open path of four points has three, so t = 1/3 lands on
        // point 1. A closed one has a fourth span back to the start, so t = 0.375 gives 1.5, the
        // middle between points 1 and 2.
        f32 T;
        // For the closed square at 0.375 the tangents are 0.5 × (10, 0, 10) at point 1 and 0.5 ×
        // (-10, 0, 10) at point 2. The Hermite midpoint is the mean (10, 0, 5) plus an eighth of
        // the tangents' difference (10, 0, 0), which is (11.25, 0, 5). Fewer than two points give
        // the zero vector, even if the single point lies elsewhere.
        core::vector3df Expected;
    } cases[] = {
        {"two points, no tightness: the midpoint",
         {{0, 0, 0}, {10, 4, -2}},
         false,
         0.f,
         0.5f,
         {5, 2, -1}},
        {"open path clamps t above 1 to the last point",
         {square, square + 4},
         false,
         0.5f,
         1.5f,
         {0, 0, 10}},
        {"open path clamps t below 0 to the first point",
         {square, square + 4},
         false,
         0.5f,
         -1.f,
         {0, 0, 0}},
        {"control points are passed through",
         {square, square + 4},
         false,
         0.5f,
         1.f / 3.f,
         {10, 0, 0}},
        {"closed path comes back to the first point at 1",
         {square, square + 4},
         true,
         0.5f,
         1.f,
         {0, 0, 0}},
        // Tangent at point 1 from points 0 and 2, at point 2 from points 1 and 3 (wrapped).
        {"closed path, half way along a span",
         {square, square + 4},
         true,
         0.5f,
         0.375f,
         {11.25f, 0, 5}},
        {"one point: nothing to follow", {{3, 3, 3}}, false, 0.5f, 0.5f, {0, 0, 0}},
        {"no points", {}, true, 0.5f, 0.5f, {0, 0, 0}},
    };
    for (const SCase& c : cases)
    {
        SPathRecord record;
        record.Points = c.Points;
        record.Closed = c.Closed;
        record.Tightness = c.Tightness;
        CTarnoPathSceneNode* path = addPath(record);
        const core::vector3df point = path->getPointOnPath(c.T, true);
        // The tolerance is needed because values such as 1/3 have no exact float form.
        EXPECT_TRUE(point.equals(c.Expected, 0.0001f))
            << c.What << ": " << point.X << ", " << point.Y << ", " << point.Z;
        path->remove();
    }
}

TEST_F(PathSceneNodeTest, ClosedPathRepeatsEveryWholeStepOfT)
{
    SPathRecord record;
    record.Points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    record.Closed = true;
    CTarnoPathSceneNode* path = addPath(record);
    EXPECT_TRUE(path->getPointOnPath(0.25f, true).equals(path->getPointOnPath(1.25f, true)));
    // 0.25 and 1.25 are exact in binary, but 2.6 keeps fewer digits after the point than 0.6 does,
    // so this pair needs a wider tolerance.
    EXPECT_TRUE(path->getPointOnPath(0.6f, true).equals(path->getPointOnPath(2.6f, true), 0.001f));
}

TEST_F(PathSceneNodeTest, WorldPointsFollowTheNodeTransformation)
{
    SPathRecord record;
    record.Points = {{0, 0, 0}, {10, 0, 0}};
    CTarnoPathSceneNode* path = addPath(record);
    path->setPosition(core::vector3df(100, 0, 0));
    path->setRotation(core::vector3df(0, 90, 0));
    // No frame is drawn here, so the new position and rotation have to be brought into the
    // absolute transformation by hand.
    path->updateAbsolutePosition();

    EXPECT_TRUE(path->getPointOnPath(1.f, true).equals(core::vector3df(10, 0, 0)));
    // A turn of 90 degrees about Y takes (10, 0, 0) to (0, 0, -10); adding the node's position
    // gives (100, 0, -10).
    EXPECT_TRUE(path->getPointOnPath(1.f, false).equals(core::vector3df(100, 0, -10), 0.0001f));
    EXPECT_TRUE(path->getAbsolutePathPoint(1).equals(core::vector3df(100, 0, -10), 0.0001f));
    // Valid indices are 0 and 1. Outside them the result is the plain zero vector, not the
    // position of the node.
    EXPECT_EQ(path->getAbsolutePathPoint(2), core::vector3df(0, 0, 0));
    EXPECT_EQ(path->getAbsolutePathPoint(-1), core::vector3df(0, 0, 0));
}

TEST_F(PathSceneNodeTest, RecordKeepsTheStoredBoxAndWritesItsMirror)
{
    SPathRecord record;
    // Deliberately too small for the points, which reach up to 9, so a box computed from them
    // would fail the comparison.
    record.Box = core::aabbox3df(-9, -8, -7, 1, 2, 3);
    record.Tightness = 0.25f;
    record.Closed = true;
    record.Points = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {-1, -2, -3}};
    CTarnoPathSceneNode* path = addPath(record);
    EXPECT_EQ(path->getBoundingBox(), record.Box);
    EXPECT_FLOAT_EQ(path->getTightness(), 0.25f);
    EXPECT_TRUE(path->isClosed());
    ASSERT_EQ(path->getPoints().size(), 4u);
    EXPECT_EQ(path->getPoints()[3], core::vector3df(-1, -2, -3));

    CTarnoSerializer writer(Device);
    path->writeBody(writer);
    CTarnoSerializer expected(Device);
    record.write(expected);
    // The ignored word is written as 0.
    std::vector<u8> bytes = expected.data();
    // Offset 29 follows the box, the tightness and the closed flag. The number 77 fits in the low
    // byte, which is stored first, so clearing this one byte makes the whole word 0.
    bytes[6 * 4 + 4 + 1] = 0;
    EXPECT_EQ(writer.data(), bytes);
}

TEST_F(PathSceneNodeTest, PropertiesAndClone)
{
    SPathRecord record;
    record.Points = {{1, 0, 0}, {2, 0, 0}};
    CTarnoPathSceneNode* path = addPath(record);
    io::IAttributes* attributes = attributesOf(path);
    EXPECT_FALSE(attributes->getAttributeAsBool("IsClosedCircle"));
    EXPECT_FLOAT_EQ(attributes->getAttributeAsFloat("Tightness"), 0.5f);
    // Leaves just the two properties added next, so the node is given nothing else to read.
    attributes->clear();
    attributes->addBool("IsClosedCircle", true);
    attributes->addFloat("Tightness", 0.1f);
    path->deserializeAttributes(attributes);
    attributes->drop();
    EXPECT_TRUE(path->isClosed());
    EXPECT_FLOAT_EQ(path->getTightness(), 0.1f);

    // Cloned after the change, so the copy must show the new values together with the points from
    // the record.
    auto* copy = static_cast<CTarnoPathSceneNode*>(path->clone());
    EXPECT_TRUE(copy->isClosed());
    EXPECT_FLOAT_EQ(copy->getTightness(), 0.1f);
    ASSERT_EQ(copy->getPoints().size(), 2u);
    EXPECT_EQ(copy->getPoints()[1], core::vector3df(2, 0, 0));
    EXPECT_EQ(copy->getBoundingBox(), path->getBoundingBox());
}

TEST_F(PathSceneNodeTest, ACountBeyondTheBodyReadsOnlyThePointsThere)
{
    SPathRecord record;
    record.Points = {{1, 0, 0}, {2, 0, 0}};
    CTarnoSerializer writer(Device);
    writer.beginChunk(10);
    record.write(writer);
    writer.endChunk();
    const size_t bodyEnd = writer.data().size();
    // The count claims far more points than the body holds; a material chunk follows.
    std::vector<u8> bytes = writer.data();
    // Six bytes of chunk header, then box, tightness, closed flag and ignored word, which puts the
    // count at offset 39.
    const size_t countAt = 6 + 6 * 4 + 4 + 1 + 4;
    // The low byte comes first: E8 03 is 0x03E8, a count of 1000. That many points would take
    // 12000 bytes, while the body holds 24.
    bytes[countAt] = 0xE8;
    bytes[countAt + 1] = 0x03;
    // A chunk with id 11 and a length of 8. Its payload is shorter than a point, and reading into
    // it would move the position past the end of the body.
    bytes.insert(bytes.end(), {11, 0, 8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8});

    // The last argument leaves the memory with the vector, so bytes must outlive the reader.
    io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
        bytes.data(), static_cast<s32>(bytes.size()), "path", false);
    CTarnoDeserializer reader(file, Device, nullptr);
    file->drop();
    reader.readChunkHeader();
    STarnoNodeCreation creation{Smgr->getRootSceneNode(), Smgr, 3, {}, nullptr};
    auto* path =
        static_cast<CTarnoPathSceneNode*>(CTarnoNodeFactory::create(scene::ETNT_PATH, creation));
    path->drop();
    path->readBody(reader);
    EXPECT_EQ(path->getPoints().size(), 2u);
    // Stopping exactly at the end of the body lets the next read begin at the header of the
    // following chunk.
    EXPECT_EQ(reader.getPosition(), static_cast<long>(bodyEnd));
}
