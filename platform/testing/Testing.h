// The platform's one header for tests and benchmarks: the headless driver (virtual clock, injected
// keys and mouse, message-box answers, played sound), snapshots and golden images, drawing canvases,
// scripted dialogs, where Windows paths land on the host, ANSI text as wide names, and each area's
// test hooks (failing allocations, drives, locale, code page, screen format, message-box log, help
// requests, leak counters, fixed printers and CUPS jobs), and a print folder with its PDFs read.
#pragma once

#include "platform/backend/headless.h"
#include "platform/base/TestHooks.h"
#include "platform/kernel/AnsiText.h"
#include "platform/kernel/HostPath.h"
#include "platform/kernel/TestHooks.h"
#include "platform/print/TestHooks.h"
#include "platform/raster/TestHooks.h"
#include "platform/testing/Canvases.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/ImageSnapshot.h"
#include "platform/testing/PrintFolder.h"
#include "platform/user/TestHooks.h"
