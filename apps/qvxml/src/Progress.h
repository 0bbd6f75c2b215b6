// A one-line progress indicator on standard error for long work: how much of
// a file the module has read (or written) of its total, drawn at the start,
// redrawn a few times a second and erased when the work is done. Shown only when standard error is
// a terminal and the file is large enough for the wait to be noticed.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace qvxml {

class Progress {
public:
    enum class Watch { Reading, Writing };

    // Watches file (by the name the module has) while the object lives;
    // shown names it for the user. Nothing happens unless enabled and total
    // is at least kThreshold bytes.
    Progress(bool enabled, std::string label, std::string shown, std::string file, Watch watch, std::uint64_t total);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress();

    static constexpr std::uint64_t kThreshold = 4u << 20;

private:
    void Run();
    void Draw(std::uint64_t done);

    std::string m_label;
    std::string m_shown;
    std::string m_file;
    Watch m_watch;
    std::uint64_t m_total;
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping = false;
    bool m_drawn = false;
    std::thread m_thread;
};

}  // namespace qvxml
