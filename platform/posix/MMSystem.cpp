// The periodic timer over one std::thread per timer, with absolute deadlines.
#include "platform/MMSystem.h"

#include "platform/Ending.h"
#include "platform/common/TickSchedule.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using tick::Clock;

struct Timer {
  UINT id = 0;
  LPTIMECALLBACK callback = nullptr;
  DWORD_PTR user = 0;
  Clock::duration period{};
  bool periodic = false;

  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::thread thread;

  void run() {
    Clock::time_point due = Clock::now() + period;
    std::unique_lock lock(mutex);
    for (;;) {
      if (wake.wait_until(lock, due, [this] { return stopping; })) {
        return;
      }
      // The callback runs unlocked, so a stop request never waits on a tick to start;
      // it waits for the join instead, which covers a tick already under way.
      lock.unlock();
      callback(id, 0, user, 0, 0);
      lock.lock();
      if (!periodic || stopping) {
        return;
      }
      due = tick::NextDue(due, period, Clock::now());
    }
  }
};

std::mutex registryMutex;
std::map<UINT, std::shared_ptr<Timer>> timers;
UINT lastId = 0;

}  // namespace

MMRESULT timeSetEvent(UINT uDelay, UINT /*uResolution*/, LPTIMECALLBACK fptc, DWORD_PTR dwUser,
                      UINT fuEvent) {
  if (fptc == nullptr || uDelay == 0) {
    return 0;
  }
  auto timer = std::make_shared<Timer>();
  timer->callback = fptc;
  timer->user = dwUser;
  timer->period = std::chrono::milliseconds(uDelay);
  timer->periodic = (fuEvent & TIME_PERIODIC) != 0;

  const std::lock_guard registryLock(registryMutex);
  do {
    ++lastId;
  } while (lastId == 0 || timers.contains(lastId));
  timer->id = lastId;
  // The thread holds its own reference, so the timer outlives a detach from its own callback.
  try {
    timer->thread = std::thread([timer] { timer->run(); });
  } catch (const std::system_error& e) {
    // Named, so that whoever reports it says which resource ran out (a small ulimit -u).
    throw std::system_error(e.code(), ending::kNoTimerThread);
  }
  timers.emplace(timer->id, timer);
  return timer->id;
}

MMRESULT timeKillEvent(UINT uTimerID) {
  std::shared_ptr<Timer> timer;
  {
    const std::lock_guard registryLock(registryMutex);
    const auto it = timers.find(uTimerID);
    if (it == timers.end()) {
      return MMSYSERR_INVALPARAM;
    }
    timer = it->second;
    timers.erase(it);
  }
  {
    const std::lock_guard lock(timer->mutex);
    timer->stopping = true;
  }
  timer->wake.notify_all();
  if (timer->thread.get_id() == std::this_thread::get_id()) {
    timer->thread.detach();  // stopped from its own tick: it ends when the tick returns
  } else {
    timer->thread.join();
  }
  return TIMERR_NOERROR;
}

void KillAllTimers() {
  std::vector<UINT> ids;
  {
    const std::lock_guard registryLock(registryMutex);
    for (const auto& [id, timer] : timers) {
      ids.push_back(id);
    }
  }
  for (const UINT id : ids) {
    timeKillEvent(id);  // an id stopped meanwhile by its owner is refused, harmlessly
  }
}
