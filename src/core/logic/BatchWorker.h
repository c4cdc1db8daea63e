#pragma once
// One worker thread that drains a bounded queue in batches: the way a part of the program that
// must not hold up its caller (writing the history, sending alerts) does its work.
//
// Any thread pushes items; the worker hands them to its round function in the order they were
// pushed, at most maxBatch at a time. A full queue either refuses the new item or drops the
// oldest one, and push() hands back the item that did not fit, so the caller counts what it
// lost. flush() waits until everything pushed before it has been through a round; stop() ends
// the worker within a deadline and gives back what it did not get to.
//
// Rounds: one starts when items are waiting (at once, or after they gathered for `gather`),
// when wake(), flush() or stop() asks, and when the rest the last round asked for is over. A
// round may get no items at all; the owner's own state (names, requests) travels that way. A
// round cut by maxBatch is followed by the next at once. The round function returns how long
// the worker may rest when nothing arrives: Forever, or 0 to come back at once (work left over).
//
// The thread starts in the constructor but runs no round before the first push, wake(), flush()
// or stop(). Declare the worker after everything its round function touches, so it is stopped
// before those go.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace velquor {

enum class Overflow {
    RejectNew,  // a full queue refuses the item pushed
    DropOldest, // a full queue drops the item that has waited longest
};

struct BatchWorkerOptions {
    std::size_t capacity = 1024; // items waiting at most
    std::size_t maxBatch = 256;  // items handed to one round at most
    Overflow overflow = Overflow::RejectNew;
    // 0: a push wakes the worker. Otherwise pushes do not wake it: what has gathered goes to a
    // round at the latest this long after the first of it arrived.
    std::chrono::milliseconds gather{0};
};

