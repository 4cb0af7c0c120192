// The application framework subset the system stands on (CObject ... CWinApp, documents, views).
#pragma once

#include "platform/win32.h"
#include "platform/framework/framework.h"
