#!/usr/bin/env bash
# The run history in the journal, against a journald of the test's own: the test enters a mount
# namespace of its own with empty journal folders, starts systemd-journald there, serves a job,
# starts it, and reads the entries back through `ravelin-cli history` and journalctl. Needs root
# (for the namespace), as the suite runs in CI.
set -euo pipefail
bin=$1
if [[ "${RAVELIN_JOURNAL_NAMESPACE:-}" != 1 ]]; then
    exec unshare --mount env RAVELIN_JOURNAL_NAMESPACE=1 bash "$0" "$@"
fi
mount --make-rprivate /
for folder in /run/systemd/journal /run/log/journal /var/log/journal; do
    mkdir -p "$folder"
    mount -t tmpfs tmpfs "$folder"
done
scratch=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    echo "--- service:"; cat "$scratch/serve.log" || true
    exit 1
}
waitFor() { # waitFor TEST... : up to 10 s
    for _ in $(seq 100); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    return 1
}

/lib/systemd/systemd-journald >"$scratch/journald.log" 2>&1 &
pids+=($!)
waitFor test -S /run/systemd/journal/socket || fail "journald did not start"

mkdir "$scratch/jobs"
cat >"$scratch/jobs/asked.atp" <<'JOB'
<?xml version="1.0"?>
<TASKPOOL><OBJECTS>
 <IMMEDIATE Name="Start"><PLUGS><PLUG Id="1" Type="out"/></PLUGS></IMMEDIATE>
 <STOP Name="End"><PLUGS><PLUG Id="1" Type="in" Dir="180"/></PLUGS></STOP>
</OBJECTS><LINKS>
 <LINK FromObject="Start" FromPlug="1" ToObject="End" ToPlug="1"/>
</LINKS></TASKPOOL>
JOB
export RAVELIN_USER_CONFIG_DIR="$scratch/user" RAVELIN_MACHINE_CONFIG_DIR="$scratch/machine"
"$bin/ravelin-cli" serve --log journal --level 4 --runtime-dir "$scratch/run" \
    --state-dir "$scratch/state" "$scratch/jobs" >"$scratch/serve.log" 2>&1 &
pids+=($!)
waitFor test -S "$scratch/run/control" || fail "the service did not start"
"$bin/ravelin-cli" service start-job asked --runtime-dir "$scratch/run" || fail "start-job"

history() { "$bin/ravelin-cli" history "$@" --directory /run/log/journal; }
hasRun() { history asked --json | grep -q '"outcome":"ok"'; }
waitFor hasRun || fail "no run in the history: $(history --json)"
run=$(history asked --json)
[[ $(wc -l <<<"$run") == 1 ]] || fail "one run expected: $run"
grep -q '"job":"asked"' <<<"$run" || fail "job: $run"
grep -q '"returnCodes":\["None"\]' <<<"$run" || fail "return codes: $run"
[[ -z $(history other) ]] || fail "another job's history is not empty"
[[ -z $(history --since "$(date -d tomorrow +%F)") ]] || fail "--since tomorrow is not empty"
[[ -n $(history --since 1h) ]] || fail "--since 1h is empty"
history | grep -q "asked  ok" || fail "text form: $(history)"

# The run's lines carry the structured fields and the run's id.
id=$(sed 's/.*"run":"\([^"]*\)".*/\1/' <<<"$run")
fields=$(journalctl -D /run/log/journal -o export RAVELIN_RUN="$id" RAVELIN_KEY=ImmediateFired)
for field in RAVELIN_JOB=asked RAVELIN_OBJECT=Start RAVELIN_LEVEL=1 SYSLOG_IDENTIFIER=ravelin; do
    grep -qx "$field" <<<"$fields" || fail "$field missing in: $fields"
done
# Notices are entries too: the start of the service says what it serves.
journalctl -D /run/log/journal -o cat SYSLOG_IDENTIFIER=ravelin | grep -q "serving 1 job" ||
    fail "no start notice"
# Any program may write entries under this program's name: what history prints of them cannot
# act on the terminal.
printf 'SYSLOG_IDENTIFIER=ravelin\nRAVELIN_KEY=RunEnded\nRAVELIN_JOB=forged\033[2J\nRAVELIN_RUN=x\nRAVELIN_OUTCOME=ok\033]0;owned\007\nRAVELIN_ERRORS=bad\033[1m\nMESSAGE=forged\n' |
    logger --journald || fail "logger"
hasForged() { history | grep -q "forged"; }
waitFor hasForged || fail "no forged run in the history: $(history)"
forged=$(history | grep "forged")
[[ $forged != *$'\033'* && $forged != *$'\007'* ]] || fail "control characters printed: $(cat -v <<<"$forged")"
grep -qF 'forged\u001b[2J  ok\u001b]0;owned\u0007' <<<"$forged" || fail "text form: $forged"
history | grep -qF 'bad\u001b[1m' || fail "errors: $(history | cat -v)"
# Without a journal to read, history says so.
if history_output=$("$bin/ravelin-cli" history --directory "$scratch/none" 2>&1); then
    [[ -z $history_output ]] || fail "an empty folder lists runs"
fi
echo "journal history checked"
