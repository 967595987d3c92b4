// The shared call log of the test doubles.
#include "CallLog.h"

#include <algorithm>
#include <mutex>

namespace {
// Keeps one process-wide list of calls, which Record appends to and Take or Clear empties, plus an
// optional observer told of each new call. One mutex guards both the list and the observer.
std::mutex logMutex;
std::vector<Call> log;
std::function<void(const Call&)> observer;
}  // namespace

std::ostream& operator<<(std::ostream& os, const Call& call) {
  // Enough digits to tell apart any two floats that differ in the last bit.
  const auto precision = os.precision(9);
  os << call.name << '(';
  for (std::size_t i = 0; i < call.args.size(); ++i) {
    os << (i == 0 ? "" : ", ") << call.args[i];
  }
  os.precision(precision);
  return os << ')';
}

namespace calllog {

void Record(std::string name, std::vector<double> args) {
  Call call{std::move(name), std::move(args)};
  std::function<void(const Call&)> notify;
  {
    const std::lock_guard lock(logMutex);
    log.push_back(call);
    // The copy lets the observer run after the lock is released. The mutex is not recursive, so an
    // observer calling Record or Take under it would deadlock.
    notify = observer;
  }
  if (notify) {
    notify(call);
  }
}

void SetObserver(std::function<void(const Call&)> newObserver) {
  const std::lock_guard lock(logMutex);
  observer = std::move(newObserver);
}

std::vector<Call> Take() {
  const std::lock_guard lock(logMutex);
  // Reading and emptying happen under one lock, so no call recorded in between is lost.
  return std::exchange(log, {});
}

void Clear() {
  const std::lock_guard lock(logMutex);
  log.clear();
}

std::vector<Call> Only(const std::vector<Call>& calls, const std::vector<std::string>& names) {
  std::vector<Call> kept;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(kept), [&](const Call& c) {
    return std::find(names.begin(), names.end(), c.name) != names.end();
  });
  return kept;
}

}  // namespace calllog
