// Ref<T>: one counted reference on a model object (anything with AddRef and Release, as every
// ChangeNotifier has). A copy takes a reference, destruction and reassignment give one back, a move
// hands it over. adopt(p) takes the reference a new object starts with; Leak() gives one up unreleased.
#pragma once

#include <cstddef>
#include <utility>

template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) { }
    // Takes a reference of its own on object.
    explicit Ref(T* object)
        : m_p(object)
    {
        if (m_p)
            m_p->AddRef();
    }
    Ref(const Ref& other)
        : Ref(other.m_p)
    {
    }
    template <typename U>
    Ref(const Ref<U>& other)
        : Ref(other.Get())
    {
    }
    Ref(Ref&& other) noexcept
        : m_p(other.Leak())
    {
    }
    template <typename U>
    Ref(Ref<U>&& other) noexcept
        : m_p(other.Leak())
    {
    }
    ~Ref() { Reset(); }

    Ref& operator=(const Ref& other)
    {
        Ref(other).Swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        Ref(std::move(other)).Swap(*this);
        return *this;
    }
    template <typename U> Ref& operator=(Ref<U>&& other)
    {
        Ref(std::move(other)).Swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t)
    {
        Reset();
        return *this;
    }

    // The holder lets go before the old object is released, so a notice sent on its release
    // already finds the holder empty.
    void Reset()
    {
        if (T* old = Leak())
            old->Release();
    }
    // The reference goes to the caller, who must release it.
    [[nodiscard]] T* Leak() { return std::exchange(m_p, nullptr); }
    void Swap(Ref& other) noexcept { std::swap(m_p, other.m_p); }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    operator T*() const { return m_p; }

private:
    template <typename U> friend Ref<U> adopt(U* object);

    struct Adopting { };
    Ref(T* object, Adopting)
        : m_p(object)
    {
    }

    T* m_p = nullptr;
};

// Holds the reference that object already carries (a new object's count of 1) without adding one.
template <typename T> [[nodiscard]] Ref<T> adopt(T* object)
{
    return Ref<T>(object, typename Ref<T>::Adopting {});
}
