/*
 * Serves stored triangles by transforming them afresh on each query, so the results follow the
 * node as it moves. The box and line queries forward to the plain one, which does all the work.
 */
#include "engine/CTarnoTriangleSelector.h"

namespace irr
{
namespace scene
{

CTarnoTriangleSelector::CTarnoTriangleSelector(ISceneNode* node,
                                               const core::array<core::triangle3df>& localTriangles)
    : Node(node), Triangles(localTriangles)
{
}

void CTarnoTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                          s32& outTriangleCount,
                                          const core::matrix4* transform) const
{
    core::matrix4 placement;
    if (transform)
        placement = *transform;
    // The node's placement applies first and the caller's transform second: a point at x = 1 under
    // a node moved by 10, with a transform scaling by 2, ends at 22.
    if (Node)
        placement *= Node->getAbsoluteTransformation();
    // Never writes past the caller's array: 12 triangles with room for 8 give 8.
    const s32 count = core::min_(static_cast<s32>(Triangles.size()), arraySize);
    for (s32 i = 0; i < count; ++i)
    {
        placement.transformVect(triangles[i].pointA, Triangles[i].pointA);
        placement.transformVect(triangles[i].pointB, Triangles[i].pointB);
        placement.transformVect(triangles[i].pointC, Triangles[i].pointC);
    }
    // A negative arraySize skips the loop and is reported as 0.
    outTriangleCount = core::max_(count, 0);
}

void CTarnoTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                          s32& outTriangleCount, const core::aabbox3d<f32>& box,
                                          const core::matrix4* transform) const
{
    getTriangles(triangles, arraySize, outTriangleCount, transform);
}

void CTarnoTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                          s32& outTriangleCount, const core::line3d<f32>& line,
                                          const core::matrix4* transform) const
{
    getTriangles(triangles, arraySize, outTriangleCount, transform);
}

} // namespace scene
} // namespace irr
