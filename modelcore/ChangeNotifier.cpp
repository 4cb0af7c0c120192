#include "modelcore/ChangeNotifier.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(ChangeNotifier, CObject)

namespace {

// Notices running anywhere in the program; objects released meanwhile wait for the last to end.
int g_nWalkDepth = 0;

std::deque<ChangeNotifier*>& ReleasedObjects()
{
    static std::deque<ChangeNotifier*> released;
    return released;
}

template <typename T> void EraseValue(std::vector<T*>& list, const T* value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

} // namespace

ChangeNotifier::ChangeNotifier(const ChangeNotifier&)
    : CObject()
{
}

ChangeNotifier::~ChangeNotifier()
{
    if (m_bQueuedForDestruction) {
        auto& released = ReleasedObjects();
        released.erase(std::remove(released.begin(), released.end(), this), released.end());
    }
    std::vector<ChangeNotifier*> subjects;
    subjects.swap(m_subjects);
    for (ChangeNotifier* subject : subjects)
        subject->ForgetDeadObserver(this);
    for (ChangeNotifier* observer : m_observers) {
        if (observer)
            EraseValue(observer->m_subjects, this);
    }
    for (const DeferredRequest& request : m_deferred) {
        if (request.observer)
            EraseValue(request.observer->m_subjects, this);
    }
}

void ChangeNotifier::Release()
{
    if (m_bReleasePending)
        return;
    if (--m_nRefCount > 0)
        return;
    if (HasObservers() && m_bNoticesEnabled)
        Notify(NotifyReleased, 0);
    // An observer may have taken a reference in answer to the notice.
    if (m_nRefCount > 0)
        return;
    m_nRefCount = 0;
    if (g_nWalkDepth > 0) {
        m_bReleasePending = true;
        if (!m_bQueuedForDestruction) {
            m_bQueuedForDestruction = true;
            ReleasedObjects().push_back(this);
        }
        return;
    }
    delete this;
}

void ChangeNotifier::AddRef()
{
    ++m_nRefCount;
    m_bReleasePending = false;
}

void ChangeNotifier::AddObserver(ChangeNotifier* observer, LONG)
{
    if (m_nNotifyDepth > 0) {
        m_deferred.push_back({ observer, TRUE });
        if (observer)
            LinkObserver(observer);
        return;
    }
    if (!observer)
        return;
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) {
        m_observers.push_back(observer);
        LinkObserver(observer);
    }
    observer->OnNotify(this, NotifyObserverAdded, 0);
}

void ChangeNotifier::RemoveObserver(ChangeNotifier* observer)
{
    if (m_nNotifyDepth > 0) {
        m_deferred.push_back({ observer, FALSE });
        if (observer)
            LinkObserver(observer);
        return;
    }
    if (!observer)
        return;
    auto found = std::find(m_observers.begin(), m_observers.end(), observer);
    if (found != m_observers.end())
        m_observers.erase(found);
    UnlinkObserverIfUnused(observer);
}

void ChangeNotifier::OnNotify(ChangeNotifier*, int, LONG, ChangeNotifier*) { }

void ChangeNotifier::OnNotify(ChangeNotifier*, int, LONG) { }

void ChangeNotifier::Notify(int code, LONG argument, ChangeNotifier* source)
{
    ++m_nNotifyDepth;
    ++g_nWalkDepth;
    try {
        // Adds and removals wait for the walk's end, so the list only ever gains null entries here.
        for (size_t i = 0; i < m_observers.size(); ++i) {
            ChangeNotifier* observer = m_observers[i];
            if (!observer)
                continue;
            if (source)
                observer->OnNotify(this, code, argument, source);
            else
                observer->OnNotify(this, code, argument);
        }
    } catch (...) {
        --m_nNotifyDepth;
        --g_nWalkDepth;
        throw;
    }
    if (--m_nNotifyDepth == 0) {
        CompactObservers();
        ApplyDeferredRequests();
    }
    // This object itself may be deleted here.
    if (--g_nWalkDepth == 0)
        DestroyReleasedObjects();
}

BOOL ChangeNotifier::IsObservedBy(const ChangeNotifier* other, BOOL deep) const
{
    if (!other)
        return FALSE;
    std::unordered_set<const ChangeNotifier*> examined;
    return IsObservedBy(other, deep, examined) ? TRUE : FALSE;
}

bool ChangeNotifier::IsObservedBy(
    const ChangeNotifier* other, BOOL deep, std::unordered_set<const ChangeNotifier*>& examined) const
{
    if (!examined.insert(this).second)
        return false;
    if (std::find(m_observers.begin(), m_observers.end(), other) != m_observers.end())
        return true;
    if (!deep)
        return false;
    for (const ChangeNotifier* observer : m_observers) {
        if (observer && observer->IsObservedBy(other, deep, examined))
            return true;
    }
    return false;
}

void ChangeNotifier::SerializeBase(CArchive& ar)
{
    if (ar.IsLoading())
        m_nRefCount = 0;
}

BOOL ChangeNotifier::HasObservers() const
{
    return std::any_of(
        m_observers.begin(), m_observers.end(), [](ChangeNotifier* o) { return o != nullptr; });
}

void ChangeNotifier::ApplyDeferredRequests()
{
    // Requests made by these calls join the same queue; a notice sent by one of them drains it too.
    while (m_nNotifyDepth == 0 && !m_deferred.empty()) {
        DeferredRequest request = m_deferred.front();
        m_deferred.pop_front();
        if (!request.observer)
            continue;
        if (request.add)
            AddObserver(request.observer, 0);
        else
            RemoveObserver(request.observer);
    }
}

void ChangeNotifier::CompactObservers()
{
    EraseValue(m_observers, static_cast<ChangeNotifier*>(nullptr));
}

bool ChangeNotifier::References(const ChangeNotifier* observer) const
{
    if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
        return true;
    return std::any_of(m_deferred.begin(), m_deferred.end(),
        [observer](const DeferredRequest& request) { return request.observer == observer; });
}

void ChangeNotifier::LinkObserver(ChangeNotifier* observer)
{
    auto& subjects = observer->m_subjects;
    if (std::find(subjects.begin(), subjects.end(), this) == subjects.end())
        subjects.push_back(this);
}

void ChangeNotifier::UnlinkObserverIfUnused(ChangeNotifier* observer)
{
    if (!References(observer))
        EraseValue(observer->m_subjects, this);
}

void ChangeNotifier::ForgetDeadObserver(ChangeNotifier* observer)
{
    std::replace(m_observers.begin(), m_observers.end(), observer, static_cast<ChangeNotifier*>(nullptr));
    for (DeferredRequest& request : m_deferred) {
        if (request.observer == observer)
            request.observer = nullptr;
    }
    if (m_nNotifyDepth == 0)
        CompactObservers();
}

void ChangeNotifier::DestroyReleasedObjects()
{
    auto& released = ReleasedObjects();
    while (g_nWalkDepth == 0 && !released.empty()) {
        ChangeNotifier* object = released.front();
        released.pop_front();
        object->m_bQueuedForDestruction = false;
        if (object->m_bReleasePending)
            delete object;
    }
}
