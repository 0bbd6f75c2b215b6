#include "Progress.h"

#include <chrono>
#include <cstdio>

#include "qvhost/ProgramSystem.h"

namespace qvxml {

Progress::Progress(bool enabled, std::string label, std::string shown, std::string file, Watch watch,
                   std::uint64_t total)
    : m_label(std::move(label)), m_shown(std::move(shown)), m_file(std::move(file)), m_watch(watch), m_total(total)
{
    if (!enabled || total < kThreshold || !qvhost::IsTerminal(stderr))
        return;
    // Drawn at once, so that even work that ends quickly shows what it was.
    Draw(watch == Watch::Reading ? 0 : UINT64_MAX);
    m_thread = std::thread([this] { Run(); });
}

Progress::~Progress()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_stop.notify_one();
    m_thread.join();
    if (m_drawn) {
        // Back to the line's start, and the line cleared.
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
}

void Progress::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop.wait_for(lock, std::chrono::milliseconds(250), [this] { return m_stopping; })) {
        std::uint64_t done = 0;
        bool known = false;
        if (m_watch == Watch::Reading) {
            known = qvhost::ReadPositionOf(m_file, done);
        } else {
            qvhost::FileFacts facts;
            std::string error;
            known = qvhost::InspectFile(m_file, facts, error) && facts.kind == qvhost::FileFacts::Kind::Regular;
            done = facts.size;
        }
        Draw(known ? done : UINT64_MAX);
    }
}

void Progress::Draw(std::uint64_t done)
{
    constexpr double kMegabyte = 1024.0 * 1024.0;
    if (done == UINT64_MAX)
        std::fprintf(stderr, "\r\033[Kqvxml: %s %s (%.1f MB)...", m_label.c_str(), m_shown.c_str(),
                     static_cast<double>(m_total) / kMegabyte);
    else if (m_watch == Watch::Reading)
        std::fprintf(stderr, "\r\033[Kqvxml: %s %s: %.1f of %.1f MB", m_label.c_str(), m_shown.c_str(),
                     static_cast<double>(done) / kMegabyte, static_cast<double>(m_total) / kMegabyte);
    else
        std::fprintf(stderr, "\r\033[Kqvxml: %s %s: %.1f MB written", m_label.c_str(), m_shown.c_str(),
                     static_cast<double>(done) / kMegabyte);
    std::fflush(stderr);
    m_drawn = true;
}

}  // namespace qvxml
