// A flag set for the length of a scope, however the scope ends: what an
// object tells calls that come back into it while it calls out.
//
//   const ScopedFlag running(m_parsing);   // m_parsing is true until the scope ends
#pragma once

class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) noexcept : m_flag(flag) { m_flag = true; }
    ~ScopedFlag() { m_flag = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& m_flag;
};
