/*
 * Exercises the script natives that read and edit mesh buffers, mainly through the floor node of
 * the scene fixture. The cases handed to expectCases pair a script expression with the text of its
 * result and the log message it should leave, where an empty message means silence. Cases within a
 * list run in order on one live mesh, so later ones can read back what earlier ones wrote. After
 * the script part, several tests inspect the mesh directly in C++, because a setter yields
 * undefined whether or not it changed anything. Floor and plate share one mesh, so an edit made
 * through either node shows in both.
 */
#include "NativeSceneFixture.h"

using namespace irr;

namespace
{

using MeshBufferNativesTest = NativeSceneTest;

TEST_F(MeshBufferNativesTest, VerticesAndIndicesAreReadAndEdited)
{
    // The order matters here: index 5 is appended at position 6, then overwritten, and the added
    // vertex becomes number 10 because the quad buffer starts with ten. Indices are 16 bits wide,
    // so 65536 + 7 is stored as 7. Colours come back as signed 32-bit numbers: opaque white,
    // 0xFFFFFFFF, reads as -1, and 0xFF102030 reads as -0xEFDFD0. An added vertex starts with
    // colour 0, and asking for the vertex count of absent buffer 1 gives 0 instead of undefined.
    expectCases({
        {"qstGetSceneNodeMeshBufferCount(floor)", "1", ""},
        {"qstGetSceneNodeMeshBufferCount(plate)", "1", ""},
        {"qstGetSceneNodeMeshBufferCount(camera)", "0", ""},
        {"qstGetMeshBufferVertexCount(floor, 0)", "10", ""},
        {"qstGetMeshBufferIndexCount(floor, 0)", "6", ""},
        {"qstGetMeshBufferVertexCount(floor, 1)", "0", ""},
        {"qstGetMeshBufferIndexValue(floor, 0, 1)", "2", ""},
        {"qstGetMeshBufferVertexPosition(floor, 0, 2)", "(10, 0, 10)", ""},
        {"qstGetMeshBufferVertexTextureCoord(floor, 0, 1)", "(1, 0, 0)", ""},
        {"qstGetMeshBufferVertexNormal(floor, 0, 0)", "(0, 1, 0)", ""},
        {"qstGetMeshBufferVertexColor(floor, 0, 0)", "-1", ""},
        {"qstAddMeshBufferIndex(floor, 0, 5)", "undefined", ""},
        {"qstGetMeshBufferIndexValue(floor, 0, 6)", "5", ""},
        {"qstSetMeshBufferIndexValue(floor, 0, 6, 65536 + 7)", "undefined", ""},
        {"qstGetMeshBufferIndexValue(floor, 0, 6)", "7", ""},
        {"qstAddMeshBufferVertex(floor, 0, new vector3d(1, 2, 3))", "undefined", ""},
        {"qstGetMeshBufferVertexCount(floor, 0)", "11", ""},
        {"qstGetMeshBufferVertexPosition(floor, 0, 10)", "(1, 2, 3)", ""},
        {"qstGetMeshBufferVertexColor(floor, 0, 10)", "0", ""},
        {"qstSetMeshBufferVertexPosition(floor, 0, 1, {x: 4, y: 5, z: 6})", "undefined", ""},
        {"qstSetMeshBufferVertexTextureCoord(floor, 0, 1, new vector3d(0.5, 0.25, 9))", "undefined",
         ""},
        {"qstSetMeshBufferVertexNormal(floor, 0, 1, new vector3d(0, 0, 1))", "undefined", ""},
        {"qstSetMeshBufferVertexColor(floor, 0, 1, 0xFF102030)", "undefined", ""},
        {"qstGetMeshBufferVertexColor(floor, 0, 1).toString(16)", "-efdfd0", ""},
    });
    // getVertices() returns an untyped pointer, so the cast holds only while the buffer contains
    // standard vertices. The reference is taken after the script has finished, since adding a
    // vertex may move the array.
    const video::S3DVertex& vertex =
        static_cast<video::S3DVertex*>(Mesh->getMeshBuffer(0)->getVertices())[1];
    EXPECT_EQ(vertex.Pos, core::vector3df(4, 5, 6));
    // Texture coordinates have two components, so the 9 passed as z is dropped.
    EXPECT_EQ(vertex.TCoords, core::vector2df(0.5f, 0.25f));
    EXPECT_EQ(vertex.Normal, core::vector3df(0, 0, 1));
    EXPECT_EQ(vertex.Color.color, 0xFF102030u);
}

// A well-formed call with a position outside the buffer must give undefined without logging,
// unlike a call with missing arguments or a node of the wrong kind.
TEST_F(MeshBufferNativesTest, OutOfRangePositionsDoNothingSilently)
{
    // The buffer has indices 0 to 5 and vertices 0 to 9, so 6 and 10 are the first positions past
    // the end. Buffer 1 does not exist on the mesh, and -1 covers the lower bound.
    expectCases({
        {"qstGetMeshBufferIndexValue(floor, 0, 6)", "undefined", ""},
        {"qstGetMeshBufferIndexValue(floor, 0, -1)", "undefined", ""},
        {"qstSetMeshBufferIndexValue(floor, 0, 6, 1)", "undefined", ""},
        {"qstGetMeshBufferVertexPosition(floor, 0, 10)", "undefined", ""},
        {"qstSetMeshBufferVertexNormal(floor, 0, 10, new vector3d(1, 0, 0))", "undefined", ""},
        {"qstGetMeshBufferVertexColor(floor, 1, 0)", "undefined", ""},
        {"qstAddMeshBufferVertex(floor, 1, new vector3d(1, 2, 3))", "undefined", ""},
        {"qstAddMeshBufferIndex(floor, -1, 0)", "undefined", ""},
        {"qstRemoveMeshBuffer(floor, 1)", "undefined", ""},
    });
    // Successful setters also return undefined, so these counts are what shows that no index,
    // vertex or buffer was added or removed.
    EXPECT_EQ(Mesh->getMeshBuffer(0)->getVertexCount(), 10u);
    EXPECT_EQ(Mesh->getMeshBuffer(0)->getIndexCount(), 6u);
    EXPECT_EQ(Mesh->getMeshBufferCount(), 1u);
}

TEST_F(MeshBufferNativesTest, MisuseNamesTheFunction)
{
    // The buffer count answers 0 on misuse while the other getters answer undefined. It logs when
    // the argument is missing but stays silent for an object that is no node. Updating the
    // bounding box is silent in both of its cases here. The crate is an empty node and the camera
    // has no mesh either, so both are refused like a value that is not a node.
    expectCases({
        {"qstGetSceneNodeMeshBufferCount()", "0",
         "Could not call qstGetSceneNodeMeshBufferCount, invalid parameters."},
        {"qstGetSceneNodeMeshBufferCount({})", "0", ""},
        {"qstAddMeshBuffer(camera)", "undefined",
         "Could not call qstAddMeshBuffer, invalid parameters."},
        {"qstRemoveMeshBuffer(floor)", "undefined",
         "Could not call qstRemoveMeshBuffer, invalid parameters."},
        {"qstGetMeshBufferVertexCount(crate, 0)", "undefined",
         "Could not call qstGetMeshBufferVertexCount, invalid parameters."},
        {"qstGetMeshBufferIndexCount(floor)", "undefined",
         "Could not call qstGetMeshBufferIndexCount, invalid parameters."},
        {"qstAddMeshBufferIndex({}, 0, 1)", "undefined",
         "Could not call qstAddMeshBufferIndex, invalid parameters."},
        {"qstAddMeshBufferVertex(floor, 0)", "undefined",
         "Could not call qstLibAddMeshBufferVertex, invalid parameters."},
        {"qstGetMeshBufferIndexValue(floor, 0)", "undefined",
         "Could not call qstGetMeshBufferIndexValue, invalid parameters."},
        {"qstSetMeshBufferIndexValue(floor, 0, 1)", "undefined",
         "Could not call qstSetMeshBufferIndexValue, invalid parameters."},
        {"qstGetMeshBufferVertexPosition(camera, 0, 0)", "undefined",
         "Could not call qstGetMeshBufferVertexPosition, invalid parameters."},
        {"qstSetMeshBufferVertexPosition(floor, 0, 0)", "undefined",
         "Could not call qstSetMeshBufferVertexPosition, invalid parameters."},
        {"qstGetMeshBufferVertexTextureCoord(floor, 0)", "undefined",
         "Could not call qstGetMeshBufferVertexTextureCoord, invalid parameters."},
        {"qstSetMeshBufferVertexTextureCoord(null, 0, 0, {})", "undefined",
         "Could not call qstSetMeshBufferVertexTextureCoord, invalid parameters."},
        {"qstGetMeshBufferVertexNormal(floor)", "undefined",
         "Could not call qstGetMeshBufferVertexNormal, invalid parameters."},
        {"qstSetMeshBufferVertexNormal(floor, 0, 0)", "undefined",
         "Could not call qstSetMeshBufferVertexNormal, invalid parameters."},
        {"qstGetMeshBufferVertexColor(floor, 0)", "undefined",
         "Could not call qstGetMeshBufferVertexColor, invalid parameters."},
        {"qstSetMeshBufferVertexColor(floor, 0, 0)", "undefined",
         "Could not call qstSetMeshBufferVertexColor, invalid parameters."},
        {"qstUpdateSceneNodeBoundingBox()", "undefined", ""},
        {"qstUpdateSceneNodeBoundingBox(camera)", "undefined", ""},
    });
}

TEST_F(MeshBufferNativesTest, BuffersAreAddedAndRemovedAndBoxesFollowTheVertices)
{
    // The new buffer becomes number 1 and is filled through the ordinary natives. The bounding box
    // update comes last so that it takes in both the new buffer and the moved floor vertex.
    ASSERT_TRUE(Engine->executeCode(R"(
        qstAddMeshBuffer(floor);
        qstAddMeshBufferVertex(floor, 1, new vector3d(0, 0, 0));
        qstAddMeshBufferVertex(floor, 1, new vector3d(0, 30, 0));
        qstAddMeshBufferVertex(floor, 1, new vector3d(0, 30, 4));
        qstAddMeshBufferIndex(floor, 1, 0);
        qstAddMeshBufferIndex(floor, 1, 1);
        qstAddMeshBufferIndex(floor, 1, 2);
        qstSetMeshBufferVertexPosition(floor, 0, 0, new vector3d(-5, 0, 0));
        qstUpdateSceneNodeBoundingBox(floor);
    )"));
    // This has to stop the test on failure, because the next line fetches buffer 1 and the
    // following checks dereference it.
    ASSERT_EQ(Mesh->getMeshBufferCount(), 2u);
    // The pointer is borrowed from the mesh without a reference of its own. It stays usable after
    // the removal below because that takes out buffer 0, not this one.
    const scene::IMeshBuffer* added = Mesh->getMeshBuffer(1);
    EXPECT_EQ(added->getVertexType(), video::EVT_STANDARD);
    EXPECT_EQ(added->getIndexCount(), 3u);
    EXPECT_EQ(added->getIndices()[2], 2u);
    // The box joins both buffers: x starts at the moved vertex, -5, and ends at the quad's 10; y
    // reaches 30 through the new buffer; z stays at 10 because the new buffer only reaches 4.
    EXPECT_EQ(Mesh->getBoundingBox(),
              core::aabbox3df(core::vector3df(-5, 0, 0), core::vector3df(10, 30, 10)));
    // The stock node that shares the mesh draws with one material per buffer.
    EXPECT_EQ(Plate->getMaterialCount(), 2u);
    // Drawing after the list has grown, and again after it has shrunk, runs both nodes against the
    // changed buffer count.
    Smgr->drawAll();

    // The removal goes through plate although the buffer was added through floor, which works
    // because they share the mesh. Taking out buffer 0 moves the added one down from 1 to 0.
    ASSERT_TRUE(Engine->executeCode("qstRemoveMeshBuffer(plate, 0);"));
    ASSERT_EQ(Mesh->getMeshBufferCount(), 1u);
    EXPECT_EQ(Mesh->getMeshBuffer(0), added);
    EXPECT_EQ(Plate->getMaterialCount(), 1u);
    Smgr->drawAll();
    EXPECT_TRUE(Log.empty());
}

TEST_F(MeshBufferNativesTest, OnlyPlainMeshesChangeTheirBufferList)
{
    // The copy belongs to this test until the drop at the end. It keeps the fixture's own mesh out
    // of the experiment.
    scene::IMesh* cached = Smgr->getMeshManipulator()->createMeshCopy(Mesh);
    // A mesh that is not a plain engine mesh: the buffer list cannot be changed.
    struct SOtherMesh : public scene::IMesh
    {
        // Stores the mesh without taking a reference, so the inner mesh must outlive the wrapper.
        explicit SOtherMesh(scene::IMesh* inner) : Inner(inner) {}
        u32 getMeshBufferCount() const override { return Inner->getMeshBufferCount(); }
        scene::IMeshBuffer* getMeshBuffer(u32 i) const override { return Inner->getMeshBuffer(i); }
        scene::IMeshBuffer* getMeshBuffer(const video::SMaterial& m) const override
        {
            return Inner->getMeshBuffer(m);
        }
        const core::aabbox3d<f32>& getBoundingBox() const override
        {
            return Inner->getBoundingBox();
        }
        // Ignoring the new box is enough for this test, as the getter above keeps reporting the
        // inner mesh's box.
        void setBoundingBox(const core::aabbox3df&) override {}
        void setMaterialFlag(video::E_MATERIAL_FLAG, bool) override {}
        void setHardwareMappingHint(scene::E_HARDWARE_MAPPING, scene::E_BUFFER_TYPE) override {}
        void setDirty(scene::E_BUFFER_TYPE) override {}
        scene::IMesh* Inner;
    };
    auto* other = new SOtherMesh(cached);
    // The node holds the wrapper from here on, so the test can give up its creating reference at
    // once.
    Floor->setMesh(other);
    other->drop();
    // Counting and reading buffers still work through the mesh interface. Adding and removing are
    // refused with the usual message, since that interface has no way to change the list.
    expectCases({
        {"qstGetSceneNodeMeshBufferCount(floor)", "1", ""},
        {"qstAddMeshBuffer(floor)", "undefined",
         "Could not call qstAddMeshBuffer, invalid parameters."},
        {"qstRemoveMeshBuffer(floor, 0)", "undefined",
         "Could not call qstRemoveMeshBuffer, invalid parameters."},
        {"qstUpdateSceneNodeBoundingBox(floor)", "undefined", ""},
        {"qstGetMeshBufferVertexCount(floor, 0)", "10", ""},
    });
    EXPECT_EQ(cached->getMeshBufferCount(), 1u);
    // Detach the wrapper before dropping the copy; in the other order the node would hold a
    // wrapper pointing at a deleted mesh.
    Floor->setMesh(nullptr);
    cached->drop();
}

} // namespace
