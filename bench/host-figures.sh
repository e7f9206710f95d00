#!/usr/bin/env bash
# Start-up figures of the desktop host beside a bare GTK + WebKitGTK window built in the same
# run: time from process start to the page's first paint, resident memory of the host and its
# web processes once idle, and the executable's size beside the embedded interface's size.
# Prints figures; asserts nothing about time.
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$self")/.."

build=build/native
runs=${FENWARA_BENCH_RUNS:-5}
idle_seconds=${FENWARA_BENCH_IDLE:-4}

if [[ -z "${FENWARA_BENCH_UNDER_XVFB:-}" ]]; then
  export FENWARA_BENCH_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$self" "$@"
fi

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }

# Sum of the resident memory of a process's children whose command name matches.
children_rss_kib() {
  local parent=$1 pattern=$2 total=0 pid
  for pid in $(pgrep -P "$parent" -f "$pattern" || true); do
    total=$((total + $(rss_kib "$pid")))
  done
  echo "$total"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure() {
  local program=$1 label=$2 paints=() hosts=() webs=() networks=()
  for ((i = 0; i < runs; i++)); do
    local home out pid line=""
    home=$(mktemp -d)
    out=$(mktemp)
    launch_ms=$(date +%s%3N)
    HOME=$home FENWARA_BENCH_LAUNCH_MS=$launch_ms "$program" >"$out" 2>/dev/null &
    pid=$!
    for ((wait = 0; wait < 300; wait++)); do
      line=$(grep -m1 '^first_paint_ms=' "$out" || true)
      [[ -n "$line" ]] && break
      sleep 0.1
    done
    sleep "$idle_seconds"
    paints+=("${line#first_paint_ms=}")
    hosts+=("$(rss_kib "$pid")")
    webs+=("$(children_rss_kib "$pid" WebKitWebProcess)")
    networks+=("$(children_rss_kib "$pid" WebKitNetworkProcess)")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$home" "$out"
  done
  printf '%-28s %12s %14s %14s %14s\n' "$label" \
    "$(printf '%s\n' "${paints[@]}" | median)" \
    "$(printf '%s\n' "${hosts[@]}" | median)" \
    "$(printf '%s\n' "${webs[@]}" | median)" \
    "$(printf '%s\n' "${networks[@]}" | median)"
}

echo "Start-up (median of $runs runs, memory read ${idle_seconds} s after the first paint)"
printf '%-28s %12s %14s %14s %14s\n' "" "paint (ms)" "host (KiB)" "web (KiB)" "network (KiB)"
measure "$build/bench/bench_host_start" "Fenwara host (dist/)"
measure "$build/bench/bench_bare_webview" "bare GTK + WebKitGTK page"

executable=$build/fenwara
stripped=$(mktemp)
strip -o "$stripped" "$executable"
dist_plain=$(find dist -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
dist_stored=$(stat -c %s "$build/generated/dist_files.bin")
echo
echo "Sizes (bytes)"
printf '%-40s %12s\n' "executable" "$(stat -c %s "$executable")"
printf '%-40s %12s\n' "executable, stripped" "$(stat -c %s "$stripped")"
printf '%-40s %12s\n' "dist/ files ($(find dist -type f | wc -l))" "$dist_plain"
printf '%-40s %12s\n' "dist/ brotli-compressed in the table" "$dist_stored"
rm -f "$stripped"
