// The root of every shared model object: a reference count and a list of observers that are told
// about changes. Re-entrant notices are safe: observers added or removed while a notice runs are
// applied when the subject's outermost notice ends, an observer that dies leaves every list it is
// in, and an object released while any notice runs lives until the last running notice ends.
#pragma once

#include <deque>
#include <unordered_set>
#include <vector>

#include "platform/framework.h"

// The first argument of every notice.
enum NotifyCode : int {
    NotifyObserverAdded = 0,
    NotifyBeforeChange = 1,
    NotifyAfterChange = 2,
    NotifyReleased = 3,
};

class ChangeNotifier : public CObject {
    DECLARE_DYNAMIC(ChangeNotifier)
public:
    // Drops one reference; at zero the object tells its observers (code 3) and is deleted (one an
    // unfinished load made, when that load ends).
    virtual void Release();
    // reserved is ignored; every caller passes 0.
    virtual void AddObserver(ChangeNotifier* observer, LONG reserved = 0);
    virtual void RemoveObserver(ChangeNotifier* observer);
    // A relayed notice: source names the object where the change began.
    virtual void OnNotify(ChangeNotifier* subject, int code, LONG argument, ChangeNotifier* source);
    // A notice about the subject itself.
    virtual void OnNotify(ChangeNotifier* subject, int code, LONG argument);

    // Also takes back an object released during a notice that has not been destroyed yet.
    void AddRef();
    // Calls every observer's four-argument OnNotify when source is given, else the three-argument one.
    void Notify(int code, LONG argument, ChangeNotifier* source = nullptr);
    BOOL IsObservedBy(const ChangeNotifier* other, BOOL deep) const;
    // Writes nothing; an object being loaded starts with no references (its holders add them).
    // When the archive's load fails, the loaded objects that no holder took are deleted.
    void SerializeBase(CArchive& ar);

    LONG GetRefCount() const { return m_nRefCount; }
    BOOL AreNoticesEnabled() const { return m_bNoticesEnabled; }
    void EnableNotices(BOOL enable) { m_bNoticesEnabled = enable; }
    BOOL IsNotifying() const { return m_nNotifyDepth > 0; }
    BOOL HasObservers() const;

protected:
    ChangeNotifier() = default;
    // A copy starts afresh: count 1, notices on, no observers.
    ChangeNotifier(const ChangeNotifier&);
    ~ChangeNotifier() override;

    // The reference count as a property value (undo swaps it).
    void SetRefCount(LONG count) { m_nRefCount = count; }

private:
    struct DeferredRequest {
        ChangeNotifier* observer;
        BOOL add;
    };

    void ApplyDeferredRequests();
    void CompactObservers();
    // Whether observer is in the list or in a pending request.
    bool References(const ChangeNotifier* observer) const;
    void LinkObserver(ChangeNotifier* observer);
    void UnlinkObserverIfUnused(ChangeNotifier* observer);
    // An observer that is being destroyed leaves the list and the pending requests at once.
    void ForgetDeadObserver(ChangeNotifier* observer);
    bool IsObservedBy(
        const ChangeNotifier* other, BOOL deep, std::unordered_set<const ChangeNotifier*>& examined) const;
    static void DestroyReleasedObjects();

    LONG m_nRefCount = 1;
    BOOL m_bNoticesEnabled = TRUE;
    // Null entries are observers that died during a walk; they are dropped when the walk ends.
    std::vector<ChangeNotifier*> m_observers;
    int m_nNotifyDepth = 0;
    std::deque<DeferredRequest> m_deferred;
    // The subjects whose lists or pending requests may name this object.
    std::vector<ChangeNotifier*> m_subjects;
    // Released while a notice ran; deleted when the last running notice ends.
    bool m_bReleasePending = false;
    bool m_bQueuedForDestruction = false;
};
