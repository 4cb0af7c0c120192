// The application framework subset the system stands on (CObject ... CWinApp, documents, views).
#pragma once

#include "platform/framework/framework.h"
#include "platform/win32.h"
