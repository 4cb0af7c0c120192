// The framework's maps from handles to the objects that wrap them. An object attached to a handle
// is in the permanent map until it detaches; FromHandle of an unknown handle makes a temporary
// wrapper, which lives until the application's idle processing deletes the temporary maps (its
// handle is let go first, so the handle itself survives).
#pragma once

#include <unordered_map>
#include <vector>

namespace platform {

template <typename Handle, typename Object> class HandleMap {
public:
    // makeTemporary wraps a handle in a new object; releaseTemporary clears the object's handle
    // fields so that deleting it leaves the handle alone.
    HandleMap(Object* (*makeTemporary)(Handle), void (*releaseTemporary)(Object*))
        : m_makeTemporary(makeTemporary)
        , m_releaseTemporary(releaseTemporary)
    {
    }
    ~HandleMap() { DeleteTemporary(); }
    HandleMap(const HandleMap&) = delete;
    HandleMap& operator=(const HandleMap&) = delete;

    // The permanent object, else the temporary one (made now when there is none); null for a null
    // handle.
    Object* FromHandle(Handle handle)
    {
        if (!handle)
            return nullptr;
        if (Object* object = LookupPermanent(handle))
            return object;
        auto found = m_temporary.find(handle);
        if (found != m_temporary.end())
            return found->second;
        Object* object = m_makeTemporary(handle);
        m_temporary[handle] = object;
        return object;
    }
    Object* LookupPermanent(Handle handle) const
    {
        auto found = m_permanent.find(handle);
        return found == m_permanent.end() ? nullptr : found->second;
    }
    Object* LookupTemporary(Handle handle) const
    {
        auto found = m_temporary.find(handle);
        return found == m_temporary.end() ? nullptr : found->second;
    }
    // The first permanent object that satisfies test, or null.
    template <typename Test> Object* FindPermanent(Test test) const
    {
        for (const auto& [handle, object] : m_permanent)
            if (test(object))
                return object;
        return nullptr;
    }
    void SetPermanent(Handle handle, Object* object) { m_permanent[handle] = object; }
    // Forgets the handle in both maps; a temporary wrapper of it stays valid until the temporary
    // objects are deleted.
    void RemoveHandle(Handle handle)
    {
        m_permanent.erase(handle);
        auto found = m_temporary.find(handle);
        if (found != m_temporary.end()) {
            m_retired.push_back(found->second);
            m_temporary.erase(found);
        }
    }
    void DeleteTemporary()
    {
        auto temporary = std::move(m_temporary);
        auto retired = std::move(m_retired);
        m_temporary.clear();
        m_retired.clear();
        for (auto& [handle, object] : temporary)
            retired.push_back(object);
        for (Object* object : retired) {
            m_releaseTemporary(object);
            delete object;
        }
    }

private:
    Object* (*m_makeTemporary)(Handle);
    void (*m_releaseTemporary)(Object*);
    std::unordered_map<Handle, Object*> m_permanent;
    std::unordered_map<Handle, Object*> m_temporary;
    std::vector<Object*> m_retired; // temporaries of handles forgotten since
};

} // namespace platform
