/*
 * Makes the draw order of a scene manager visible to a test. While visible, a node registers for
 * its list of passes, and each render call appends its name and the manager's current pass to a
 * log. Nodes can share one log, so the order of its entries is the order of drawing across them.
 * The log is held by plain pointer and must outlive the nodes.
 */
#pragma once

#include <irrlicht.h>

#include <string>
#include <vector>

//! One render() call: which node, in which pass.
struct SRenderRecord
{
    std::string Node;
    irr::scene::E_SCENE_NODE_RENDER_PASS Pass;
    // Lets a test compare a whole log with an expected list in one check.
    bool operator==(const SRenderRecord& other) const
    {
        return Node == other.Node && Pass == other.Pass;
    }
};

//! Test node that registers for a fixed list of passes and logs each render() call.
class CRecordingSceneNode : public irr::scene::ISceneNode
{
public:
    CRecordingSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* smgr,
                        const char* name, std::vector<irr::scene::E_SCENE_NODE_RENDER_PASS> passes,
                        std::vector<SRenderRecord>* log)
        : ISceneNode(parent, smgr, -1), Passes(std::move(passes)), Log(log),
          Box(-1, -1, -1, 1, 1, 1)
    {
        setName(name);
    }

    void OnRegisterSceneNode() override
    {
        if (!IsVisible)
            return;
        for (irr::scene::E_SCENE_NODE_RENDER_PASS pass : Passes)
            SceneManager->registerNodeForRendering(this, pass);
        // The base call goes on to the children, so a hidden node keeps its subtree out as well.
        ISceneNode::OnRegisterSceneNode();
    }

    void render() override { Log->push_back({getName(), SceneManager->getSceneNodeRenderPass()}); }

    const irr::core::aabbox3df& getBoundingBox() const override { return Box; }
    irr::u32 getMaterialCount() const override { return Materials.size(); }
    irr::video::SMaterial& getMaterial(irr::u32 i) override { return Materials[i]; }

    irr::core::array<irr::video::SMaterial> Materials;

protected:
    std::vector<irr::scene::E_SCENE_NODE_RENDER_PASS> Passes;
    std::vector<SRenderRecord>* Log;
    irr::core::aabbox3df Box;
};
