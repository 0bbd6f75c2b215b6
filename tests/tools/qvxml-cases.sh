#!/usr/bin/env bash
# qvxml run as a user runs it, one process per case, from a table: each case
# gets a fresh folder of small files, and is checked for its exit status, the
# text on standard error, what reached standard output, and the bytes, modes
# and links of every file in the folder afterwards (a failed job must leave
# every file as it was; a job that writes must change only its output and
# leave nothing of its own beside it).
#   tests/tools/qvxml-cases.sh QVXML [EMULATOR]
# EMULATOR (Wine's runner for the Windows build) runs QVXML; the cases that
# need what only POSIX has (symbolic links, /dev/full, permission bits) run
# on Linux only.
set -uo pipefail

qvxml=$(realpath -- "${1:?usage: qvxml-cases.sh QVXML [EMULATOR]}")
emulator=${2:+$(realpath -- "$2")}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
umask 022
windows=no
[ -n "$emulator" ] && windows=yes
failures=0
cases=0
skipped=0

# The module's bytes for the saves and writes of the fixtures below.
readonly saved_good='\xef\xbb\xbf<r><x>1</x></r>\n'
readonly saved_good_indented='\xef\xbb\xbf<r>\r\n\t<x>1</x>\r\n</r>\r\n'
readonly saved_latin='<?xml version="1.0" encoding="ISO-8859-1" standalone="no"?>\n<r>\xe9</r>\n'
readonly written_utf8='\xef\xbb\xbfGr\xc3\xbc\xc3\x9fe\n'
readonly written_utf16le='\xff\xfeG\0r\0\xfc\0\xdf\0e\0\n\0'
readonly precious='precious\n'

fixtures() {
  local dir=$1
  mkdir -p "$dir"
  cd "$dir" || exit 1
  printf '<r><x>1</x></r>' >good.xml
  printf '<a><b></a>' >bad.xml
  printf '<r>\xce\xa9</r>' >omega.xml
  printf '<?xml version="1.0" encoding="ISO-8859-1"?>\n<r>\xe9</r>\n' >latin.xml
  printf '<!DOCTYPE r [<!ELEMENT r (x)><!ELEMENT x (#PCDATA)>]><r><y/></r>' >invalid.xml
  printf '<!DOCTYPE r [<!ELEMENT r (x)><!ELEMENT x (#PCDATA)>]><r><x>k</x></r>' >valid.xml
  printf '<r><y/></r>' >nogrammar.xml
  printf 'Gr\xc3\xbc\xc3\x9fe\n' >text.txt
  printf '<rows><row><a>1</a><b>x</b></row><row><a>2</a><b>y</b></row></rows>' >rows.xml
  printf "$precious" >out.xml
  if [ "$windows" = no ]; then
    printf "$precious" >readonly.xml
    chmod 0444 readonly.xml
    printf "$precious" >private.xml
    chmod 0640 private.xml
    printf "$precious" >target.xml
    ln -s target.xml link.xml
  fi
  mkdir folder
  # Names beyond ASCII, and the neighbours that a name squeezed into the ANSI
  # code page would reach instead (broken or sound, so that reaching them
  # shows).
  printf '<r><x>1</x></r>' >café.xml
  printf '<r><x>1</x></r>' >Ωmega.xml
  printf '<a><b></a>' >Omega.xml
  printf '<r><x>1</x></r>' >日本.xml
  printf '<a><b></a>' >日本-bad.xml
  printf '<r><x>1</x></r>' >Omissing.xml
  printf 'Gr\xc3\xbc\xc3\x9fe\n' >日本.txt
  cd - >/dev/null || exit 1
}

# Every entry of the folder: name, kind, permission bits, link target or a
# digest of the bytes.
listing() {
  (cd "$1" && find . -mindepth 1 | LC_ALL=C sort | while IFS= read -r entry; do
    if [ -L "$entry" ]; then
      echo "$entry link $(readlink "$entry")"
    elif [ -d "$entry" ]; then
      echo "$entry folder $(ls -A "$entry" | wc -l)"
    else
      echo "$entry file $(stat -c %a "$entry") $(sha256sum <"$entry" | cut -c1-16)"
    fi
  done)
}

