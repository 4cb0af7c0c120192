// PrintDlg: the print and print set-up dialogs. The platform has no printers to offer, so both end
// at once as the platform's dialogs do without a default printer.
#include "platform/comdlg/CommDlg.h"
#include "platform/comdlg/CommonDialogError.h"
#include "platform/user/user.h"

BOOL PrintDlg(LPPRINTDLG pd)
{
    using namespace platform;
    SetCommonDialogError(0);
    if (!pd || pd->lStructSize != sizeof(PRINTDLG)) {
        SetCommonDialogError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (!(pd->Flags & (PD_NOWARNING | PD_RETURNDEFAULT)))
        MessageBox(pd->hwndOwner,
            "No printers are installed. To install a printer, use the printer settings of the system.",
            (pd->Flags & PD_PRINTSETUP) ? "Print Setup" : "Print", MB_OK | MB_ICONEXCLAMATION);
    SetCommonDialogError(PDERR_NODEFAULTPRN);
    return FALSE;
}
