#include "ScriptTestSupport.h"

using namespace irr;

namespace
{

class SceneNodeNativesTest : public ScriptEngineTest
{
protected:
    void SetUp() override
    {
        ScriptEngineTest::SetUp();
        Crate = Device->getSceneManager()->addEmptySceneNode(nullptr, 12);
        Crate->setName("crate");
    }
    scene::ISceneNode* Crate = nullptr;
};

TEST_F(SceneNodeNativesTest, NodesAreFoundByIdAndNameAndChangedThroughProperties)
{
    EXPECT_EQ(evaluate("qstGetSceneNodeFromId(12) !== undefined"), "true");
    EXPECT_EQ(evaluate("qstGetSceneNodeFromId(13) === undefined"), "true");
    EXPECT_EQ(evaluate("qstGetSceneNodeFromName('nothing') === undefined"), "true");
    ASSERT_TRUE(Engine->executeCode(R"(
        var crate = qstGetSceneNodeFromName('crate');
        qstSetSceneNodeProperty(crate, 'Position', 1, 2, 3);
        qstSetSceneNodeProperty(crate, 'Visible', false);
        qstSetSceneNodeProperty(crate, 'Name', 'box');
    )"));
    EXPECT_EQ(Crate->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_FALSE(Crate->isVisible());
    EXPECT_STREQ(Crate->getName(), "box");
    EXPECT_EQ(evaluate("qstGetSceneNodeProperty(crate, 'Position')"), "(1, 2, 3)");
    EXPECT_EQ(evaluate("qstGetSceneNodeProperty(crate, 'Id')"), "12");
    EXPECT_EQ(evaluate("qstGetSceneNodeProperty(crate, 'Visible')"), "false");
    EXPECT_EQ(evaluate("qstGetSceneNodeProperty(crate, 'Name')"), "box");
    EXPECT_TRUE(Log.empty());
}

TEST_F(SceneNodeNativesTest, MisuseIsLoggedAndChangesNothing)
{
    ASSERT_TRUE(Engine->executeCode("var crate = qstGetSceneNodeFromId(12);"));
    const std::pair<const char*, const char*> cases[] = {
        {"qstSetSceneNodeProperty(crate, 'Position')",
         "Could not set property, wrong amount of parameters."},
        {"qstSetSceneNodeProperty({}, 'Position', 1)",
         "Could not set property, provided scene node is invalid."},
        {"qstSetSceneNodeProperty(crate, 'Weight', 1)", "Property does not exist"},
        {"qstGetSceneNodeProperty(crate)", "Could get property, wrong amount of parameters."},
        {"qstGetSceneNodeProperty(crate, 'Weight')", "Property does not exist"},
    };
    for (const auto& c : cases)
    {
        Log.clear();
        EXPECT_EQ(evaluate(c.first), c.first[3] == 'G' ? "false" : "undefined") << c.first;
        ASSERT_EQ(Log.size(), 1u) << c.first;
        EXPECT_EQ(Log[0].rfind(c.second, 0), 0u) << Log[0];
    }
    EXPECT_EQ(Crate->getPosition(), core::vector3df(0, 0, 0));
}

TEST_F(SceneNodeNativesTest, ANodeRemovedFromTheSceneIsNoLongerTouched)
{
    ASSERT_TRUE(Engine->executeCode("var crate = qstGetSceneNodeFromId(12);"));
    Crate->grab();
    Crate->remove();
    Log.clear();
    EXPECT_TRUE(Engine->executeCode("qstSetSceneNodeProperty(crate, 'Position', 5, 5, 5);"));
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0], "Could not set property, provided scene node is invalid.");
    EXPECT_EQ(Crate->getPosition(), core::vector3df(0, 0, 0));
    Crate->drop();
}

} // namespace