digest() { printf "$1" | sha256sum | cut -c1-16; }

# check NAME STATUS STDERR STDOUT CHANGE [<INPUT] -- ARGUMENTS...
#   STDERR  '' for none, else an extended regular expression it must match
#   STDOUT  '*' anything, '' nothing, '=BYTES' exactly BYTES (printf escapes),
#           'full' run into /dev/full, else an expression it must match
#   CHANGE  '' or NAME=BYTES (printf escapes; the file's bits kept, 0644 for
#           a new one); every other entry must stay as it was
#   <INPUT  a fixture given as standard input
check() {
  local name=$1 status=$2 stderr_pattern=$3 stdout_pattern=$4 change=$5
  shift 5
  local input=/dev/null
  if [ "$1" != -- ]; then
    input=${1#<}
    shift
  fi
  shift
  cases=$((cases + 1))
  local dir="$work/$cases"
  fixtures "$dir"
  [ "$input" != /dev/null ] && input="$dir/$input"
  local before expected after
  before=$(listing "$dir")
  # The expected listing: the entry changed, or added, with its new bytes.
  expected=$before
  if [ -n "$change" ]; then
    local file=${change%%=*} bytes=${change#*=} mode
    mode=$(echo "$before" | awk -v entry="./$file" '$1 == entry && $2 == "file" { print $3 }')
    [ -z "$mode" ] && mode=644
    expected=$({ echo "$before" | awk -v entry="./$file" '$1 != entry'; echo "./$file file $mode $(digest "$bytes")"; } |
      LC_ALL=C sort)
  fi
  local actual_status
  if [ "$stdout_pattern" = full ]; then
    (cd "$dir" && $emulator "$qvxml" "$@" <"$input" >/dev/full 2>"$work/stderr")
    actual_status=$?
    : >"$work/stdout"
  else
    (cd "$dir" && $emulator "$qvxml" "$@" <"$input" >"$work/stdout" 2>"$work/stderr")
    actual_status=$?
  fi
  after=$(listing "$dir")
  # Windows writes its messages with CR LF.
  [ "$windows" = yes ] && sed -i 's/\r$//' "$work/stderr"
  local problems=""
  [ "$actual_status" = "$status" ] || problems+="  exit status $actual_status, not $status"$'\n'
  if [ -z "$stderr_pattern" ]; then
    [ -s "$work/stderr" ] && problems+="  standard error is not empty"$'\n'
  elif ! grep -Eq -- "$stderr_pattern" "$work/stderr"; then
    problems+="  standard error does not match: $stderr_pattern"$'\n'
  fi
  case "$stdout_pattern" in
    '*' | full) ;;
    '') [ -s "$work/stdout" ] && problems+="  standard output is not empty"$'\n' ;;
    =*) cmp -s "$work/stdout" <(printf "${stdout_pattern#=}") ||
      problems+="  standard output is not the expected bytes:"$'\n'"$(xxd "$work/stdout" | head -4)"$'\n' ;;
    *) grep -Eq -- "$stdout_pattern" "$work/stdout" || problems+="  standard output does not match: $stdout_pattern"$'\n' ;;
  esac
  [ "$after" = "$expected" ] ||
    problems+="  the files differ from what was expected (< expected, > found):"$'\n'"$(diff <(echo "$expected") <(echo "$after"))"$'\n'
  if [ -n "$problems" ]; then
    failures=$((failures + 1))
    echo "FAILED $name: qvxml $*"
    printf '%s' "$problems"
    sed 's/^/  stderr: /' "$work/stderr" | head -20
  else
    echo "ok     $name"
  fi
}

linux_only() { [ "$windows" = no ]; }