template <typename T> class BatchWorker {
public:
    using Clock = std::chrono::steady_clock;
    using Batch = std::vector<T>;
    static constexpr std::chrono::milliseconds Forever{-1};
    // One round on the worker thread; returns the rest before the next round if nothing arrives.
    using Round = std::function<std::chrono::milliseconds(Batch &)>;
    // Once on the worker thread after the last round.
    using End = std::function<void()>;
    // Called on the calling thread after a push that wakes the worker and after wake(), flush()
    // and stop(): for a round that waits on something of its own (a socket poll) to return.
    using Interrupt = std::function<void()>;

    BatchWorker(BatchWorkerOptions o, Round round, End end = {}, Interrupt interrupt = {})
        : m_o(o), m_round(std::move(round)), m_end(std::move(end)), m_interrupt(std::move(interrupt))
    {
        m_o.capacity = std::max<std::size_t>(1, m_o.capacity);
        m_o.maxBatch = std::max<std::size_t>(1, m_o.maxBatch);
        m_thread = std::thread([this] { run(); });
    }
    // Stops without a deadline: everything still queued goes through the rounds first.
    ~BatchWorker() { stop(Forever); }
    BatchWorker(const BatchWorker &) = delete;
    BatchWorker &operator=(const BatchWorker &) = delete;

    // Queues an item. Returns the item that did not fit (the one pushed, when refused or after
    // stop(); the oldest waiting with DropOldest), nullopt when nothing was dropped.
    std::optional<T> push(T item)
    {
        std::optional<T> dropped;
        bool first = false;
        {
            std::lock_guard lk(m_m);
            if (m_stop)
                return item;
            if (m_queue.size() >= m_o.capacity) {
                if (m_o.overflow == Overflow::RejectNew)
                    return item;
                dropped = std::move(m_queue.front());
                m_queue.pop_front();
            }
            first = m_queue.empty();
            if (first)
                m_gatherStart = Clock::now();
            m_queue.push_back(std::move(item));
            ++m_pushed;
        }
        if (m_o.gather.count() == 0)
            poke();
        else if (first)
            m_cv.notify_one(); // no round yet: the worker only learns when the gathering ends
        return dropped;
    }

    // Asks for a round soon, with or without items.
    void wake()
    {
        {
            std::lock_guard lk(m_m);
            m_wake = true;
        }
        poke();
    }

    // Waits until everything pushed before this call has been through a round (or was dropped)
    // and a round begun after this call has ended, at most max. False when the time ran out or
    // the worker stopped first.
    bool flush(std::chrono::milliseconds max = Forever)
    {
        std::unique_lock lk(m_m);
        if (m_finished)
            return false;
        const std::size_t ticket = ++m_flushAsked;
        const std::size_t target = m_pushed;
        lk.unlock();
        poke();
        lk.lock();
        const auto covered = [&] { return m_doneTicket >= ticket && m_doneSeq >= target; };
        const auto over = [&] { return covered() || m_finished; };
        if (max.count() < 0)
            m_doneCv.wait(lk, over);
        else
            m_doneCv.wait_for(lk, max, over);
        return covered();
    }

    // Ends the worker: rounds go on with what is queued until the queue is empty or the
    // deadline has passed (looked at between rounds, so a round under way may overrun it); at
    // least one round begins after this call. Returns the items left in the queue, in order.
    // Pushes from now on are refused. Not from within a round.
    std::vector<T> stop(std::chrono::milliseconds deadline = Forever)
    {
        {
            std::lock_guard lk(m_m);
            if (!m_stop) {
                m_stop = true;
                m_deadline = deadline.count() < 0 ? Clock::time_point::max() : Clock::now() + deadline;
            }
        }
        poke();
        std::lock_guard j(m_joinM);
        if (m_thread.joinable())
            m_thread.join();
        std::lock_guard lk(m_m);
        return std::exchange(m_left, {});
    }

    // For a long round that can pause: a flush() or stop() called since it began waits for it.
    bool roundAwaited() const
    {
        std::lock_guard lk(m_m);
        return m_stop || m_flushAsked > m_roundTicket;
    }
    bool stopping() const
    {
        std::lock_guard lk(m_m);
        return m_stop;
    }
    std::size_t waiting() const
    {
        std::lock_guard lk(m_m);
        return m_queue.size();
    }

private:
    void poke()
    {
        m_cv.notify_one();
        if (m_interrupt)
            m_interrupt();
    }

    void run()
    {
        std::unique_lock lk(m_m);
        auto due = Clock::time_point::max(); // the rest the last round asked for ends
        bool goOn = false;                   // the last round was cut by maxBatch
        bool roundSinceStop = false;
        for (;;) {
            for (;;) {
                if (m_stop || m_wake || goOn || m_flushAsked > m_roundTicket)
                    break;
                auto until = due;
                if (!m_queue.empty()) {
                    if (m_o.gather.count() == 0)
                        break;
                    until = std::min(until, m_gatherStart + m_o.gather);
                }
                if (Clock::now() >= until)
                    break;
                if (until == Clock::time_point::max())
                    m_cv.wait(lk);
                else
                    m_cv.wait_until(lk, until);
            }
            if (m_stop && roundSinceStop && (m_queue.empty() || Clock::now() >= m_deadline))
                break;
            roundSinceStop = m_stop;
            m_wake = false;
            m_roundTicket = m_flushAsked;
            Batch batch;
            const std::size_t n = std::min(m_o.maxBatch, m_queue.size());
            batch.reserve(n);
            for (std::size_t i = 0; i < n; ++i) {
                batch.push_back(std::move(m_queue.front()));
                m_queue.pop_front();
            }
            goOn = !m_queue.empty();
            if (!m_queue.empty())
                m_gatherStart = Clock::now();
            const std::size_t ticket = m_roundTicket;
            const std::size_t seq = m_pushed - m_queue.size(); // everything before it has left the queue
            lk.unlock();
            const std::chrono::milliseconds rest = m_round(batch);
            lk.lock();
            m_doneTicket = ticket;
            m_doneSeq = seq;
            m_doneCv.notify_all();
            due = rest.count() < 0 ? Clock::time_point::max() : Clock::now() + rest;
        }
        m_left.assign(std::make_move_iterator(m_queue.begin()), std::make_move_iterator(m_queue.end()));
        m_queue.clear();
        lk.unlock();
        if (m_end)
            m_end();
        lk.lock();
        m_finished = true;
        m_doneCv.notify_all();
    }

    BatchWorkerOptions m_o;
    Round m_round;
    End m_end;
    Interrupt m_interrupt;

    mutable std::mutex m_m;
    std::condition_variable m_cv, m_doneCv;
    std::deque<T> m_queue;
    Clock::time_point m_gatherStart{};
    std::size_t m_pushed = 0;     // items ever queued
    std::size_t m_flushAsked = 0; // flush() calls
    std::size_t m_roundTicket = 0; // flush() calls before the last round began
    std::size_t m_doneTicket = 0, m_doneSeq = 0; // what the last ended round covered
    bool m_wake = false;
    bool m_stop = false;
    bool m_finished = false;
    Clock::time_point m_deadline = Clock::time_point::max();
    std::vector<T> m_left;

    std::mutex m_joinM;
    std::thread m_thread;
};

} // namespace velquor
