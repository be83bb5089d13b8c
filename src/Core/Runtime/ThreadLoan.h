#pragma once

#include "Core/Runtime/MainLoop.h"

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qelvane {

namespace detail {
struct Scope;
} // namespace detail

// A thread that hands work to another thread and waits for it (a frame drawn on a pool thread) lends that
// thread its identity for the work's duration: a loop whose thread is the lender counts the borrower as its
// thread (MainLoop::isLoopThread), and reads the work makes are recorded in the observation tracking scope
// the lender is in. The lender is blocked meanwhile, so the borrower's access is exclusive, and handing the
// work over and waiting for it order memory. What only the real thread may do (start a Qt timer, make a
// Qt object) is put off with runOnLender and runs on the lender, in order, as soon as the work is done.
//
//     ThreadLoan loan;                                // on the lending thread
//     runElsewhereAndWait([&] { loan.act(work); });   // on the borrowing thread
//     loan.settle();                                  // on the lending thread again
class ThreadLoan {
public:
    ThreadLoan();
    // Settles what is still put off.
    ~ThreadLoan();
    ThreadLoan(const ThreadLoan&) = delete;
    ThreadLoan& operator=(const ThreadLoan&) = delete;

    // Runs `work` on the calling thread acting for the lender. Exceptions pass through.
    void act(const std::function<void()>& work);
    // On the lending thread, once the work is done: runs what it put off, in the order it was put off.
    void settle();

    // The thread the calling thread acts for: the lender while it acts for one, else itself.
    static std::thread::id actingFor();
    static bool actsFor(std::thread::id thread) { return actingFor() == thread; }
    // Whether the calling thread acts for another.
    static bool onLoan();
    // Runs `task` on the thread the caller acts for: now when that is the caller itself, else as soon as
    // the lender has its work back.
    static void runOnLender(Task task);

private:
    std::thread::id m_lender;
    detail::Scope* m_observationScope;
    std::mutex m_mutex;
    std::vector<Task> m_deferred;
};

} // namespace qelvane
