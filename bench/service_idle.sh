#!/usr/bin/env bash
# The job service at rest and reacting: it serves JOBS timer jobs (default 1,000), each firing
# daily at a moment hours away, for SECONDS (default 30) and reports its CPU time and resident
# memory; then it changes one job file and measures how long until the service has loaded it
# again (its status shows the new file's timer). It also says how long loading the jobs took. Usage:
#   bench/service_idle.sh [BUILD_DIR] [JOBS] [SECONDS]
# Targets: under 1% of one core and 50 MB while idle; a changed file picked up within 1 s.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
jobs="${2:-1000}"
seconds="${3:-30}"
cli="$build/bin/ravelin-cli"
scratch=$(mktemp -d)
serve=""
cleanup() {
    [[ -n "$serve" ]] && kill "$serve" 2>/dev/null && wait "$serve" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
mkdir "$scratch/jobs"

job() { # job NAME TIME
    cat <<XML
<?xml version="1.0"?>
<TASKPOOL><OBJECTS>
 <TIMER Name="Daily"><TimeFix>$2</TimeFix>
  <PLUGS><PLUG Dir="0" Id="1" Pos="75" Type="out"/></PLUGS></TIMER>
 <STOP Name="End"><PLUGS><PLUG Dir="180" Id="1" Pos="75" Type="in"/></PLUGS></STOP>
</OBJECTS><LINKS>
 <LINK FromObject="Daily" FromPlug="1" ToObject="End" ToPlug="1"/>
</LINKS></TASKPOOL>
XML
}
for i in $(seq "$jobs"); do
    job "job$i" "$(date -d "+$((2 + i % 20)) hours" +%H:%M:%S)" >"$scratch/jobs/job$i.atp"
done

loadStart=$(date +%s.%N)
RAVELIN_USER_CONFIG_DIR="$scratch/user" RAVELIN_MACHINE_CONFIG_DIR="$scratch/machine" \
    "$cli" serve --log console --runtime-dir "$scratch/run" --state-dir "$scratch/state" \
    "$scratch/jobs" >/dev/null 2>"$scratch/serve.log" &
serve=$!
until [[ -S "$scratch/run/control" ]]; do sleep 0.05; done
until "$cli" service status --tabs --runtime-dir "$scratch/run" | grep -q "^job$jobs	"; do
    sleep 0.1
done
awk -v a="$loadStart" -v b="$(date +%s.%N)" -v n="$jobs" \
    'BEGIN { printf "%d jobs loaded and answering after %.2f s\n", n, b - a }'

ticks() { awk '{ print $14 + $15 }' /proc/"$serve"/stat; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$seconds"
after=$(ticks)
rss=$(awk '/VmRSS/ { print $2 }' /proc/"$serve"/status)
awk -v t="$((after - before))" -v hz="$hz" -v s="$seconds" -v n="$jobs" -v rss="$rss" 'BEGIN {
    printf "idle service, %d jobs: %.2f s CPU in %d s (%.3f%% of one core), %.1f MB resident\n",
           n, t / hz, s, 100 * t / hz / s, rss / 1024 }'

# A changed file: its timer moves to 00:00:07; the status names the new next firing.
start=$(date +%s.%N)
job job1 "00:00:07" >"$scratch/jobs/job1.atp.new"
mv "$scratch/jobs/job1.atp.new" "$scratch/jobs/job1.atp"
until "$cli" service status --tabs --runtime-dir "$scratch/run" | grep "^job1	" |
    grep -q "00:00:07"; do
    sleep 0.01
done
end=$(date +%s.%N)
awk -v a="$start" -v b="$end" 'BEGIN { printf "changed job picked up after %.3f s\n", b - a }'
