#!/usr/bin/env bash
# Checks that the arrows between the project's own targets point down, at two levels:
# - links (cmake --graphviz): the core links nothing of ours, storage only the core, nothing
#   below the screen base links it, the screens or the services, no library of the app
#   links a front end, and no targets link each other round in a circle;
# - includes: every #include "..." of a target's sources and headers names a file of that target
#   or of a target it links, directly or through others. A header belongs to the target that
#   builds the .cpp of the same name beside it, else to the targets built in its folder. So the
#   include check follows the CMake files as they are, with no table of its own.
# Prints the link graph first. Usage: scripts/layers.sh [BUILD_DIR...]: without folders it
# configures the presets ci, emscripten, bench and fuzz (no build is needed) and checks all four.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
if ((!$#)); then
  for preset in ci emscripten bench fuzz; do configure_preset "$preset"; done
  set -- build/ci build/emscripten build/bench build/fuzz
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
for build in "$@"; do
  [[ -f "$build/CMakeCache.txt" ]] || { echo "layers.sh: $build is not configured" >&2; exit 1; }
  echo "== $build"
  # The file API's code model gives each target's sources and include folders.
  mkdir -p "$build/.cmake/api/v1/query"
  touch "$build/.cmake/api/v1/query/codemodel-v2"
  cmake --graphviz="$work/graph.dot" "$build" >/dev/null
  python3 - "$work/graph.dot" "$build" "$PWD" <<'PY' || status=1
import glob, json, os, re, sys
from collections import defaultdict

dot, build, root = sys.argv[1:]
text = open(dot).read()
names = dict(re.findall(r'"(node\d+)" \[ label = "([^"]+)"', text))
edges = sorted({(names[a], names[b]) for a, b in re.findall(r'"(node\d+)" -> "(node\d+)"', text)
                if names[a] != names[b]})
links = defaultdict(set)
for a, b in edges:
    links[a].add(b)

# The layers of the app's libraries, bottom up, and the front ends that nothing of them may link.
# Edit here when a library is added or renamed.
layer = {"dravelle_core": 0, "dravelle_storage": 1, "dravelle_platform": 1, "dravelle_screen_base": 2,
         "dravelle_screens": 3, "dravelle_services": 3, "dravelle_app": 4}
front_ends = {"dravelle_headless", "dravelle_recording", "dravelle_state_json",
              "dravelle_frontend_shared", "dravelle_shell", "dravelle_null", "dravelle_desktop",
              "dravelle_net_clients", "dravelle_sdl", "dravelle_web"}
ours = lambda t: t.startswith("dravelle")
for a, b in edges:
    if ours(a) and not a.endswith("_tests"):
        print(f"{a} -> {b}")
wrong = []
for a, b in edges:
    if a == "dravelle_core" and ours(b):
        wrong.append(f"{a} must not link {b}")
    if a == "dravelle_storage" and ours(b) and b != "dravelle_core":
        wrong.append(f"{a} must not link {b}")
    if a in layer and b in layer and layer[b] >= layer[a]:
        wrong.append(f"{a} must not link {b}")
    if a in layer and b in front_ends:
        wrong.append(f"{a} must not link {b}")

def below(target):
    seen, todo = set(), [target]
    while todo:
        for b in links[todo.pop()]:
            if b not in seen:
                seen.add(b)
                todo.append(b)
    return seen

for target in sorted(links):
    if target in below(target):
        wrong.append(f"{target} links itself round a circle")

# The code model: every target's sources and include folders, by path from the source folder.
reply = os.path.join(build, ".cmake/api/v1/reply")
index = json.load(open(sorted(glob.glob(os.path.join(reply, "index-*.json")))[-1]))
model = json.load(open(os.path.join(reply, index["reply"]["codemodel-v2"]["jsonFile"])))
sources, include_dirs, folder_targets = {}, {}, defaultdict(set)
for entry in model["configurations"][0]["targets"]:
    target = json.load(open(os.path.join(reply, entry["jsonFile"])))
    paths = [s["path"] for s in target.get("sources", [])
             if not os.path.isabs(s["path"]) and s["path"].endswith((".cpp", ".hpp"))]
    if not paths:
        continue
    name = target["name"]
    sources[name] = paths
    include_dirs[name] = [os.path.relpath(i["path"], root) for g in target.get("compileGroups", [])
                          for i in g.get("includes", []) if not i.get("isSystem")]
    for path in paths:
        folder_targets[os.path.dirname(path)].add(name)

def owners(path):
    """The targets a file of the source folder belongs to."""
    source = os.path.splitext(path)[0] + ".cpp"
    built = {t for t, paths in sources.items() if path in paths or source in paths}
    return built or folder_targets.get(os.path.dirname(path), set())

def resolve(including, name, target):
    for folder in [os.path.dirname(including)] + include_dirs[target]:
        candidate = os.path.normpath(os.path.join(folder, name))
        if not candidate.startswith("..") and os.path.isfile(candidate):
            return candidate
    return None

include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# Each source is checked against its target. A header is checked against its owners together:
# one in a folder of several targets may include what any of them links.
files = defaultdict(set)
for target, paths in sources.items():
    for path in paths:
        files[path].add(target)
for folder in folder_targets:
    for header in glob.glob(os.path.join(folder, "*.hpp")):
        files.setdefault(header, owners(header))
checked = 0
for path in sorted(files):
    readers = files[path]
    allowed = set().union(*(below(t) | {t} for t in readers))
    for name in include.findall(open(path).read()):
        found = next(filter(None, (resolve(path, name, t) for t in sorted(readers))), None)
        if found is None or found.startswith(os.path.relpath(build, root) + os.sep):
            continue  # a generated file or another project's header
        checked += 1
        home = owners(found)
        if home and not home & allowed:
            wrong.append(f"{path} ({', '.join(sorted(readers))}) includes {found} of "
                         f"{', '.join(sorted(home))}, which it does not link")
print(f"{checked} includes checked")
for line in dict.fromkeys(wrong):
    print(f"layers.sh: {line}", file=sys.stderr)
sys.exit(1 if wrong else 0)
PY
done
exit "$status"
