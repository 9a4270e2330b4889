#!/usr/bin/env bash
# Checks that tools/install-deps.sh brings every Debian package a finished
# build used, so that a build that passes here also passes on a fresh machine.
#
# usage: tools/check-deps.sh [-v] [BUILD_DIR]   (default: build/ beside tools/)
#   -v  also list every package the build used, with the first file it used
#
# Run it after the build (and the tests). It collects the files the build used:
#   - the CMake files configure read (configure is re-run in BUILD_DIR with
#     --trace-format=json-v1; the cache keeps the build's options),
#   - the headers the compiler read (ninja -t deps),
#   - the libraries named on the link lines (build.ninja),
#   - the shared libraries every program and test binary loads (ldd),
#   - the programs the build runs (compilers, the linker named by -fuse-ld, ninja,
#     ar, cmake, moc, uic, rcc),
# maps each to its Debian package with one `dpkg-query -S` call, and checks each
# package is on the install list or among the packages apt installs with it:
# `apt-cache depends --recurse` without recommends or suggests, where of
# alternatives ("a | b") only the one apt would pick counts: one on the list,
# or else the first.
#
# Files of the source and build trees are the project's own and are skipped.
# Any other file that no Debian package owns (/usr/local, /opt, a home folder,
# a compiler or library installed by hand) fails the check: a fresh machine
# will not have it. Compiler-internal headers and libraries belong to Debian's
# gcc packages and are checked like any other file.
# A compiler launcher (CMAKE_<LANG>_COMPILER_LAUNCHER, e.g. ccache) is a
# developer's choice, not part of the build, and is not looked at.
#
# Exit status: 0 when every package is brought, 1 when something is missing,
# 2 when the check could not run.
set -euo pipefail
export LC_ALL=C

