/*
 * Both OnNotify overloads append to a log owned by the test before running the reaction, so
 * notices that the reaction sets off land after the one that caused them, even when several
 * observers share the log.
 */
#include "ScriptedObserver.h"

namespace model_test {

ScriptedObserver::ScriptedObserver(NoticeLog& log, bool* destroyed)
    : m_log(log)
    , m_pDestroyed(destroyed)
{
}

ScriptedObserver::~ScriptedObserver()
{
    if (m_pDestroyed)
        *m_pDestroyed = true;
}

void ScriptedObserver::OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source)
{
    m_log.push_back({ this, subject, code, argument, source, true });
    if (m_reaction)
        m_reaction(subject, code);
}

void ScriptedObserver::OnNotify(ChangeNotifier* subject, int code, LONG argument)
{
    m_log.push_back({ this, subject, code, argument, nullptr, false });
    if (m_reaction)
        m_reaction(subject, code);
}

} // namespace model_test
