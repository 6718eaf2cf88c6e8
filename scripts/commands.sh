#!/usr/bin/env bash
# Checks that every command the shell scripts call (.ci/run and every tracked *.sh) comes from
# Debian's essential set or from a package of scripts/debian-packages.txt, through the table
# below: a command the table does not know, or whose package is not in the list, fails the check
# with one line naming it and its script. The scripts are read, not run: a command is the first
# word of a pipeline, a list, a `$(...)`, or what follows exec, xargs, sudo, command -v.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
mapfile -t scripts < <(git ls-files '*.sh')
python3 - scripts/debian-packages.txt .ci/run "${scripts[@]}" <<'PY'
import re, sys

# command -> Debian package ("essential": in every Debian install; "optional": called only where
# it is installed).
TABLE = """
bash dash sh cat cd chmod cp cut date dirname du echo env false head id ln ls mkdir mktemp mv
  nproc printf pwd readlink realpath rm rmdir seq sleep sort stat tail tee test touch tr true
  uname uniq wc yes basename timeout kill nohup chown install md5sum sha256sum shuf split od
  base64 comm join paste fold nl expr tac truncate sync df stdbuf mkfifo numfmt fmt expand
  printenv whoami groups: essential
grep: essential
sed: essential
find xargs: essential
cmp diff: essential
tar: essential
gzip gunzip zcat: gzip
awk: essential
mountpoint setsid flock unshare ionice setpriv logger renice: essential
getent: essential
dpkg dpkg-query: essential
apt-get apt-cache: essential
which: essential
getconf: essential
bc: bc
su: essential
locale localedef: essential
locale-gen: locales
sudo: optional
cmake ctest: cmake
ninja: ninja-build
g++ gcc: g++
clang clang++: clang
clang-format: clang-format
clang-tidy run-clang-tidy: clang-tidy
shellcheck: shellcheck
pkg-config: pkg-config
git: git
python3: python3
node: nodejs
npm npx: npm
em++ emcc emcmake: emscripten
esbuild: esbuild
brotli: brotli
rsvg-convert: librsvg2-bin
pyftsubset: fonttools
chromium: chromium
firefox-esr: firefox-esr
WebKitWebDriver: webkit2gtk-driver
Xvfb: xvfb
xvfb-run: xvfb
xauth: xauth
xdotool: xdotool
xwininfo xprop xdpyinfo xev: x11-utils
import convert compare identify: imagemagick
xdg-open: xdg-utils
pkill pgrep ps free: procps
/usr/bin/time: time
dbus-daemon: dbus-daemon
dbus-run-session dbus-send: dbus-bin
dbus-launch: dbus-x11
eslint: eslint
tsc: node-typescript
gdbus: libglib2.0-bin
notify-send: libnotify-bin
busctl: systemd
curl: curl
jq: jq
ss: iproute2
nc: netcat-openbsd
lsof: lsof
file: file
unzip: unzip
openssl: openssl
"""
SHELL = set("""
if then else elif fi for in do done while until case esac function select time ! { } [[ ]] [ .
source exit return local declare export readonly shift set unset trap wait eval exec command
builtin read mapfile readarray printf echo cd pwd true false test type hash alias ulimit umask
break continue shopt getopts let jobs disown fg bg pushd popd dirs caller compgen complete
""".split())

table = {}
for entry in re.split(r"\n(?! )", TABLE.strip()):
    names, package = entry.rsplit(":", 1)
    for name in names.split():
        table[name] = package.strip()

packages_file, scripts = sys.argv[1], sys.argv[2:]
listed = {l.strip() for l in open(packages_file) if l.strip() and not l.lstrip().startswith("#")}

# What can come before a command word: a separator (the line's start is one), an opening, a
# keyword that runs what follows.
LEAD = r"(?:[;&|(`]|\{\s|\$\(|\bthen\b|\bdo\b|\belse\b|\bexec\b|\bif\b|\bwhile\b|" \
    r"\buntil\b|!|\bsudo\b|\btimeout\s+\S+|\bxargs(?:\s+-\S+)*|\bcommand\s+-v\b|\bnohup\b|" \
    r"\btime\b|\benv\b)"