start=$SECONDS
verbose=0
if [ "${1:-}" = -v ]; then verbose=1; shift; fi
src=$(cd "$(dirname "$0")/.." && pwd -P)
build_arg=${1:-$src/build}
[ -f "$build_arg/build.ninja" ] || { echo "check-deps: no Ninja build in $build_arg (build first)" >&2; exit 2; }
build=$(cd "$build_arg" && pwd -P)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# --- the install list, read from the script that installs it -----------------
mapfile -t listed < <("$src/tools/install-deps.sh" --list)
[ ${#listed[@]} -gt 0 ] || { echo "check-deps: tools/install-deps.sh --list printed no package" >&2; exit 2; }

# --- the files the build used: "path<TAB>how it was used" --------------------
used=$tmp/used.tsv
: >"$used"

# Configure, traced. Every script it ran is a file it read.
if ! cmake --trace-format=json-v1 --trace-redirect="$tmp/trace.json" -S "$src" -B "$build" >"$tmp/configure.log" 2>&1; then
  cat "$tmp/configure.log" >&2
  echo "check-deps: configure failed" >&2
  exit 2
fi
# Each file is named with the project line that led to it and, when another
# package's file loaded it (a find_dependency), that file: the stack of
# callers is kept by the trace's frame depth.
awk -v s="$src/" '
  function base(p) { sub(/.*\//, "", p); return p }
  function dir(p) { sub(/\/[^\/]*$/, "", p); return p }
  function num(key) { return match($0, "\"" key "\":[0-9]+") ? substr($0, RSTART + length(key) + 3, RLENGTH - length(key) - 3) + 0 : -1 }
  match($0, /"file":"[^"]*"/) {
    f = substr($0, RSTART + 8, RLENGTH - 9)
    fr = num("global_frame"); if (fr < 0) fr = num("frame")
    if (!(f in seen)) {
      seen[f]; proj = ""; via = ""
      for (i = fr - 1; i >= 1; i--) {
        a = at[i]
        if (proj == "" && index(a, s) == 1) proj = substr(a, length(s) + 1) ":" ln[i]
        if (via == "" && proj == "" && dir(a) != dir(f) && base(a) ~ /(Config|-config|Dependencies)\.cmake$|^Find.*\.cmake$/) via = base(a)
      }
      how = "read by configure"
      if (proj != "") how = how ", for " proj
      if (via != "") how = how " via " via
      print f "\t" how
    }
    at[fr] = f; ln[fr] = num("line")
  }' "$tmp/trace.json" >>"$used"

# Headers, per object file.
ninja -C "$build" -t deps |
  awk -v b="$build" '
    /^[^ \t]/ { obj = $0; sub(/: #deps .*/, "", obj); next }
    NF { f = $0; sub(/^[ \t]+/, "", f); if (f !~ /^\//) f = b "/" f; print f "\tincluded by " obj }' >>"$used"

# Libraries on the link lines.
awk '/^ *LINK_LIBRARIES = / { for (i = 3; i <= NF; i++) if ($i ~ /^\//) print $i "\tlinked" }' "$build/build.ninja" |
  sort -u >>"$used"

# Programs the build runs. The compiler launcher is deliberately not among them.
awk -F= '
  /^(CMAKE_C_COMPILER|CMAKE_CXX_COMPILER|CMAKE_AR|CMAKE_RANLIB|CMAKE_LINKER|CMAKE_MAKE_PROGRAM|PKG_CONFIG_EXECUTABLE|CMAKE_COMMAND|CMAKE_CTEST_COMMAND):[A-Z]+=\// {
    print $2 "\trun by the build" }' "$build/CMakeCache.txt" >>"$used"
# The linker the compiler is told to run instead of its own (-fuse-ld=NAME runs
# ld.NAME found on the PATH), from the link flags of build.ninja.
grep -oh -- '-fuse-ld=[a-z0-9]*' "$build/build.ninja" 2>/dev/null | sort -u |
  while read -r flag; do
    p=$(command -v "ld.${flag#-fuse-ld=}" 2>/dev/null) && printf '%s\trun by the build (%s)\n' "$p" "$flag"
  done >>"$used" || true
find "$build" -name 'Auto*Info.json' -exec awk '/_EXECUTABLE" : "\// { sub(/.*" : "/, ""); sub(/",?$/, ""); print $0 "\trun by the build" }' {} + |
  sort -u >>"$used"

# Shared libraries: what every program and test binary of the build tree
# loads (ldd), and, when the tests ran with the loader's log on (see
# ld-debug/ below), what they loaded at run time with dlopen (Qt's platform,
# SQL driver and image plugins) together with what those load in turn.
elves=$tmp/elves.tsv
while IFS= read -r -d '' f; do
  magic=""
  IFS= read -r -N 4 magic <"$f" 2>/dev/null || true
  [ "$magic" = $'\x7fELF' ] && printf '%s\tloaded by %s\n' "$f" "${f#"$build"/}"
done < <(find "$build" -name CMakeFiles -prune -o -type f -perm -u+x -print0) >"$elves"
if [ -d "$build/ld-debug" ]; then
  # One log per process, written with LD_DEBUG=files LD_DEBUG_OUTPUT=$build/ld-debug/ld
  # (.ci/run runs the tests so). Lines read: "file=/path [0];  generating link
  # map" for each object loaded by path. The program is the first object some
  # library is "needed by"; only programs of the build tree run by their full
  # path (as ctest runs them) count, not ctest, a shell or a test's helpers.
  logical=$(cd "$build_arg" && pwd)
  find "$build/ld-debug" -type f -exec awk -v b="$build/" -v l="$logical/" '
    FNR == 1 { who = ""; ours = 0 }
    who == "" && / needed by / {
      who = $0; sub(/.* needed by /, "", who); sub(/ \[[0-9]+\]$/, "", who)
      ours = index(who, b) == 1 || index(who, l) == 1
      sub(/.*\//, "", who)
    }
    ours && /file=\/.*generating link map/ { f = $0; sub(/.*file=/, "", f); sub(/ \[[0-9]+\];.*/, "", f); print f "\tloaded at run time by " who }
  ' {} + | sort -t$'\t' -k1,1 -u >"$tmp/runtime.tsv"
  cat "$tmp/runtime.tsv" >>"$used"
  awk -F'\t' -v b="$build/" 'index($1, b) != 1 { n = $1; sub(/.*\//, "", n); print $1 "\tloaded by " n }' \
    "$tmp/runtime.tsv" >>"$elves"
fi
# One ldd for all of them: it prints "FILE:" before each file's libraries.
cut -f1 "$elves" | { xargs -r -d '\n' ldd -- 2>/dev/null || true; } |
  awk -F'\t' -v elves="$elves" '
    BEGIN { while ((getline l < elves) > 0) { split(l, e, "\t"); who[e[1] ":"] = e[2] } }
    /^[^\t]/ { w = ($0 in who) ? who[$0] : ""; next }
    w == "" { next }
    { split($2, t, " ") }
    t[2] == "=>" && t[3] == "not" { print "NOTFOUND:" t[1] "\t" w; next }
    t[2] == "=>" && t[3] ~ /^\// { print t[3] "\t" w; next }
    t[1] ~ /^\// { print t[1] "\t" w }' >>"$used"

# --- to packages -----------------------------------------------------------
# One line per distinct path (the first use found is kept), then the lexical
# form (no ".."), the resolved form (symlinks followed, e.g. /usr/bin/c++ ->
# the compiler) and, for merged-/usr systems, each with and without /usr.
awk -F'\t' '!($1 in seen) { seen[$1]; print }' "$used" >"$tmp/uses.tsv"
grep -v '^NOTFOUND:' "$tmp/uses.tsv" | cut -f1 >"$tmp/paths.txt" || true
xargs -r -d '\n' realpath -s -m -- <"$tmp/paths.txt" >"$tmp/lexical.txt"
xargs -r -d '\n' realpath -m -- <"$tmp/paths.txt" >"$tmp/resolved.txt"
paste "$tmp/paths.txt" "$tmp/lexical.txt" "$tmp/resolved.txt" |
  awk -F'\t' -v s="$src/" -v b="$build/" '
    function own(p) { return index(p, s) == 1 || index(p, b) == 1 }
    function usr(p) {
      if (p ~ /^\/usr\/(bin|sbin|lib|lib32|lib64|libx32)\//) return substr(p, 5)
      if (p ~ /^\/(bin|sbin|lib|lib32|lib64|libx32)\//) return "/usr" p
      return "" }
    {
      if (own($2) || own($3)) { print $1 "\t-"; next }
      n = split($2 "\t" $3 "\t" usr($2) "\t" usr($3), c, "\t")
      for (i = 1; i <= n; i++) if (c[i] != "") print $1 "\t" c[i]
    }' | sort -u >"$tmp/candidates.tsv"
awk -F'\t' '$2 != "-" { print $2 }' "$tmp/candidates.tsv" | sort -u >"$tmp/queries.txt"
# dpkg-query -S exits 1 when some path has no owner; that is expected here.
xargs -r -d '\n' dpkg-query -S -- <"$tmp/queries.txt" 2>/dev/null >"$tmp/owners.txt" || true

# --- the packages the install list brings ------------------------------------
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances "${listed[@]}" >"$tmp/depends.txt" 2>"$tmp/depends.err" || true
# A virtual name on the list is installed by apt through its single provider.
virtual=$(printf '%s\n' "${listed[@]}" | sort -u |
  awk 'NR == FNR { if ($0 ~ /^<.*>$/) v[substr($0, 2, length($0) - 2)]; next } $0 in v' "$tmp/depends.txt" -)
if [ -n "$virtual" ]; then
  # shellcheck disable=SC2086
  apt-cache showpkg $virtual 2>/dev/null |
    awk '/^Package: / { p = $2; r = 0; next } /^Reverse Provides:/ { r = 1; next }
         r && NF >= 2 { print p "\t" $1 }' | sort -u >"$tmp/providers.tsv"
  sole=$(awk -F'\t' '{ n[$1]++; q[$1] = $2 } END { for (p in n) if (n[p] == 1) print q[p] }' "$tmp/providers.tsv")
  if [ -n "$sole" ]; then
    # shellcheck disable=SC2086
    apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
      --no-replaces --no-enhances $sole >>"$tmp/depends.txt" 2>>"$tmp/depends.err" || true
  fi
else
  : >"$tmp/providers.tsv"
fi

printf '%s\n' "${listed[@]}" >"$tmp/listed.txt"
awk -F'\t' -v listfile="$tmp/listed.txt" -v provfile="$tmp/providers.tsv" -v candfile="$tmp/candidates.tsv" \
    -v ownfile="$tmp/owners.txt" -v usesfile="$tmp/uses.tsv" -v started="$start" -v now="$SECONDS" -v verbose="$verbose" '
  function bare(n) { sub(/:[a-z0-9]+$/, "", n); return n }
  function isvirt(n) { return n ~ /^<.*>$/ }
  function strip(n) { return bare(substr(n, 2, length(n) - 2)) }
  # The alternative of group g of package p that apt installs: one on the list
  # (directly or as a provider), else the first real package or the first
  # provider of the first virtual name that has one.
  function pick(p, g,   k, j, a, first) {
    first = ""
    for (k = 1; k <= na[p, g]; k++) {
      a = alt[p, g, k]
      if (!isvirt(a)) { if (a in onlist) return a; if (first == "") first = a; continue }
      for (j = 1; j <= np[p, g, k]; j++) {
        if (prov[p, g, k, j] in onlist) return prov[p, g, k, j]
        if (first == "") first = prov[p, g, k, j]
      }
      # a virtual name is real too when a package of that name exists
      if (strip(a) in real) { if (strip(a) in onlist) return strip(a); if (first == "") first = strip(a) }
    }
    return first
  }
  BEGIN {
    while ((getline l < listfile) > 0) { order[++nl] = l; onlist[l] }
    while ((getline l < provfile) > 0) { split(l, f, "\t"); nprov[f[1]]++; provof[f[1]] = f[2]; provs[f[1]] = provs[f[1]] (provs[f[1]] ? ", " : "") f[2] }
  }
  # apt-cache depends output: a package line, then its dependency lines
  # (" |Depends: x" continues an alternative), then providers of a virtual x.
  FILENAME == ARGV[1] {
    if ($0 ~ /^[^ ]/) {
      cur = isvirt($0) ? "" : bare($0); if (cur != "") real[cur]
      inor = 0; next
    }
    if (cur == "") next
    if ($0 ~ /^ [ |](Pre)?Depends: /) {
      name = $0; sub(/^ [ |](Pre)?Depends: /, "", name)
      name = isvirt(name) ? "<" strip(name) ">" : bare(name)
      if (!inor) g = ++ng[cur]
      k = ++na[cur, g]; alt[cur, g, k] = name
      inor = (substr($0, 2, 1) == "|")
      next
    }
    if ($0 ~ /^    [^ ]/ && g) { x = $0; gsub(/ /, "", x); prov[cur, g, k, ++np[cur, g, k]] = bare(x) }
    next
  }
  END {
    bad = 0
    # Roots: the list entries, a virtual one through its single provider.
    for (i = 1; i <= nl; i++) {
      e = order[i]
      if (e in real) { if (!(e in have)) { have[e]; q[++qt] = e }; continue }
      if (nprov[e] == 1) {
        warn = warn sprintf("  %s is a virtual name; apt installs %s for it: name that instead\n", e, provof[e])
        if (!(provof[e] in have)) { have[provof[e]]; q[++qt] = provof[e] }
        continue
      }
      if (nprov[e] > 1) unknown = unknown sprintf("  %s is a virtual name with several providers (%s): name one\n", e, provs[e])
      else unknown = unknown sprintf("  %s is not a package apt knows (after apt-get update?)\n", e)
    }
    for (h = 1; h <= qt; h++) {
      p = q[h]
      for (g = 1; g <= ng[p]; g++) {
        c = pick(p, g)
        if (c != "" && !(c in have)) { have[c]; q[++qt] = c }
      }
    }

    # Owners of each queried path.
    while ((getline l < ownfile) > 0) {
      if (l ~ /^diversion /) continue
      i = index(l, ": "); if (!i) continue
      path = substr(l, i + 2); n = split(substr(l, 1, i - 1), o, ", ")
      for (j = 1; j <= n; j++) owners[path] = owners[path] " " bare(o[j])
    }
    while ((getline l < candfile) > 0) {
      split(l, f, "\t")
      if (f[2] == "-") { own[f[1]]; continue }
      if (f[2] in owners) pkgs[f[1]] = pkgs[f[1]] owners[f[2]]
    }

    nfiles = 0
    while ((getline l < usesfile) > 0) {
      split(l, f, "\t"); path = f[1]; how = f[2]
      if (path ~ /^NOTFOUND:/) {
        notfound = notfound sprintf("  %s (%s)\n", substr(path, 10), how); continue
      }
      if (path in own) continue
      nfiles++
      if (!(path in pkgs)) { orphans = orphans sprintf("  %s (%s)\n", path, how); continue }
      n = split(pkgs[path], o, " "); ok = 0; names = ""
      for (j = 1; j <= n; j++) {
        if (!(o[j] in used_pkg)) firstuse[o[j]] = path " (" how ")"
        used_pkg[o[j]]
        if (o[j] in have) ok = 1
        if (index(" " names " ", " " o[j] " ") == 0) names = names (names ? " " : "") o[j]
      }
      if (ok) continue
      gsub(/ /, " or ", names)
      if (!(names in missfirst)) { missorder[++nm] = names; missfirst[names] = path " (" how ")" }
      else missmore[names]++
    }
    npk = 0; for (p in used_pkg) npk++
    if (verbose) for (p in used_pkg) printf "  %-32s %s %s\n", p, (p in have) ? "ok     " : "MISSING", firstuse[p] | "sort"
    if (verbose) close("sort")
    nhave = 0; for (p in have) nhave++

    if (warn != "") printf "check-deps: note on tools/install-deps.sh:\n%s", warn
    if (unknown != "") { bad = 1; printf "check-deps: entries of tools/install-deps.sh apt cannot install:\n%s", unknown }
    if (nm) {
      bad = 1
      print "check-deps: the build used packages that tools/install-deps.sh does not bring:"
      for (i = 1; i <= nm; i++) {
        m = missorder[i]
        printf "  %s  for %s%s\n", m, missfirst[m], missmore[m] ? sprintf(" and %d more file%s", missmore[m], missmore[m] > 1 ? "s" : "") : ""
      }
    }
    if (orphans != "") { bad = 1; printf "check-deps: files the build used that no Debian package owns (a fresh machine lacks them):\n%s", orphans }
    if (notfound != "") { bad = 1; printf "check-deps: libraries the loader cannot find:\n%s", notfound }
    if (bad) { print "check-deps: FAILED: add the packages to tools/install-deps.sh (or stop using the files)"; exit 1 }
    printf "check-deps: OK: %d system files from %d packages, all brought by the %d entries of tools/install-deps.sh (%d packages with their dependencies; %d s)\n", nfiles, npk, nl, nhave, now - started
  }' "$tmp/depends.txt"
