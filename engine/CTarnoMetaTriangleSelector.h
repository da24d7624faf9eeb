#pragma once

#include <irrlicht.h>

#include <unordered_map>
#include <vector>

namespace irr
{
namespace scene
{

//! A collection of triangle selectors queried as one, which can leave out the parts of one
//! node (for example the node asking). Triangle-to-node lookups refer to the last query.
class CTarnoMetaTriangleSelector : public IMetaTriangleSelector
{
public:
    ~CTarnoMetaTriangleSelector() override;

    //! Leaves the parts whose node is node out of every query until changed; null for none.
    void setIgnoredNode(ISceneNode* node) { IgnoredNode = node; }
    ISceneNode* getIgnoredNode() const { return IgnoredNode; }

    s32 getTriangleCount() const override;
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::matrix4* transform = 0) const override;
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::aabbox3d<f32>& box,
                      const core::matrix4* transform = 0) const override;
    void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                      const core::line3d<f32>& line,
                      const core::matrix4* transform = 0) const override;
    ISceneNode* getSceneNodeForTriangle(u32 triangleIndex) const override;
    u32 getSelectorCount() const override;
    ITriangleSelector* getSelector(u32 index) override;
    const ITriangleSelector* getSelector(u32 index) const override;

    void addTriangleSelector(ITriangleSelector* toAdd) override;
    bool removeTriangleSelector(ITriangleSelector* toRemove) override;
    void removeAllTriangleSelectors() override;
    //! Takes out the first count parts equal to each selector counted, as that many calls of
    //! removeTriangleSelector would, in one pass over the parts; the number taken out.
    u32 removeTriangleSelectors(std::unordered_map<ITriangleSelector*, u32> counts);

private:
    struct SRange
    {
        ITriangleSelector* Part;
        s32 End; // one past the last triangle the part wrote
    };

    bool isIgnored(const ITriangleSelector* part) const;
    //! Runs query on every part that is not ignored, appending into triangles.
    template <typename Query>
    void collect(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
                 Query query) const;

    std::vector<ITriangleSelector*> Parts;
    ISceneNode* IgnoredNode = nullptr;
    mutable std::vector<SRange> LastQuery;
};

} // namespace scene
} // namespace irr
