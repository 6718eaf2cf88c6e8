#!/usr/bin/env bash
# Prints the link graph between the project's own targets (cmake --graphviz on build/ci) and
# checks that its arrows point down: the core links nothing of ours, storage only the core,
# nothing below the screen base links it, the screens or the services, and no library of the app
# links a front end. Usage: scripts/layers.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${1:-build/ci}"
dot="$(mktemp -d)"
trap 'rm -rf "$dot"' EXIT
cmake --graphviz="$dot/graph.dot" "$build" >/dev/null
python3 - "$dot/graph.dot" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
names = dict(re.findall(r'"(node\d+)" \[ label = "([^"]+)"', text))
edges = sorted({(names[a], names[b]) for a, b in re.findall(r'"(node\d+)" -> "(node\d+)"', text)
                if names[a] != names[b]})
ours = lambda t: t.startswith("dravelle")
for a, b in edges:
    if ours(a) and not a.endswith("_tests"):
        print(f"{a} -> {b}")
layer = {"dravelle_core": 0, "dravelle_storage": 1, "dravelle_platform": 1, "dravelle_screen_base": 2,
         "dravelle_screens": 3, "dravelle_services": 3, "dravelle_app": 4}
front_ends = {"dravelle_headless", "dravelle_recording", "dravelle_state_json",
              "dravelle_frontend_shared", "dravelle_shell", "dravelle_null", "dravelle_desktop",
              "dravelle_net_clients", "dravelle_sdl", "dravelle_web"}
wrong = []
for a, b in edges:
    if a == "dravelle_core" and ours(b):
        wrong.append((a, b))
    if a == "dravelle_storage" and ours(b) and b != "dravelle_core":
        wrong.append((a, b))
    if a in layer and b in layer and layer[b] >= layer[a]:
        wrong.append((a, b))
    if a in layer and b in front_ends:
        wrong.append((a, b))
for a, b in wrong:
    print(f"layers.sh: {a} must not link {b}", file=sys.stderr)
sys.exit(1 if wrong else 0)
PY
