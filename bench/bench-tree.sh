#!/usr/bin/env bash
# Sourced by the benchmarks: `make_bench_tree FOLDER` builds the reproducible
# tree of 500,000 files laid out like a small system volume with a
# developer's home folder (home/bench), once; a ".stamp" file beside it
# marks a finished tree, which later runs reuse.
make_bench_tree() {
local tree="$1"
local stamp="space-map-tree v1: 500,000 files"
if [ "$(cat "$tree.stamp" 2>/dev/null || true)" != "$stamp" ]; then
  echo "Building $tree …"
  rm -rf "$tree" "$tree.stamp"
  python3 - "$tree" <<'PY'
import os, sys
root = sys.argv[1]
n = 0
block = b"x" * 3000

def files(folder, count):
    global n
    os.makedirs(folder, exist_ok=True)
    for i in range(count):
        fd = os.open(os.path.join(folder, "f%04d.dat" % i), os.O_WRONLY | os.O_CREAT, 0o644)
        os.write(fd, block[: (n * 2654435761) % 3000])
        os.close(fd)
        n += 1

home = os.path.join(root, "home", "bench")
for p in range(20):
    project = os.path.join(home, "Projects", "p%02d" % p)
    for m in range(200):
        files(os.path.join(project, "node_modules", "m%03d" % m, "lib"), 50)
    files(os.path.join(project, "src"), 2000)
    files(os.path.join(project, ".next", "cache"), 1000)
for c in range(50):
    files(os.path.join(home, "Library", "Caches", "c%02d" % c), 200)
for a in range(10):
    files(os.path.join(home, "Library", "Application Support", "app%d" % a, "data"), 1000)
for c in range(20):
    files(os.path.join(home, ".cache", "pip", "w%02d" % c), 500)
for l in range(200):
    files(os.path.join(root, "usr", "lib", "l%03d" % l), 500)
for s in range(200):
    files(os.path.join(root, "usr", "share", "s%03d" % s), 400)
for t in range(20):
    files(os.path.join(root, "opt", "tool", "t%02d" % t), 1000)
for v in range(10):
    files(os.path.join(root, "var", "lib", "v%d" % v), 1000)
print(n, "files")
PY
  sync
  echo "$stamp" > "$tree.stamp"
fi
}
