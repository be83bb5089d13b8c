/*
 * Lets a borrowing thread act for a lender through a thread-local pointer to the current loan.
 * act() installs that pointer and the lender's observation scope, runOnLender() queues tasks on
 * the loan, and settle() later runs them.
 */
#include "Core/Runtime/ThreadLoan.h"

#include "Core/Runtime/ObservationScope.h"

#include <utility>

namespace qelvane {

namespace {
// The loan the calling thread acts under, if any.
thread_local ThreadLoan* t_threadLoan = nullptr;
} // namespace

ThreadLoan::ThreadLoan() : m_lender(actingFor()), m_observationScope(detail::observationScope()) {}

ThreadLoan::~ThreadLoan() { settle(); }

void ThreadLoan::act(const std::function<void()>& work)
{
    // Restores the previous loan and scope in a destructor, so nested loans unwind correctly and
    // an exception from `work` can't leave the identity behind.
    struct Restore {
        ThreadLoan* loan;
        detail::Scope* scope;
        ~Restore()
        {
            t_threadLoan = loan;
            detail::exchangeObservationScope(scope);
        }
    } restore{t_threadLoan, detail::exchangeObservationScope(m_observationScope)};
    t_threadLoan = this;
    work();
}

void ThreadLoan::settle()
{
    // Tasks run outside the lock; the loop repeats until a pass finds nothing newly put off.
    for (;;) {
        std::vector<Task> tasks;
        {
            std::lock_guard guard(m_mutex);
            tasks.swap(m_deferred);
        }
        if (tasks.empty())
            return;
        // A lender that is itself on loan puts them off again, to its own lender.
        for (Task& task : tasks)
            runOnLender(std::move(task));
    }
}

std::thread::id ThreadLoan::actingFor() { return t_threadLoan ? t_threadLoan->m_lender : std::this_thread::get_id(); }

bool ThreadLoan::onLoan() { return t_threadLoan && t_threadLoan->m_lender != std::this_thread::get_id(); }

void ThreadLoan::runOnLender(Task task)
{
    if (!onLoan()) {
        task();
        return;
    }
    ThreadLoan* loan = t_threadLoan;
    std::lock_guard guard(loan->m_mutex);
    loan->m_deferred.push_back(std::move(task));
}

} // namespace qelvane
