#!/usr/bin/env bash
# tools/check-deps.sh on a one-file C program built against zlib: install
# lists that bring what it used, lack a package, or name one apt does not know,
# and a header from outside the tree that no package owns.
set -euo pipefail
# CI logs the loader's work for the project's programs; this test's tools need no log.
unset LD_DEBUG LD_DEBUG_OUTPUT
repo=$(cd "$(dirname "$0")/../.." && pwd -P)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/p/tools" "$work/elsewhere"
cp "$repo/tools/check-deps.sh" "$work/p/tools/"
# The list comes from the fixture's own install script, as in the project.
cat >"$work/p/tools/install-deps.sh" <<'SH'
#!/usr/bin/env bash
[ "${1:-}" = --list ] && tr ' ' '\n' <"$(dirname "$0")/list.txt" | grep .
SH
chmod +x "$work/p/tools/install-deps.sh"
cat >"$work/p/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.25)
project(fixture C)
find_package(ZLIB REQUIRED)
add_executable(fx main.c)
target_link_libraries(fx PRIVATE ZLIB::ZLIB)
if(OUTSIDE)
  target_include_directories(fx PRIVATE ${OUTSIDE})
  target_compile_definitions(fx PRIVATE HAVE_OUTSIDE)
endif()
if(LLD)
  target_link_options(fx PRIVATE -fuse-ld=lld)
endif()
CM
cat >"$work/p/main.c" <<'C'
#include <zlib.h>
#ifdef HAVE_OUTSIDE
#include "outside.h"
#endif
int main(void) { return zlibVersion()[0] == 0; }
C
echo '#define OUTSIDE_VALUE 1' >"$work/elsewhere/outside.h"

build() {  # build DIR [cmake args...]
  local dir=$1; shift
  cmake -S "$work/p" -B "$work/$dir" -G Ninja "$@" >"$work/$dir.log" 2>&1 &&
    cmake --build "$work/$dir" >>"$work/$dir.log" 2>&1 || { cat "$work/$dir.log"; exit 1; }
}
build plain
build outside -DOUTSIDE="$work/elsewhere"
# A linker chosen with -fuse-ld is a program the build runs (when lld is here).
lldcases=""
if command -v ld.lld >/dev/null; then
  build lld -DLLD=ON
  lldcases="lld|build-essential cmake ninja-build zlib1g-dev lld|0|check-deps: OK:
lld|build-essential cmake ninja-build zlib1g-dev|1|for $(command -v ld.lld) (run by the build (-fuse-ld=lld))"
fi

full="build-essential cmake ninja-build zlib1g-dev"
failed=0 cases=0
# build dir | install list | expected exit | expected text
while IFS='|' read -r dir list want text; do
  [ -n "$dir" ] || continue
  cases=$((cases + 1))
  echo "$list" >"$work/p/tools/list.txt"
  got=0
  out=$("$work/p/tools/check-deps.sh" "$work/$dir" 2>&1) || got=$?
  if [ "$got" != "$want" ] || ! grep -qF -- "$text" <<<"$out"; then
    printf 'FAIL: %s with [%s]: exit %s (want %s), want text: %s\n%s\n' "$dir" "$list" "$got" "$want" "$text" "$out"
    failed=$((failed + 1))
  else
    printf 'ok: %s with [%s]: %s\n' "$dir" "$list" "$text"
  fi
done <<CASES
plain|$full|0|check-deps: OK:
plain|build-essential cmake ninja-build|1|zlib1g-dev  for /usr/include/zlib.h (included by CMakeFiles/fx.dir/main.c.o)
plain|build-essential cmake zlib1g-dev|1|ninja-build  for /usr/bin/ninja (run by the build)
plain|$full no-such-package-here|1|no-such-package-here is not a package apt knows
plain|build-essential cmake ninja-build libz-dev|0|libz-dev is a virtual name; apt installs zlib1g-dev for it
outside|$full|1|$work/elsewhere/outside.h (included by CMakeFiles/fx.dir/main.c.o)
$lldcases
CASES
echo "$((cases - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
