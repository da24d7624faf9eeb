#pragma once

#include "actions/EQSActionTypes.h"
#include "actions/TQSActionVisibilityChange.h"

//! Changes the visibility of its target node at once, like the make-invisible action. Its
//! stored node id stays as it is when nodes are cloned: documents rely on it naming the
//! original node.
class CQSActionDoInTheFuture
    : public TQSActionVisibilityChange<CQSActionDoInTheFuture, EQSAT_DO_IN_THE_FUTURE>
{
};
