/*
 * Gives an overlay node a text built afresh on each run. expandVariables works on a copy, so Text
 * keeps its dollar names and a later run picks up the values of that time.
 */
#include "actions/CQSActionSetOverlayText.h"

#include "actions/IQSRecordVisitor.h"
#include "actions/IQSVariable.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/IQSControlInterface.h"
#include "nodes/CTarno2DOverlayNode.h"

using namespace irr;

void CQSActionSetOverlayText::execute(scene::ISceneNode* currentNode,
                                      scene::ISceneManager* sceneManager)
{
    if (!currentNode || !sceneManager)
        return;
    scene::ISceneNode* target = Target.resolve(currentNode, sceneManager);
    // The type test is what makes the static_cast below valid.
    if (!target || target->getType() != scene::ESCENE_NODE_TYPE(scene::ETNT_2D_OVERLAY))
        return;
    static_cast<CTarno2DOverlayNode*>(target)->setText(
        expandVariables(Text, IQSControlInterface::fromServices()));
}

core::stringc CQSActionSetOverlayText::expandVariables(const core::stringc& text,
                                                       IQSControlInterface* control)
{
    if (text.findFirst('$') < 0 || !control)
        return text;
    core::stringc result = text;
    s32 from = 0;
    while (true)
    {
        const s32 open = result.findNext('$', u32(from));
        if (open < 0)
            break;
        const s32 close = result.findNext('$', u32(open + 1));
        if (close < 0)
            break;
        const core::stringc name = result.subString(u32(open + 1), u32(close - open - 1));
        IQSVariable* variable = control->getVariable(name.c_str(), false);
        if (!variable)
        {
            // The closing dollar may open the next name: in "$a$b$" with only b known, as 7, the
            // result is "$a7".
            from = open + 1;
            continue;
        }
        // The value is inserted as it is; dollar signs inside it are not expanded again.
        const core::stringc value = variable->getValueAsString();
        variable->drop();
        const core::stringc before = result.subString(0, u32(open));
        result = before + value + result.subString(u32(close + 1), result.size() - u32(close + 1));
        // Scanning resumes one character past the inserted value, not right after it.
        from = s32(before.size() + value.size() + 1);
        // The position can lie beyond the end: "$a$" with the value 5 leaves size 1 and position
        // 2.
        if (from >= s32(result.size()))
            break;
    }
    return result;
}

void CQSActionSetOverlayText::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitReserved();
    visitor.visitTarget("Change which Overlay", Target);
    visitor.visitString("Text", Text);
}
