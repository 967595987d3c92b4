// Repaint requests from any thread merged into one paint: only the first request since the last
// paint began wakes the GUI thread, the others ride along with it. Toolkit-free, for every
// implementation of InvalidateRect that must wake its event loop itself.
#pragma once

#include <atomic>

class RepaintRequests {
public:
  // Any thread. For the first request since the last paint began, calls `wake`, which must
  // lead to one call of deliver() on the GUI thread; returns whether it did.
  template <class Wake>
  bool request(Wake&& wake) {
    if (pending_.exchange(true)) {
      return false;
    }
    wake();
    return true;
  }

  // GUI thread, once per wake: takes the requests made so far, then paints. Taken before the
  // paint, so a request made while it runs (a tick reading newer angles) wakes again and gets
  // a paint of its own.
  template <class Paint>
  void deliver(Paint&& paint) {
    pending_.store(false);
    paint();
  }

private:
  std::atomic<bool> pending_{false};
};
