#!/usr/bin/env bash
# A POP3 server on 127.0.0.1 for tests and examples: an unprivileged dovecot instance with its
# configuration, state and one Maildir mailbox below FOLDER. Runs in the foreground until ended.
#   pop3-server.sh FOLDER PORT USER PASSWORD [CERT KEY [TLS-PORT]]
# With CERT and KEY the server offers STLS on PORT, and with TLS-PORT (other than 0) speaks TLS
# from the first byte there. Messages put into FOLDER/Maildir/new as files are in the mailbox.
# As root, the instance runs as the user "nobody".
set -euo pipefail
folder=$(realpath -m "$1"); port=$2; user=$3; password=$4; cert=${5:-}; key=${6:-}
tls_port=${7:-0}

mkdir -p "$folder/run" "$folder/Maildir/new" "$folder/Maildir/cur" "$folder/Maildir/tmp"
run_as=$(id -un)
if [[ $(id -u) -eq 0 ]]; then
    run_as=nobody
fi
uid=$(id -u "$run_as"); gid=$(id -g "$run_as")
printf '%s:{PLAIN}%s:%s:%s::%s\n' "$user" "$password" "$uid" "$gid" "$folder" > "$folder/passwd"

if [[ -n "$cert" ]]; then
    cp "$cert" "$folder/cert.pem"; cp "$key" "$folder/key.pem"
    ssl="ssl = yes
ssl_cert = <$folder/cert.pem
ssl_key = <$folder/key.pem"
else
    ssl="ssl = no"
fi

cat > "$folder/dovecot.conf" <<CONF
base_dir = $folder/run
state_dir = $folder/run
instance_name = ravelin-pop3-$port
protocols = pop3
listen = 127.0.0.1
default_internal_user = $run_as
default_internal_group = $(id -gn "$run_as")
default_login_user = $run_as
first_valid_uid = $uid
last_valid_uid = $uid
first_valid_gid = $gid
log_path = $folder/dovecot.log
auth_mechanisms = plain
disable_plaintext_auth = no
mail_location = maildir:$folder/Maildir
pop3_uidl_format = %08Xu%08Xv
$ssl
service pop3-login {
  inet_listener pop3 {
    port = $port
  }
  inet_listener pop3s {
    port = $tls_port
  }
  chroot =
}
service anvil {
  chroot =
}
passdb {
  driver = passwd-file
  args = scheme=PLAIN $folder/passwd
}
userdb {
  driver = passwd-file
  args = $folder/passwd
}
CONF
if [[ $(id -u) -eq 0 ]]; then
    chown -R nobody: "$folder"
    exec setpriv --reuid="$uid" --regid="$gid" --clear-groups /usr/sbin/dovecot -F -c "$folder/dovecot.conf"
fi
exec /usr/sbin/dovecot -F -c "$folder/dovecot.conf"
