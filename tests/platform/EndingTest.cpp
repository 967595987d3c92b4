// The line written when the program ends at once.
#include "platform/Ending.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

TEST(EndingLine, NamesTheCauseOnOneLine) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
  ASSERT_NE(file, nullptr);
  WriteEndingLine(file.get(), "the window could not be made");
  WriteEndingLine(file.get(), "50%s");  // the cause is text, never a format
  std::rewind(file.get());
  std::string written;
  for (int c = std::fgetc(file.get()); c != EOF; c = std::fgetc(file.get())) {
    written += static_cast<char>(c);
  }
  EXPECT_EQ(written,
            "platonic: the window could not be made; the program ends.\n"
            "platonic: 50%s; the program ends.\n");
}

}  // namespace
