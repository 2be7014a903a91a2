#!/usr/bin/env bash
# Starts the POP3 server this example fetches from: on 127.0.0.1:42110, the mailbox "demo"
# (password "demo") below BASE/mailbox with two sample messages in it. BASE defaults to the
# example's "Base" parameter. Runs until Ctrl+C.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
base=${1:-/tmp/ravelin-examples/fetch-mail}
new="$base/mailbox/Maildir/new"
mkdir -p "$new"
printf 'From: Monitor <monitor@example.test>\r\nTo: demo@example.test\r\nSubject: Disk almost full\r\n\r\n/var is 91%% full.\r\n' > "$new/1.sample"
printf 'From: Backup <backup@example.test>\r\nTo: demo@example.test\r\nSubject: Backup done\r\n\r\nAll 1,204 files saved.\r\n.\r\n' > "$new/2.sample"
exec "$here/../../scripts/servers/pop3-server.sh" "$base/mailbox" 42110 demo demo
