/*
 * Checks that transfers are numbered in order of construction and start idle, and that destroying
 * a busy one raises its stop and abort flags and blocks until m_busy is cleared.
 */
#include "core/HTTPTransfer.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

using Vyrn::HTTPTransfer;

TEST(HTTPTransfer, EachObjectTakesTheNextIdAndStartsIdle)
{
    EXPECT_GE(Vyrn::gHTTPTransfer.m_transferId, 1);
    const int next = Vyrn::gHTTPTransferNextId;
    HTTPTransfer a;
    HTTPTransfer b;
    EXPECT_EQ(a.m_transferId, next);
    EXPECT_EQ(b.m_transferId, next + 1);
    EXPECT_FALSE(a.m_busy);
    EXPECT_FALSE(a.m_stop);
    EXPECT_FALSE(a.m_abort);
    EXPECT_TRUE(a.m_url.empty());
}

TEST(HTTPTransfer, DestroyingAskesABusyTransferToStopAndWaitsForIt)
{
    auto transfer = std::make_unique<HTTPTransfer>();
    transfer->m_busy = true;
    // The worker needs its own pointer, because reset() empties the unique_ptr before the
    // destructor runs.
    HTTPTransfer* raw = transfer.get();
    bool sawStop = false;
    bool sawAbort = false;
    std::thread worker([&] {
        // The transfer thread notices the request, then finishes; bounded so a fault cannot hang.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!raw->m_stop && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawStop = raw->m_stop;
        sawAbort = raw->m_abort;
        // This must stay the worker's last use of the object: once m_busy is false, the destructor
        // may finish and the memory is gone.
        raw->m_busy = false;
    });
    transfer.reset();
    worker.join();
    EXPECT_TRUE(sawStop);
    EXPECT_TRUE(sawAbort);
}

} // namespace
