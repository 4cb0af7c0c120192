/*
 * Keeps one program-wide pointer to the playing show, without owning it.
 */
#include "docmodel/RunningShow.h"

namespace {

RunningShow* g_pRunningShow = nullptr;

} // namespace

RunningShow* RunningShow::Current()
{
    return g_pRunningShow;
}

void RunningShow::SetCurrent(RunningShow* show)
{
    g_pRunningShow = show;
}
