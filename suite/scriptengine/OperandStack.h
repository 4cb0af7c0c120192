// The interpreter's operand stack: values above a top index in storage that only grows, so that
// a push is a store. Room is made before a procedure runs, for the depth its code was verified to
// need.
#pragma once

#include <vector>

#include "suite/scriptengine/Value.h"

namespace qvb {

class OperandStack {
public:
    // Room for count more values; may move the values held.
    void Reserve(size_t count)
    {
        if (m_values.size() < m_size + count)
            m_values.resize(m_size + count + 16);
    }
    // The slots above the top hold no string or array, so a copy needs no release first.
    void Push(const Value& v)
    {
        Value& slot = m_values[m_size++];
        slot.kind = v.kind;
        slot.i = v.i;
        slot.heap = v.heap;
        if (slot.heap)
            ++slot.heap->refs;
    }
    void Push(Value&& v)
    {
        Value& slot = m_values[m_size++];
        slot.kind = v.kind;
        slot.i = v.i;
        slot.heap = v.heap;
        v.heap = nullptr;
    }
    Value Take() { return std::move(m_values[--m_size]); }
    // 0 is the top.
    Value& FromTop(size_t k) { return m_values[m_size - 1 - k]; }
    Value& Top() { return m_values[m_size - 1]; }
    // Only a string or an array needs its reference released.
    [[gnu::always_inline]] void Drop(size_t count)
    {
        while (count--) {
            Value& v = m_values[--m_size];
            if (v.heap)
                v.Clear();
        }
    }
    size_t Size() const { return m_size; }
    Value* At(size_t index) { return m_values.data() + index; }

private:
    std::vector<Value> m_values;
    size_t m_size = 0;
};

} // namespace qvb