# check_opened_by_module NAME FILE ...: a case whose FILE the module itself
# opens by name. Where the module cannot open that name at all (it opens
# files by their names in the ANSI code page, which may not hold FILE), the
# case is skipped with that reason; any other outcome is checked.
check_opened_by_module() {
  local name=$1 file=$2
  shift 2
  fixtures "$work/probe-$name"
  local said
  said=$(cd "$work/probe-$name" && $emulator "$qvxml" load "$file" 2>&1)
  if [[ "$said" == *"unable to open primary document entity"* ]]; then
    echo "SKIP   $name: the module cannot open '$file' by that name (it needs the module's file opening by the host's wide name)"
    skipped=$((skipped + 1))
    return
  fi
  check "$name" "$@"
}

# Usage: options anywhere, "--opt=value", "--", missing values and unknown
# options refused before anything runs.
check usage-no-command 2 'no command given' '' '' -- 
check usage-unknown-command 2 'unknown command: bogus' '' '' -- bogus
check usage-unknown-option 2 'unknown option: --bogus' '' '' -- load good.xml --bogus
check usage-value-for-a-flag 2 'option --indent takes no value' '' '' -- save good.xml --indent=2
check usage-unknown-short-option 2 'unknown option: -x' '' '' -- -x load good.xml
check usage-missing-value 2 'option --encoding needs a value' '' '' -- save good.xml out.xml --encoding
check usage-repeated-option 2 'option --trace given twice' '' '' -- import --trace a.log --trace b.log 2 rows.xml
check usage-option-of-another-job 2 'option --indent does not apply to load' '' '' -- load --indent good.xml
check usage-too-many-operands 2 'wrong number of operands for load' '' '' -- load good.xml bad.xml
check usage-bad-validation 2 '--validate takes always, never or auto' '' '' -- load --validate=sometimes good.xml
check usage-bad-options-word 2 '--options takes a hexadecimal word' '' '' -- load --options 5G good.xml
check usage-bad-columns 2 'COLUMNS must be a number from 0 to 32767' '' '' -- import x rows.xml
check help 0 '' 'exit status: 0 success' '' -- --help
check version 0 '' '^qvxml [0-9]+\.[0-9]+\.[0-9]+' '' -- --version
check option-after-operands 0 '' '' "out.xml=$saved_good_indented" -- save good.xml out.xml --indent
check option-with-equals 0 '' '' "out.xml=$saved_latin" -- save latin.xml out.xml --encoding=ISO-8859-1
check indent-is-no-file-name 0 '' "=$saved_good_indented" '' -- save good.xml --indent
check double-dash-ends-options 0 '' '' "--indent=$saved_good" -- save good.xml -- --indent

# Loads: nothing printed for a sound document; problems as FILE:LINE:COLUMN.
check load-sound 0 '' '' '' -- load good.xml
check load-fatal 1 '^bad\.xml:1:9: fatal error: ' '' '' -- load bad.xml
check load-missing 3 '^qvxml: missing\.xml: No such file or directory$' '' '' -- load missing.xml
check load-memory-missing 3 '^qvxml: missing\.xml: No such file or directory$' '' '' -- load --memory missing.xml
check load-folder 3 'folder: Is a directory' '' '' -- load folder
check load-standard-input 1 '^-:1:9: fatal error: ' '' '' '<bad.xml' -- load -
check load-memory-standard-input 0 '' '' '' '<good.xml' -- load --memory -

# Validation follows the document unless told.
check validate-auto-without-grammar 0 '' '' '' -- load nogrammar.xml
check validate-auto-with-grammar 1 "^invalid\.xml:1:59: error: no declaration found for element 'y'" '' '' -- load invalid.xml
check validate-auto-valid 0 '' '' '' -- load valid.xml
check validate-never 0 '' '' '' -- load --validate=never invalid.xml
check validate-always 1 "^nogrammar\.xml:1:3: error: no declaration found for element 'r'" '' '' -- load --validate=always nogrammar.xml
check options-word-validating 1 'error: no declaration found' '' '' -- load --options 5B nogrammar.xml
check options-word-not-validating 0 '' '' '' -- load --options 0x5A nogrammar.xml

