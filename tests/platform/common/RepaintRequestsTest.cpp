// Merging repaint requests, on a surface that counts its wakes and paints: requests before a
// paint wake the GUI thread once, a request during a paint gets a paint of its own, and with a
// second thread requesting all the time no request is left without a paint after it.
#include "platform/common/RepaintRequests.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// A GUI thread's surface reduced to counters: each wake queues one delivery, as a posted event
// or an eventfd read would; the loop runs the queued deliveries.
struct CountingSurface {
  RepaintRequests requests;
  std::atomic<int> queued{0};  // wakes not yet delivered
  int wakes = 0;
  int paints = 0;
  std::function<void()> duringPaint;

  bool request() {
    return requests.request([this] {
      ++wakes;
      ++queued;
    });
  }

  // Delivers every wake queued so far, and any queued while doing so.
  void runLoop() {
    while (queued.load() > 0) {
      --queued;
      requests.deliver([this] {
        ++paints;
        if (duringPaint) {
          duringPaint();
        }
      });
    }
  }
};

TEST(RepaintRequests, RequestsBeforeThePaintMergeIntoOneWakeAndOnePaint) {
  CountingSurface surface;
  EXPECT_TRUE(surface.request()) << "the first request wakes";
  for (int i = 0; i < 99; ++i) {
    EXPECT_FALSE(surface.request()) << "request " << i + 2 << " rides along";
  }
  EXPECT_EQ(surface.wakes, 1);
  surface.runLoop();
  EXPECT_EQ(surface.paints, 1);
  surface.runLoop();
  EXPECT_EQ(surface.paints, 1) << "nothing more to paint";
}

TEST(RepaintRequests, ARequestAfterThePaintWakesAgain) {
  CountingSurface surface;
  for (int round = 1; round <= 3; ++round) {
    EXPECT_TRUE(surface.request()) << "round " << round;
    EXPECT_FALSE(surface.request()) << "round " << round;
    surface.runLoop();
    EXPECT_EQ(surface.wakes, round);
    EXPECT_EQ(surface.paints, round);
  }
}

// The paint has read the angles; a tick that moves them while it draws must not be merged into
// the paint that is already under way.
TEST(RepaintRequests, ARequestDuringThePaintGetsAPaintOfItsOwn) {
  CountingSurface surface;
  int requestsDuringPaint = 0;
  surface.duringPaint = [&] {
    if (surface.paints == 1) {
      ++requestsDuringPaint;
      EXPECT_TRUE(surface.request()) << "a request during the paint wakes";
      EXPECT_FALSE(surface.request()) << "and the next one merges with it";
    }
  };
  surface.request();
  surface.runLoop();
  EXPECT_EQ(requestsDuringPaint, 1);
  EXPECT_EQ(surface.wakes, 2);
  EXPECT_EQ(surface.paints, 2);
}

// A second thread requests as fast as it can while this one delivers. Each paint notes how many
// requests had been made when it began; once both have finished, the last paint must have begun
// after the last request. Wakes never outnumber paints nor exceed the requests.
TEST(RepaintRequests, FromAnotherThreadNoRequestIsLeftWithoutAPaint) {
  constexpr int kRequests = 20000;
  CountingSurface surface;
  std::atomic<int> made{0};
  int seenByLastPaint = -1;
  surface.duringPaint = [&] { seenByLastPaint = made.load(); };
  std::atomic<bool> done{false};
  std::atomic<int> wakesFromThread{0};
  std::thread ticker([&] {
    for (int i = 0; i < kRequests; ++i) {
      made.store(i + 1);
      wakesFromThread += surface.requests.request([&] { ++surface.queued; }) ? 1 : 0;
    }
    done = true;
  });
  int paints = 0;
  while (!done.load() || surface.queued.load() > 0) {
    if (surface.queued.load() > 0) {
      --surface.queued;
      surface.requests.deliver([&] {
        ++paints;
        surface.duringPaint();
      });
    } else {
      std::this_thread::yield();
    }
  }
  ticker.join();
  EXPECT_EQ(seenByLastPaint, kRequests);
  EXPECT_EQ(paints, wakesFromThread.load());
  EXPECT_GE(paints, 1);
  EXPECT_LE(paints, kRequests);
}

}  // namespace
