// The program's lines on standard error: through stdio, and through write(2) alone for the
// signal handlers, byte for byte the same; causes with what failed.
#include "platform/Ending.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File temporaryFile() { return {std::tmpfile(), &std::fclose}; }

std::string contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string written;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    written += static_cast<char>(c);
  }
  return written;
}

TEST(EndingLine, NamesTheCauseOnOneLine) {
  const File file = temporaryFile();
  ASSERT_NE(file, nullptr);
  WriteEndingLine(file.get(), "the window could not be made");
  WriteEndingLine(file.get(), "50%s");  // the cause is text, never a format
  EXPECT_EQ(contents(file.get()),
            "platonic: the window could not be made; the program ends.\n"
            "platonic: 50%s; the program ends.\n");
}

TEST(ProgramLine, FormatsAfterThePrefix) {
  const File file = temporaryFile();
  ASSERT_NE(file, nullptr);
  WriteProgramLine(file.get(), ending::kSilentBus, "session", "unix:path=/run/bus");
  WriteProgramLine(file.get(), ending::kFewFiles, 8ULL, 64ULL);
  EXPECT_EQ(contents(file.get()),
            "platonic: the session bus (unix:path=/run/bus) does not answer; the program runs "
            "without it, so screen readers cannot reach it\n"
            "platonic: the limit on open files (8) is below the 64 it needs: raise it (ulimit "
            "-n)\n");
}

// The line of a close that stalled names the grace the watcher waits.
TEST(SignalLines, StalledLineNamesTheGrace) {
  EXPECT_NE(std::string(ending::kCloseStalled)
                .find("had not closed " + std::to_string(ending::kCloseGraceSeconds) + " s after"),
            std::string::npos)
      << ending::kCloseStalled;
}

// What a handler writes with write(2) is what the stdio writer writes, for the same text.
TEST(LineNow, SameBytesAsThroughStdio) {
  for (const char* text : {ending::kLostDisplay, ending::kSecondSignal, "50%s", ""}) {
    const File throughStdio = temporaryFile();
    const File now = temporaryFile();
    ASSERT_NE(throughStdio, nullptr);
    ASSERT_NE(now, nullptr);
    WriteEndingLine(throughStdio.get(), text);
    WriteProgramLine(throughStdio.get(), "%s", text);
    WriteEndingLineNow(fileno(now.get()), text);
    WriteProgramLineNow(fileno(now.get()), text);
    EXPECT_EQ(contents(now.get()), contents(throughStdio.get())) << text;
  }
}

// A line too long for the handlers' buffer is cut, but still ends with its newline.
TEST(LineNow, CutLineStillEndsTheLine) {
  const File file = temporaryFile();
  ASSERT_NE(file, nullptr);
  const std::string longCause(3000, 'x');
  WriteEndingLineNow(fileno(file.get()), longCause.c_str());
  const std::string written = contents(file.get());
  EXPECT_EQ(written.rfind("platonic: xxx", 0), 0U);
  EXPECT_LT(written.size(), longCause.size());
  EXPECT_EQ(written.back(), '\n');
}

struct CauseCase {
  const char* name;
  std::exception_ptr error;
  std::string cause;
};

class Cause : public testing::TestWithParam<CauseCase> {};

TEST_P(Cause, NamesWhatFailed) {
  EXPECT_EQ(CauseWithError(ending::kEscapedHandler, GetParam().error), GetParam().cause);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, Cause,
    testing::Values(CauseCase{"StandardError",
                              std::make_exception_ptr(std::runtime_error("glClear failed")),
                              "an error escaped an event handler (glClear failed)"},
                    // Anything else says nothing more; neither does no error at all.
                    CauseCase{"Other", std::make_exception_ptr(42),
                              "an error escaped an event handler"},
                    CauseCase{"None", nullptr, "an error escaped an event handler"}),
    [](const testing::TestParamInfo<CauseCase>& info) { return info.param.name; });

}  // namespace
