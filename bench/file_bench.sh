#!/usr/bin/env bash
# Copy and delete speed of the file actions next to cp, rsync and rm on the same trees, timed by
# hyperfine. Usage: bench/file_bench.sh [BUILD_DIR] [WORK_DIR]
# The trees: 20,000 small files (1 to 8 KB) in 500 folders, and 200 files of 5 MB.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
work="${2:-/tmp/ravelin-file-bench}"
cli="$PWD/$build/bin/ravelin-cli"
[[ -x "$cli" ]] || { echo "build ravelin-cli into $build first" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "install hyperfine (scripts/install-deps.sh --bench)" >&2; exit 1; }

mkdir -p "$work"
make_small_tree() {
    [[ -d "$work/small" ]] && return
    python3 - "$work/small" <<'PY'
import os, random, sys
root = sys.argv[1]
random.seed(7)
for folder in range(500):
    path = os.path.join(root, "d%03d" % (folder // 25), "f%03d" % folder)
    os.makedirs(path, exist_ok=True)
    for n in range(40):
        with open(os.path.join(path, "file%02d.dat" % n), "wb") as out:
            out.write(os.urandom(random.randint(1024, 8192)))
PY
}
make_large_tree() {
    [[ -d "$work/large" ]] && return
    mkdir -p "$work/large"
    for n in $(seq 1 200); do head -c 5242880 /dev/urandom > "$work/large/blob$n.bin"; done
}

# A job of an immediate start and one file action; its folders come from the parameter file.
write_job() { # name, action element
    mkdir -p "$work/$1"
    cat > "$work/$1/job.atp" <<XML
<?xml version="1.0"?>
<TASKPOOL><OBJECTS>
 <IMMEDIATE Name="Start"><PLUGS><PLUG Dir="0" Id="1" Pos="75" Type="out"/></PLUGS></IMMEDIATE>
 $2
</OBJECTS><LINKS><LINK FromObject="Start" FromPlug="1" ToObject="Act" ToPlug="1"/></LINKS></TASKPOOL>
XML
}
plugs='<PLUGS><PLUG Dir="180" Id="1" Pos="75" Type="in"/><PLUG Id="2" Pos="75" Type="out"/></PLUGS>'
params() { # folder, source, destination
    cat > "$work/$1/parameters.xml" <<XML
<?xml version="1.0"?>
<P><V name="Src">$2</V><V name="Dst">$3</V></P>
XML
}
write_job copy "<COPY-FILES Name=\"Act\">$plugs<NewerThanDest>1</NewerThanDest><DestExistsNot>1</DestExistsNot><SubDirs>1</SubDirs><EmptyDirs>0</EmptyDirs><DIRECTORIES><DIR Source=\"{Par.Src}\" Dest=\"{Par.Dst}\"/></DIRECTORIES></COPY-FILES>"
write_job delete "<DELETE-FILES Name=\"Act\">$plugs<SubDirs>1</SubDirs><DeleteEmptyDirs>1</DeleteEmptyDirs><DeleteEmptySubDirs>1</DeleteEmptySubDirs><DIRECTORIES><DIR Name=\"{Par.Dst}\"/></DIRECTORIES></DELETE-FILES>"
run() { echo "$cli run $work/$1/job.atp --params $work/$1 --until-idle --level 1"; }

make_small_tree
make_large_tree
for tree in small large; do
    params copy "$work/$tree" "$work/dst"
    echo "== copy $tree tree into an empty destination"
    hyperfine --runs 5 --prepare "rm -rf $work/dst; sync" \
        -n ravelin "$(run copy)" -n "cp -a" "cp -a $work/$tree $work/dst" \
        -n "rsync -a" "rsync -a $work/$tree/ $work/dst/"
    echo "== copy $tree tree when everything is up to date"
    rm -rf "$work/dst"; cp -a "$work/$tree" "$work/dst"
    hyperfine --runs 5 --warmup 1 -n ravelin "$(run copy)" -n "cp -a -u" "cp -a -u $work/$tree/. $work/dst/"
done
params delete "" "$work/victim"
echo "== delete the small tree"
hyperfine --runs 5 --prepare "rm -rf $work/victim; cp -a $work/small $work/victim; sync" \
    -n ravelin "$(run delete)" -n "rm -rf" "rm -rf $work/victim"
