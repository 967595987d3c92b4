// A log of the platform and GL calls the program makes, recorded by the test doubles.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

struct Call {
  std::string name;
  std::vector<double> args;  // handles are logged as small ids, pointers as the values behind them

  bool operator==(const Call& other) const = default;
};

std::ostream& operator<<(std::ostream& os, const Call& call);

namespace calllog {

void Record(std::string name, std::vector<double> args = {});
std::vector<Call> Take();  // returns what was recorded and clears the log
void Clear();
// Only the calls whose name is one of `names`, in order.
std::vector<Call> Only(const std::vector<Call>& calls, const std::vector<std::string>& names);
// Called with every call right after it is recorded (on the recording thread); empty to stop.
void SetObserver(std::function<void(const Call&)> observer);

}  // namespace calllog
