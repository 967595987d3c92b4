"""Every line the program writes on standard error about itself, whole, spelled out once for
all the tests (the program names them once too, in platform/Ending.h). Each begins "platonic: ".
The browser page's own lines, in Russian, are at the end (the page names them once, in
platform/web/page.html).
"""

PREFIX = "platonic: "


def ending(cause, what=None):
    """The line of an end at once (status 1): its cause, and what failed in parentheses."""
    return f"{PREFIX}{cause}{f' ({what})' if what else ''}; the program ends."


LOST = ending("the connection to the display was lost")
LOST_WINDOW = ending("the main window was destroyed by another program")


def escaped(what=None):
    """An error that escaped an event handler."""
    return ending("an error escaped an event handler", what)


def nothing_handled(what=None):
    """An error that nothing handled."""
    return ending("an error nothing handled", what)


def qt_stopped(what=None):
    """Qt stopped on an error, or could not go on."""
    return ending("Qt stopped on an error", what)


# The ends at once after a signal, status 0. The grace, in seconds, that STALLED names: the
# program ends that long after the signal when it has not closed.
CLOSE_GRACE = 3
STALLED = (PREFIX + "the program had not closed 3 s after the signal (the display does not "
           "answer); it ends at once.")
SECOND = PREFIX + "a second signal came before the program had closed; it ends at once."

# What the program runs without.
NO_GL = PREFIX + "no OpenGL context could be created; the window shows no picture"


def silent_bus(kind, address):
    """A bus ("session" or "accessibility") at `address` that does not answer."""
    return (f"{PREFIX}the {kind} bus ({address}) does not answer; the program runs without it, "
            "so screen readers cannot reach it")


# Why it does not start, status 1.
HOW_TO_RUN = ("run it in a desktop session, or set DISPLAY to a running X server or "
              "WAYLAND_DISPLAY to a Wayland compositor")
NO_DISPLAY = "no display could be opened"  # the start of the line, which any attempt makes


def no_display(tried):
    """No display for any platform Qt would try; `tried` as the line lists them."""
    return f"{PREFIX}{NO_DISPLAY} (tried {tried}): {HOW_TO_RUN}"


# No platform Qt could start: the platforms tried (group "tried") and Qt's reason.
NO_PLATFORM = (r'platonic: the window system could not be started \(tried "(?P<tried>[^"]*)"; '
               r"Qt: .+\): " + HOW_TO_RUN.replace(".", r"\."))


def few_files(limit, needed=64):
    """A hard limit on open files below what the program needs."""
    return (f"{PREFIX}the limit on open files ({limit}) is below the {needed} it needs: "
            "raise it (ulimit -n)")


def answer_unwritten(reason):
    """An answer (--help, --version) that could not be written."""
    return f"{PREFIX}the answer could not be written to standard output ({reason})"


# The browser page's lines in the picture's place, and its button.
PAGE_NO_JAVASCRIPT = ("Программе «Платоновы тела» нужен JavaScript: он выключен в этом браузере. "
                      "Включите его и откройте страницу снова.")
PAGE_ENDED = "Программа «Платоновы тела» завершена."
PAGE_AGAIN = "Запустить снова"
PAGE_FAILED = "Программа остановилась из-за ошибки."
PAGE_NO_PICTURE = ("Рисунок не показан: этот браузер не дал программе WebGL. Меню и окно "
                   "«О программе...» работают.")
# Why the program cannot start.
PAGE_NO_WEBASSEMBLY = ("Программа не может запуститься: этот браузер не выполняет WebAssembly "
                       "(его нет или он выключен).")
PAGE_NO_MEMORY = ("Программа не может запуститься: браузер отказал ей в памяти. Закройте другие "
                  "вкладки и запустите её снова.")
PAGE_WEBASSEMBLY_REFUSED = ("Программа не может запуститься: политика безопасности сервера "
                            "(Content-Security-Policy) запрещает ей WebAssembly (в политике нет "
                            "'wasm-unsafe-eval').")
# The page's script never ran: the single file's line, and the served folder's.
PAGE_SCRIPT_REFUSED = ("Программа не может запуститься: политика безопасности сервера "
                       "(Content-Security-Policy) запрещает сценарий, встроенный в эту страницу.")
PAGE_SCRIPT_NOT_RUN = ("Программа не может запуститься: браузер не выполнил её сценарий "
                       "platonic.js — сервер не отдал этот файл, или политика безопасности сервера "
                       "(Content-Security-Policy) его запрещает.")
