// An observer that logs every notice it receives and runs a scripted reaction, for tests of
// notice order and re-entrancy.
#pragma once

#include <functional>
#include <vector>

#include "modelcore/ChangeNotifier.h"

namespace model_test {

struct Notice {
    const ChangeNotifier* observer;
    const ChangeNotifier* subject;
    int code;
    LONG argument;
    const ChangeNotifier* source;
    // Reached through the four-argument OnNotify.
    bool relayed;

    bool operator==(const Notice&) const = default;
};

using NoticeLog = std::vector<Notice>;

class ScriptedObserver : public ChangeNotifier {
public:
    explicit ScriptedObserver(NoticeLog& log, bool* destroyed = nullptr);
    ~ScriptedObserver() override;

    void OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source) override;
    void OnNotify(ChangeNotifier* subject, int code, LONG argument) override;

    // Runs after each notice is logged.
    std::function<void(ChangeNotifier* subject, int code)> m_reaction;

private:
    NoticeLog& m_log;
    bool* m_pDestroyed;
};

} // namespace model_test
