#!/usr/bin/env bash
# Prints the Debian mirror this machine's apt takes its packages from (a school's own mirror or
# proxy, say), for scripts/debian-root.sh: the first enabled source of binary packages for a
# Debian release, from the one-line sources.list files and the deb822 .sources files alike, as
# apt-config locates them (APT_CONFIG may point elsewhere). Files of other names (such as
# foo.list.disabled) are not read, nor stanzas with "Enabled: no", nor other archives (security,
# updates, backports, other vendors'): a Debian release's own name or alias is the suite.
#   scripts/apt-mirror.sh
set -euo pipefail
eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
parts="${parts%/}"

# The suites that name a Debian release: its aliases, this machine's release, and those that
# distro-info-data lists.
suites="stable testing unstable sid oldstable oldoldstable experimental"
if [ -r /etc/os-release ] && (. /etc/os-release && [ "${ID:-}" = debian ]); then
  suites+=" $(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
fi
if [ -r /usr/share/distro-info/debian.csv ]; then
  suites+=" $(cut -d, -f3 /usr/share/distro-info/debian.csv | tail -n +2 | tr '\n' ' ')"
fi

files=()
[ -f "$list" ] && files+=("$list")
for f in "$parts"/*.list "$parts"/*.sources; do
  [ -f "$f" ] && files+=("$f")
done

mirror=""
for f in "${files[@]}"; do
  case "$f" in
    *.sources) format=deb822 ;;
    *) format=line ;;
  esac
  mirror="$(awk -v format="$format" -v suites=" $suites " '
    function release(s) { return index(suites, " " s " ") > 0 }
    function usable(uri) { return uri ~ /^(https?|file):/ }
    # One line: deb [options] URI SUITE COMPONENT...
    format == "line" {
      sub(/#.*/, "")
      if ($1 != "deb") next
      i = 2
      if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
      if (usable($i) && release($(i + 1))) { print $i; exit }
      next
    }
    # deb822: stanzas of "Field: value" lines, continued by lines that begin with a blank.
    function stanza_end() {
      if (types ~ /(^| )deb( |$)/ && tolower(enabled) != "no") {
        n = split(suite_list, s, " ")
        for (k = 1; k <= n; k++) if (release(s[k])) {
          m = split(uris, u, " ")
          for (j = 1; j <= m; j++) if (usable(u[j])) { print u[j]; found = 1; exit }
        }
      }
      types = ""; uris = ""; suite_list = ""; enabled = ""; field = ""
    }
    format == "deb822" {
      if ($0 ~ /^#/) next
      if ($0 ~ /^[ \t]*$/) { stanza_end(); next }
      if ($0 ~ /^[ \t]/) { value = $0 } else {
        field = tolower($0); sub(/:.*/, "", field)
        value = $0; sub(/^[^:]*:/, "", value)
      }
      if (field == "types") types = types " " value
      else if (field == "uris") uris = uris " " value
      else if (field == "suites") suite_list = suite_list " " value
      else if (field == "enabled") { enabled = value; gsub(/[ \t]/, "", enabled) }
    }
    END { if (format == "deb822" && !found) stanza_end() }
  ' "$f")"
  [ -n "$mirror" ] && break
done
if [ -z "$mirror" ]; then
  echo "scripts/apt-mirror.sh: no Debian mirror among the apt sources (${files[*]:-none}); set" \
    "MIRROR to the URL of one" >&2
  exit 1
fi
echo "${mirror%/}"
