#!/usr/bin/env python3
"""The layer check catches each wrong arrow of its table, and passes the tree as it is.

Usage: layers_test.py SOURCE_DIR. Each mutation is made in a copy of the tree of its own, which
is configured (no build) and checked with that copy's scripts/layers.sh.
"""
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

LINK, INCLUDE, APPEND, REPLACE = "link", "include", "append", "replace"

# (what goes wrong, [(kind, file, text)], what the check must say). A link appends a
# target_link_libraries line to the CMakeLists.txt of a folder, an include puts a line at the top
# of a file, append adds CMake code at the end of a CMakeLists.txt, and replace changes the first
# "old => new" in a file.
MUTATIONS = [
    ("the screens link the kit and include its files",
     [(LINK, "src/screens", "dravelle_screens PUBLIC dravelle_kit"),
      (INCLUDE, "src/screens/start_control.cpp", "tools/kit/files.hpp")],
     "dravelle_screens must not link dravelle_kit"),
    ("a screen includes a header of the kit without linking it",
     [(INCLUDE, "src/screens/start_control.cpp", "tools/kit/files.hpp")],
     "src/screens/start_control.cpp must not include tools/kit/files.hpp"),
    ("the app includes a header of the tests",
     [(INCLUDE, "src/root/app.cpp", "tests/support/harness.hpp")],
     "src/root/app.cpp must not include tests/support/harness.hpp"),
    ("the headless platform links the desktop and includes its clock",
     [(LINK, "src/frontends/headless", "dravelle_headless PUBLIC dravelle_desktop"),
      (INCLUDE, "src/frontends/headless/headless_platform.cpp",
       "frontends/desktop/services/local_clock.hpp")],
     "dravelle_headless must not link dravelle_desktop"),
    ("the headless platform includes the desktop's clock without linking it",
     [(INCLUDE, "src/frontends/headless/headless_platform.cpp",
       "frontends/desktop/services/local_clock.hpp")],
     "includes src/frontends/desktop/services/local_clock.hpp of dravelle_desktop, which it does not link"),
    ("the null front end includes a header of SDL's without linking it",
     [(INCLUDE, "src/frontends/null/null_frontend.cpp", "frontends/desktop/sdl/painter.hpp")],
     "includes src/frontends/desktop/sdl/painter.hpp of dravelle_sdl, which it does not link"),
    ("a library in no table",
     [(APPEND, "src/core", "add_library(dravelle_stray STATIC number_text.cpp)")],
     "dravelle_stray has no floor"),
    ("a tool's library built in src/",
     [(APPEND, "src/core", "add_library(dravelle_stray STATIC number_text.cpp)"),
      (REPLACE, "scripts/layers.sh", 'tools = { => tools = {"dravelle_stray": 0, ')],
     "dravelle_stray is built in src/core but has the floor of a tool"),
    ("storage links the platform beside it",
     [(LINK, "src/storage", "dravelle_storage PUBLIC dravelle_platform")],
     "dravelle_storage must not link dravelle_platform"),
    ("the app links the recorder",
     [(LINK, "src/root", "dravelle_app PUBLIC dravelle_recording")],
     "dravelle_app must not link dravelle_recording"),
    ("the recorder links what the front ends share",
     [(LINK, "src/frontends/recording", "dravelle_recording PUBLIC dravelle_frontend_shared")],
     "dravelle_recording must not link dravelle_frontend_shared"),
    ("what the front ends share links the shell",
     [(LINK, "src/frontends/shared", "dravelle_frontend_shared PUBLIC dravelle_shell")],
     "dravelle_frontend_shared must not link dravelle_shell"),
    ("the shell links the null front end",
     [(LINK, "src/frontends/shell", "dravelle_shell PUBLIC dravelle_null")],
     "dravelle_shell must not link dravelle_null"),
    ("the desktop's services link SDL",
     [(LINK, "src/frontends/desktop/services", "dravelle_desktop PUBLIC dravelle_sdl")],
     "dravelle_desktop must not link dravelle_sdl"),
    ("the null front end links a library of the tests",
     [(LINK, "src/frontends/null", "dravelle_null PUBLIC dravelle_robustness_support")],
     "dravelle_null of src/frontends/null must not link dravelle_robustness_support of "
     "tests/robustness"),
    ("the kit links the app",
     [(LINK, "tools/kit", "dravelle_kit PUBLIC dravelle_app")],
     "dravelle_kit must not link dravelle_app"),
]


def copy_tree(source, into):
    skip = shutil.ignore_patterns(".git", "build", "node_modules", "docs", "assets")
    shutil.copytree(source, into, ignore=skip, symlinks=True)


def mutate(tree, changes):
    for kind, where, text in changes:
        path = os.path.join(tree, where)
        if kind in (LINK, APPEND):
            path = os.path.join(path, "CMakeLists.txt")
            line = f"target_link_libraries({text})" if kind == LINK else text
            if not os.path.isfile(path):
                raise SystemExit(f"layers_test: {path} is gone: update the mutation")
            with open(path, "a") as cmake:
                cmake.write(f"\n{line}\n")
        else:
            with open(path) as source:
                before = source.read()
            if kind == REPLACE:
                old, new = text.split(" => ")
                if old not in before:
                    raise SystemExit(f"layers_test: no {old!r} in {path}: update the mutation")
                after = before.replace(old, new, 1)
            else:
                after = f'#include "{text}"\n{before}'
            with open(path, "w") as source:
                source.write(after)


def check(tree):
    build = os.path.join(tree, "build")
    configure = subprocess.run(
        ["cmake", "-S", tree, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"],
        capture_output=True, text=True)
    if configure.returncode:
        return configure.returncode, "configure failed:\n" + configure.stderr
    run = subprocess.run([os.path.join(tree, "scripts/layers.sh"), build],
                         capture_output=True, text=True)
    return run.returncode, run.stderr


def run_case(work, source, number, case):
    name, changes, expected = case
    tree = os.path.join(work, str(number))
    copy_tree(source, tree)
    mutate(tree, changes)
    status, said = check(tree)
    shutil.rmtree(tree)
    if expected is None and status != 0:
        return f"{name}: the check fails it:\n{said}"
    if expected is not None and (status == 0 or expected not in said):
        return f"{name}: want exit 1 saying \"{expected}\", got exit {status}:\n{said}"
    return None


def main(source):
    cases = [("the tree as it is", [], None)] + MUTATIONS
    with tempfile.TemporaryDirectory() as work, ThreadPoolExecutor(4) as pool:
        results = list(pool.map(lambda c: run_case(work, source, *c), enumerate(cases)))
    for (name, _, _), failure in zip(cases, results):
        print(f"{'FAIL' if failure else 'ok'}: {name}")
    for failure in filter(None, results):
        print(failure, file=sys.stderr)
    return 1 if any(results) else 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1])))
