#!/usr/bin/env bash
# The network actions next to reference clients, against the same loopback servers in one run:
#   send a mail with a 50 MB attachment  vs  curl --upload-file of the same message over SMTP
#   fetch 1,000 small messages (POP3)    vs  a Python poplib loop over the same mailbox
#   1,000 HTTP GETs of a 1 KiB page      vs  a libcurl loop reusing one handle (http_get_loop)
# Each part runs both sides after a warm-up in alternating rounds, so that a change of load
# on the machine hits both alike. It reports the median and the range of each side, in seconds,
# and the median and range of the ratio action / reference of each round, by wall time and by
# CPU time, and the machine's load. The POP3 and HTTP parts run a second time with the server
# and both clients on one CPU, the HTTP part a third time with the clients on another CPU than
# the server (see the HTTP part).
#   bench/net_bench.sh BUILD-DIR        (ravelin-cli and http_get_loop in BUILD-DIR/bin; use a
#                                        Release build with -DRAVELIN_BENCH=ON)
# NET_BENCH_PARTS picks parts ("smtp pop3 http", the default); NET_BENCH_MB and NET_BENCH_COUNT
# shrink the attachment and the counts; NET_BENCH_ROUNDS (default 15) and NET_BENCH_WARMUP
# (default 2) set the repetitions.
set -euo pipefail
parts=${NET_BENCH_PARTS:-smtp pop3 http}
megabytes=${NET_BENCH_MB:-50}
count=${NET_BENCH_COUNT:-1000}
rounds=${NET_BENCH_ROUNDS:-15}
warmup=${NET_BENCH_WARMUP:-2}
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
wanted() { [[ " $parts " == *" $1 "* ]]; }
# pin_tree PID: the process and every process under it on CPU 0; what they start later stays there.
pin_tree() {
    taskset -apc 0 "$1" > /dev/null
    for child in $(pgrep -P "$1"); do pin_tree "$child"; done
}
# on_one_cpu COMMAND...: the command on CPU 0; on_other_cpu: on CPU 1.
on_one_cpu() { taskset -c 0 "$@"; }
on_other_cpu() { taskset -c 1 "$@"; }
# seconds COMMAND...: the wall time of one run of the command and its CPU time (user and system,
# less sensitive to other load on the machine), in seconds; a failed run ends the benchmark. Call
# it in a subshell of its own, whose children are only this command.
seconds() {
    local start=$EPOCHREALTIME
    if ! "$@" > /dev/null 2>&1; then
        echo "failed: $*" >&2
        exit 1
    fi
    local wall; wall=$(echo "$EPOCHREALTIME - $start" | bc -l)
    # A builtin in a pipe or a substitution would run in a process of its own, without children.
    times > "$work/times"
    echo "$wall $(awk 'NR == 2 { gsub(/[ms]/, " "); print $1 * 60 + $2 + $3 * 60 + $4 }' "$work/times")"
}
# compare LABEL ACTION REFERENCE: runs the two functions in alternating rounds after a warm-up
# and reports both sides and their ratio, by wall time and by CPU time.
compare() {
    local label=$1 action=$2 reference=$3 times=()
    for _ in $(seq "$warmup"); do (seconds "$action") > /dev/null; (seconds "$reference") > /dev/null; done
    for _ in $(seq "$rounds"); do times+=("$(seconds "$action") $(seconds "$reference")"); done
    printf '%s\n' "${times[@]}" | /usr/bin/python3 -c '
import statistics, sys
rounds = [list(map(float, line.split())) for line in sys.stdin]
def show(values, unit, digits=3):
    form = "%%7.%df%%s (%%.%df-%%.%df)" % (digits, digits, digits)
    return form % (statistics.median(values), unit, min(values), max(values))
for title, column in (("wall", 0), ("CPU ", 1)):
    action = [r[column] for r in rounds]
    reference = [r[column + 2] for r in rounds]
    ratios = [a / b for a, b in zip(action, reference) if b > 0]
    label = sys.argv[1] if column == 0 else ""
    print("%-30s %s  action %s  reference %s  ratio %s" % (label, title, show(action, "s"),
          show(reference, "s"), show(ratios, "", 2)))
print("%-30s %d rounds; load average %s" % ("", len(rounds), open("/proc/loadavg").read().split()[0]))' "$label"
}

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
if wanted smtp; then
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
    message=$(ls "$work"/smtp/*.eml | head -1)
    send_action() { run_job "$work/send.atp"; }
    send_reference() {
        curl -s "smtp://127.0.0.1:$smtp_port" --mail-from bench@example.test \
            --mail-rcpt sink@example.test --upload-file "$message"
    }
    compare "send $megabytes MB attachment (SMTP)" send_action send_reference
fi

# --- POP3 -----------------------------------------------------------------------------------
if wanted pop3; then
    pop3_port=$(free_port)
    mkdir -p "$work/pop3/Maildir/new"
    for i in $(seq "$count"); do
        printf 'From: a@example.test\r\nSubject: message %d\r\n\r\nA small message.\r\n' "$i" \
            > "$work/pop3/Maildir/new/$i.bench"
    done
    "$servers/pop3-server.sh" "$work/pop3" "$pop3_port" bench bench > /dev/null 2>&1 & pids+=($!)
    pop3_server=$!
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
    fetch_action() { run_job "$work/fetch.atp"; }
    fetch_reference() {
        "${pin[@]}" /usr/bin/python3 -c "
import poplib
box = poplib.POP3('127.0.0.1', $pop3_port)
box.user('bench'); box.pass_('bench')
for n in range(1, box.stat()[0] + 1):
    box.retr(n)
box.quit()"
    }
    pin=()
    compare "fetch $count messages (POP3)" fetch_action fetch_reference
    # The action hands each message from its worker thread to the run: three parties whose
    # wake-ups cross CPUs or not as the scheduler places them (see the HTTP part).
    if [[ $(nproc) -gt 1 ]]; then
        pin_tree "$pop3_server"
        pin=(on_one_cpu)
        fetch_action_one_cpu() { on_one_cpu "$cli" run "$work/fetch.atp" --until-idle --max-seconds 600 --level 1; }
        compare "fetch $count messages, one CPU" fetch_action_one_cpu fetch_reference
    fi
fi

# --- HTTP -----------------------------------------------------------------------------------
if wanted http; then
    http_port=$(free_port)
    mkdir -p "$work/http/www"
    head -c 1024 /dev/zero | tr '\0' 'x' > "$work/http/www/page.html"
    # Both sides keep one connection for all their requests.
    echo "keepalive_requests 1000000;" > "$work/http/locations.conf"
    "$servers/http-server.sh" "$work/http" "$http_port" > /dev/null 2>&1 & pids+=($!)
    wait_port "$http_port"
    url="http://127.0.0.1:$http_port/page.html"
    seq "$count" > "$work/lines.txt"
    { job_header
      printf '  <READ-FILE Active="1" Name="Lines" Outline="300,0,450,150" Mode="linerange"><PLUGS><PLUG Dir="180" Id="1" Pos="75" Type="in" Val="-1"/><PLUG Dir="0" Id="2" Pos="75" Type="out" Val="-1"/></PLUGS><File>%s</File><LineFrom>1</LineFrom><LineTo>%s</LineTo></READ-FILE>\n' "$work/lines.txt" "$count"
      printf '  <HTTP-REQUEST Active="1" Name="Get" Outline="600,0,750,150" options="0" timeout="10" url="%s"><PLUGS><PLUG Dir="180" Id="1" Pos="75" Type="in" Val="-1"/><PLUG Dir="0" Id="2" Pos="75" Type="out" Val="-1"/></PLUGS></HTTP-REQUEST>\n' "$url"
      printf ' </OBJECTS>\n <LINKS>\n  <LINK FromObject="Start" FromPlug="1" ToObject="Lines" ToPlug="1" Active="1"/>\n  <LINK FromObject="Lines" FromPlug="2" ToObject="Get" ToPlug="1" Active="1"/>\n </LINKS>\n</TASKPOOL>\n'
    } > "$work/get.atp"
    # The end of the lines passes one more token on: count + 1 requests, as many as the reference.
    expect_lines "$work/get.atp" '"object":"Get","key":"ExecEnd"' "$((count + 1))"
    connections=$(awk '{print $NF}' "$work/http/access.log" | sort -u | wc -l)
    if [[ "$connections" -ne 1 ]]; then
        echo "the trial run of the action used $connections connections, 1 expected" >&2
        exit 1
    fi
    get_action() { run_job "$work/get.atp"; }
    get_reference() { "$build/bin/http_get_loop" "$url" "$((count + 1))"; }
    # The CPU seconds of the server's processes so far.
    server_cpu() {
        local master; master=$(cat "$work/http/nginx.pid")
        for pid in "$master" $(ps -o pid= --ppid "$master"); do cat "/proc/$pid/stat"; done |
            awk -v hz="$(getconf CLK_TCK)" '{s += $14 + $15} END {print s / hz}'
    }
    cpu_before=$(server_cpu); start=$EPOCHREALTIME
    compare "$count GETs of 1 KiB (HTTP)" get_action get_reference
    printf '%-30s the HTTP server was busy %.0f%% of the time\n' "" \
        "$(echo "($(server_cpu) - $cpu_before) * 100 / ($EPOCHREALTIME - $start)" | bc -l)"
    if [[ $(nproc) -gt 1 ]]; then
        printf '%-30s placed by the scheduler; each placement on its own follows\n' ""
    fi
    # A request and its answer wake client and server in turn. Where the scheduler puts the two
    # (one CPU, or one each, where every wake-up crosses CPUs) changes the time of a round
    # several-fold on a small virtual machine, and it decides anew from run to run, differently
    # for the two clients: the action, which keeps working while its first answers arrive (its
    # record source queues its records then), ends on a CPU of its own more often. The same
    # comparison with each placement fixed takes that out and leaves what each client costs per
    # request: the server and both clients on one CPU, then the clients on another CPU.
    if [[ $(nproc) -gt 1 ]]; then
        pin_tree "$(cat "$work/http/nginx.pid")"
        get_action_one_cpu() { on_one_cpu "$cli" run "$work/get.atp" --until-idle --max-seconds 600 --level 1; }
        get_reference_one_cpu() { on_one_cpu "$build/bin/http_get_loop" "$url" "$((count + 1))"; }
        compare "$count GETs, all on one CPU" get_action_one_cpu get_reference_one_cpu
        get_action_apart() { on_other_cpu "$cli" run "$work/get.atp" --until-idle --max-seconds 600 --level 1; }
        get_reference_apart() { on_other_cpu "$build/bin/http_get_loop" "$url" "$((count + 1))"; }
        compare "$count GETs, server CPU apart" get_action_apart get_reference_apart
    fi
fi
