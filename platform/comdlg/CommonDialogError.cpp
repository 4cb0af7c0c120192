/*
 * Keeps one error code per thread, zero until set, which the setter overwrites and
 * CommDlgExtendedError reads without clearing.
 */
#include "platform/comdlg/CommonDialogError.h"

#include "platform/comdlg/CommDlg.h"

namespace platform {

namespace {

    DWORD& LastError()
    {
        thread_local DWORD error = 0;
        return error;
    }

} // namespace

void SetCommonDialogError(DWORD error)
{
    LastError() = error;
}

} // namespace platform

DWORD CommDlgExtendedError()
{
    return platform::LastError();
}
