#!/usr/bin/env bash
# CPU an idle run takes: a job whose only timer never fires during the measurement, run headless
# for SECONDS (default 10). Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
seconds="${2:-10}"
job=$(mktemp --suffix=.atp)
trap 'rm -f "$job"' EXIT
# 03:00 on 29 February of a leap year only: it cannot fire while we measure (unless it is that
# very minute).
cat > "$job" <<'XML'
<?xml version="1.0"?>
<TASKPOOL><OBJECTS>
 <TIMER Name="Idle"><DayMode>6</DayMode><TimeFix>03:00:00</TimeFix>
  <YEARLY-DATES><ITEM Month="2" Day="29"/></YEARLY-DATES>
  <PLUGS><PLUG Dir="0" Id="1" Pos="75" Type="out"/></PLUGS></TIMER>
</OBJECTS></TASKPOOL>
XML
/usr/bin/time -f "idle run: %U s user + %S s system over %e s wall (%P of one core)" \
    "$build/bin/ravelin-cli" run "$job" --until-idle --max-seconds "$seconds"
