#!/usr/bin/env bash
# Start-up figures of the shipped program beside a bare GTK 3 + WebKitGTK 4.1 window that loads a
# one-line page, built by the same toolchain in the same build. Both are watched from outside on
# one Xvfb screen, in interleaved runs (program, bare page, program, ...), so that a busy moment
# of the machine weighs on both alike:
# - first paint: from exec to the first screen grab in which the window shows page content;
# - memory: PSS (smaps_rollup) summed over the process and everything it started, after an idle
#   time that begins at the first paint.
# Prints medians, the PSS of each kind of process, the load average before and after (the figures
# of a busy machine are slower for both), and, last, the two ratios; asserts nothing about time.
# The first run's first content frame of each program is kept as a PNG under test-results/, to
# check by eye that what counted as content is the page and not a background.
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$self")/.."

build=build/native
runs=${FENWARA_BENCH_RUNS:-10}
idle_seconds=${FENWARA_BENCH_IDLE:-5}
shots=test-results

watch=$build/bench/bench_paint_watch
programs=("$build/fenwara" "$build/bench/bench_bare_webview")
labels=("Fenwara Calculator" "bare GTK + WebKitGTK page")
shot_names=("first-content-program" "first-content-bare-page")

for executable in "$watch" "${programs[@]}"; do
  if [[ ! -x $executable ]]; then
    echo "$executable is missing: build it with make native-tests (or make bench)" >&2
    exit 1
  fi
done

if [[ -z "${FENWARA_BENCH_UNDER_XVFB:-}" ]]; then
  export FENWARA_BENCH_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" \
    dbus-run-session --config-file=scripts/private-session-bus.conf -- "$self" "$@"
fi

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
mkdir -p "$shots"
declare -a paints0 paints1 pss0 pss1
# "label|process name" -> PSS figures of that process, one per run.
declare -A process_pss

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for ((i = 0; i < runs; i++)); do
  for which in 0 1; do
    home=$(mktemp -d)
    shot=()
    if ((i == 0)); then shot=(--shot "$shots/${shot_names[$which]}.ppm"); fi
    # A fresh home each time: no stored state, no warm caches of a previous run.
    output=$(HOME=$home "$watch" "${shot[@]}" --processes "$idle_seconds" "${programs[$which]}" \
      2>/dev/null || true)
    rm -rf "$home"
    paint=$(sed -n 's/^first_paint_ms=\([0-9.]*\).*/\1/p' <<<"$output")
    pss=$(sed -n 's/^first_paint_ms=.* pss_kib=\([0-9]*\).*/\1/p' <<<"$output")
    if [[ -z "$paint" ]]; then
      echo "run $((i + 1)): ${labels[$which]} showed no content" >&2
      continue
    fi
    if ((which == 0)); then
      paints0+=("$paint") && pss0+=("$pss")
    else
      paints1+=("$paint") && pss1+=("$pss")
    fi
    while read -r name value; do
      process_pss["${labels[$which]}|$name"]+="$value "
    done < <(sed -n 's/^process=\(.*\) pss_kib=\([0-9]*\)$/\1 \2/p' <<<"$output")
  done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

if ((${#paints0[@]} == 0 || ${#paints1[@]} == 0)); then
  echo "no figures: a program never showed content" >&2
  exit 1
fi

for name in "${shot_names[@]}"; do
  if [[ -f $shots/$name.ppm ]]; then
    convert "$shots/$name.ppm" "$shots/$name.png" && rm -f "$shots/$name.ppm"
  fi
done

program_paint=$(printf '%s\n' "${paints0[@]}" | median)
bare_paint=$(printf '%s\n' "${paints1[@]}" | median)
program_pss=$(printf '%s\n' "${pss0[@]}" | median)
bare_pss=$(printf '%s\n' "${pss1[@]}" | median)

echo "Start-up, watched from outside (medians of ${#paints0[@]} and ${#paints1[@]} interleaved runs; PSS ${idle_seconds} s after the first paint)"
echo "load average before: $load_before; after: $load_after ($(nproc) cores)"
printf '%-28s %16s %12s\n' "" "first paint (ms)" "PSS (KiB)"
printf '%-28s %16s %12s\n' "${labels[0]}" "$program_paint" "$program_pss"
printf '%-28s %16s %12s\n' "${labels[1]}" "$bare_paint" "$bare_pss"

echo
echo "PSS by process (KiB, medians)"
while IFS= read -r key; do
  # shellcheck disable=SC2086
  value=$(printf '%s\n' ${process_pss[$key]} | median)
  printf '%-28s %-18s %10s\n' "${key%%|*}" "${key#*|}" "$value"
done < <(printf '%s\n' "${!process_pss[@]}" | sort)
echo "first content frames: $shots/${shot_names[0]}.png, $shots/${shot_names[1]}.png"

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

echo
awk -v p="$program_paint" -v b="$bare_paint" 'BEGIN { printf "first paint ratio  %.2f\n", p / b }'
awk -v p="$program_pss" -v b="$bare_pss" 'BEGIN { printf "idle PSS ratio     %.2f\n", p / b }'