# Saves: nothing written after a fatal problem or a failed write.
check save-fatal-keeps-out 1 '^bad\.xml:1:9: fatal error: .*|out\.xml: not written' '' '' -- save bad.xml out.xml
check save-missing-keeps-out 3 '^qvxml: missing\.xml: No such file or directory$' '' '' -- save missing.xml out.xml
check save-unknown-encoding 2 '--encoding BOGUS: not an encoding the module writes' '' '' -- save --encoding BOGUS good.xml out.xml
check save-unencodable 3 '^qvxml: out\.xml: cannot be written in ISO-8859-1: ' '' '' -- save --encoding ISO-8859-1 omega.xml out.xml
check save-replaces 0 '' '' "out.xml=$saved_good" -- save good.xml out.xml
check save-new-file 0 '' '' "new.xml=$saved_good" -- save good.xml new.xml
check save-folder-refused 3 '^qvxml: folder: is a folder; not replaced$' '' '' -- save good.xml folder
check save-to-standard-output 0 '' "=$saved_good" '' -- save good.xml
check save-declared-encoding-to-standard-output 0 '' "=$saved_latin" '' -- save latin.xml -
check save-from-standard-input 0 '' '' "out.xml=$saved_good" '<good.xml' -- save - out.xml
check save-fatal-to-standard-output 1 'fatal error' '' '' '<bad.xml' -- save - -

# Writes of a text file.
check write-utf16le 0 '' '' "out.xml=$written_utf16le" -- write text.txt out.xml
check write-utf8 0 '' '' "out.xml=$written_utf8" -- write text.txt out.xml UTF-8
check write-unknown-encoding 2 'write: BOGUS: not an encoding the module writes' '' '' -- write text.txt out.xml BOGUS
check write-unencodable 3 '^qvxml: out\.xml: cannot be written in ISO-8859-1: ' '' '' -- write omega.xml out.xml ISO-8859-1
check write-folder-refused 3 '^qvxml: folder: is a folder; not replaced$' '' '' -- write text.txt folder
check write-missing-input 3 '^qvxml: missing\.txt: No such file or directory$' '' '' -- write missing.txt out.xml
check write-standard-output 0 '' "=$written_utf8" '' -- write text.txt - UTF-8

# Imports.
check import-rows 0 '' '=1\tx\n2\ty\n' '' -- import 2 rows.xml
check import-standard-input 0 '' '=1\tx\n2\ty\n' '' '<rows.xml' -- import 2 -
check import-fatal 1 '^bad\.xml:1:9: fatal error: ' '' '' -- import 2 bad.xml
check import-fatal-keeps-log 1 'fatal error' '' '' -- import --trace out.xml 2 bad.xml

if linux_only; then
  check write-read-only-refused 3 '^qvxml: readonly\.xml: is read-only; not replaced$' '' '' -- write text.txt readonly.xml
  check save-read-only-refused 3 '^qvxml: readonly\.xml: is read-only; not replaced$' '' '' -- save good.xml readonly.xml
  check write-keeps-permission-bits 0 '' '' "private.xml=$written_utf8" -- write text.txt private.xml UTF-8
  check write-follows-symbolic-link 0 '' '' "target.xml=$written_utf8" -- write text.txt link.xml UTF-8
  check save-follows-symbolic-link 0 '' '' "target.xml=$saved_good" -- save good.xml link.xml
  check device-refused 3 '^qvxml: /dev/null: is not a regular file; not replaced$' '' '' -- save good.xml /dev/null
  check encodings-into-full-device 3 '^qvxml: standard output: No space left on device$' full '' -- encodings
  check new-into-full-device 3 '^qvxml: standard output: No space left on device$' full '' -- new
  check import-into-full-device 3 '^qvxml: standard output: No space left on device$' full '' -- import 2 rows.xml
  check save-into-full-device 3 '^qvxml: standard output: No space left on device$' full '' -- save good.xml
  check load-pipe-by-name 1 '^/dev/fd/[0-9]+:1:9: fatal error: ' '' '' -- load <(printf '<a><b></a>')
  check save-pipe-by-name 0 '' '' "out.xml=$saved_good" -- save <(printf '<r><x>1</x></r>') out.xml
  check info-names-the-loaded-file 0 '' '^module: /.*libqvxerces\.so(\.[0-9]+)*$' '' -- info
