# Writes the desktop entry at install time, when the prefix is known: Exec is the bare program
# name where every session's PATH finds it, else the program's full path, quoted as desktop
# entries quote arguments. A path with a % is handed to sh: GIO checks that the program named
# first in Exec exists before it expands %% to %, so it refuses the program's own path written
# with %%. Reads PLATONIC_DESKTOP_IN, PLATONIC_DESKTOP_OUT, PLATONIC_BINDIR.
set(bindir "${PLATONIC_BINDIR}")
if(NOT IS_ABSOLUTE "${bindir}")
  set(bindir "${CMAKE_INSTALL_PREFIX}/${bindir}")
endif()
if(bindir MATCHES "^/usr(/local)?/bin/?$")
  set(PLATONIC_EXEC platonic)
else()
  # Inside double quotes a backslash escapes " ` $ and itself; the value is also a string,
  # whose own escaping doubles every backslash again; a literal % is written %%.
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" path "${bindir}/platonic")
  string(REPLACE "\\" "\\\\" path "${path}")
  if(path MATCHES "%")
    # The value sh -c "exec \"\$0\"" "PATH", its backslashes doubled as strings have them.
    set(program [=[sh -c "exec \\"\\$0\\"" ]=])
  else()
    set(program "")
  endif()
  string(REPLACE "%" "%%" path "${path}")
  set(PLATONIC_EXEC "${program}\"${path}\"")
endif()
configure_file("${PLATONIC_DESKTOP_IN}" "${PLATONIC_DESKTOP_OUT}" @ONLY)
