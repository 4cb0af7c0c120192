// The library context: what a host tells the framework about itself once, at start-up (profile,
// toolbar configuration directory and name prefix, product name and version, icon), kept as owned
// copies for the whole run, and the framework's tooltip switch.
#pragma once

#include <string>

#include "platform/base/WinTypes.h"
#include "utilities/uiservices.h"

// Filled by the host; the texts need only live during LibContextInit. Null texts count as empty.
struct LibInitInfo {
    LPCSTR profilePath;
    LPCSTR barsDirectory;
    LPCSTR secondDirectory;
    LPCSTR fileNamePrefix; // put in front of "bars.cfg"
    LPCSTR productName;
    LPCSTR versionString;
    INT iconId;

    LibInitInfo();
};

struct LibContext {
    INT initialised = 0;
    std::string profilePath;
    std::string barsDirectory; // ends in a backslash when not empty
    std::string secondDirectory; // ends in a backslash when not empty
    std::string fileNamePrefix;
    std::string productName;
    std::string versionString;
    INT iconId = 0;
};

// Copies the host's record into the library's context (a second call overwrites it), hands the
// library the framework's custom control classes and answers 1. The host makes its resource
// library the resource instance and sets the window-class instance (LibSetClassInstance) first.
int LibContextInit(const LibInitInfo* info);
// The context, or null until LibContextInit has run.
const LibContext* LibContextGet();

// The framework's switch for the toolbar buttons' tooltips: 1, and nothing changes it.
int ToolTipsEnabled();
