// The shared worker: a bounded queue drained in batches on one thread. Order and batch size
// under several pushing threads, a full queue, flush, rounds nobody pushed for, a stop within a
// deadline, the destructor, and the interrupt that frees a round waiting on something else.

#include "core/logic/BatchWorker.h"

#include <QtTest>
#include <atomic>
#include <latch>
#include <memory>

using namespace velquor;
using namespace std::chrono_literals;

namespace {

using Ints = std::vector<int>;

// A round holds at the gate until the test opens it.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false, entered = false;
    void hold()
    {
        std::unique_lock lk(m);
        entered = true;
        cv.notify_all();
        cv.wait(lk, [&] { return open; });
    }
    void waitEntered()
    {
        std::unique_lock lk(m);
        cv.wait(lk, [&] { return entered; });
    }
    void release()
    {
        std::lock_guard lk(m);
        open = true;
        cv.notify_all();
    }
};

// What the rounds saw, filled on the worker thread.
struct Seen {
    mutable std::mutex m;
    Ints items;
    std::vector<std::size_t> sizes;
    int ends = 0;
    void take(const Ints &b)
    {
        std::lock_guard lk(m);
        sizes.push_back(b.size());
        items.insert(items.end(), b.begin(), b.end());
    }
    Ints all() const
    {
        std::lock_guard lk(m);
        return items;
    }
    int rounds() const
    {
        std::lock_guard lk(m);
        return int(sizes.size());
    }
};

Ints range(int from, int to)
{
    Ints v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

} // namespace

class TstBatchWorker : public QObject {
    Q_OBJECT

private slots:
    void orderKeptAndBatchesBounded_data()
    {
        QTest::addColumn<int>("maxBatch");
        QTest::addColumn<int>("producers");
        QTest::newRow("one at a time") << 1 << 1;
        QTest::newRow("batches of 7") << 7 << 1;
        QTest::newRow("four threads, batches of 16") << 16 << 4;
    }

    void orderKeptAndBatchesBounded()
    {
        // The first round holds while the threads push, so the rest queues up and must be cut
        // into batches. Each thread's flush covers its own items; every item arrives once, and
        // each thread's in the order it pushed them.
        QFETCH(int, maxBatch);
        QFETCH(int, producers);
        constexpr int perThread = 500;
        Gate gate;
        Seen seen;
        BatchWorker<int> w({100'000, std::size_t(maxBatch)}, [&](Ints &b) {
            seen.take(b);
            if (!b.empty() && b.front() == -1)
                gate.hold();
            return BatchWorker<int>::Forever;
        });
        QVERIFY(!w.push(-1));
        gate.waitEntered();
        std::latch pushed(producers);
        std::atomic<int> covered{0};
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p)
            threads.emplace_back([&, p] {
                for (int i = 0; i < perThread; ++i)
                    w.push(p * 1'000'000 + i);
                pushed.count_down();
                if (w.flush()) {
                    const Ints all = seen.all();
                    if (std::find(all.begin(), all.end(), p * 1'000'000 + perThread - 1) != all.end())
                        ++covered;
                }
            });
        pushed.wait();
        gate.release();
        for (std::thread &t : threads)
            t.join();
        QCOMPARE(covered.load(), producers);
        QVERIFY(w.flush());

