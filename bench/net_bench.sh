#!/usr/bin/env bash
# The network actions next to reference clients, against the same loopback servers in one run:
#   send a mail with a 50 MB attachment  vs  curl --upload-file of the same message over SMTP
#   fetch 1,000 small messages (POP3)    vs  a Python poplib loop over the same mailbox
#   1,000 HTTP GETs of a 1 KiB page      vs  one curl process fetching the 1,000 addresses
#                                            over one reused connection
# Each figure is the best of three runs, in seconds, with the ratio action / reference.
#   bench/net_bench.sh BUILD-DIR        (ravelin-cli in BUILD-DIR/bin; use a Release build)
# NET_BENCH_MB and NET_BENCH_COUNT shrink the attachment and the counts for a quick trial.
set -euo pipefail
megabytes=${NET_BENCH_MB:-50}
count=${NET_BENCH_COUNT:-1000}
build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
servers="$here/../scripts/servers"
cli="$build/bin/ravelin-cli"
work=$(mktemp -d /tmp/ravelin-net-bench.XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() { for _ in $(seq 100); do (exec 3<>/dev/tcp/127.0.0.1/"$1") 2>/dev/null && return; sleep 0.1; done; }
now() { date +%s.%N; }
# best_of COMMAND...: the shortest of three runs of the command, in seconds.
best_of() {
    local best=""
    for _ in 1 2 3; do
        local start; start=$(now)
        "$@" > /dev/null 2>&1
        local took; took=$(echo "$(now) - $start" | bc -l)
        if [[ -z "$best" ]] || (( $(echo "$took < $best" | bc -l) )); then best=$took; fi
    done
    printf '%.3f' "$best"
}
report() { printf '%-38s action %8ss   reference %8ss   ratio %.2f\n' "$1" "$2" "$3" "$(echo "$2 / $3" | bc -l)"; }

job_header() {
    printf '<?xml version="1.0" encoding="ISO-8859-15"?>\n<TASKPOOL Demo="0" Name="Bench" ReadOnly="0" Version="1.0.0.0">\n <OBJECTS>\n'
    printf '  <IMMEDIATE Active="1" Name="Start" Outline="0,0,150,150"><PLUGS><PLUG Dir="0" Id="1" Pos="75" Type="out" Val="-1"/></PLUGS></IMMEDIATE>\n'
}
run_job() { "$cli" run "$1" --until-idle --max-seconds 600 --level 1; }
# expect_lines JOB PATTERN N: a trial run of JOB writes N run lines matching PATTERN.
expect_lines() {
    local found; found=$("$cli" run "$1" --until-idle --max-seconds 600 --level 1 --json | grep -c "$2" || true)
    if [[ "$found" -ne "$3" ]]; then
        echo "$1: $found lines match $2, $3 expected" >&2
        exit 1
    fi
}

# --- SMTP -----------------------------------------------------------------------------------
smtp_port=$(free_port)
/usr/bin/python3 "$servers/smtp_sink.py" --port "$smtp_port" --folder "$work/smtp" & pids+=($!)
wait_port "$smtp_port"
head -c "${megabytes}000000" /dev/urandom > "$work/attachment.bin"
{ job_header
  printf '  <SEND-MAIL Active="1" Name="Send" Outline="300,0,450,150" Attachment="%s" Body="Report" Port="%s" Sender="bench@example.test" Server="127.0.0.1" Subject="Bench" Timeout="60"><PLUGS><PLUG Dir="180" Id="1" Pos="75" Type="in" Val="-1"/><PLUG Dir="0" Id="2" Pos="75" Type="out" Val="-1"/></PLUGS><RECIPIENTS><RECIP Address="sink@example.test"/></RECIPIENTS></SEND-MAIL>\n' "$work/attachment.bin" "$smtp_port"
  printf ' </OBJECTS>\n <LINKS>\n  <LINK FromObject="Start" FromPlug="1" ToObject="Send" ToPlug="1" Active="1"/>\n </LINKS>\n</TASKPOOL>\n'
} > "$work/send.atp"
expect_lines "$work/send.atp" '"object":"Send","key":"ExecEnd"' 1
if ! ls "$work"/smtp/*.eml > /dev/null 2>&1; then
    echo "the trial send delivered no message" >&2
    exit 1
fi
action=$(best_of run_job "$work/send.atp")
message=$(ls "$work"/smtp/*.eml | head -1)
reference=$(best_of curl -s "smtp://127.0.0.1:$smtp_port" --mail-from bench@example.test \
    --mail-rcpt sink@example.test --upload-file "$message")
report "send $megabytes MB attachment (SMTP)" "$action" "$reference"

# --- POP3 -----------------------------------------------------------------------------------
pop3_port=$(free_port)
mkdir -p "$work/pop3/Maildir/new"
for i in $(seq "$count"); do
    printf 'From: a@example.test\r\nSubject: message %d\r\n\r\nA small message.\r\n' "$i" \
        > "$work/pop3/Maildir/new/$i.bench"
done
"$servers/pop3-server.sh" "$work/pop3" "$pop3_port" bench bench > /dev/null 2>&1 & pids+=($!)
wait_port "$pop3_port"
# The password "bench" as the job file holds it.
scrambled=$(/usr/bin/python3 -c '
s=1
for c in b"Lindenwald": s=(s*c+13)&0xffffffff
while s<100000: s=(s*13)&0xffffffff
out=[]
for b in b"bench":
    n=b^((s^(s>>8)^(s>>16)^(s>>24))&0xff) or b
    out.append(n); s=(s*n)&0xffffffff
print("".join("&#x%02X;" % n for n in out))')
{ job_header
  printf '  <RECEIVE-MAIL Active="1" Name="Fetch" Outline="300,0,450,150" Account="bench" DeleteAfter="0" Host="127.0.0.1" MultiExecute="1" Password="%s" Port="%s" Timeout="30"><PLUGS><PLUG Dir="180" Id="1" Pos="75" Type="in" Val="-1"/><PLUG Dir="0" Id="2" Pos="75" Type="out" Val="-1"/></PLUGS></RECEIVE-MAIL>\n' "$scrambled" "$pop3_port"
  printf ' </OBJECTS>\n <LINKS>\n  <LINK FromObject="Start" FromPlug="1" ToObject="Fetch" ToPlug="1" Active="1"/>\n </LINKS>\n</TASKPOOL>\n'
} > "$work/fetch.atp"
expect_lines "$work/fetch.atp" '"key":"ExecMulti"' "$count"
action=$(best_of run_job "$work/fetch.atp")
reference=$(best_of /usr/bin/python3 -c "
import poplib
box = poplib.POP3('127.0.0.1', $pop3_port)
box.user('bench'); box.pass_('bench')
for n in range(1, box.stat()[0] + 1):
    box.retr(n)
box.quit()")
report "fetch $count messages (POP3)" "$action" "$reference"

# --- HTTP -----------------------------------------------------------------------------------
http_port=$(free_port)
mkdir -p "$work/http/www"
head -c 1024 /dev/zero | tr '\0' 'x' > "$work/http/www/page.html"
"$servers/http-server.sh" "$work/http" "$http_port" > /dev/null 2>&1 & pids+=($!)
wait_port "$http_port"
seq "$count" > "$work/lines.txt"
{ job_header
  printf '  <READ-FILE Active="1" Name="Lines" Outline="300,0,450,150" Mode="linerange"><PLUGS><PLUG Dir="180" Id="1" Pos="75" Type="in" Val="-1"/><PLUG Dir="0" Id="2" Pos="75" Type="out" Val="-1"/></PLUGS><File>%s</File><LineFrom>1</LineFrom><LineTo>%s</LineTo></READ-FILE>\n' "$work/lines.txt" "$count"
  printf '  <HTTP-REQUEST Active="1" Name="Get" Outline="600,0,750,150" options="0" timeout="10" url="http://127.0.0.1:%s/page.html"><PLUGS><PLUG Dir="180" Id="1" Pos="75" Type="in" Val="-1"/><PLUG Dir="0" Id="2" Pos="75" Type="out" Val="-1"/></PLUGS></HTTP-REQUEST>\n' "$http_port"
  printf ' </OBJECTS>\n <LINKS>\n  <LINK FromObject="Start" FromPlug="1" ToObject="Lines" ToPlug="1" Active="1"/>\n  <LINK FromObject="Lines" FromPlug="2" ToObject="Get" ToPlug="1" Active="1"/>\n </LINKS>\n</TASKPOOL>\n'
} > "$work/get.atp"
# The end of the lines passes one more token on: count + 1 requests, as many as the reference.
expect_lines "$work/get.atp" '"object":"Get","key":"ExecEnd"' "$((count + 1))"
action=$(best_of run_job "$work/get.atp")
for i in $(seq "$((count + 1))"); do echo "url = \"http://127.0.0.1:$http_port/page.html\""; echo "output = /dev/null"; done > "$work/urls.txt"
reference=$(best_of curl -s -K "$work/urls.txt")
report "$count GETs of 1 KiB (HTTP)" "$action" "$reference"
