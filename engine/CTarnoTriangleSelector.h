#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! Fixed triangles in a node's own coordinates, placed by the node's absolute transformation
//! at each query. What a selector copied for a clone becomes.
class CTarnoTriangleSelector : public ITriangleSelector
{
public:
    //! node is not grabbed, as the engine's own selectors do not grab theirs.
    CTarnoTriangleSelector(ISceneNode* node, const core::array<core::triangle3df>& localTriangles);

    s32 getTriangleCount() const override { return static_cast<s32>(Triangles.size()); }
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::matrix4* transform = 0) const override;
    //! All triangles: like the engine's mesh selector, the query shape does not filter.
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::aabbox3d<f32>& box,
                      const core::matrix4* transform = 0) const override;
    //! All triangles, as for a box.
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::line3d<f32>& line,
                      const core::matrix4* transform = 0) const override;
    ISceneNode* getSceneNodeForTriangle(u32 triangleIndex) const override { return Node; }
    u32 getSelectorCount() const override { return 1; }
    ITriangleSelector* getSelector(u32 index) override { return index == 0 ? this : nullptr; }
    const ITriangleSelector* getSelector(u32 index) const override
    {
        return index == 0 ? this : nullptr;
    }

private:
    ISceneNode* Node;
    core::array<core::triangle3df> Triangles;
};

} // namespace scene
} // namespace irr
