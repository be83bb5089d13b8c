#include "Platform/Shell/QtMainLoop.h"

#include "Core/Runtime/ThreadLoan.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace qelvane {

namespace {

// QTimer counts in milliseconds; rounding up keeps a timer from firing before it is due.
std::chrono::milliseconds ceilMilliseconds(Duration duration)
{
    return std::chrono::ceil<std::chrono::milliseconds>(std::max(duration, Duration::zero()));
}

// A coarse timer may be off by 5% of its interval; choose it only when the tolerance covers that.
Qt::TimerType timerType(Duration interval, Duration tolerance)
{
    return tolerance * 20 >= interval ? Qt::CoarseTimer : Qt::PreciseTimer;
}

// One-shot timer on the monotonic clock standing in for a boot-time one where there is no timerfd.
void startBootTimerFallback(QObject* parent, Duration due, std::shared_ptr<TimerControl> control,
                            std::shared_ptr<Task> task)
{
    QTimer::singleShot(ceilMilliseconds(due - Clocks::bootTimeNow()), Qt::PreciseTimer, parent, [control, task] {
        if (control->isActive()) {
            control->markFinished();
            (*task)();
        }
    });
}

std::map<int, std::uint64_t>& fires()
{
    static std::map<int, std::uint64_t> byInterval;
    return byInterval;
}

// One-shot timer on CLOCK_MONOTONIC. A coarse QTimer may fire up to 5% early; then the rest is waited
// out precisely, so the task never runs before it is due.
void startMonotonicTimer(QObject* parent, Duration due, Qt::TimerType type, std::shared_ptr<TimerControl> control,
                         std::shared_ptr<Task> task)
{
    QTimer::singleShot(ceilMilliseconds(due - Clocks::monotonicNow()), type, parent, [parent, due, control, task] {
        if (!control->isActive())
            return;
        if (Clocks::monotonicNow() < due) {
            startMonotonicTimer(parent, due, Qt::PreciseTimer, control, task);
            return;
        }
        control->markFinished();
        ++fires()[0];
        (*task)();
    });
}

} // namespace

const std::map<int, std::uint64_t>& QtMainLoop::firesByInterval() { return fires(); }

// Every boot-time timer waits on one timerfd, armed for the first that must run: a timer of its own would
// cost a descriptor, a notifier and their teardown each time, and the tray starts one every second.
// A timer with a tolerance may run up to that much late: the descriptor waits for the end of its window,
// and a timer already due when the loop is about to sleep anyway makes it ready at once. The sampling
// timer then shares a tray frame's wake-up instead of costing one of its own.
struct QtMainLoop::BootTimers {
    struct Entry {
        std::shared_ptr<TimerControl> control;
        std::shared_ptr<Task> task;
        Duration tolerance;
    };

    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::multimap<Duration, Entry> pending; // by due time; equal times in the order they were started
    std::optional<Duration> armedFor;

    ~BootTimers()
    {
        notifier.reset();
        if (fd >= 0)
            ::close(fd);
    }

    // Arms the descriptor for the end of the earliest window still wanted; disarms it when there is none.
    void arm()
    {
        std::optional<Duration> next;
        for (auto it = pending.begin(); it != pending.end();) {
            if (!it->second.control->isActive()) {
                it = pending.erase(it);
                continue;
            }
            next = std::min(next.value_or(Duration::max()), it->first + it->second.tolerance);
            ++it;
        }
        armAt(next);
    }

    void armAt(std::optional<Duration> next)
    {
        if (next == armedFor)
            return;
        itimerspec spec{};
        if (next) {
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(*next);
            spec.it_value.tv_sec = static_cast<time_t>(seconds.count());
            spec.it_value.tv_nsec = static_cast<long>((*next - seconds).count());
            if (spec.it_value.tv_sec <= 0 && spec.it_value.tv_nsec <= 0)
                spec.it_value.tv_nsec = 1; // zero would disarm
        }
        ::timerfd_settime(fd, TFD_TIMER_ABSTIME, &spec, nullptr);
        armedFor = next;
    }

    void fire()
    {
        std::uint64_t expirations = 0;
        [[maybe_unused]] const auto read = ::read(fd, &expirations, sizeof expirations);
        armedFor.reset();
        // Taken out before any runs: a task may start or cancel timers.
        const Duration now = Clocks::bootTimeNow();
        std::vector<Entry> due;
        while (!pending.empty() && pending.begin()->first <= now) {
            due.push_back(std::move(pending.begin()->second));
            pending.erase(pending.begin());
        }
        for (Entry& entry : due) {
            if (!entry.control->isActive())
                continue;
            entry.control->markFinished();
            (*entry.task)();
        }
        arm();
    }

