# The tests written in Python, in every folder that registers one: run by the system's python3
# (with Debian's modules, such as pyatspi; never through the Wine emulator), with the tests'
# harness (tests/python) on PYTHONPATH.
include_guard(GLOBAL)
find_program(HOST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

# add_python_test(NAME SCRIPT [ARGS...]): a test that runs SCRIPT with ARGS. The harness goes
# before any PYTHONPATH of the caller's; properties set later (ENVIRONMENT too) keep it.
function(add_python_test name script)
  add_test(NAME ${name} COMMAND ${HOST_PYTHON} ${script} ${ARGN})
  set_property(TEST ${name} PROPERTY ENVIRONMENT_MODIFICATION
               "PYTHONPATH=path_list_prepend:${CMAKE_SOURCE_DIR}/tests/python")
endfunction()
