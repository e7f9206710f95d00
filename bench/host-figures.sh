#!/usr/bin/env bash
# Start-up figures of the shipped program beside two bare GTK 3 + WebKitGTK 4.1 windows that load
# a one-line page, built by the same toolchain in the same build: one with the program's own
# web-view settings (the reference the program is held to) and one with WebKit's defaults (a
# second line). All three are watched from outside on one Xvfb screen, in interleaved runs
# (program, bare page, bare page with defaults, program, ...), so that a busy moment of the
# machine weighs on all alike:
# - first paint: from exec to the first screen grab in which the window shows page content;
# - CPU: user and system time of the process tree from exec to half a second after that paint;
# - memory: PSS (smaps_rollup) and RSS summed over the process and everything it started, after
#   an idle time that begins at the first paint. PSS moves with other processes that share the
#   libraries; RSS does not, which makes it the steadier second figure. Private dirty memory (pages
#   the process alone has written: heaps, JIT code) does not move with what else runs, so a change
#   to the program shows there first.
# Prints medians, the figures of each kind of process, the load average before and after (the
# figures of a busy machine are slower for all), and, last, the ratios of the program to each
# bare page; asserts nothing about time.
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
bare=$build/bench/bench_bare_webview
commands=("$build/fenwara" "$bare" "$bare --default-settings")
labels=("Fenwara Calculator" "bare page, same settings" "bare page, WebKit defaults")
shot_names=("first-content-program" "first-content-bare-page" "first-content-bare-page-defaults")
# FENWARA_BENCH_EARLIER names another build of the program (a copy of build/native/fenwara from an
# earlier commit) to run in the same interleaving, for a before-and-after figure of one change.
if [[ -n "${FENWARA_BENCH_EARLIER:-}" ]]; then
  commands+=("$(realpath "$FENWARA_BENCH_EARLIER")")
  labels+=("Fenwara Calculator, earlier")
  shot_names+=("first-content-program-earlier")
fi
names=$(IFS='|'; echo "${labels[*]}")

for executable in "$watch" "$build/fenwara" "$bare"; do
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

# A program just built has its pages in the page cache unwritten, and those count as dirty in
# every process that maps them until they reach the disk.
sync
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
mkdir -p "$shots"
# One line per figure: program index, run, kind ("all" for the whole tree), figure name, value.
figures=$(mktemp)
trap 'rm -f "$figures"' EXIT

# The name the kernel gives a program: the first 15 characters of its file name.
earlier_name=$(basename "${FENWARA_BENCH_EARLIER:-fenwara}" | cut -c1-15)
kind_of() {
  case $1 in
    WebKitWebProces) echo "web process" ;;
    WebKitNetworkPr) echo "network process" ;;
    fenwara | bench_bare_webv | "$earlier_name") echo "own process" ;;
    *) echo "$1" ;;
  esac
}

for ((i = 0; i < runs; i++)); do
  for which in "${!commands[@]}"; do
    home=$(mktemp -d)
    shot=()
    if ((i == 0)); then shot=(--shot "$shots/${shot_names[$which]}.ppm"); fi
    # A fresh home each time: no stored state, no warm caches of a previous run.
    # shellcheck disable=SC2086
    output=$(HOME=$home "$watch" "${shot[@]}" --processes "$idle_seconds" ${commands[$which]} \
      2>/dev/null || true)
    rm -rf "$home"
    read -r paint pss rss cpu < <(sed -n \
      's/^first_paint_ms=\([0-9.]*\) pss_kib=\([0-9]*\) rss_kib=\([0-9]*\) cpu_ms=\([0-9]*\)$/\1 \2 \3 \4/p' \
      <<<"$output") || true
    if [[ -z "${paint:-}" ]]; then
      echo "run $((i + 1)): ${labels[$which]} showed no content" >&2
      continue
    fi
    printf "$which\t$i\tall\t%s\t%s\n" paint "$paint" pss "$pss" rss "$rss" cpu "$cpu" >>"$figures"
    # Processes of one kind in one run are added up (there is one of each here), and the private
    # dirty memory of the whole tree too.
    sed -n 's/^process=\(.*\) pss_kib=\([0-9]*\) rss_kib=\([0-9]*\) cpu_ms=\([0-9]*\) dirty_kib=\([0-9]*\)$/\1\t\2\t\3\t\4\t\5/p' \
      <<<"$output" | while IFS=$'\t' read -r name p r c u; do
      for kind in "$(kind_of "$name")" all; do
        if [[ $kind != all ]]; then
          printf '%s\t%s\t%s\t%s\t%s\n' "$which" "$i" "$kind" pss "$p" "$which" "$i" "$kind" rss "$r" \
            "$which" "$i" "$kind" cpu "$c"
        fi
        printf '%s\t%s\t%s\t%s\t%s\n' "$which" "$i" "$kind" dirty "$u"
      done
    done | awk -F'\t' -v OFS='\t' '{ s[$1 FS $2 FS $3 FS $4] += $5 } END { for (k in s) print k, s[k] }' \
      >>"$figures"
  done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

for name in "${shot_names[@]}"; do
  if [[ -f $shots/$name.ppm ]]; then
    convert "$shots/$name.ppm" "$shots/$name.png" && rm -f "$shots/$name.ppm"
  fi
