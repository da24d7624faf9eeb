/*
 * Describes the bodies of six event triggers as tables of field kinds and names, and makes a codec
 * from each table. The tables hold no logic: dumpFields and compileFields walk a table from top to
 * bottom, so its order is the order of the bytes and its names are the JSON members. Reordering a
 * row changes how existing records are read, and renaming one changes the documents that compile.
 */
#include "tools/qsdoc/TarnoEventJsonCodecs.h"

#include "tools/qsdoc/TarnoFieldLayoutJson.h"

namespace qsdoc
{

namespace
{

using K = EJsonFieldKind;

// The reserved word is listed like the others so that its value survives a dump and compile. With
// no action the body is 1 + 1 + 4 + 4 = 10 bytes, the last 4 being the presence flag of the list.
const JsonFieldLayout OnClickLayout = {{K::Bool8, "boundingBoxTestOnly"},
                                       {K::Bool8, "noClickWhenOccluded"},
                                       {K::Int32, "reserved"},
                                       {K::ActionList, "action"}};
const JsonFieldLayout OnCollideLayout = {{K::Int32, "triggeredWhen"}, {K::Int32, "nearToWhat"},
                                         {K::Float32, "distance"},    {K::Int32, "node"},
                                         {K::Int32, "reserved"},      {K::ActionList, "action"}};
const JsonFieldLayout OnMouseMoveLayout = {{K::Bool8, "boundingBoxTestOnly"},
                                           {K::Bool8, "noActionWhenOccluded"},
                                           {K::Int32, "reserved"},
                                           {K::ActionList, "actionOnLeaveMouse"},
                                           {K::ActionList, "actionOnEnterMouse"}};
const JsonFieldLayout TimerLayout = {
    {K::Int32, "intervalMS"}, {K::Int32, "reserved"}, {K::ActionList, "action"}};
const JsonFieldLayout OnKeyPressLayout = {{K::Int32, "keyEvent"},
                                          {K::Int32, "key"},
                                          {K::Bool8, "onlyIfCameraActive"},
                                          {K::Int32, "reserved"},
                                          {K::ActionList, "action"}};
const JsonFieldLayout OnFirstFrameLayout = {
    {K::Bool8, "alsoOnReload"}, {K::Int32, "reserved"}, {K::ActionList, "action"}};

} // namespace

// Each codec refers to its table as a template argument, so its lambdas capture nothing and read
// the table only when they run.
constexpr SJsonBodyCodec OnClickCodec = layoutCodec<OnClickLayout>();
constexpr SJsonBodyCodec OnCollideCodec = layoutCodec<OnCollideLayout>();
constexpr SJsonBodyCodec OnMouseMoveCodec = layoutCodec<OnMouseMoveLayout>();
constexpr SJsonBodyCodec TimerCodec = layoutCodec<TimerLayout>();
constexpr SJsonBodyCodec OnKeyPressCodec = layoutCodec<OnKeyPressLayout>();
constexpr SJsonBodyCodec OnFirstFrameCodec = layoutCodec<OnFirstFrameLayout>();

} // namespace qsdoc
