// The socket a D-Bus address names: the path or abstract name of a unix address, unescaped;
// nothing for any other kind of address.
#include "platform/qt/decisions/BusAddress.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>

namespace {

struct AddressCase {
  const char* name;
  const char* address;
  std::optional<std::string> path;  // nothing: no unix socket
  bool abstract;
};

void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.name; }

class Address : public testing::TestWithParam<AddressCase> {};

TEST_P(Address, NamesItsSocket) {
  const AddressCase& c = GetParam();
  const std::optional<UnixBusSocket> socket = UnixBusSocketOf(c.address);
  ASSERT_EQ(socket.has_value(), c.path.has_value());
  if (socket) {
    EXPECT_EQ(socket->path, *c.path);
    EXPECT_EQ(socket->abstract, c.abstract);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, Address,
    testing::Values(
        AddressCase{"Path", "unix:path=/run/user/1000/bus", "/run/user/1000/bus", false},
        AddressCase{"PathAndGuid", "unix:path=/tmp/dbus-a,guid=0123", "/tmp/dbus-a", false},
        AddressCase{"Abstract", "unix:abstract=/tmp/dbus-XYZ,guid=9", "/tmp/dbus-XYZ", true},
        // %-escapes are undone; one cut short at the end stays as it is.
        AddressCase{"Escaped", "unix:path=/tmp/a%20b%2cc", "/tmp/a b,c", false},
        AddressCase{"EscapeAtTheEnd", "unix:path=/x%41", "/xA", false},
        AddressCase{"EscapeCutShort", "unix:path=/tmp/x%4", "/tmp/x%4", false},
        // The last of path and abstract counts; a key without a value is passed over.
        AddressCase{"LastKeyCounts", "unix:path=/a,abstract=/b", "/b", true},
        AddressCase{"KeyWithoutValue", "unix:guid,path=/p", "/p", false},
        // No unix socket: taken as answering by the caller.
        AddressCase{"Tcp", "tcp:host=localhost,port=4000", std::nullopt, false},
        AddressCase{"UnixTmpdir", "unix:tmpdir=/tmp", std::nullopt, false},
        AddressCase{"EmptyPath", "unix:path=", std::nullopt, false},
        AddressCase{"NoKind", "/run/bus", std::nullopt, false}),
    [](const testing::TestParamInfo<AddressCase>& info) { return info.param.name; });

}  // namespace
