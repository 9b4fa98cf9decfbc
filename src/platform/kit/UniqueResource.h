// A system resource with one owner (a descriptor, a handle), given back when
// the owner goes: no branch of a function closes one by hand, and none is
// left open on an early return. Each platform says in `Traits` what "none"
// is and how to close one:
//   using Value = ...;                 the raw type
//   static Value None();               the value that holds nothing
//   static Value Normal(Value value);  maps every "nothing" the system gives to None()
//   static bool Close(Value value);    closes; false when the system reports a failure
//   static void Drop(Value value);     closes, keeping the thread's last error
#pragma once

#include <utility>

namespace tess::platform {

template <class Traits> class UniqueResource {
public:
    using Value = typename Traits::Value;

    UniqueResource() = default;
    explicit UniqueResource(Value value) : m_value(Traits::Normal(value)) {}
    ~UniqueResource() { Reset(); }
    UniqueResource(UniqueResource&& other) noexcept : m_value(other.Release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept
    {
        Reset(other.Release());
        return *this;
    }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;

    Value Get() const { return m_value; }
    explicit operator bool() const { return m_value != Traits::None(); }
    // Gives the resource up to a new owner.
    Value Release() { return std::exchange(m_value, Traits::None()); }
    // Closes the one held, if any; the reason of an earlier failure survives.
    void Reset(Value value = Traits::None())
    {
        if (*this)
            Traits::Drop(m_value);
        m_value = Traits::Normal(value);
    }
    // Closes it now, for a caller that must know whether the system reported
    // a failure (the last written data may fail only now).
    bool Close()
    {
        const Value value = Release();
        return value == Traits::None() || Traits::Close(value);
    }

private:
    Value m_value = Traits::None();
};

} // namespace tess::platform