done

# Quantile q of a list of numbers, interpolated between the two nearest ranks.
awk_quantile='function quantile(list, count, q,    sorted, i, j, t, pos, lo) {
  for (i = 1; i <= count; i++) sorted[i] = list[i]
  for (i = 2; i <= count; i++) for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) {
    t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t
  }
  pos = 1 + (count - 1) * q; lo = int(pos)
  return lo >= count ? sorted[count] : sorted[lo] + (pos - lo) * (sorted[lo + 1] - sorted[lo])
}'

if ! awk -F'\t' '$3 == "all" && $4 == "paint" { seen[$1] = 1 } END { exit !(0 in seen && 1 in seen) }' \
  "$figures"; then
  echo "no figures: the program or the bare page never showed content" >&2
  exit 1
fi

echo "Start-up, watched from outside (medians of ${runs} interleaved runs each; CPU from exec to" \
  "the first paint + 0.5 s; memory ${idle_seconds} s after the first paint)"
echo "load average before: $load_before; after: $load_after ($(nproc) cores)"
awk -F'\t' -v names="$names" "$awk_quantile"'
  $3 == "all" { n = ++count[$1 FS $4]; value[$1 FS $4 FS n] = $5 }
  END {
    programs = split(names, label, "|")
    printf "%-28s %16s %11s %11s %9s %13s\n", "", "first paint (ms)", "PSS (KiB)", "RSS (KiB)", "CPU (ms)",
      "dirty (KiB)"
    for (p = 0; p < programs; p++) {
      if (!((p FS "paint") in count)) continue
      printf "%-28s", label[p + 1]
      split("paint pss rss cpu dirty", figure, " ")
      for (f = 1; f <= 5; f++) {
        k = p FS figure[f]; delete list
        for (i = 1; i <= count[k]; i++) list[i] = value[k FS i]
        printf (f == 1 ? " %16.1f" : f == 4 ? " %9d" : f == 5 ? " %13d" : " %11d"), quantile(list, count[k], 0.5)
      }
      printf "\n"
    }
  }' "$figures"

echo
echo "By kind of process (medians: PSS KiB, RSS KiB, CPU ms, private dirty KiB)"
awk -F'\t' -v names="$names" "$awk_quantile"'
  $3 != "all" { k = $1 FS $3 FS $4; n = ++count[k]; value[k FS n] = $5; kinds[$1 FS $3] = 1 }
  END {
    split(names, label, "|")
    for (pk in kinds) {
      split(pk, part, FS)
      line = sprintf("%-28s %-16s", label[part[1] + 1], part[2])
      split("pss rss cpu dirty", figure, " ")
      for (f = 1; f <= 4; f++) {
        k = pk FS figure[f]; delete list
        for (i = 1; i <= count[k]; i++) list[i] = value[k FS i]
        line = line sprintf(" %10d", quantile(list, count[k], 0.5))
      }
      print line
    }
  }' "$figures" | sort
echo "first content frames: $(printf "$shots/%s.png " "${shot_names[@]}")"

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
echo "Ratios of the program to each bare page (and to the earlier build): ratio of the medians, and"
echo "in brackets the interquartile range of the ratios of the runs paired by their place in the"
echo "interleaving"
awk -F'\t' -v names="$names" "$awk_quantile"'
  $3 == "all" { v[$1 FS $2 FS $4] = $5; runs[$2] = 1 }
  END {
    programs = split(names, label, "|")
    printf "%-42s %-18s %-18s %-18s %-18s %-18s\n", "", "first paint", "PSS", "RSS", "CPU", "dirty"
    split("paint pss rss cpu dirty", figure, " ")
    # Pairs of (program, reference): the program to each bare page; with an earlier build, that
    # build to each bare page and the program to it.
    pairings = 0
    for (ref = 1; ref <= 2; ref++) { own_of[++pairings] = 0; ref_of[pairings] = ref }
    if (programs > 3) {
      for (ref = 1; ref <= 2; ref++) { own_of[++pairings] = 3; ref_of[pairings] = ref }
      own_of[++pairings] = 0; ref_of[pairings] = 3
    }
    for (pairing = 1; pairing <= pairings; pairing++) {
      p = own_of[pairing]; ref = ref_of[pairing]
      line = sprintf("%-42s", (p == 0 ? "" : "earlier ") "to the " label[ref + 1])
      for (f = 1; f <= 5; f++) {
        n = 0; m = 0; delete ratio; delete own; delete other
        for (r in runs) {
          a = v[p FS r FS figure[f]]; b = v[ref FS r FS figure[f]]
          if (a != "") own[++n] = a
          if (b != "") other[++m] = b
          if (a != "" && b != "" && b > 0) ratio[++pairs[pairing FS f]] = a / b
        }
        c = pairs[pairing FS f]
        if (n == 0 || m == 0 || c == 0) { line = line sprintf(" %-18s", "-"); continue }
        line = line sprintf(" %-18s", sprintf("%.2f (%.2f-%.2f)", quantile(own, n, 0.5) / quantile(other, m, 0.5), quantile(ratio, c, 0.25), quantile(ratio, c, 0.75)))
      }
      print line
    }
  }' "$figures"