# A word there, after any VAR=value, that is not itself an assignment.
WORD = re.compile(LEAD + r"\s*(?:[A-Za-z_]\w*=\S*\s+)*([A-Za-z/][\w.+/-]*)(?![\w.+/-]*\+?[=\[])")


def code_of(text):
    """The text with comments and quoted text blanked (newlines kept), except the commands of a
    $(...) inside double quotes."""
    out, i, quote = [], 0, None
    while i < len(text):
        c = text[i]
        if quote is None:
            if c == "#" and (i == 0 or text[i - 1].isspace()):
                while i < len(text) and text[i] != "\n":
                    i += 1
                continue
            if c == "\\" and text.startswith("\\\n", i):
                out.append("\\\n")
                i += 2
                continue
            if c in "'\"":
                quote = c
                # A quoted word is a word, though not a command's name: "$tool" arg names none.
                out.append(" $")
            else:
                out.append(c)
        elif quote == "'":
            if c == "'":
                quote = None
            out.append("\n" if c == "\n" else " ")
        else:
            if c == "\\":
                out.append("  ")
                i += 2
                continue
            if c == '"':
                quote = None
                out.append(" ")
            elif text.startswith("$(", i) and not text.startswith("$((", i):
                depth, j = 0, i + 1
                while j < len(text):
                    depth += {"(": 1, ")": -1}.get(text[j], 0)
                    j += 1
                    if depth == 0:
                        break
                out.append(";" + code_of(text[i + 2:j - 1]) + ";")
                i = j
                continue
            else:
                out.append("\n" if c == "\n" else " ")
        i += 1
    return "".join(out)


def lines_of(code):
    """(number, line) of each logical line: a line ending in a backslash goes on in the next."""
    number, pending, start = 0, "", 1
    for number, line in enumerate(code.split("\n"), 1):
        if not pending:
            start = number
        if line.endswith("\\"):
            pending += line[:-1] + " "
            continue
        line, pending = pending + line, ""
        line = re.sub(r"\$?\(\(.*?\)\)", " ", line)             # arithmetic
        line = re.sub(r"=\([^)]*\)", "= ", line)                 # array assignments
        # A test's && and || are no lists: of a test only its $(...) commands are kept.
        line = re.sub(r"\[\[(.*?)\]\]", lambda m: " ".join(re.findall(r";[^;]*;|\$\([^)]*\)", m.group(1))), line)
        line = re.sub(r"^\s*[\w*|.\-]+\)", " ", line)            # a case pattern
        yield start, line


texts = {path: open(path).read() for path in scripts}
# A function of any script (the prologue's build_preset, a test's helpers) is no command.
functions = set()
for text in texts.values():
    functions |= set(re.findall(r"^\s*([A-Za-z_][\w-]*)\s*\(\)", text, re.M))
failures = []
for path, text in texts.items():
    # Here-documents are another language's text (Python, a driver script): left out.
    text = re.sub(r"<<-?\s*'?(\w+)'?([^\n]*)\n.*?\n\s*\1\s*\n",
                  lambda m: m.group(2) + "\n" * m.group(0).count("\n"), text, flags=re.S)
    for number, line in lines_of(code_of(text)):
        line, position = ";" + line, 0  # the line's start leads as a separator does
        while (match := WORD.search(line, position)):
            word = match.group(1)
            position = match.start(1)  # the word may lead the next one (if, xargs, sudo)
            if word in SHELL or word in functions:
                continue
            if "/" in word and word not in table:
                continue                                 # a path of the build or of the tree
            package = table.get(word)
            if package is None:
                failures.append(f"{path}:{number}: {word}: no package known for it; add it to "
                                "the table in scripts/commands.sh")
            elif package not in ("essential", "optional") and package not in listed:
                failures.append(f"{path}:{number}: {word} comes from {package}, which is not "
                                f"in {packages_file}")
for failure in sorted(set(failures)):
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
PY
