#!/usr/bin/env bash
# An HTTP server on 127.0.0.1 for tests and examples: nginx with its configuration, logs and
# documents below FOLDER, serving FOLDER/www. Runs in the foreground until ended.
#   http-server.sh FOLDER PORT [TLS-PORT CERT KEY]
# With TLS-PORT the same documents are also served over HTTPS. Lines in FOLDER/locations.conf
# (nginx "location" blocks) are added to both servers.
set -euo pipefail
folder=$(realpath -m "$1"); port=$2; tls_port=${3:-}; cert=${4:-}; key=${5:-}
mkdir -p "$folder/www" "$folder/temp"
touch "$folder/locations.conf"
user_line=""
if [[ $(id -u) -eq 0 ]]; then
    user_line="user nobody nogroup;"
fi
tls_server=""
if [[ -n "$tls_port" ]]; then
    tls_server="server {
        listen 127.0.0.1:$tls_port ssl;
        server_name localhost;
        ssl_certificate $cert;
        ssl_certificate_key $key;
        root $folder/www;
        include $folder/locations.conf;
    }"
fi
cat > "$folder/nginx.conf" <<CONF
$user_line
worker_processes 1;
pid $folder/nginx.pid;
error_log $folder/error.log;
events { worker_connections 64; }
http {
    # The connection's serial number ends each line: a client that keeps its connection shows
    # one number on all its requests.
    log_format withconnection '\$remote_addr [\$time_local] "\$request" \$status \$body_bytes_sent \$connection';
    access_log $folder/access.log withconnection;
    client_body_temp_path $folder/temp/body;
    proxy_temp_path $folder/temp/proxy;
    fastcgi_temp_path $folder/temp/fastcgi;
    uwsgi_temp_path $folder/temp/uwsgi;
    scgi_temp_path $folder/temp/scgi;
    default_type application/octet-stream;
    server {
        listen 127.0.0.1:$port;
        server_name localhost;
        root $folder/www;
        include $folder/locations.conf;
    }
    $tls_server
}
CONF
exec /usr/sbin/nginx -p "$folder" -c "$folder/nginx.conf" -g "daemon off;"
