#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Threads/ReadMostlyLock.h"

// Writers change two fields one after the other; a reader that ever saw them
// differ read in the middle of a change.
TEST(ReadMostlyLock, ReadersNeverSeeAHalfDoneChange)
{
    ReadMostlyLock lock;
    volatile long first = 0, second = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; r++)
        readers.emplace_back([&] {
            long n = 0;
            while (!stop.load())
            {
                ReadMostlyLock::ReadScope scope(lock);
                if (first != second)
                    torn++;
                n++;
            }
            reads += n;
        });
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; w++)
        writers.emplace_back([&] {
            for (int i = 0; i < 20000; i++)
            {
                lock.LockWrite();
                lock.LockWrite();
                first = first + 1;
                std::this_thread::yield();
                second = second + 1;
                lock.UnlockWrite();
                lock.UnlockWrite();
            }
        });
    for (std::thread& t : writers)
        t.join();
    stop = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(0, torn.load());
    EXPECT_EQ(40000, first);
    EXPECT_EQ(40000, second);
    EXPECT_GT(reads.load(), 0);
}

// The writing thread may read under its own write lock, and readers on other
// threads wait until it lets go.
TEST(ReadMostlyLock, TheWriterReadsItselfAndOthersWait)
{
    ReadMostlyLock lock;
    std::atomic<bool> otherRead{false};
    lock.LockWrite();
    {
        ReadMostlyLock::ReadScope own(lock);
    }
    std::thread other([&] {
        ReadMostlyLock::ReadScope scope(lock);
        otherRead = true;
    });
    for (int i = 0; i < 1000; i++)
        std::this_thread::yield();
    EXPECT_FALSE(otherRead.load());
    lock.UnlockWrite();
    other.join();
    EXPECT_TRUE(otherRead.load());
}

// More reading threads than there are slots of their own: those past them
// share one, and the writer still waits for a reader inside that one. The
// first threads read once and stay, holding every owned slot; the readers
// that come after them share. A second round after all have ended takes
// the slots the first gave back.
TEST(ReadMostlyLock, AWriterWaitsForReadersPastTheOwnedSlots)
{
    const int kParked = 100;
    const int kReaders = 8;
    ReadMostlyLock lock;
    for (int round = 0; round < 2; round++)
    {
        std::atomic<int> parked{0};
        std::atomic<int> inside{0};
        std::atomic<bool> leave{false};
        std::atomic<bool> written{false};
        std::atomic<int> sawWrite{0};
        std::vector<std::thread> threads;
        for (int p = 0; p < kParked; p++)
            threads.emplace_back([&] {
                {
                    ReadMostlyLock::ReadScope scope(lock);
                }
                parked++;
                while (!leave.load())
                    std::this_thread::yield();
            });
        while (parked.load() < kParked)
            std::this_thread::yield();
        for (int r = 0; r < kReaders; r++)
            threads.emplace_back([&] {
                ReadMostlyLock::ReadScope scope(lock);
                inside++;
                while (!leave.load())
                    std::this_thread::yield();
                if (written.load())
                    sawWrite++;
            });
        while (inside.load() < kReaders)
            std::this_thread::yield();
        std::thread writer([&] {
            lock.LockWrite();
            written = true;
            lock.UnlockWrite();
        });
        for (int i = 0; i < 1000; i++)
            std::this_thread::yield();
        EXPECT_FALSE(written.load());
        leave = true;
        for (std::thread& t : threads)
            t.join();
        writer.join();
        EXPECT_TRUE(written.load());
        EXPECT_EQ(0, sawWrite.load());
    }
}
