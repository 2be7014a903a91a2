#!/usr/bin/env bash
# Creates the example's SQLite database BASE/orders.db (BASE is the folder of parameters.xml,
# /tmp/ravelin-examples/orders by default) with a few orders; an existing one is made anew.
# The job reaches it through the SQLite driver of unixODBC (Debian: libsqliteodbc).
set -euo pipefail
base="${1:-/tmp/ravelin-examples/orders}"
mkdir -p "$base"
rm -f "$base/orders.db"
sqlite3 "$base/orders.db" <<'SQL'
CREATE TABLE orders (id INTEGER PRIMARY KEY, customer VARCHAR(80), amount INTEGER, due DATE);
INSERT INTO orders VALUES (1, 'Anna Berger', 120, '2027-03-05');
INSERT INTO orders VALUES (2, 'Bernd O''Neill', 75, '2027-03-12');
INSERT INTO orders VALUES (3, 'Clara Schmidt', 310, '2027-04-01');
SQL
