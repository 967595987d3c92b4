// The message handler for Qt: held messages, and the ends of a fatal one or a lost display.
#include "Messages.h"

#include "platform/qt/DisplayCheck.h"
#include "platform/qt/Guards.h"
#include "platform/qt/QtState.h"
#include "platform/qt/StandardError.h"
#include "platform/qt/x11/X11Connection.h"

#include "platform/Ending.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace qt {

namespace {
void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Qt's Wayland backend reports a broken connection (the compositor died) with one of these
  // warnings, from whichever thread noticed, and then ends the process itself: the program's own
  // line takes its place, as for a lost X display.
  if (type == QtWarningMsg && message.startsWith(QLatin1String("The Wayland connection "))) {
    Abandon(ending::kLostDisplay);
  }
  // A thread Qt could not start (a small ulimit -u): Qt 6.11 then waits for it for ever (its
  // D-Bus connection's, asked for by the first widget), so the program ends here, naming the
  // resource Qt gives in parentheses.
  if (type == QtWarningMsg &&
      message.startsWith(QLatin1String("QThread::start: Thread creation error"))) {
    std::string what = ending::kNoToolkitThread;
    const qsizetype open = message.lastIndexOf(QLatin1String(" ("));
    if (open >= 0 && message.endsWith(QLatin1Char(')'))) {
      what += ": " + message.mid(open + 2, message.size() - open - 3).toStdString();
    }
    Abandon((std::string(ending::kQtStopped) + " (" + what + ")").c_str());
  }
  if (X11ServerGone()) {
    // What Qt says about a display that went away ends in the program's own line.
    if (type == QtFatalMsg) {
      Abandon(ending::kLostDisplay);
    }
    return;
  }
  if (type == QtFatalMsg) {
    // Qt's first sentence says what failed; the rest is advice for Qt's own developers.
    QString first = message.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (const qsizetype stop = first.indexOf(QLatin1String(". ")); stop >= 0) {
      first.truncate(stop);
    }
    const std::string what = first.toStdString();
    if (!state.guards.loopRunning.load()) {
      // Qt could not start its platform (a plugin missing, none of those asked for usable).
      std::string tried;
      for (const std::string& name : PlatformsToTry()) {
        // Appended one at a time: GCC 12 at -O3 warns (-Wrestrict, a false positive) on a C
        // string plus a std::string temporary.
        tried += tried.empty() ? '"' : ';';
        tried += name;
      }
      RestoreStandardError();
      WriteProgramLine(stderr, ending::kNoWindowSystem, tried.c_str(), what.c_str(),
                       ending::kHowToRun);
      std::_Exit(EXIT_FAILURE);
    }
    Abandon((std::string(ending::kQtStopped) + " (" + what + ")").c_str());
  }
  const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
  const std::lock_guard lock(state.messages.mutex);
  if (state.messages.holding) {
    state.messages.held.append(line.constData(), static_cast<std::size_t>(line.size()));
    return;
  }
  std::fputs(line.constData(), stderr);
}

}  // namespace

void HoldQtMessages() { qInstallMessageHandler(onQtMessage); }

void ReleaseHeldMessages() {
  const std::lock_guard lock(state.messages.mutex);
  state.messages.holding = false;
  std::fputs(state.messages.held.c_str(), stderr);
  state.messages.held.clear();
  state.messages.held.shrink_to_fit();
}

}  // namespace qt
