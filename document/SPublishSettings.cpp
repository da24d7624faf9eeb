/*
 * Describes the layout of the publish settings record once, for whatever visitor is passed in. The
 * top-level method visits two plain fields and then hands visitChunks one closure per part, and
 * each closure calls that part's own visitFields with the same visitor. Members are passed in file
 * order, so the order of the calls is the layout. Optional fields hang on a Flags member visited
 * earlier in the same part, which must therefore stay ahead of them.
 */
#include "document/SPublishSettings.h"

#include "record/ETarnoChunkTag.h"
#include "record/ITarnoFieldVisitor.h"

#include <type_traits>

using namespace irr;

namespace
{

//! Fields stored one after another under numbered names.
template <typename T, size_t Count>
void visitNumbered(ITarnoFieldVisitor& visitor, const c8* const (&names)[Count], T (&values)[Count])
{
    for (size_t i = 0; i < Count; ++i)
    {
        if constexpr (std::is_same_v<T, bool>)
            visitor.visitBool8(names[i], values[i]);
        else if constexpr (std::is_same_v<T, s32>)
            visitor.visitInt32(names[i], values[i]);
        else
            visitor.visitString(names[i], values[i]);
    }
}

// Shared by the two parts that have a Flag array; its four names must match the size of those
// arrays.
const c8* const FlagNames[] = {"flag1", "flag2", "flag3", "flag4"};

} // namespace

void SPublishSettings::visitFields(ITarnoFieldVisitor& visitor)
{
    visitor.visitInt32("value0", Value0);
    visitor.visitString("title", Title);
    // A closure visits its part when visitChunks runs it, not while the list is built.
    visitor.visitChunks({
        {TAG_PUBLISH_TARGET_A, "targetA", nullptr, [&] { TargetA.visitFields(visitor); }},
        {TAG_PUBLISH_TARGET_B, "targetB", nullptr, [&] { TargetB.visitFields(visitor); }},
        {TAG_PUBLISH_TARGET_C, "targetC", nullptr, [&] { TargetC.visitFields(visitor); }},
        {TAG_PUBLISH_TARGET_D, "targetD", nullptr, [&] { TargetD.visitFields(visitor); }},
        {TAG_PUBLISH_CAPTION, "caption", nullptr, [&] { Caption.visitFields(visitor); }},
        {TAG_PUBLISH_TARGET_E, "targetE", nullptr, [&] { TargetE.visitFields(visitor); }},
        {TAG_PUBLISH_HMD, "hmd", nullptr, [&] { Hmd.visitFields(visitor); }},
    });
}

void SPublishSettings::STargetA::visitFields(ITarnoFieldVisitor& visitor)
{
    visitor.visitInt32("width", Width);
    visitor.visitInt32("height", Height);
    visitor.visitInt32("driverType", DriverType);
    visitor.visitInt32("colorBits", ColorBits);
    visitor.visitInt32("value", Value);
    visitor.visitInt32("zBufferBits", ZBufferBits);
    visitor.visitInt32("flags", Flags);
    visitNumbered(visitor, FlagNames, Flag);
    // Tests the value Flags has after its visit, so a visitor that fills the fields also decides
    // whether the text is visited. If the bit is clear, Text keeps what it had.
    if (Flags & HasText)
        visitor.visitString("text", Text);
}

void SPublishSettings::STargetB::visitFields(ITarnoFieldVisitor& visitor)
{
    visitor.visitInt32("width", Width);
    visitor.visitInt32("height", Height);
    visitor.visitInt32("value1", Value1);
    visitor.visitInt32("value2", Value2);
    visitor.visitInt32("flags", Flags);
    // HasImage is a mask of three bits and one is enough: 130 & 7 = 2 visits the name, while the
    // default 128 gives 0 and leaves it out.
    if (Flags & HasImage)
        visitor.visitFileName("image", ImageName);
}

void SPublishSettings::STargetC::visitFields(ITarnoFieldVisitor& visitor)
{
    visitor.visitInt32("width", Width);
    visitor.visitInt32("height", Height);
    visitor.visitInt32("value1", Value1);
    visitor.visitInt32("value2", Value2);
    visitor.visitInt32("value3", Value3);
    visitor.visitString("text", Text);
    visitor.visitInt32("value4", Value4);
}

void SPublishSettings::STargetD::visitFields(ITarnoFieldVisitor& visitor)
{
    visitor.visitInt32("width", Width);
    visitor.visitInt32("height", Height);
    visitor.visitInt32("driverType", DriverType);
    visitor.visitInt32("colorBits", ColorBits);
    visitor.visitInt32("value", Value);
    visitor.visitInt32("zBufferBits", ZBufferBits);
    visitor.visitInt32("value2", Value2);
    visitNumbered(visitor, FlagNames, Flag);
}

void SPublishSettings::SCaption::visitFields(ITarnoFieldVisitor& visitor)
{
    visitor.visitInt32("flags", Flags);
    visitor.visitInt32("reserved", Reserved);
    // The colour and the text share one bit and come or go together. It is set in a default
    // record, so both are visited there.
    if (Flags & HasLoadingText)
    {
        visitor.visitColor("loadingColor", LoadingColor);
        visitor.visitString("loadingText", LoadingText);
    }
}

void SPublishSettings::STargetE::visitFields(ITarnoFieldVisitor& visitor)
{
    static const c8* const ValueNames[] = {"value1", "value2", "value3", "value4", "value5"};
    static const c8* const TextNames[] = {"text1", "text2", "text3"};
    // The five integers come before the three texts; swapping the two calls would change the
    // layout.
    visitNumbered(visitor, ValueNames, Values);
    visitNumbered(visitor, TextNames, Texts);
}

void SPublishSettings::SHmd::visitFields(ITarnoFieldVisitor& visitor)
{
    static const c8* const ValueNames[] = {"value1", "value2", "value3", "value4"};
    visitor.visitInt32("value", Value);
    visitor.visitFloat32("scale", Scale);
    visitNumbered(visitor, ValueNames, Values);
}
