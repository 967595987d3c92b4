// The start-up of the Qt layer, TApplication::Initialize: every step before the first window, in
// the order each needs. The process is guarded first, then checked (descriptors, caches, a
// display, the buses, the density) before Qt starts; then the application object is made and
// given its look.
#include "platform/qt/Buses.h"
#include "platform/qt/Caches.h"
#include "platform/qt/Density.h"
#include "platform/qt/DisplayCheck.h"
#include "platform/qt/Guards.h"
#include "platform/qt/Messages.h"
#include "platform/qt/Process.h"
#include "platform/qt/QtState.h"
#include "platform/qt/Signals.h"
#include "platform/qt/StandardError.h"
#include "platform/qt/Style.h"
#include "platform/qt/WindowIcon.h"
#include "platform/qt/x11/ShallowScreen.h"
#include "platform/qt/x11/X11Connection.h"

#include "platform/Ending.h"
#include "platform/Forms.h"

#include <QApplication>
#include <QtGlobal>

#include <cstdlib>

void TApplication::Initialize() {
  if (qt::state.app.object) {
    return;  // started already
  }
  // ---- the process, before anything opens a file ----
  qt::GiveClosedStandardDescriptorsDevNull();
  qt::WatchTerminationSignals();
  qt::EndCrashesOfALostDisplay();
  qt::HoldQtMessages();
  qt::RequireFileDescriptors();
  qt::KeepCachesWritable();

  // ---- what Qt will find, before it starts ----
  const bool onX11 = qt::RequireDisplay();
  qt::SkipBusesThatDoNotAnswer(onX11);
  qt::KeepDensitySane(onX11);
  // Start-up work for what the program does without. Its menus belong to its window, so Qt need
  // not ask D-Bus for a desktop-wide menu bar; nothing in it takes text, so no input method (the
  // compose or IBus plugin) is loaded: keys, Alt and the menus' mnemonics arrive as key events.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  qputenv("QT_IM_MODULE", "none");
  if (qt::EndRequested()) {
    std::exit(EXIT_SUCCESS);  // a signal before anything of the toolkit runs: nothing to close
  }
  qt::CloseX11Probe();

  // ---- the application object ----
  qt::GuardAgainstEscapingErrors();
  qt::HoldStandardError();
  // The program takes nothing from the command line: Qt sees only the program's name.
  qt::state.app.object = qt::MakeGuardedApplication(qt::state.app.argc, qt::state.app.argv);
  qt::OnLostX11Connection([] { qt::Abandon(ending::kLostDisplay); });
  qt::GuardExitFromHere();
  qt::CloseMainFormOnSignals();

  // ---- its look ----
  QApplication::setQuitOnLastWindowClosed(false);
  qt::DrawWindowsOnShallowScreen();
  // The name of the desktop entry, which a Wayland compositor matches the windows with.
  QGuiApplication::setDesktopFileName(QStringLiteral(PLATONIC_APP_ID));
  QApplication::setWindowIcon(qt::ProgramIcon());
  QApplication::setStyle(qt::MakeMenuKeyStyle());  // owned by Qt from here on
}
