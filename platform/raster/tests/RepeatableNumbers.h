// A repeatable sequence of numbers in [0, 1), for tests that draw many random figures.
#pragma once

#include <cstdint>

class RepeatableNumbers {
public:
    explicit RepeatableNumbers(uint64_t seed)
        : m_state(seed)
    {
    }

    double Next()
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return double(m_state >> 11) / double(1ull << 53);
    }

private:
    uint64_t m_state;
};