    // Before the loop sleeps: a timer already due runs now rather than wake it at the end of its window.
    void beforeSleep()
    {
        if (pending.empty() || armedFor == kAtOnce || pending.begin()->first > Clocks::bootTimeNow())
            return;
        armAt(kAtOnce);
    }

    // An absolute time long past: the descriptor is ready at once.
    static constexpr Duration kAtOnce{1};
};

void QtMainLoop::startBootTimer(Duration due, Duration tolerance, std::shared_ptr<TimerControl> control,
                                std::shared_ptr<Task> task)
{
    if (!m_bootTimers) {
        auto timers = std::make_unique<BootTimers>();
        timers->fd = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (timers->fd >= 0) {
            timers->notifier = std::make_unique<QSocketNotifier>(timers->fd, QSocketNotifier::Read);
            QObject::connect(timers->notifier.get(), &QSocketNotifier::activated, m_context.get(),
                             [this] { m_bootTimers->fire(); });
            if (auto* dispatcher = QAbstractEventDispatcher::instance(m_context->thread()))
                QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, m_context.get(),
                                 [this] { m_bootTimers->beforeSleep(); });
        }
        m_bootTimers = std::move(timers);
    }
    if (m_bootTimers->fd < 0) {
        startBootTimerFallback(m_context.get(), due, std::move(control), std::move(task));
        return;
    }
    tolerance = std::max(tolerance, Duration::zero());
    m_bootTimers->pending.emplace(due, BootTimers::Entry{std::move(control), std::move(task), tolerance});
    if (!m_bootTimers->armedFor || due + tolerance < *m_bootTimers->armedFor)
        m_bootTimers->arm();
}

QtMainLoop::QtMainLoop() : m_context(std::make_unique<QObject>()), m_thread(std::this_thread::get_id()) {}

QtMainLoop::~QtMainLoop() = default;

Duration QtMainLoop::now(TimerClock clock) const { return Clocks::now(clock); }

bool QtMainLoop::isLoopThread() const { return ThreadLoan::actsFor(m_thread); }

void QtMainLoop::post(Task task) { QMetaObject::invokeMethod(m_context.get(), std::move(task), Qt::QueuedConnection); }

void QtMainLoop::onLoopThread(std::function<void()> f)
{
    // Qt starts timers and makes objects only on the thread they belong to, never on one acting for it.
    if (isLoopThread())
        ThreadLoan::runOnLender(std::move(f));
    else
        QMetaObject::invokeMethod(m_context.get(), std::move(f), Qt::QueuedConnection);
}

TimerHandle QtMainLoop::postAfter(Duration delay, Duration tolerance, Task task, TimerClock clock)
{
    auto control = std::make_shared<TimerControl>();
    auto shared = std::make_shared<Task>(std::move(task));
    delay = std::max(delay, Duration::zero());
    const Duration due = Clocks::now(clock) + delay;
    QObject* context = m_context.get();
    onLoopThread([this, context, clock, due, delay, tolerance, control, shared] {
        if (clock == TimerClock::bootTime) {
            startBootTimer(due, tolerance, control, shared);
            return;
        }
        startMonotonicTimer(context, due, timerType(delay, tolerance), control, shared);
    });
    return TimerHandle(control);
}

TimerHandle QtMainLoop::postRepeating(Duration interval, Duration tolerance, Task task)
{
    auto control = std::make_shared<TimerControl>();
    auto shared = std::make_shared<Task>(std::move(task));
    interval = std::max(interval, minimumRepeatInterval);
    QObject* context = m_context.get();
    onLoopThread([context, interval, tolerance, control, shared] {
        auto* timer = new QTimer(context);
        timer->setTimerType(timerType(interval, tolerance));
        timer->setInterval(ceilMilliseconds(interval));
        QObject::connect(timer, &QTimer::timeout, timer, [timer, control, shared] {
            if (control->isCancelled()) {
                timer->stop();
                timer->deleteLater();
                return;
            }
            ++fires()[timer->interval()];
            (*shared)();
        });
        timer->start();
    });
    return TimerHandle(control);
}

} // namespace qelvane
