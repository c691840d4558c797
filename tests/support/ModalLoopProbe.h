#pragma once
// Runs test code from inside the next modal loop of this thread, the one
// helper the class library's and the About box's tests share.
#include <functional>
#include <map>
#include <utility>
#include <windows.h>

// Tries `attempt` on each tick of a thread timer until it answers true (for
// instance once a dialog is visible). A timer's message comes only once the
// queue is empty, so the loop has handled what was posted before it.
class ModalLoopProbe {
public:
    explicit ModalLoopProbe(std::function<bool()> attempt) : attempt_(std::move(attempt))
    {
        timer_ = SetTimer(nullptr, 0, 0, &ModalLoopProbe::Tick);
        probes_[timer_] = this;
    }
    ~ModalLoopProbe()
    {
        KillTimer(nullptr, timer_);
        probes_.erase(timer_);
    }
    ModalLoopProbe(const ModalLoopProbe&) = delete;
    ModalLoopProbe& operator=(const ModalLoopProbe&) = delete;

    bool Ran() const { return ran_; }

private:
    // A thread timer's callback gets no context but its id.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR timer, DWORD)
    {
        const auto found = probes_.find(timer);
        if (found == probes_.end() || !found->second->attempt_) return;
        ModalLoopProbe& probe = *found->second;
        // Taken out while it runs: it may run a nested modal loop, which ticks too.
        const std::function<bool()> attempt = std::exchange(probe.attempt_, nullptr);
        if (attempt()) {
            probe.ran_ = true;
            KillTimer(nullptr, timer);
        } else {
            probe.attempt_ = attempt;
        }
    }
    static inline std::map<UINT_PTR, ModalLoopProbe*> probes_;
    std::function<bool()> attempt_;
    bool ran_ = false;
    UINT_PTR timer_;
};

// One step, run on the loop's first idle tick.
class FromInsideTheLoop : public ModalLoopProbe {
public:
    explicit FromInsideTheLoop(std::function<void()> step)
        : ModalLoopProbe([step = std::move(step)] {
              step();
              return true;
          })
    {
    }
};
