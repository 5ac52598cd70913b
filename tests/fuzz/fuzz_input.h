// Reads typed values from a fuzzer's bytes; past the end every value is zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class CFuzzInput {
public:
    CFuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    template <class T>
    T Next() {
        T value{};
        const std::size_t n = m_size < sizeof value ? m_size : sizeof value;
        std::memcpy(&value, m_data, n);
        m_data += n;
        m_size -= n;
        return value;
    }
    bool Bool() { return Next<std::uint8_t>() & 1; }
    std::size_t Remaining() const { return m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

// Ends the run with a finding when a property does not hold.
#define FUZZ_CHECK(condition)               \
    do {                                    \
        if (!(condition)) __builtin_trap(); \
    } while (0)
