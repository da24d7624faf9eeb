#pragma once

#include "record/ITarnoFieldArray.h"

#include <irrlicht.h>

#include <functional>

//! A described array over an engine array of plain elements: the owner gives the bytes one
//! element takes and how to visit one; elements are appended with T's defaults.
template <typename T> class TTarnoFieldArray : public ITarnoFieldArray
{
public:
    using FVisit = std::function<void(T&, ITarnoFieldVisitor&)>;
    //! Called on an element before the array lets it go (to drop what it holds).
    using FRelease = std::function<void(T&)>;

    TTarnoFieldArray(irr::core::array<T>& values, irr::s32 elementSize, FVisit visit,
                     FRelease release = nullptr)
        : Values(values), ElementSize(elementSize), Visit(std::move(visit)),
          Release(std::move(release))
    {
    }

    irr::s32 getCount() const override { return static_cast<irr::s32>(Values.size()); }
    void clear() override
    {
        if (Release)
            for (irr::u32 i = 0; i < Values.size(); ++i)
                Release(Values[i]);
        Values.clear();
    }
    void add() override { Values.push_back(T()); }
    void visitElement(irr::s32 index, ITarnoFieldVisitor& visitor) override
    {
        Visit(Values[index], visitor);
    }
    irr::s32 getElementSize() const override { return ElementSize; }

private:
    irr::core::array<T>& Values;
    irr::s32 ElementSize;
    FVisit Visit;
    FRelease Release;
};
