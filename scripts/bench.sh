#!/usr/bin/env bash
# Whole-program benchmarks, run on demand (never part of the test pass).
#   scripts/bench.sh [ROUNDS]
# Builds the x86_64 preset's programs, then runs Quorvex and two floors side by side,
# alternating which goes first, ROUNDS times each under the same Wine prefix and display, and
# prints medians, ratios and verdicts of: start-up to the main dialog visible, CPU time over an
# idle period shown and another hidden, peak resident memory and peak private bytes. Then runs
# the micro-benchmarks.
# The floors: QuorvexFloor.exe, the same dialog template and platform calls under a bare dialog
# procedure (for context); QuorvexFloorRequired.exe, which also does the platform work that the
# program's behaviour requires whoever writes it (common controls, the buttons' tooltips, value
# labels redrawn by hiding and showing over a null brush, the capture socket and worker). The
# verdicts are against the required floor.
# Settings (environment):
#   BENCH_ROUNDS         rounds per program (default 7; the argument wins)
#   BENCH_IDLE_SECONDS   length of each idle period (default 60; the recorded figures use 60)
#   BENCH_BUILD_DIR      build tree to use (default build/x86_64, configured from its preset)
#   BENCH_BARE_FLOOR     0: leave out the bare floor; by default it runs too
set -euo pipefail
. "$(dirname "$0")/lib.sh"
cd "$QV_ROOT"

rounds=${1:-${BENCH_ROUNDS:-7}}
idle=${BENCH_IDLE_SECONDS:-60}
build=${BENCH_BUILD_DIR:-$QV_ROOT/build/x86_64}
case "$rounds$idle" in *[!0-9]*) qv_log "rounds and idle seconds are whole numbers"; exit 1 ;; esac
[ "$rounds" -ge 1 ] || { qv_log "at least one round"; exit 1; }

# Build only what the benchmarks run.
if [ ! -f "$build/build.ninja" ]; then
  if [ "$build" = "$QV_ROOT/build/x86_64" ]; then
    cmake --preset x86_64 >/dev/null
  else
    cmake -S "$QV_ROOT" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$QV_ROOT/cmake/mingw-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
fi
build=$(cd "$build" && pwd)
qv_log "building the benchmarked programs in $build"
cmake --build "$build" --target Quorvex UpdateApp skinlet quorvex_floor quorvex_floor_required bench_measure \
  bench_refresh bench_capture_drain -- -j"$(nproc)" >/dev/null

prefix="$build/wineprefix"
qv_wine_env "$prefix"
qv_prefix "$prefix"
display_was_up=false
if [ -n "${DISPLAY:-}" ]; then
  display_was_up=true
elif [ -f "$prefix.display" ]; then
  read -r _ xpid < "$prefix.display" || true
  [ -n "${xpid:-}" ] && kill -0 "$xpid" 2>/dev/null && display_was_up=true
fi
qv_display "$prefix.display"
qv_wineserver
work=$(mktemp -d)
cleanup() {
  rm -rf "$work"
  # A display (and its Wine server) that this run started goes with it.
  if ! $display_was_up && [ -f "$prefix.display" ]; then
    "$WINESERVER" -k 2>/dev/null || true
    read -r _ xpid < "$prefix.display" || true
    [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null || true
    rm -f "$prefix.display"
  fi
}
trap cleanup EXIT

winpath() { printf 'Z:%s' "${1//\//\\}"; }
measure=$(winpath "$build/bench/BenchMeasure.exe")
# Both start from the program's folder, so both find the same UpdateApp.exe (and Quorvex its skin).
folder=$(winpath "$build/bin")
declare -A exe=([quorvex]=$(winpath "$build/bin/Quorvex.exe") [floor]=$(winpath "$build/bench/QuorvexFloor.exe")
  [required]=$(winpath "$build/bench/QuorvexFloorRequired.exe"))
# Quorvex and the required floor hide into the notification area with their Minimize command;
# the bare floor has none and is hidden from outside.
declare -A hide=([quorvex]=command [floor]=showwindow [required]=command)
programs=(quorvex required)
[ "${BENCH_BARE_FLOOR:-1}" = 1 ] && programs+=(floor)
results="$work/results"
: > "$results"

# One measured run: appends "<program> key=value..." to the results.
run_one() {
  local program=$1 out="$work/out"
  # Each run on a fresh desktop: Wine's keeps a window for every notification icon it was ever
  # given, so without this every run would face more of them than the one before.
  qv_recycle_desktop "$prefix" 1
  "$WINELOADER" "$measure" "${exe[$program]}" "$folder" "$idle" "${hide[$program]}" </dev/null >"$out" 2>/dev/null || true
  local line
  line=$(tr -d '\r' < "$out" | grep -E '^(startup_ms|error)=' | tail -n 1 || true)
  printf '  %-8s %s\n' "$program" "${line:-error=no-output}" >&2
  case "$line" in startup_ms=*) echo "$program $line" >> "$results" ;; esac
}