fi

# Names beyond ASCII reach qvxml whole, whatever the ANSI code page holds (on
# Windows from the wide command line): a name is never squeezed into a
# neighbour's. What qvxml opens itself (--memory, write's input, every
# output, which the module writes under a plain name) works on any code page.
check names-memory-load-latin 0 '' '' '' -- load --memory café.xml
check names-memory-load-greek 0 '' '' '' -- load --memory Ωmega.xml
check names-memory-load-japanese 0 '' '' '' -- load --memory 日本.xml
check names-problem-names-the-file 1 '^日本-bad\.xml:1:9: fatal error: ' '' '' -- load --memory 日本-bad.xml
check names-missing-is-no-neighbour 3 '^qvxml: Ωmissing\.xml: No such file or directory$' '' '' -- load Ωmissing.xml
check names-write-output 0 '' '' "日本-out.txt=$written_utf8" -- write text.txt 日本-out.txt UTF-8
check names-write-input 0 '' '' "out.xml=$written_utf8" -- write 日本.txt out.xml UTF-8
check names-save-output 0 '' '' "Ωut.xml=$saved_good" -- save good.xml Ωut.xml
check names-save-output-in-place 0 '' '' "Ωmega.xml=$saved_good" -- save good.xml Ωmega.xml
check_opened_by_module names-module-load-latin café.xml 0 '' '' '' -- load café.xml
check_opened_by_module names-module-load-greek Ωmega.xml 0 '' '' '' -- load Ωmega.xml
check_opened_by_module names-module-load-japanese 日本.xml 0 '' '' '' -- load 日本.xml
check_opened_by_module names-module-save-japanese 日本.xml 0 '' "=$saved_good" '' -- save 日本.xml -
check_opened_by_module names-module-import-greek Ωmega.xml 0 '' '=1\n' '' -- import 1 Ωmega.xml

# The pipe a user builds first: the saved document read by another XML tool.
if linux_only && command -v xmllint >/dev/null; then
  cases=$((cases + 1))
  fixtures "$work/pipe"
  if (cd "$work/pipe" && "$qvxml" save latin.xml | xmllint --noout - && "$qvxml" save good.xml | xmllint --noout -); then
    echo "ok     pipe-into-xmllint"
  else
    failures=$((failures + 1))
    echo "FAILED pipe-into-xmllint: xmllint refused what qvxml save wrote to the pipe"
  fi
fi

# Progress on long work: on a terminal only, erased when done.
if linux_only; then
  fixtures "$work/progress"
  (cd "$work/progress" && awk 'BEGIN { printf "<rows>"; for (i = 0; i < 120000; i++) printf "<row><a>%d</a><b>text %d</b></row>", i, i; printf "</rows>" }' >big.xml)
  cases=$((cases + 1))
  if (cd "$work/progress" && "$qvxml" load big.xml 2>"$work/stderr") && [ ! -s "$work/stderr" ]; then
    echo "ok     progress-not-on-a-file"
  else
    failures=$((failures + 1))
    echo "FAILED progress-not-on-a-file: a load with standard error into a file wrote to it"
  fi
  if command -v script >/dev/null; then
    cases=$((cases + 1))
    # script gives the jobs a terminal.
    drawn=$(cd "$work/progress" && script -qec "$qvxml save big.xml big-out.xml && $qvxml --quiet load big.xml" /dev/null | od -c)
    quiet=$(cd "$work/progress" && script -qec "$qvxml --quiet save big.xml big-out.xml" /dev/null)
    if [[ "$drawn" == *"q   v   x   m   l   :       l   o   a   d   i   n   g"* || "$drawn" == *"w   r   i   t   i   n   g"* ]] && [ -z "$quiet" ]; then
      echo "ok     progress-on-a-terminal"
    else
      failures=$((failures + 1))
      echo "FAILED progress-on-a-terminal: no progress line on a terminal, or one despite --quiet"
    fi
  fi
fi

echo "$cases cases, $failures failed, $skipped skipped"
[ "$failures" -eq 0 ]