        const Ints all = seen.all();
        QCOMPARE(int(all.size()), 1 + producers * perThread);
        for (int p = 0; p < producers; ++p) {
            Ints own;
            for (int x : all)
                if (x >= 0 && x / 1'000'000 == p)
                    own.push_back(x % 1'000'000);
            QCOMPARE(own, range(0, perThread - 1));
        }
        std::lock_guard lk(seen.m);
        QCOMPARE(*std::max_element(seen.sizes.begin(), seen.sizes.end()), std::size_t(maxBatch));
    }

    void fullQueueHandsBackWhatDidNotFit_data()
    {
        QTest::addColumn<Overflow>("overflow");
        QTest::addColumn<Ints>("dropped");
        QTest::addColumn<Ints>("handled");
        // 0 is in the held round, 1..9 pushed onto a queue of 3.
        QTest::newRow("refuse the new") << Overflow::RejectNew << range(4, 9) << range(0, 3);
        QTest::newRow("drop the oldest") << Overflow::DropOldest << range(1, 6) << Ints{0, 7, 8, 9};
    }

    void fullQueueHandsBackWhatDidNotFit()
    {
        QFETCH(Overflow, overflow);
        QFETCH(Ints, dropped);
        QFETCH(Ints, handled);
        Gate gate;
        Seen seen;
        BatchWorker<int> w({3, 10, overflow}, [&](Ints &b) {
            seen.take(b);
            if (seen.rounds() == 1)
                gate.hold();
            return BatchWorker<int>::Forever;
        });
        QVERIFY(!w.push(0));
        gate.waitEntered();
        Ints back;
        for (int i = 1; i <= 9; ++i)
            if (std::optional<int> d = w.push(i))
                back.push_back(*d);
        QCOMPARE(back, dropped);
        QCOMPARE(w.waiting(), std::size_t(3));
        gate.release();
        QVERIFY(w.flush());
        QCOMPARE(seen.all(), handled);
    }

    void flush()
    {
        // Items gather for an hour: only a flush takes them, and a flush with nothing queued
        // still gets a round of its own (the owner's state goes with it).
        Gate gate;
        Seen seen;
        std::unique_ptr<BatchWorker<int>> w;
        std::atomic<bool> holdNext{false}, pauseNext{false}, paused{false};
        w = std::make_unique<BatchWorker<int>>(BatchWorkerOptions{100, 100, Overflow::RejectNew, 1h}, [&](Ints &b) {
            seen.take(b);
            if (holdNext.exchange(false))
                gate.hold();
            if (pauseNext.exchange(false)) {
                // A long round that gives way to a flush asked after it began.
                const auto limit = std::chrono::steady_clock::now() + 10s;
                while (!w->roundAwaited() && std::chrono::steady_clock::now() < limit)
                    std::this_thread::yield();
                paused = w->roundAwaited();
            }
            return BatchWorker<int>::Forever;
        });
        QVERIFY(w->flush());
        QCOMPARE(seen.rounds(), 1);
        for (int i = 0; i < 3; ++i)
            w->push(i);
        QCOMPARE(w->waiting(), std::size_t(3));
        QVERIFY(w->flush());
        QCOMPARE(seen.all(), range(0, 2));

        // A round that hangs: a flush with a limit gives up, and succeeds once the round ends.
        holdNext = true;
        w->push(3);
        QVERIFY(!w->flush(50ms));
        gate.release();
        QVERIFY(w->flush());
        QCOMPARE(seen.all(), range(0, 3));

        pauseNext = true;
        w->wake();
        QTRY_COMPARE(seen.rounds(), 5);
        w->push(4);
        QVERIFY(w->flush());
        QVERIFY(paused);
        QCOMPARE(seen.all(), range(0, 4));
    }

    void roundsNobodyFlushed_data()
    {
        QTest::addColumn<int>("gatherMs");
        QTest::addColumn<int>("busyRounds"); // rounds that ask to come back at once
        QTest::addColumn<int>("rounds");
        QTest::newRow("gathered items go after the gather time") << 20 << 0 << 1;
        QTest::newRow("a round with work left comes back") << 0 << 4 << 5;
    }

    void roundsNobodyFlushed()
    {
        QFETCH(int, gatherMs);
        QFETCH(int, busyRounds);
        QFETCH(int, rounds);
        Seen seen;
        BatchWorker<int> w({10, 10, Overflow::RejectNew, std::chrono::milliseconds(gatherMs)}, [&](Ints &b) {
            seen.take(b);
            return seen.rounds() <= busyRounds ? 0ms : BatchWorker<int>::Forever;
        });
        w.push(1);
        QTRY_COMPARE(seen.rounds(), rounds);
        QCOMPARE(seen.all(), Ints{1});
    }

    void stopWithDeadline_data()
    {
        QTest::addColumn<int>("deadlineMs");
        QTest::addColumn<int>("handled");
        // 0 is in a held round when the stop comes, 1..100 wait; batches of 10.
        QTest::newRow("no time: one round after the stop") << 0 << 11;
        QTest::newRow("time enough") << 60'000 << 101;
        QTest::newRow("no deadline") << -1 << 101;
    }

    void stopWithDeadline()
    {
        QFETCH(int, deadlineMs);
        QFETCH(int, handled);
        Gate gate;
        Seen seen;
        std::unique_ptr<BatchWorker<int>> w;
        w = std::make_unique<BatchWorker<int>>(
            BatchWorkerOptions{1000, 10},
            [&](Ints &b) {
                seen.take(b);
                if (seen.rounds() == 1)
                    gate.hold();
                return BatchWorker<int>::Forever;
            },
            [&] {
                std::lock_guard lk(seen.m);
                ++seen.ends;
            },
            [&] {
                if (w && w->stopping())
                    gate.release(); // the held round goes on once the stop has been asked
            });
        w->push(0);
        gate.waitEntered();
        for (int i = 1; i <= 100; ++i)
            QVERIFY(!w->push(i));
        const Ints left = w->stop(std::chrono::milliseconds(deadlineMs));
        QCOMPARE(seen.all(), range(0, handled - 1));
        QCOMPARE(left, range(handled, 100));
        QCOMPARE(seen.ends, 1);
        QCOMPARE(w->push(200), std::optional<int>(200));
        QVERIFY(!w->flush());
        QVERIFY(w->stop(0ms).empty());
        w.reset();
        QCOMPARE(seen.ends, 1);
    }

    void destructorFinishesTheQueue()
    {
        // Nothing would take these items for an hour: the destructor hands them all over, and
        // the end comes after the last round.
        Seen seen;
        std::vector<std::string> order;
        {
            BatchWorker<int> w({1000, 7, Overflow::RejectNew, 1h},
                               [&](Ints &b) {
                                   seen.take(b);
                                   order.push_back("round");
                                   return BatchWorker<int>::Forever;
                               },
                               [&] { order.push_back("end"); });
            for (int i = 0; i < 50; ++i)
                w.push(i);
        }
        QCOMPARE(seen.all(), range(0, 49));
        QCOMPARE(order.back(), std::string("end"));
        QCOMPARE(int(std::count(order.begin(), order.end(), "end")), 1);
    }

    void interruptFreesARoundWaitingElsewhere()
    {
        // Like transfers in flight on a socket poll: each round waits on its own signal, which
        // only the interrupt gives, and asks to come back at once; the round after the stop
        // waits for nothing.
        std::mutex m;
        std::condition_variable cv;
        bool poked = false;
        int timeouts = 0;
        Seen seen;
        std::unique_ptr<BatchWorker<int>> w;
        w = std::make_unique<BatchWorker<int>>(
            BatchWorkerOptions{10, 10},
            [&](Ints &b) {
                seen.take(b);
                if (w->stopping())
                    return BatchWorker<int>::Forever;
                std::unique_lock lk(m);
                if (!cv.wait_for(lk, 10s, [&] { return poked; }))
                    ++timeouts;
                poked = false;
                return 0ms;
            },
            BatchWorker<int>::End{},
            [&] {
                std::lock_guard lk(m);
                poked = true;
                cv.notify_all();
            });
        for (int i = 1; i <= 3; ++i) {
            w->push(i);
            QTRY_COMPARE(seen.all(), range(1, i));
        }
        w->stop();
        QCOMPARE(timeouts, 0);
    }
};

QTEST_GUILESS_MAIN(TstBatchWorker)
#include "tst_batchworker.moc"
