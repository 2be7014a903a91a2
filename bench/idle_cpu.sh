#!/usr/bin/env bash
# How often an idle run wakes up and what CPU it takes: a job whose only timer fires daily, twelve
# hours from now, run headless for SECONDS (default 10). Wake-ups are the context switches of all
# the run's threads. Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
seconds="${2:-10}"
job=$(mktemp --suffix=.atp)
trap 'rm -f "$job"' EXIT
cat > "$job" <<XML
<?xml version="1.0"?>
<TASKPOOL><OBJECTS>
 <TIMER Name="Daily"><TimeFix>$(date -d '+12 hours' +%H:%M:%S)</TimeFix>
  <PLUGS><PLUG Dir="0" Id="1" Pos="75" Type="out"/></PLUGS></TIMER>
</OBJECTS></TASKPOOL>
XML

# Voluntary and involuntary context switches of every thread of the process.
switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/ctxt_switches/ { total += $2 } END { print total + 0 }'
}

/usr/bin/time -f "idle run: %U s user + %S s system over %e s wall (%P of one core)" \
    "$build/bin/ravelin-cli" run "$job" --max-seconds "$((seconds + 2))" &
sleep 1 # past the start
pid=$(pgrep -n -P $! ravelin-cli || echo $!)
before=$(switches "$pid")
sleep "$seconds"
after=$(switches "$pid")
wait
awk -v n="$((after - before))" -v s="$seconds" \
    'BEGIN { printf "idle run: %d wake-ups in %d s, %.2f per second\n", n, s, n / s }'
