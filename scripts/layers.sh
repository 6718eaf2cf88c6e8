#!/usr/bin/env bash
# Checks that the arrows between the project's own targets point down, at two levels:
# - links (cmake --graphviz): every target of ours has a floor in a table below (a new one fails
#   until it is given one), and links only what stands below it: the app's libraries only lower
#   ones, the front ends the app and lower front ends, the tools and tests anything of src/ and
#   lower tools; nothing of src/ links a target of tools/, tests/, bench/ or fuzz/, and no targets
#   link each other round in a circle;
# - includes: every #include "..." of a target's sources and headers names a file of that target
#   or of a target it links, directly or through others, and nothing of src/ includes a file of
#   tools/, tests/, bench/ or fuzz/. A header belongs to the target that builds the .cpp of the
#   same name beside it, else to the targets built in its folder. So the include check follows
#   the CMake files as they are, with no table of its own.
# tests/layers/layers_test.py holds the check to a table of wrong arrows.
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

# Every target of ours has a floor in one of three tables, bottom up; a target in none fails the
# check until it is given one. Edit here when a target is added or renamed.
# - The app's libraries: each links only the app's libraries of a lower floor.
app = {"dravelle_core": 0, "dravelle_storage": 1, "dravelle_platform": 1, "dravelle_screen_base": 2,
       "dravelle_screens": 3, "dravelle_services": 3, "dravelle_app": 4}
# - The front ends and their programs: each links the app's libraries and the front ends of a
#   lower floor only. The recorder sits below what the front ends share, that below the shell, the
#   shell below the null, SDL and browser front ends; the desktop's services below SDL.
front = {"dravelle_json": 0, "dravelle_recording": 0, "dravelle_headless": 0,
         "dravelle_web_files": 0, "dravelle_net_clients": 0,
         "dravelle_frontend_shared": 1, "dravelle_state_json": 1,
         "dravelle_shell": 2, "dravelle_desktop": 2,
         "dravelle_null": 3, "dravelle_sdl": 3, "dravelle_web": 3, "dravelle_page_look": 3,
         "dravelle": 4, "dravelle-null": 4, "dravelle_rasterise": 4}
# - The tools, tests, benchmarks and fuzz targets (tools/, tests/, bench/, fuzz/): each links
#   anything of src/ and the tools of a lower floor; nothing of src/ links them.
tools = {"dravelle_kit": 0, "dravelle-route": 1, "dravelle_sim_lib": 1, "dravelle-sim": 2,
         "dravelle_robustness_lib": 2, "dravelle-crash-writer": 3, "dravelle_test_support": 3,
         "dravelle_robustness_support": 3}
# A few may link less than their floor allows: the kit builds everywhere, the JSON library's
# wrapper is another project's.
only = {"dravelle_kit": {"dravelle_core", "dravelle_storage"}, "dravelle_json": set()}
ours = lambda t: t.startswith("dravelle")
for a, b in edges:
    if ours(a) and not a.endswith("_tests"):
        print(f"{a} -> {b}")
wrong = []
tables = [app, front, tools]
for target in sorted(set(names.values())):
    if ours(target) and not target.endswith("_tests") and not any(target in t for t in tables):
        wrong.append(f"{target} has no floor: give it one in a table of scripts/layers.sh")

def may_link(a, b):
    if a in only:
        return b in only[a]
    if a in app:
        return b in app and app[b] < app[a]
    if a in front:
        return b in app or (b in front and front[b] < front[a])
    if a in tools:
        return b in app or b in front or (b in tools and tools[b] < tools[a])
    return True  # a test program: it may link anything

for a, b in edges:
    if ours(b) and not may_link(a, b):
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
configuration = model["configurations"][0]
home_folder = {entry["name"]: configuration["directories"][entry["directoryIndex"]]["source"]
               for entry in configuration["targets"]}
in_src = lambda path: path.split(os.sep)[0] == "src"
of_tools = lambda path: path.split(os.sep)[0] in ("tools", "tests", "bench", "fuzz")
# The tables agree with the folders: src/ holds the app and the front ends, and none of it links
# a target of the tools or tests.
for target, where in sorted(home_folder.items()):
    if (target in app or target in front) != in_src(where) and any(target in t for t in tables):
        wrong.append(f"{target} is built in {where} but has the floor of "
                     f"{'a tool' if in_src(where) else 'the app or a front end'}")
for a, b in edges:
    if in_src(home_folder.get(a, "")) and of_tools(home_folder.get(b, "")):
        wrong.append(f"{a} of {home_folder[a]} must not link {b} of {home_folder[b]}")

sources, include_dirs, folder_targets = {}, {}, defaultdict(set)
for entry in configuration["targets"]:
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
        outside = found or os.path.normpath(name)
        if in_src(path) and of_tools(outside) and os.path.isfile(outside):
            wrong.append(f"{path} must not include {outside}: nothing of src/ uses the tools or tests")
            continue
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
