#include "modelcore/ChangeNotifier.h"

#include <algorithm>
#include <unordered_map>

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

struct LoadEntry {
    const CArchive* archive;
    // Its last reference went during the load: it goes when the load ends.
    bool released = false;
};

// The objects loads are reading or have read, by the archive, until the outermost read of the
// archive ends; an object that dies leaves at once.
std::unordered_map<ChangeNotifier*, LoadEntry>& ObjectsBeingLoaded()
{
    static std::unordered_map<ChangeNotifier*, LoadEntry> loaded;
    return loaded;
}

// A failed load frees what it made that no holder took (freeing one may free others it held);
// what a holder took, or a load that succeeded, is left to its holders. Either way, what lost its
// last reference during the load goes now.
void EndLoad(const CArchive& ar, bool failed)
{
    auto& loaded = ObjectsBeingLoaded();
    while (true) {
        auto unheld = std::find_if(loaded.begin(), loaded.end(), [&](const auto& entry) {
            return entry.second.archive == &ar && entry.first->GetRefCount() == 0
                && (failed || entry.second.released);
        });
        if (unheld == loaded.end())
            break;
        ChangeNotifier* object = unheld->first;
        loaded.erase(unheld);
        object->AddRef();
        object->Release();
    }
    std::erase_if(loaded, [&](const auto& entry) { return entry.second.archive == &ar; });
}

// An object whose own read failed may be held already (by what it contains): it is freed with the
// rest when the load ends. One that failed before its base was read still has the reference it was
// made with, which nobody holds.
bool FreedAtLoadEnd(const CArchive& ar, CObject* object)
{
    auto* notifier = dynamic_cast<ChangeNotifier*>(object);
    if (!notifier)
        return false;
    auto& loaded = ObjectsBeingLoaded();
    if (!loaded.count(notifier)) {
        loaded[notifier] = LoadEntry { &ar };
        notifier->Release();
    }
    return true;
}

[[maybe_unused]] const bool g_bLoadEndHandled
    = (CArchive::AddLoadEndHandler(EndLoad), CArchive::AddFailedObjectHandler(FreedAtLoadEnd), true);

} // namespace

ChangeNotifier::ChangeNotifier(const ChangeNotifier&)
    : CObject()
{
}

ChangeNotifier::~ChangeNotifier()
{
    if (auto& loaded = ObjectsBeingLoaded(); !loaded.empty())
        loaded.erase(this);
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
    // What an unfinished load made lives until the load ends, so that nothing it is still reading
    // goes in the middle of its own read.
    if (auto& loaded = ObjectsBeingLoaded(); !loaded.empty()) {
        if (auto entry = loaded.find(this); entry != loaded.end()) {
            m_nRefCount = 0;
            entry->second.released = true;
            return;
        }
    }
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
    if (ar.IsLoading()) {
        m_nRefCount = 0;
        // Only what the archive made; an object read in place is its caller's.
        if (ar.GetObjectBeingRead() == this)
            ObjectsBeingLoaded()[this] = LoadEntry { &ar };
    }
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
