// The base class of a command category: an object a host may derive from to group commands. The
// framework fixes only the order, arguments and neutral answers of its nine operations.
#pragma once

#include "platform/framework.h"

class WCategory : public CObject {
    DECLARE_DYNCREATE(WCategory)
public:
    WCategory() = default;
    ~WCategory() override = default;

    virtual int Op1() { return 0; }
    virtual void Op2(int) { }
    virtual int Op3() { return -1; }
    virtual int Op4() { return 0; }
    virtual int Op5(int) { return 0; }
    virtual void Op6(int) { }
    virtual int Op7(int) { return 0; }
    virtual int Op8() { return 1; }
    // Destroys the object (its destroying operation with the delete flag) and answers its address.
    virtual void* Op9(CObject* object, int);
};
