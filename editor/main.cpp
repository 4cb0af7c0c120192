// The script editor program: its one application object and the framework's start.
#include "editor/WMacEdApp.h"

WMacEdApp theApp;

int main()
{
    return AfxRunApplication();
}
