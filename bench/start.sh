#!/usr/bin/env bash
# Start of the real program under Xvfb, median of five starts (one warm-up
# start not counted): time from the start to the main window and resident
# memory at the empty summary; then the same with a 100,000-operation account
# opened automatically, time to its entry screen and memory there.
#   bench/start.sh [build-folder]        (RUNS=5 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
prog=$(cd "$build/src/app" && pwd)/vesk
maker=${MAKER:-$build/bench/make_start_data}
runs=${RUNS:-5}
for t in Xvfb xdotool; do command -v $t >/dev/null || { echo "$t manque (scripts/deps)"; exit 1; }; done
[ -x "$prog" ] && [ -x "$maker" ] || { echo "construire d'abord (scripts/build)"; exit 1; }

work=$(mktemp -d /tmp/vesk-start.XXXX)
n=$((120 + RANDOM % 50)); while [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
Xvfb :$n -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=:$n
for i in $(seq 1 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.05; done

now() { date +%s%N; }
rss() { awk '/VmRSS/{printf "%.1f", $2/1024}' /proc/$1/status; }
median() { sort -n | awk '{a[NR]=$1} END{print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

# One start in HOME $1: waits for a window whose title matches $2; prints
# "milliseconds MiB" (memory read 1 s after the window, once it has settled).
start_once() {
  local home=$1 title=$2 t0 pid ms
  t0=$(now)
  (cd "$home" && HOME=$home XDG_DATA_HOME=$home/share XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run \
     exec "$prog" >/dev/null 2>&1) & pid=$!
  for i in $(seq 1 2000); do
    xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 && break
    sleep 0.005
  done
  ms=$(( ($(now) - t0) / 1000000 ))
  sleep 1
  echo "$ms $(rss $pid)"
  kill $pid; wait $pid 2>/dev/null || true
}

measure() {
  local label=$1 home=$2 title=$3 out
  start_once "$home" "$title" >/dev/null # warm-up
  out=$(for r in $(seq 1 "$runs"); do start_once "$home" "$title"; done)
  printf '%-40s %6s ms  %6s MiB   (starts: %s)\n' "$label" \
    "$(cut -d' ' -f1 <<<"$out" | median)" "$(cut -d' ' -f2 <<<"$out" | median)" "$(cut -d' ' -f1 <<<"$out" | tr '\n' ' ')"
}

mkdir -p "$work/empty/run" "$work/full/run"; chmod 700 "$work/empty/run" "$work/full/run"
"$maker" "$work/full/share" 100000
echo "median of $runs starts (Xvfb), resident memory 1 s after the window"
measure "start to window, empty summary" "$work/empty" "^Suivi de compte( — Vesk)?$"
measure "start to entry screen, 100,000 operations" "$work/full" "^Suivi de compte : Courant"
