// The watch window of a script window: the variables a user watches while a run pauses. What the
// engine bridge asks of it: to query every watched value again at each pause and at the run's end.
#pragma once

#include "platform/framework/framework.h"

class WWatchView : public CView {
    DECLARE_DYNAMIC(WWatchView)
public:
    virtual void Refresh() = 0;
};