count=${#programs[@]}
qv_log "$rounds rounds of ${programs[*]}, idle periods of $idle s (about $((rounds * count * (2 * idle + 5) / 60 + 1)) min)"
for round in $(seq 1 "$rounds"); do
  qv_log "round $round of $rounds"
  # Each round starts with the next program, so none always runs first (or last).
  for i in $(seq 0 $((count - 1))); do run_one "${programs[$(((round - 1 + i) % count))]}"; done
done

echo
echo "Quorvex against the floors: $rounds rounds, idle periods of $idle s ($(date -u '+%Y-%m-%d %H:%M UTC'))"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $("$WINELOADER" --version 2>/dev/null), load average $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v rounds="$rounds" '
  function median(program, key,   n, i, j, v, t) {
    n = 0
    for (i = 1; i <= runs[program]; i++) if ((program, i, key) in value) v[++n] = value[program, i, key]
    if (n == 0) return -1
    for (i = 2; i <= n; i++) { t = v[i]; for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]; v[j + 1] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  {
    program = $1; k = ++runs[program]
    for (f = 2; f <= NF; f++) { split($f, kv, "="); value[program, k, kv[1]] = kv[2] }
  }
  function compare(q, f, kind) {
    if (f < 0) return "-"
    if (kind == "ratio") return (f > 0) ? sprintf("%.2fx", q / f) : "n/a"
    return sprintf("%+.2f MiB", (q - f) / 1024)
  }
  # kind: "ratio" (met when Quorvex <= limit x required floor), "diff" (met when Quorvex <=
  # required floor + limit KiB), or "info" with how to compare ("ratio" or "diff") in limit.
  function row(label, key, target, limit, kind,   q, r, b, verdict, shown) {
    q = median("quorvex", key); r = median("required", key); b = median("floor", key)
    if (q < 0 || r < 0) { printf "%-32s no figures\n", label; return }
    if (kind == "ratio") verdict = (r > 0 && q <= limit * r) ? "met" : "MISSED"
    else if (kind == "diff") verdict = (q - r <= limit) ? "met" : "MISSED"
    else verdict = ""
    shown = kind == "info" ? limit : kind
    printf "%-32s %10.1f %10.1f %10s %10s %10s   %-16s %s\n", label, q, r, compare(q, r, shown),
      (b < 0 ? "-" : sprintf("%.1f", b)), compare(q, b, shown), target, verdict
  }
  END {
    printf "runs measured: Quorvex %d, required floor %d, floor %d (of %d each)\n", runs["quorvex"], runs["required"],
      runs["floor"], rounds
    printf "%-32s %10s %10s %10s %10s %10s   %-16s %s\n", "median", "Quorvex", "required", "against", "floor", "against",
      "target (required)", "verdict"
    row("start-up to dialog visible (ms)", "startup_ms", "<= 1.10x", 1.10, "ratio")
    row("CPU idle, shown (ms)", "cpu_shown_ms", "<= 1.10x", 1.10, "ratio")
    row("CPU idle, hidden (ms)", "cpu_hidden_ms", "<= 1.05x", 1.05, "ratio")
    row("peak resident memory (KiB)", "peak_ws_kib", "<= +1.5 MiB", 1536, "diff")
    row("peak private bytes (KiB)", "peak_private_kib", "<= +1.5 MiB", 1536, "diff")
    row("CPU up to dialog visible (ms)", "cpu_start_ms", "(information)", "ratio", "info")
    row("CPU of hiding (ms)", "cpu_hide_ms", "(information)", "ratio", "info")
    row("peak private data space (KiB)", "peak_data_kib", "(information)", "diff", "info")
  }' "$results"
echo
echo "every run (program, figures):"
sed 's/^/  /' "$results"

echo
echo "capture drain (bench_capture_drain):"
"$WINELOADER" "$(winpath "$build/bench/bench_capture_drain.exe")" </dev/null 2>/dev/null | tr -d '\r' | sed 's/^/  /' || true
echo "statistics refresh (bench_refresh):"
"$WINELOADER" "$(winpath "$build/bench/bench_refresh.exe")" </dev/null 2>/dev/null | tr -d '\r' | sed 's/^/  /' || true
echo "capture stop latency (bench_capture_stop):"
cmake --build "$build" --target bench_capture_stop -- -j"$(nproc)" >/dev/null
"$WINELOADER" "$(winpath "$build/bench/bench_capture_stop.exe")" </dev/null 2>/dev/null | tr -d '\r' | sed 's/^/  /' || true
